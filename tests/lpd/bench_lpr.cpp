// SPDX-License-Identifier: Apache-2.0
// Throughput of lpr sending a file in page cache to a loopback server that
// takes every step, beside a plain sendfile copy of the same bytes and beside
// LPRng's lpr, and lpr's peak resident memory, which must not grow with the
// file. -f sends a CR LF text file of the same size.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

constexpr std::uint64_t kLargest = 1ull << 30;
constexpr std::size_t kChunk = 64 * 1024;
const std::string kLprngLpr = std::string(VANTREL_LPRNG_ROOT) + "/usr/bin/lpr";

void ReadThrough(const std::string& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(kChunk);
    while (read(fd, buffer.data(), buffer.size()) > 0) {}
    close(fd);
}

// The files, made once and read once before any timing, so that every case
// finds them in page cache.
class Workspace {
public:
    const std::string& Binary(std::uint64_t size) {
        auto& file = binary_[size];
        if (file.empty()) {
            file = dir_ / ("data-" + std::to_string(size) + ".bin");
            std::string block(kChunk, '\0');
            for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
            Fill(file, block, size);
        }
        return file;
    }
    const std::string& CrLfText() {
        if (text_.empty()) {
            text_ = dir_ / "text.txt";
            std::string block;
            for (int line = 0; block.size() < kChunk - 80; ++line)
                block += "The quick brown fox jumps over the lazy dog, line " + std::to_string(line) + ".\r\n";
            Fill(text_, block, kLargest);
        }
        return text_;
    }
    const TempDir& dir() const { return dir_; }

private:
    static void Fill(const std::string& file, const std::string& block, std::uint64_t size) {
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::uint64_t at = 0; at < size;) {
            std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - at));
            if (write(fd, block.data(), part) != static_cast<ssize_t>(part)) throw std::runtime_error("cannot write");
            at += part;
        }
        close(fd);
        ReadThrough(file);
    }

    TempDir dir_;
    std::map<std::uint64_t, std::string> binary_;
    std::string text_;
};

Workspace& Files() {
    static Workspace workspace;
    return workspace;
}

std::uint64_t FileSize(const std::string& file) { return std::filesystem::file_size(file); }

// Runs `command` once per iteration against a sink that takes whole jobs.
void JobsToSink(benchmark::State& state, const std::string& file, std::uint64_t expected_bytes,
                const std::function<LprRun(const FakeLpdServer&)>& command) {
    FakeLpdServer server({.keep_data = false});
    long peak_rss_kib = 0;
    std::size_t jobs = 0;
    for (auto _ : state) {
        LprRun run = command(server);
        run.limit = std::chrono::seconds(600);
        run.sample_memory = true;
        LprOutcome outcome = RunLpr(run);
        if (outcome.exit_code != 0) {
            state.SkipWithError(("the job failed: " + outcome.err).c_str());
            return;
        }
        peak_rss_kib = std::max(peak_rss_kib, outcome.max_rss_kib);
        ++jobs;
    }
    if (!server.WaitForJobs(jobs, std::chrono::seconds(10))) state.SkipWithError("jobs did not end");
    for (const ReceivedJob& job : server.jobs()) {
        if (!job.complete || job.data_bytes != expected_bytes)
            state.SkipWithError("the sink did not get the whole file");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(file)));
    state.counters["peak_rss_KiB"] = static_cast<double>(peak_rss_kib);
}

LprRun OurLpr(const FakeLpdServer& server, std::vector<std::string> options, const std::string& file) {
    LprRun run;
    run.args = std::move(options);
    run.args.insert(run.args.end(), {"-n", "-pBENCH", "-s" + server.address(), file});
    run.env["XDG_STATE_HOME"] = Files().dir().path().string();
    return run;
}

void BM_LprAsItIs(benchmark::State& state) {
    const std::string& file = Files().Binary(static_cast<std::uint64_t>(state.range(0)));
    JobsToSink(state, file, FileSize(file), [&](const FakeLpdServer& server) { return OurLpr(server, {}, file); });
}

void BM_LprUnixFormatCrLfText(benchmark::State& state) {
    const std::string& file = Files().CrLfText();
    std::uint64_t lines = 0;  // counted once, before the timing
    {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buffer(kChunk);
        for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
            lines += static_cast<std::uint64_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
        close(fd);
    }
    JobsToSink(state, file, FileSize(file) - lines,
               [&](const FakeLpdServer& server) { return OurLpr(server, {"-f"}, file); });
}

// LPRng's lpr, told to send straight to the sink (-Y) as binary data (-b).
void BM_LprngLpr(benchmark::State& state) {
    if (access(kLprngLpr.c_str(), X_OK) != 0) {
        state.SkipWithError("LPRng's lpr is not unpacked in the build tree");
        return;
    }
    const std::string& file = Files().Binary(kLargest);
    JobsToSink(state, file, FileSize(file), [&](const FakeLpdServer& server) {
        LprRun run;
        run.program = kLprngLpr;
        run.args = {"-Y", "-b", "-PBENCH@127.0.0.1%" + std::to_string(server.port()), file};
        return run;
    });
}

// Sends the file to a loopback socket with sendfile and nothing else; 0 when all went.
int SendfileToSocket(const sockaddr_in& address, const std::string& file) {
    int out = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int in = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 || connect(out, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 1;
    off_t offset = 0;
    for (std::uint64_t left = FileSize(file); left > 0;) {
        ssize_t sent = sendfile(out, in, &offset, static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 30)));
        if (sent <= 0) return 1;
        left -= static_cast<std::uint64_t>(sent);
    }
    return close(out) == 0 ? 0 : 1;
}

// The same bytes moved by sendfile from the file to a loopback socket, by a
// process of its own as lpr is, to a reader here that reads as the sink does.
void BM_SendfileCopy(benchmark::State& state) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen");
    const std::string& file = Files().Binary(kLargest);

    for (auto _ : state) {
        pid_t copier = fork();
        if (copier == 0) _exit(SendfileToSocket(address, file));
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::uint64_t received = 0;
        std::vector<char> buffer(kChunk);
        for (ssize_t got; (got = recv(fd, buffer.data(), buffer.size(), 0)) > 0;)
            received += static_cast<std::uint64_t>(got);
        close(fd);
        int status = 0;
        waitpid(copier, &status, 0);
        if (received != FileSize(file) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the copy did not get through");
    }
    close(listener);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(file)));
}

BENCHMARK(BM_SendfileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LprAsItIs)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->Arg(kLargest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_LprUnixFormatCrLfText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LprngLpr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace lpd_test

namespace {

// LPRng's lpr insists on reading its configuration and a printcap; in a mount
// namespace of the benchmark's own it reads empty ones of ours, and nothing of
// the machine changes. Done before any thread starts.
void GiveLprngAConfigurationOfItsOwn(const lpd_test::TempDir& dir) {
    std::string config = dir / "lprng";
    std::filesystem::create_directories(config);
    lpd_test::WriteFile(config + "/lpd.conf", "printcap_path=" + config + "/printcap\n");
    lpd_test::WriteFile(config + "/printcap", "");
    lpd_test::WriteFile(config + "/lpd.perms", "DEFAULT ACCEPT\n");
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(config.c_str(), "/etc/lprng", nullptr, MS_BIND, nullptr) != 0)
        std::fprintf(stderr, "LPRng's lpr gets no configuration of its own here (%s)\n", std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VANTREL_BIN", VANTREL_BIN_DIR, 0);  // when not run from ctest
    static lpd_test::TempDir lprng_config;
    GiveLprngAConfigurationOfItsOwn(lprng_config);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
