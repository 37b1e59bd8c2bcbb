// SPDX-License-Identifier: Apache-2.0
// A file's kind without opening it; flushing files to the disk; opening
// only regular files.
#include "kernel/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The calls under test flush a stream, open a file or tell what a path names, and are checked
// against real files, FIFOs, links and devices. The later tests each build a folder named with the
// process id, so that runs side by side don't collide, and remove it at the end. Their tables pair
// a path with the result expected. Output variables start with values that a correct call must
// overwrite, which shows that a refusal also sets them.
TEST(Files, BufResetWritesWhatTheStreamHeld) {
    std::string path = ::testing::TempDir() + "/bufreset.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Four bytes stay in the stream's own buffer, so the reader below finds them only if
    // DosBufReset has pushed them out.
    std::fputs("kept", file);
    EXPECT_EQ(DosBufReset(file), NO_ERROR);
    // Readable by another stream before this one is closed.
    std::FILE* reader = std::fopen(path.c_str(), "r");
    char text[8] = {};
    ASSERT_NE(std::fgets(text, sizeof text, reader), nullptr);
    EXPECT_STREQ(text, "kept");
    std::fclose(reader);
    std::fclose(file);
    // A null stream is an error here, whereas fflush(nullptr) in C would flush every open output
    // stream.
    EXPECT_EQ(DosBufReset(nullptr), ERROR_INVALID_HANDLE);
}

// Only a regular file opens; a FIFO with no writer is refused at once rather
// than waited on.
TEST(Files, OpenRegularFileRefusesEverythingElseAtOnce) {
    std::string folder = ::testing::TempDir() + "/open-regular-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::FILE* made = std::fopen((folder + "/file").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    // What exists but isn't a regular file, the folder itself included, gives ERROR_ACCESS_DENIED;
    // only the absent name gives ERROR_FILE_NOT_FOUND.
    const struct {
        std::string path;
        APIRET result;
    } cases[] = {
        {folder + "/file", NO_ERROR},       {folder + "/fifo", ERROR_ACCESS_DENIED},     {folder, ERROR_ACCESS_DENIED},
        {"/dev/null", ERROR_ACCESS_DENIED}, {folder + "/missing", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Not null and not a stream, so a refused open passes only if the call itself stores null.
        std::FILE* file = reinterpret_cast<std::FILE*>(1);
        EXPECT_EQ(DosOpenRegularFile(c.path.c_str(), "rb", &file), c.result) << c.path;
        EXPECT_EQ(file != nullptr, c.result == NO_ERROR) << c.path;
        if (file) std::fclose(file);
    }
    std::remove((folder + "/file").c_str());
    std::remove((folder + "/fifo").c_str());
    rmdir(folder.c_str());
}

// A bounded file: what is not a regular file is refused as before, a file
// over the bound is refused by its size, and one that grows while it is read
// gives no more than the bound.
TEST(Files, OpenBoundedFileGivesNoMoreThanItsBound) {
    std::string folder = ::testing::TempDir() + "/open-bounded-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // ASSERT_NE returns from the function it stands in, so this lambda must return void, and a
    // failure ends the lambda but not the test.
    auto write = [](const std::string& path, const std::string& text, const char* mode) {
        std::FILE* made = std::fopen(path.c_str(), mode);
        ASSERT_NE(made, nullptr);
        std::fputs(text.c_str(), made);
        std::fclose(made);
    };
    // The bound is inclusive: with a bound of 100, the file of 100 bytes opens and the one of 101
    // is refused.
    write(folder + "/at", std::string(100, 'a'), "w");
    write(folder + "/over", std::string(101, 'o'), "w");
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    const struct {
        std::string path;
        APIRET result;
    } cases[] = {
        {folder + "/at", NO_ERROR},
        {folder + "/over", ERROR_FILE_TOO_LARGE},
        {folder + "/fifo", ERROR_ACCESS_DENIED},
        {"/dev/zero", ERROR_ACCESS_DENIED},
        {folder + "/missing", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        std::FILE* file = reinterpret_cast<std::FILE*>(1);
        EXPECT_EQ(DosOpenBoundedFile(c.path.c_str(), 100, &file), c.result) << c.path;
        EXPECT_EQ(file != nullptr, c.result == NO_ERROR) << c.path;
        if (file) std::fclose(file);
    }
    std::FILE* growing = nullptr;
    ASSERT_EQ(DosOpenBoundedFile((folder + "/at").c_str(), 100, &growing), NO_ERROR);
    // The file passed the size check at 100 bytes and now holds 150. Mode "a" keeps the first 100,
    // which "w" would cut away under the open stream. Reading must stop after the 100 "a"s, before
    // any "g".
    write(folder + "/at", std::string(50, 'g'), "a");
    std::string got;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(growing)) != EOF;) got.push_back(static_cast<char>(c));
    std::fclose(growing);
    EXPECT_EQ(got, std::string(100, 'a'));
    for (const char* name : {"/at", "/over", "/fifo"}) std::remove((folder + name).c_str());
    rmdir(folder.c_str());
}

