// SPDX-License-Identifier: Apache-2.0
// The job's file is handed on in bounded chunks, and a file that changes
// between measuring and sending is caught.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lpd/data_file.h"
#include "temp_dir.h"

namespace {

using lpd_test::MakeSparseFile;
using lpd_test::TempDir;
using lpd_test::WriteFile;

struct Sent {
    std::string bytes;
    std::size_t largest_chunk = 0;
};

// While it lives, the calling thread (and the threads it starts) may run on
// one processor only, when `pin` is true.
class OnOneProcessor {
public:
    explicit OnOneProcessor(bool pin) {
        if (!pin) return;
        pinned_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; pinned_ && cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &before_)) continue;
            CPU_SET(cpu, &one);
            break;
        }
        pinned_ = pinned_ && sched_setaffinity(0, sizeof one, &one) == 0;
        EXPECT_TRUE(pinned_) << "cannot pin the test to one processor";
    }
    ~OnOneProcessor() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

lpd::Result StreamTo(lpd::DataFile& file, Sent& sent) {
    return file.Stream([&sent](std::string_view chunk) {
        sent.bytes += chunk;
        sent.largest_chunk = std::max(sent.largest_chunk, chunk.size());
        return lpd::Result::Ok();
    });
}

TEST(DataFile, StreamsInChunksAndMeasuresTheConvertedSize) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    WriteFile(dir / "long.txt", lines);
    std::string unix_lines = lines;
    for (auto at = unix_lines.find('\r'); at != std::string::npos; at = unix_lines.find('\r', at))
        unix_lines.erase(at, 1);

    for (bool unix_format : {false, true}) {
        lpd::DataFile file;
        ASSERT_TRUE(lpd::DataFile::Open(dir / "long.txt", unix_format, file).ok());
        Sent sent;
        ASSERT_TRUE(StreamTo(file, sent).ok());
        const std::string& expected = unix_format ? unix_lines : lines;
        EXPECT_EQ(file.size(), expected.size());
        EXPECT_EQ(sent.bytes, expected);
        EXPECT_LE(sent.largest_chunk, lpd::kChunkSize + 1);
    }
}

// A file in UNIX format goes in reads that are converted apart: a line end,
// a lone carriage return or a Ctrl-Z where one read ends and the next begins
// comes out as it would in one piece.
TEST(DataFile, UnixFormatComesOutTheSameWhereverTheReadsEnd) {
    constexpr std::size_t kRead = lpd::kConversionReadSize;
    struct Case {
        const char* name;
        std::size_t at;  // where `bytes` go, in a file of three reads and a bit
        std::string bytes;
    };
    TempDir dir;
    std::string path = dir / "reads.txt";
    for (const Case& c : {Case{"a pair across two reads", kRead - 1, "\r\n"},
                          Case{"a lone carriage return ending a read", kRead - 1, "\rx"},
                          Case{"a carriage return ending one read, a pair the next", 2 * kRead - 1, "\r\r\n"},
                          Case{"a ctrl-z ending a read", kRead - 1, "\x1a"},
                          Case{"a ctrl-z ending the file at the end of a read", 3 * kRead - 1, "\x1a"},
                          Case{"a carriage return ending the file at the end of a read", 3 * kRead - 1, "\r"}}) {
        SCOPED_TRACE(c.name);
        std::string text;
        while (text.size() < 3 * kRead + 100) text += "text\r\n";
        text.replace(c.at, c.bytes.size(), c.bytes);
        if (c.at + c.bytes.size() == 3 * kRead) text.resize(3 * kRead);
        WriteFile(path, text);
        std::string expected;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            if (i + 1 == text.size() && text[i] == '\x1a') continue;
            expected += text[i];
        }

        // Threads take the reads in turn, one per processor up to a few; on
        // one processor a single thread takes them all.
        for (bool one_processor : {false, true}) {
            SCOPED_TRACE(one_processor ? "on one processor" : "on every processor");
            OnOneProcessor pinned(one_processor);
            lpd::DataFile file;
            ASSERT_TRUE(lpd::DataFile::Open(path, true, file).ok());
            Sent sent;
            ASSERT_TRUE(StreamTo(file, sent).ok());
            EXPECT_EQ(file.size(), expected.size());
            EXPECT_TRUE(sent.bytes == expected) << sent.bytes.size() << " bytes of " << expected.size();
        }
    }
}

