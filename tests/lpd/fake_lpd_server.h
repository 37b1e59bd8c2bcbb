// SPDX-License-Identifier: Apache-2.0
// A small LPD server of the tests' own, on loopback in a thread of the test:
// it takes print jobs and answers queue state requests and records what
// arrived, or misbehaves in one chosen way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lpd_test {

// The points where the client waits for the server's zero byte.
// QueueState: where a queue state request waits for its answer.
enum class AckPoint { ReceiveJob, ControlCommand, ControlFile, DataCommand, DataFile, QueueState };

enum class Fault {
    None,
    Silent,       // at `at`, answer nothing and keep the connection open
    WrongByte,    // at `at`, answer 1 and the refusal text, then close
    Close,        // at `at`, close the connection instead of answering
    CloseInData,  // close after part of the data file arrived
    StopReading,  // acknowledge the data file command, then read no more
    // Acknowledge every step of the job at once, before anything of it has
    // come, then read 1 KiB of it and close.
    AcknowledgeEarlyAndClose,
};

struct FakeLpdBehaviour {
    Fault fault = Fault::None;
    AckPoint at = AckPoint::ReceiveJob;
    std::string refusal;
    bool keep_data = true;   // false: count the data bytes only
    int receive_buffer = 0;  // SO_RCVBUF of the connections, 0 for the default
    bool ipv6 = false;       // listen on ::1 instead of 127.0.0.1
    // Serve no one until this many clients have connected, so that they all
    // are under way at once.
    std::size_t serve_after = 0;
    // The answers to queue state requests, one per request in turn; the last
    // one answers every request after it.
    std::vector<std::string> queue_states;
    // After its queue state answer, keep the connection open until the client leaves.
    bool hold_after_queue_state = false;
    // Answer a queue state request with numbered lines that never end, until
    // the client leaves.
    bool flood_queue_state = false;
    // What a remove-jobs request is answered with before the server closes.
    std::string remove_answer;
};

struct ReceivedJob {
    int peer_port = 0;
    char command = 0;             // the request's first byte: 2 for a job, 3 or 4 for a queue state, 5 for a removal
    std::string queue;            // the rest of the request's line: for a removal also its agent and jobs
    std::string control_command;  // e.g. "123 cfA001host"
    std::string control_file;
    std::string data_command;  // e.g. "4 dfA001host"
    std::string data;
    std::uint64_t data_bytes = 0;
    bool complete = false;  // the whole job arrived and was acknowledged
    // From the data file's last byte to the zero byte that ends it.
    std::chrono::microseconds end_of_data_wait{0};
};

class FakeLpdServer {
public:
    explicit FakeLpdServer(FakeLpdBehaviour behaviour = {});
    ~FakeLpdServer();
    FakeLpdServer(const FakeLpdServer&) = delete;
    FakeLpdServer& operator=(const FakeLpdServer&) = delete;

    int port() const { return port_; }
    // The server as lpr's -s option names it.
    std::string address() const;

    // One entry per connection that has ended, in order.
    std::vector<ReceivedJob> jobs() const;
    // Waits until `count` connections have ended; false at the limit.
    bool WaitForJobs(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void Serve();
    // Accepts the next connection; -1 when the server stops.
    int Accept(ReceivedJob& job);
    void Handle(int fd, ReceivedJob& job);

    FakeLpdBehaviour behaviour_;
    std::size_t queue_states_sent_ = 0;  // the server thread's own
    int listen_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;  // guards jobs_
    mutable std::condition_variable job_ended_;
    std::vector<ReceivedJob> jobs_;
    std::thread thread_;
};

}  // namespace lpd_test
