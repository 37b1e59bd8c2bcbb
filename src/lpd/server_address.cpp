// SPDX-License-Identifier: Apache-2.0
// Reading a server address as the user writes it.
#include "lpd/server_address.h"

namespace lpd {

// Converts server addresses between the text a user types and a host and port pair.
// ParseServerAddress splits the text and has IsPortNumber check the port; ToText puts brackets
// back around a host with a colon, so that its port can be told apart.
std::string ServerAddress::ToText() const {
    bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + port;
}

bool IsPortNumber(std::string_view text) {
    // Five digits keep the value at 99999 or less, so it cannot overflow; "00080" passes as 80,
    // "000080" does not.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool ParseServerAddress(std::string_view text, std::string_view default_port, ServerAddress& out, std::string& reason) {
    std::string_view host = text;
    std::string_view port = default_port;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos) {
            reason = "missing ']' in server address";
            return false;
        }
        // For "[::1]:515" the bracket closes at 4, so the host is the 3 characters "::1" and the
        // rest is ":515".
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                reason = "unexpected text after ']' in server address";
                return false;
            }
            port = rest.substr(1);
        }
    } else if (auto colon = text.find(':');
               colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        // One colon separates host and port; more than one make a bare IPv6 address.
        host = text.substr(0, colon);
        // "host:" leaves an empty port, which is refused below instead of falling back to the
        // default.
        port = text.substr(colon + 1);
    }
    if (host.empty()) {
        reason = "no server host given";
        return false;
    }
    if (!IsPortNumber(port)) {
        reason = "invalid port '" + std::string(port) + "'";
        return false;
    }
    // `out` is set only once both parts have passed.
    out.host = std::string(host);
    out.port = std::string(port);
    return true;
}

}  // namespace lpd
