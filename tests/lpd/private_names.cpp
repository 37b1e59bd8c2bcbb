// Binding the test's own name-service files over the machine's, in a mount
// namespace of the test's own.
#include "private_names.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace lpd_test {

bool UsePrivateNames(const TempDir& dir, const std::string& hosts, const std::string& sources,
                     std::string& why_not) {
  std::string hosts_file = dir / "hosts";
  std::string nsswitch_file = dir / "nsswitch.conf";
  WriteFile(hosts_file, hosts);
  WriteFile(nsswitch_file, "hosts: " + sources + "\n");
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
