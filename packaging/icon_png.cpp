// SPDX-License-Identifier: Apache-2.0
// Build tool: draws the program's icon with its own icon code and writes it
// as a PNG file for the desktop's icon theme.
//   vantrel_icon_png SIZE FILE
#include "resources/resources_internal.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 0xAARRGGBB rows from the top as an 8-bit RGBA PNG.
bool WriteRgbaPng(const pm::IconResource& icon, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    // With no handlers passed in, libpng keeps its default error handling, which ends in a longjmp
    // to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // A failure in any libpng call of this block jumps back here with a nonzero value; the block
    // is then skipped and written is still false.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(icon.width), static_cast<png_uint_32>(icon.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(icon.width) * 4);
        for (int y = 0; y < icon.height; ++y) {
            for (int x = 0; x < icon.width; ++x) {
                // Pixels lie row after row without padding, so at width 16 the pixel x = 3, y = 2
                // is number 35.
                const std::uint32_t argb = icon.pixels[static_cast<size_t>(y) * icon.width + x];
                png_byte* out = &row[static_cast<size_t>(x) * 4];
                // The cast keeps the low eight bits: 0x80FF4020 is stored as FF 40 20 80, alpha
                // last as PNG wants it.
                out[0] = static_cast<png_byte>(argb >> 16);
                out[1] = static_cast<png_byte>(argb >> 8);
                out[2] = static_cast<png_byte>(argb);
                out[3] = static_cast<png_byte>(argb >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose comes first so that the file is closed even after a failure; it also flushes, so a
    // full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vantrel_icon_png SIZE FILE\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    // atoi gives 0 for text that does not start with a number, which the lower bound refuses.
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "vantrel_icon_png: a size from 8 to 1024, not %s\n", argv[1]);
        return 2;
    }
    if (!WriteRgbaPng(PrinterIcon(size), argv[2])) {
        std::fprintf(stderr, "vantrel_icon_png: cannot write %s\n", argv[2]);
        // A failed write may leave part of a PNG behind.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
