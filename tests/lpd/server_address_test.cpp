// SPDX-License-Identifier: Apache-2.0
// Reading the server address as the user writes it.
#include <gtest/gtest.h>

#include "lpd/server_address.h"

namespace {

// Checks how lpd::ParseServerAddress splits text into host and port, with 515 passed in as the
// default port, and which reason it gives when it refuses.
TEST(ServerAddress, HostsPortsAndIpv6) {
    struct Case {
        std::string text, host, port;
    };
    // A lone colon sets off a port, but several without brackets belong to an IPv6 host: fe80::1
    // stays whole and gets 515.
    for (const Case& c : {Case{"printhost", "printhost", "515"}, Case{"printhost:6515", "printhost", "6515"},
                          Case{"10.0.0.7:9", "10.0.0.7", "9"}, Case{"[::1]:6515", "::1", "6515"},
                          Case{"[fe80::1]", "fe80::1", "515"}, Case{"fe80::1", "fe80::1", "515"}}) {
        lpd::ServerAddress address;
        std::string reason;
        ASSERT_TRUE(lpd::ParseServerAddress(c.text, "515", address, reason)) << c.text << ": " << reason;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
    // The brackets come back here, since ::1:515 would read as an address without a port.
    EXPECT_EQ((lpd::ServerAddress{"::1", "515"}.ToText()), "[::1]:515");
}

TEST(ServerAddress, Refuses) {
    struct Case {
        std::string text, reason;
    };
    // Ports run from 1 to 65535, and a colon with nothing after it is refused, not given the
    // default.
    for (const Case& c :
         {Case{"", "no server host given"}, Case{":515", "no server host given"}, Case{"host:", "invalid port ''"},
          Case{"host:0", "invalid port '0'"}, Case{"host:65536", "invalid port '65536'"},
          Case{"host:5x", "invalid port '5x'"}, Case{"[::1", "missing ']' in server address"},
          Case{"[::1]x", "unexpected text after ']' in server address"}}) {
        lpd::ServerAddress address;
        std::string reason;
        EXPECT_FALSE(lpd::ParseServerAddress(c.text, "515", address, reason)) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
}

}  // namespace
