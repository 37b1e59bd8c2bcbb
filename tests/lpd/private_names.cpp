// SPDX-License-Identifier: Apache-2.0
// Binding the test's own name-service files over the machine's, in a mount
// namespace of the test's own.
#include "private_names.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace lpd_test {

bool UsePrivateNames(const TempDir& dir, const std::string& hosts, const std::string& sources, std::string& why_not) {
    std::string hosts_file = dir / "hosts";
    std::string nsswitch_file = dir / "nsswitch.conf";
    WriteFile(hosts_file, hosts);
    // The machine's name-service settings but for the hosts line.
    std::string nsswitch;
    bool have_hosts = false;
    std::istringstream machine(ReadFile("/etc/nsswitch.conf"));
    for (std::string line; std::getline(machine, line);) {
        if (line.starts_with("hosts:")) {
            line = "hosts: " + sources;
            have_hosts = true;
        }
        nsswitch += line + "\n";
    }
    if (!have_hosts) nsswitch += "hosts: " + sources + "\n";
    WriteFile(nsswitch_file, nsswitch);
    // A process started from one that made them (a death test's child) has them already.
    if (ReadFile("/etc/hosts") == hosts && ReadFile("/etc/nsswitch.conf") == nsswitch) return true;
    if (unshare(CLONE_NEWNS) != 0) {
        why_not = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(hosts_file.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0 ||
        mount(nsswitch_file.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0) {
        why_not = std::string("cannot mount the name-service files: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace lpd_test
