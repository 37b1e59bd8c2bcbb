// SPDX-License-Identifier: Apache-2.0
// The tests' own LPD server. One connection at a time; every wait also
// watches the stop pipe, so the server ends promptly with the test.
#include "fake_lpd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace lpd_test {
namespace {

// Borrows both descriptors and closes neither: Serve closes the connection and the server's
// destructor the stop pipe.
class Peer {
public:
    Peer(int fd, int stop_fd) : fd_(fd), stop_fd_(stop_fd) {}

    // Reads exactly `size` bytes; false at the end of the connection or when the server stops.
    bool Read(char* data, std::size_t size) {
        // recv may return less than was asked for, so it is repeated until the whole size has
        // come. A size of 0 succeeds without waiting.
        while (size > 0) {
            if (!Wait(POLLIN)) return false;
            ssize_t got = recv(fd_, data, size, 0);
            if (got <= 0) return false;
            data += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // Takes one byte at a time so that nothing after the line feed is consumed; those bytes belong
    // to the next Read, often file data. The line feed is not stored.
    bool ReadLine(std::string& line) {
        line.clear();
        char c = 0;
        while (Read(&c, 1)) {
            if (c == '\n') return true;
            line.push_back(c);
        }
        return false;
    }

    bool Send(std::string_view bytes) {
        // MSG_NOSIGNAL turns a client that has gone into a failed send, where SIGPIPE would end
        // the whole test process. A partial send also counts as failure.
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Reads nothing more and waits until the client goes away or the server stops.
    void WaitForClientToLeave() { Wait(POLLRDHUP); }

private:
    // True only when the awaited event came and the server is not stopping. The stop byte is never
    // read from its pipe, so once written it ends every later wait as well.
    bool Wait(short events) {
        pollfd fds[2] = {{fd_, events, 0}, {stop_fd_, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0) {}
        return fds[1].revents == 0 && (fds[0].revents & events) != 0;
    }

    int fd_;
    int stop_fd_;
};

}  // namespace

FakeLpdServer::FakeLpdServer(FakeLpdBehaviour behaviour) : behaviour_(std::move(behaviour)) {
    if (pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int family = behaviour_.ipv6 ? AF_INET6 : AF_INET;
    listen_fd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before listen, so that accepted connections inherit the size.
    if (behaviour_.receive_buffer > 0)
        setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &behaviour_.receive_buffer, sizeof behaviour_.receive_buffer);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (behaviour_.ipv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_loopback;
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *in4;
    }
    // The port in the address is still 0, so the system picks a free one and getsockname reads it
    // back.
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listen_fd_, 64) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(behaviour_.ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                  : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Started last, since Serve uses the listening socket and the stop pipe at once. Clients can
    // connect as soon as the constructor returns, because the socket already listens.
    thread_ = std::thread(&FakeLpdServer::Serve, this);
}

FakeLpdServer::~FakeLpdServer() {
    char stop = 1;
    // Without this byte the join below could wait for ever, hence the abort. The descriptors are
    // closed only after the join, as the thread polls them until it ends.
    if (write(stop_pipe_[1], &stop, 1) != 1) std::abort();
    thread_.join();
    close(listen_fd_);
    close(stop_pipe_[0]);
    close(stop_pipe_[1]);
}

std::string FakeLpdServer::address() const {
    return (behaviour_.ipv6 ? "[::1]:" : "127.0.0.1:") + std::to_string(port_);
}

// Returns a copy, so the caller can go through it while the server adds more. A job appears here
// only once its connection has ended.
std::vector<ReceivedJob> FakeLpdServer::jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

// Counts every ended connection, including refused jobs and queue queries. Those that ended before
// the call count too; false means the limit passed first.
bool FakeLpdServer::WaitForJobs(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return job_ended_.wait_for(lock, limit, [&] { return jobs_.size() >= count; });
}

// Returns -1 only when the server is to stop; a failed poll or accept is tried again.
int FakeLpdServer::Accept(ReceivedJob& job) {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return -1;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0) continue;
        job.peer_port = ntohs(peer.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port
                                                         : reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
        return fd;
    }
}

void FakeLpdServer::Serve() {
    // Holds the first serve_after connections open, unanswered, until all of them have come. With
    // 2, the first client hears nothing until the second has connected; then both are served in
    // order of arrival, and later ones as they come.
    std::vector<std::pair<int, ReceivedJob>> waiting(behaviour_.serve_after, {-1, ReceivedJob{}});
    for (auto& [fd, job] : waiting) {
        if ((fd = Accept(job)) < 0) {
            // The stop came while connections were still being gathered: those accepted are
            // closed, and -1 marks the places not filled.
            for (auto& [other, unused] : waiting) {
                if (other >= 0) close(other);
            }
            return;
        }
    }
    for (std::size_t next = 0;; ++next) {
        ReceivedJob job;
        int fd = -1;
        if (next < waiting.size()) {
            std::tie(fd, job) = waiting[next];
        } else if ((fd = Accept(job)) < 0) {
            return;
        }
        Handle(fd, job);
        close(fd);
        // The job is filled without the lock and published only here, after its connection is
        // closed, so readers never see one half received.
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        job_ended_.notify_all();
    }
}

void FakeLpdServer::Handle(int fd, ReceivedJob& job) {
    Peer peer(fd, stop_pipe_[0]);
    // Acknowledges, unless this is where the server is to misbehave.
    auto answer = [&](AckPoint point) {
        // Returns whether to go on with the job. Faults that act elsewhere, such as StopReading,
        // reach the default and are acknowledged as usual.
        if (behaviour_.at == point) {
            switch (behaviour_.fault) {
                case Fault::Silent:
                    peer.WaitForClientToLeave();
                    return false;
                case Fault::WrongByte:
                    peer.Send("\x01" + behaviour_.refusal + "\n");
                    return false;
                case Fault::Close:
                    return false;
                default:
                    break;
            }
        }
        // The length is given because the acknowledgement is a single zero byte, which a plain
        // literal would turn into an empty string.
        return peer.Send(std::string_view("\0", 1));
    };

    std::string line;
    if (!peer.ReadLine(line) || line.size() < 2) return;
    job.command = line[0];
    job.queue = line.substr(1);
    if (job.command == '\x03' || job.command == '\x04') {
        if (behaviour_.at == AckPoint::QueueState && behaviour_.fault == Fault::Silent) {
            peer.WaitForClientToLeave();
        } else if (behaviour_.flood_queue_state) {
            std::string lines;
            // Has no end of its own: it sends batches of about 64 KiB until a send fails.
            for (std::uint64_t number = 1;; ++number) {
                lines += "job " + std::to_string(number) + " flood.txt\n";
                if (lines.size() < 64 * 1024) continue;
                if (!peer.Send(lines)) break;
                lines.clear();
            }
        } else if (!behaviour_.queue_states.empty()) {
            // Each query gets the next state, and the last one repeats: with two states, the third
            // query gets the second again. The count carries over from one connection to the next.
            peer.Send(behaviour_.queue_states[std::min(queue_states_sent_++, behaviour_.queue_states.size() - 1)]);
            if (behaviour_.hold_after_queue_state) peer.WaitForClientToLeave();
        }
        return;
    }
    if (job.command == '\x05') {
        if (!behaviour_.remove_answer.empty()) peer.Send(behaviour_.remove_answer);
        return;
    }
    if (job.command != '\x02') return;
    if (behaviour_.fault == Fault::AcknowledgeEarlyAndClose) {
        // The request, the control file and its command, the data file command and the data file.
        if (!peer.Send(std::string(5, '\0'))) return;
        char taken[1024];
        // Waits for 1024 bytes or the client's leaving, then closes, although the client may have
        // more to send.
        peer.Read(taken, sizeof taken);
        return;
    }
    if (!answer(AckPoint::ReceiveJob)) return;

    std::vector<char> buffer(64 * 1024);
    // Control and data files are taken in either order, until the client closes or something
    // fails.
    while (peer.ReadLine(line) && line.size() >= 2) {
        bool control = line[0] == '\x02';
        if (!control && line[0] != '\x03') return;
        (control ? job.control_command : job.data_command) = line.substr(1);
        // The count follows the command byte and parsing stops at the space before the name: "1200
        // dfA007host" gives 1200.
        std::uint64_t count = std::strtoull(line.c_str() + 1, nullptr, 10);
        if (!answer(control ? AckPoint::ControlCommand : AckPoint::DataCommand)) return;
        if (!control && behaviour_.fault == Fault::StopReading) {
            peer.WaitForClientToLeave();
            return;
        }
        // The limit is checked between parts of up to 64 KiB. For 200000 bytes it is 100000: after
        // 65536 reading goes on, and at 131072 the connection is dropped.
        std::uint64_t allowed = !control && behaviour_.fault == Fault::CloseInData ? count / 2 : count;
        for (std::uint64_t left = count; left > 0;) {
            if (count - left >= allowed) return;
            std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            if (!peer.Read(buffer.data(), part)) return;
            // The control file is always kept, but data only on request, so that large jobs need
            // not fit in memory; data_bytes counts them either way.
            if (control)
                job.control_file.append(buffer.data(), part);
            else if (behaviour_.keep_data)
                job.data.append(buffer.data(), part);
            if (!control) job.data_bytes += part;
            left -= part;
        }
        // Measures how long the client takes from its last data byte to the zero byte that ends
        // the file.
        auto data_ended = std::chrono::steady_clock::now();
        char terminator = 1;
        if (!peer.Read(&terminator, 1) || terminator != '\0') return;
        if (!control)
            job.end_of_data_wait =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - data_ended);
        // Set by the data file alone, and taken back if its acknowledgement, or that of a control
        // file sent after it, is withheld or fails.
        if (!control) job.complete = true;
        if (!answer(control ? AckPoint::ControlFile : AckPoint::DataFile)) {
            job.complete = false;
            return;
        }
    }
}

}  // namespace lpd_test