// UNIX format converts text only: a file that is not text goes byte for
// byte, all of it as its first block decides, however many reads it takes.
TEST(DataFile, UnixFormatLeavesAFileThatIsNotTextAsItIs) {
    using namespace std::string_literals;
    constexpr std::size_t kLong = 3 * lpd::kConversionReadSize + 100;
    struct Case {
        const char* name;
        std::string start;
        bool text;
    };
    TempDir dir;
    std::string path = dir / "file";
    for (const Case& c : {Case{"PDF", "%PDF-1.4\r\n", false}, Case{"PostScript", "%!PS-Adobe-3.0\r\n", false},
                          Case{"PCL", "\033E\x1b&l1O\r\n", false}, Case{"PJL", "\x1b%-12345X@PJL\r\n", false},
                          Case{"a NUL byte", "data\0\r\n"s, false}, Case{"text", "plain text\r\n", true}}) {
        for (std::size_t length : {std::size_t{100}, kLong}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes");
            std::string bytes = c.start;
            while (bytes.size() < length - 1) bytes += "line\r\n";
            bytes.resize(length - 1);
            bytes += '\x1a';
            WriteFile(path, bytes);
            std::string converted;
            for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
                if (bytes[i] != '\r' || bytes[i + 1] != '\n') converted += bytes[i];

            lpd::DataFile file;
            ASSERT_TRUE(lpd::DataFile::Open(path, true, file).ok());
            EXPECT_EQ(file.unix_format(), c.text);
            EXPECT_EQ(file.not_text(), !c.text);
            Sent sent;
            ASSERT_TRUE(StreamTo(file, sent).ok());
            const std::string& expected = c.text ? converted : bytes;
            EXPECT_EQ(file.size(), expected.size());
            EXPECT_TRUE(sent.bytes == expected) << sent.bytes.size() << " bytes of " << expected.size();
        }
    }
    // Only the first block decides: a NUL byte after it is text's business.
    std::string late_nul(lpd::FileBlock::kSize, 'x');
    late_nul += "\r\n"s + '\0' + "\r\n";
    WriteFile(path, late_nul);
    lpd::DataFile file;
    ASSERT_TRUE(lpd::DataFile::Open(path, true, file).ok());
    EXPECT_TRUE(file.unix_format());
    EXPECT_EQ(file.size(), late_nul.size() - 2);
    // Without UNIX format nothing is looked at, and nothing said.
    WriteFile(path, "%PDF-1.4\r\n");
    ASSERT_TRUE(lpd::DataFile::Open(path, false, file).ok());
    EXPECT_FALSE(file.unix_format());
    EXPECT_FALSE(file.not_text());
}

TEST(DataFile, FileThatChangesAfterMeasuringFails) {
    TempDir dir;
    std::string path = dir / "changing.txt";
    struct Case {
        const char* name;
        bool unix_format;
        std::string after;
    };
    for (const Case& c : {Case{"grows", false, "one\r\ntwo\r\nthree\r\n"}, Case{"shrinks", false, "one\r\n"},
                          Case{"more line ends once converted", true, "one\ntwo\n\n"},
                          Case{"fewer bytes once converted", true, "one\r\ntw\r\n\x1a"}}) {
        SCOPED_TRACE(c.name);
        WriteFile(path, "one\r\ntwo\r\n");
        lpd::DataFile file;
        ASSERT_TRUE(lpd::DataFile::Open(path, c.unix_format, file).ok());
        std::uint64_t measured = file.size();
        WriteFile(path, c.after);
        Sent sent;
        lpd::Result result = StreamTo(file, sent);
        EXPECT_EQ(result.error, lpd::Error::FileChanged);
        EXPECT_EQ(result.message, path + " changed while it was being sent");
        EXPECT_LE(sent.bytes.size(), measured);
    }
}

// A large file is counted in slices read side by side (two for this one, on
// a machine with more than one processor): a line end across the slices or
// across the blocks of one is counted once.
TEST(DataFile, LargeFileCountsTheSameWhereverItsLineEndsFall) {
    constexpr std::uint64_t kSize = 64ull << 20, kSlice = kSize / 2;
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint64_t, std::string>> writes;
        std::uint64_t dropped;
    };
    TempDir dir;
    std::string path = dir / "large.txt";
    for (const Case& c : {Case{"a pair across the slices", {{kSlice - 1, "\r\n"}}, 1},
                          Case{"a lone carriage return ending a slice", {{kSlice - 1, "\r"}}, 0},
                          Case{"a line feed starting a slice", {{kSlice, "\n"}}, 0},
                          Case{"a pair across blocks", {{lpd::FileBlock::kSize - 1, "\r\n"}}, 1},
                          Case{"pairs at both ends and a closing ctrl-z", {{0, "\r\n"}, {kSize - 3, "\r\n\x1a"}}, 3}}) {
        SCOPED_TRACE(c.name);
        MakeSparseFile(path, kSize);
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        // Text at the start, or the file would go as it is.
        const std::string text(lpd::FileBlock::kSize, 'x');
        ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        for (const auto& [offset, bytes] : c.writes)
            ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
                      static_cast<ssize_t>(bytes.size()));
        close(fd);
        lpd::DataFile file;
        ASSERT_TRUE(lpd::DataFile::Open(path, true, file).ok());
        EXPECT_EQ(file.size(), kSize - c.dropped);
    }
}

}  // namespace
