// SPDX-License-Identifier: Apache-2.0
// Opening the Select-file dialog on a directory of 100,000 files (both lists
// filled), beside `ls -f | sort` of the same directory, and the memory that
// the open dialog holds against the bytes of the names it lists.
#include "files/select_file_dialog.h"
#include "kernel/dos.h"
#include "pm/pm_test_support.h"
#include "resources/resource_ids.h"
#include "support/client_window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int FILES = 100000;

// Names of varied length in random order, so that sorted insertion meets them
// as a real directory would hand them out.
class BigDirectory {
public:
    BigDirectory() {
        char pattern[] = "/tmp/vantrel-bench-files-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        path = pattern;
        std::mt19937 random(1179);
        std::uniform_int_distribution<int> extra(0, 16);
        for (int i = 0; i < FILES; ++i) {
            std::string name = "report-" + std::to_string(random()) +
                               std::string(static_cast<size_t>(extra(random)), 'x') + (i % 3 ? ".txt" : ".DAT");
            std::ofstream(path + "/" + name).close();
            nameBytes += name.size();
        }
    }
    ~BigDirectory() { std::filesystem::remove_all(path); }
    std::string path;
    size_t nameBytes = 0;
};

BigDirectory& Directory() {
    static BigDirectory directory;
    return directory;
}

long ResidentBytes();

struct Program {
    // What the process holds before any dialog opened: the growth is measured from here.
    long baseline = ResidentBytes();
    Program() {
        AppState.hab = pmtest::StartHeadless(&AppState.hmq);
        window = std::make_unique<programtest::ClientWindow>();
        KernelUseMountTable({"/"});
        DosChDir(Directory().path.c_str(), 0);
    }
    std::unique_ptr<programtest::ClientWindow> window;
};

Program& TheProgram() {
    static Program program;
    return program;
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

LONG Items(HWND dialog, USHORT list) {
    return static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
}

void BM_OpenSelectFileDialog(benchmark::State& state) {
    Program& program = TheProgram();
    HWND client = program.window->client;
    long growth = 0;
    for (auto _ : state) {
        HWND dialog = WinLoadDlg(HWND_DESKTOP, client, FSELECTMSGPROC, 0, IDD_SELECT_FILE,
                                 reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(client)));
        state.PauseTiming();
        if (Items(dialog, IDL_FILES) != FILES) state.SkipWithError("the file list is not full");
        growth = std::max(growth, ResidentBytes() - program.baseline);
        WinDestroyWindow(dialog);
        AppState.hwndFileDialog = 0;
        state.ResumeTiming();
    }
    state.counters["names_MB"] = static_cast<double>(Directory().nameBytes) / 1e6;
    state.counters["growth_MB"] = static_cast<double>(growth) / 1e6;
    state.counters["growth_per_name_byte"] = static_cast<double>(growth) / static_cast<double>(Directory().nameBytes);
}

void BM_LsSort(benchmark::State& state) {
    const std::string command = "ls -f '" + Directory().path + "' | sort > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ls | sort failed");
    }
}

BENCHMARK(BM_OpenSelectFileDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LsSort)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
