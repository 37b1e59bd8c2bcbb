// SPDX-License-Identifier: Apache-2.0
// Where an LPD server is: a host name or address and a port.
#pragma once

#include <string>
#include <string_view>

namespace lpd {

inline constexpr const char* kDefaultPort = "515";

struct ServerAddress {
    std::string host;
    std::string port;

    // "host:port" or "[v6 address]:port", for messages.
    std::string ToText() const;
};

// Reads "HOST", "HOST:PORT", "[ADDRESS]", "[ADDRESS]:PORT" or a bare IPv6
// address; without a port in the text the port is default_port. Returns false
// with a reason when the text names no host or a port that is not 1 to 65535.
bool ParseServerAddress(std::string_view text, std::string_view default_port, ServerAddress& out, std::string& reason);

// True for a decimal port number from 1 to 65535.
bool IsPortNumber(std::string_view text);

}  // namespace lpd
