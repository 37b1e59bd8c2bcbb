// SPDX-License-Identifier: Apache-2.0
// PNG output through libpng's simplified writer.
#include "pm/gfx/png.h"

#include <png.h>

#include <vector>

namespace pm::gfx {

bool WritePng(const Surface& surface, const std::string& path, const Rect& region) {
    const Rect area = Intersect(region, surface.Bounds());
    if (area.Empty()) return false;
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(area.w) * area.h * 3);
    for (int y = area.y; y < area.Bottom(); ++y) {
        const std::uint32_t* row = surface.Row(y);
        for (int x = area.x; x < area.Right(); ++x) {
            // The casts keep the low 8 bits, so the shifts pick red, green and blue and drop
            // alpha: 0xFF336699 gives 0x33, 0x66, 0x99.
            rgb.push_back(static_cast<png_byte>(row[x] >> 16));
            rgb.push_back(static_cast<png_byte>(row[x] >> 8));
            rgb.push_back(static_cast<png_byte>(row[x]));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(area.w);
    image.height = static_cast<png_uint_32>(area.h);
    image.format = PNG_FORMAT_RGB;
    // The zero stride tells libpng that the rows are packed without padding, top row first, as the
    // loop above laid them out.
    const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    // A warning alone still counts as success; only the error flag turns the result to false.
    return written != 0 && (image.warning_or_error & PNG_IMAGE_ERROR) == 0;
}

}  // namespace pm::gfx
