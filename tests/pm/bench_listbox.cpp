// SPDX-License-Identifier: Apache-2.0
// How sorted insertion into a list box grows with the number of items: a
// directory of many thousands of files is filled this way.
#include "pm/pm.h"
#include "pm_test_support.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Measures how long LM_INSERTITEM with LIT_SORTASCENDING takes to fill a list box with 1000, 10000
// and 100000 random texts. One list box, made at first use, serves all the runs; each iteration
// empties it with the clock stopped and then fills it. Google Benchmark fits the times to n log n.
std::vector<std::string> RandomTexts(std::size_t count) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
    // The fixed seed gives the same texts at each run, so times can be compared.
    std::mt19937 random(1179);
    std::uniform_int_distribution<int> length(4, 24);
    // The upper bound is inclusive and sizeof counts the closing nul, so the last letter's index
    // is sizeof - 2.
    std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
    std::vector<std::string> texts(count);
    for (std::string& text : texts) {
        text.resize(static_cast<std::size_t>(length(random)));
        for (char& c : text) c = kLetters[letter(random)];
    }
    return texts;
}

HWND ListBox() {
    static HWND list = [] {
        HAB hab = pmtest::StartHeadless();
        (void)hab;
        HWND window =
            WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 300, 400, 0, HWND_TOP, 1, nullptr, nullptr);
        return window;
    }();
    return list;
}

void BM_SortedInsert(benchmark::State& state) {
    HWND list = ListBox();
    std::vector<std::string> texts = RandomTexts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
        state.ResumeTiming();
        for (const std::string& text : texts) {
            MRESULT index = WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)),
                                       MPFROMP(text.c_str()));
            benchmark::DoNotOptimize(index);
        }
    }
    // Each iteration starts from an empty list, so the count left is that of the last fill alone.
    if (LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)) != texts.size()) {
        state.SkipWithError("items went missing");
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SortedInsert)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
