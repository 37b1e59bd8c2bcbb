// Throughput of lpr sending a 1 GiB file to a loopback server that takes
// every step, beside a plain socket copy of the same bytes, and lpr's peak
// resident memory, which must not grow with the file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

constexpr std::uint64_t kFileSize = 1ull << 30;
constexpr std::size_t kChunk = 64 * 1024;

struct Workspace {
  TempDir dir;
  std::string file = dir / "one-gib.bin";
  Workspace() {
    MakeSparseFile(file, kFileSize);
    // One reading before any timing, so that no case pays for the first.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(kChunk);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
  }
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

void LprToSink(benchmark::State& state, std::vector<std::string> options) {
  FakeLpdServer server({.keep_data = false});
  long peak_rss_kib = 0;
  std::size_t jobs = 0;
  for (auto _ : state) {
    LprRun run;
    run.args = options;
    run.args.insert(run.args.end(), {"-n", "-pBENCH", "-s" + server.address(), Files().file});
    run.env["XDG_STATE_HOME"] = Files().dir.path().string();
    run.limit = std::chrono::seconds(600);
    LprOutcome outcome = RunLpr(run);
    if (outcome.exit_code != 0) {
      state.SkipWithError("lpr failed");
      break;
    }
    peak_rss_kib = std::max(peak_rss_kib, outcome.max_rss_kib);
    ++jobs;
  }
  if (!server.WaitForJobs(jobs, std::chrono::seconds(10))) state.SkipWithError("jobs did not end");
  for (const ReceivedJob& job : server.jobs()) {
    if (!job.complete || job.data_bytes != kFileSize) state.SkipWithError("the sink did not get the whole file");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
  state.counters["lpr_peak_rss_KiB"] = static_cast<double>(peak_rss_kib);
}

void BM_LprAsItIs(benchmark::State& state) { LprToSink(state, {}); }
void BM_LprUnixFormat(benchmark::State& state) { LprToSink(state, {"-f"}); }

// Copies the file to a loopback socket in chunks, nothing else done; 0 when all went.
int CopyFileToSocket(const sockaddr_in& address) {
  int out = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int in = open(Files().file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || connect(out, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 1;
  std::vector<char> buffer(kChunk);
  for (ssize_t got; (got = read(in, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t sent = 0; sent < got;) {
      ssize_t n = send(out, buffer.data() + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
      if (n <= 0) return 1;
      sent += n;
    }
  }
  return close(out) == 0 ? 0 : 1;
}

// The same bytes read from the file and written to a loopback socket with
// nothing else done, by a process of its own as lpr is, to a reader here.
void BM_RawSocketCopy(benchmark::State& state) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen");
  Files();  // made before the timing starts

  for (auto _ : state) {
    pid_t copier = fork();
    if (copier == 0) _exit(CopyFileToSocket(address));
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    std::uint64_t received = 0;
    std::vector<char> buffer(kChunk);
    for (ssize_t got; (got = recv(fd, buffer.data(), buffer.size(), 0)) > 0;)
      received += static_cast<std::uint64_t>(got);
    close(fd);
    int status = 0;
    waitpid(copier, &status, 0);
    if (received != kFileSize || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the copy did not get through");
  }
  close(listener);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_RawSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LprAsItIs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LprUnixFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace lpd_test

int main(int argc, char** argv) {
  setenv("VANTREL_BIN", VANTREL_BIN_DIR, 0);  // when not run from ctest
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
