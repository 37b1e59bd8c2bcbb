// SPDX-License-Identifier: Apache-2.0
// Entering a network namespace of the test's own.
#include "private_network.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lpd_test {

// Unshares the network namespace, then brings up lo through a short-lived datagram socket, because
// a new namespace starts with its loopback down. When only the second step fails, the thread is
// already in the new namespace.
bool EnterPrivateNetwork(std::string& why_not) {
    if (unshare(CLONE_NEWNET) != 0) {
        why_not = std::string("cannot make a network namespace: ") + std::strerror(errno);
        return false;
    }
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    // SIOCSIFFLAGS writes the whole set of flags, so IFF_UP is added to those just read.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (!up) why_not = std::string("cannot bring up loopback: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return up;
}

}  // namespace lpd_test
