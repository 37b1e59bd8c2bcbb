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
  EXPECT_EQ(lpd::ControlFileText(control),
            "H" + std::string(31, 'h') + "\n" +                        //
                "Puser" + std::string(27, 'u') + "\n" +                //
                "Jjobname[2J" + std::string(89, 'j') + "\n" +          //
                "Na b.txt" + std::string(124, 'n') + "\n" +            //
                "fdfA007host\nUdfA007host\n");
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
