// SPDX-License-Identifier: Apache-2.0
// The control file's fields stay within what servers take.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lpd/control_file.h"

namespace {

// Each input holds control characters and runs past its limit, so the expected text shows that
// cleaning comes before cutting. The user name's tab and DEL go first, leaving "user" and 27 of
// the 40 u's, 31 bytes in all. The job name keeps 10 cleaned characters and 89 j's, which is 99,
// and the source name 7 and 124, which is 131. Only the escape byte itself is dropped, so "[2J"
// stays as plain text.
TEST(ControlFile, FieldsLoseControlCharactersAndStayWithinLimits) {
    lpd::ControlFile control;
    control.host = std::string(40, 'h');
    control.user = "us\ter\x7f" + std::string(40, 'u');
    control.job_name = "job\nname\x1b[2J" + std::string(120, 'j');
    control.source_name = "a b\r.txt" + std::string(200, 'n');
    control.data_file_name = "dfA007host";
    control.formatted = true;
    EXPECT_EQ(lpd::ControlFileText(control), "H" + std::string(31, 'h') + "\n" +                //
                                                 "Puser" + std::string(27, 'u') + "\n" +        //
                                                 "Jjobname[2J" + std::string(89, 'j') + "\n" +  //
                                                 "fdfA007host\nUdfA007host\n" +                 //
                                                 "Na b.txt" + std::string(124, 'n') + "\n");
}

// The limit counts bytes, 99 for a job name, but a cut that would fall inside a character moves
// back to that character's start.
TEST(ControlFile, ACutNeverSplitsAUtf8Character) {
    struct Case {
        std::string text, kept;
    };
    // Characters of two, three and four bytes in UTF-8.
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac", clef = "\xf0\x9d\x84\x9e";
    // With 98 a's the two-byte character would end at byte 100, so it goes whole and 98 bytes
    // stay; with 97 it ends at 99 and only the "b" after it is lost. The last case has bytes that
    // are not UTF-8: each stands for itself, so the cut may fall between them.
    for (const Case& c : {Case{std::string(98, 'a') + e, std::string(98, 'a')},
                          Case{std::string(97, 'a') + e + "b", std::string(97, 'a') + e},
                          Case{std::string(97, 'a') + euro, std::string(97, 'a')},
                          Case{std::string(96, 'a') + euro + "b", std::string(96, 'a') + euro},
                          Case{std::string(96, 'a') + clef, std::string(96, 'a')},
                          Case{std::string(95, 'a') + clef, std::string(95, 'a') + clef},
                          Case{std::string(99, 'a') + e, std::string(99, 'a')},
                          Case{std::string(98, 'a') + "\xff\xfe", std::string(98, 'a') + "\xff"}}) {
        EXPECT_EQ(lpd::CleanField(c.text, lpd::kJobNameLimit), c.kept) << c.text.size();
    }
}

// C1 controls and the bidirectional overrides act on the terminal that shows a
// server's queue, or show a name in another order than it has ("report" and
// U+202E "fdp.exe" shows as "reportexe.pdf"): they go as \xNN.
TEST(ControlFile, HiddenControlsGoEscapedAndACutNeverSplitsTheirEscape) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string sent;
    };
    // Three bytes in the input, but twelve characters once each byte is written as \xNN. The limit
    // applies to the escaped length: 87 + 12 is exactly 99 and fits, while 97 + 12 does not and
    // leaves just the 97.
    const std::string rlo = "\xe2\x80\xae";
    for (const Case& c : {
             // The literals are split after \x9b because a hex escape takes in every hex digit
             // that follows, and the "2" would become part of it.
             Case{"C1 control in UTF-8",
                  "a\xc2\x9b"
                  "2Jb",
                  99, "a\\xc2\\x9b2Jb"},
             Case{"C1 control as one byte",
                  "a\x9b"
                  "2Jb",
                  99, "a\\x9b2Jb"},
             Case{"right-to-left override", "report" + rlo + "fdp.exe", 99, "report\\xe2\\x80\\xaefdp.exe"},
             Case{"embedding, override, isolates",
                  "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
                  131,
                  "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"
                  "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
             Case{"no-break space, euro sign and a letter mark stay", "a\xc2\xa0\xe2\x82\xac\xe2\x80\x8f", 99,
                  "a\xc2\xa0\xe2\x82\xac\xe2\x80\x8f"},
             Case{"an escape that does not fit goes whole", std::string(97, 'a') + rlo, 99, std::string(97, 'a')},
             Case{"an escape that fits exactly", std::string(87, 'a') + rlo, 99,
                  std::string(87, 'a') + "\\xe2\\x80\\xae"},
         }) {
        EXPECT_EQ(lpd::CleanField(c.text, c.limit), c.sent) << c.what;
    }
}

// A host name of the longest length the system allows (64) is cut to the 31
// characters that servers take, not replaced by "localhost".
TEST(ControlFile, ALongHostNameIsCutToWhatServersTake) {
    // 40 + 1 + 23 makes 64 characters. The first 31 are all h, so the expected result is 31 h's.
    const std::string name = std::string(40, 'h') + "-" + std::string(23, '7');
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A host name of the child's own, in a namespace of its own.
        std::string told = unshare(CLONE_NEWUTS) != 0 || sethostname(name.data(), name.size()) != 0
                               ? std::string("no UTS namespace")
                               : lpd::LocalHostName();
        (void)!write(result[1], told.data(), told.size());
        // Leaves without running the exit handlers or flushing the output buffers that the child
        // copied from the test process.
        _exit(0);
    }
    // The parent's copy of the write end has to go first, or the read loop below would never see
    // the end of the pipe.
    close(result[1]);
    std::string told;
    char buffer[128];
    for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(got));
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The child sends this text in place of a host name when it may not make the namespace. It has
    // spaces, which the character set checked in the next test does not allow in a host name.
    if (told == "no UTS namespace") GTEST_SKIP() << "cannot set a host name of the test's own (not root?)";
    EXPECT_EQ(told, name.substr(0, lpd::kHostLimit));
}

// The real names of the machine and user are not known here, so only their properties are checked.
// The host's character set leaves out slashes, spaces and control characters.
TEST(ControlFile, LocalNamesAreFitForFileNamesAndFields) {
    std::string host = lpd::LocalHostName();
    EXPECT_FALSE(host.empty());
    EXPECT_LE(host.size(), lpd::kHostLimit);
    EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-."),
              std::string::npos);
    std::string user = lpd::LocalUserName();
    EXPECT_FALSE(user.empty());
    EXPECT_LE(user.size(), lpd::kUserLimit);
}

}  // namespace