// What a path names is told without opening it, so a file that may not be
// read is there all the same.
TEST(Files, QFileModeTellsWhatIsThereWithoutOpeningIt) {
    std::string folder = ::testing::TempDir() + "/qfilemode-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::FILE* made = std::fopen((folder + "/locked").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // With no permission bits the file can still be looked up, since that needs search permission
    // on the folder, not read permission on the file.
    chmod((folder + "/locked").c_str(), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    // A relative target is resolved from the link's own folder, so this leads to the locked file
    // and the next link to nothing.
    ASSERT_EQ(symlink("locked", (folder + "/link").c_str()), 0);
    ASSERT_EQ(symlink("missing", (folder + "/dangling").c_str()), 0);
    // Links are followed, so the dangling one counts as missing. The last two rows differ in the
    // parent: one that doesn't exist gives ERROR_FILE_NOT_FOUND, one that is a file gives
    // ERROR_PATH_NOT_FOUND.
    const struct {
        std::string path;
        APIRET result;
        USHORT attributes;
    } cases[] = {
        {folder + "/locked", NO_ERROR, FILE_NORMAL},
        {folder + "/link", NO_ERROR, FILE_NORMAL},
        {folder, NO_ERROR, FILE_DIRECTORY},
        {folder + "/fifo", NO_ERROR, FILE_SYSTEM},
        {"/dev/null", NO_ERROR, FILE_SYSTEM},
        {folder + "/missing", ERROR_FILE_NOT_FOUND, FILE_NORMAL},
        {folder + "/dangling", ERROR_FILE_NOT_FOUND, FILE_NORMAL},
        {folder + "/missing/a.ini", ERROR_FILE_NOT_FOUND, FILE_NORMAL},
        {folder + "/locked/a.ini", ERROR_PATH_NOT_FOUND, FILE_NORMAL},
    };
    for (const auto& c : cases) {
        // No row expects 0xFFFF, so the call must store attributes on failure too, where
        // FILE_NORMAL is expected.
        USHORT attributes = 0xFFFF;
        EXPECT_EQ(DosQFileMode(c.path.c_str(), &attributes, 0), c.result) << c.path;
        EXPECT_EQ(attributes, c.attributes) << c.path;
    }
    // std::remove deletes a link itself and not its target; rmdir then needs the folder empty.
    for (const char* name : {"/locked", "/fifo", "/link", "/dangling"}) std::remove((folder + name).c_str());
    rmdir(folder.c_str());
}

// Telling what a path names opens nothing, so a FIFO answers at once too.
TEST(Files, QueryRegularFileTellsAFileFromEverythingElse) {
    std::string folder = ::testing::TempDir() + "/query-regular-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::FILE* made = std::fopen((folder + "/file").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("file", (folder + "/link").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (folder + "/device").c_str()), 0);
    // A link is judged by its target: the one to the file is accepted, the one to /dev/null
    // refused.
    const struct {
        std::string path;
        APIRET result;
    } cases[] = {
        {folder + "/file", NO_ERROR},
        {folder + "/link", NO_ERROR},
        {folder + "/fifo", ERROR_ACCESS_DENIED},
        {folder + "/device", ERROR_ACCESS_DENIED},
        {folder, ERROR_ACCESS_DENIED},
        {folder + "/missing", ERROR_FILE_NOT_FOUND},
        {folder + "/file/below", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) EXPECT_EQ(DosQueryRegularFile(c.path.c_str()), c.result) << c.path;
    for (const char* name : {"/file", "/fifo", "/link", "/device"}) std::remove((folder + name).c_str());
    rmdir(folder.c_str());
}

}  // namespace
