// SPDX-License-Identifier: Apache-2.0
// The control file's fields stay within what servers take.
#include <gtest/gtest.h>

#include "lpd/control_file.h"

namespace {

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

TEST(ControlFile, ACutNeverSplitsAUtf8Character) {
    struct Case {
        std::string text, kept;
    };
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac", clef = "\xf0\x9d\x84\x9e";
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
