#!/usr/bin/env bash
# Installs what is missing, builds Vantrel and runs every test: a plain build,
# then AddressSanitizer with UndefinedBehaviorSanitizer, then the tests under
# ThreadSanitizer, then the fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

echo "== layout of the C++ files"
status=0
scripts/check-format || status=1

jobs=$(nproc)

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Each run's temporary files go to a folder of its own, which must be empty
# when the run has ended: every test removes what it made.
with_private_tmp() {  # with_private_tmp COMMAND...
  local tmp result=0
  tmp=$(mktemp -d /tmp/vantrel-run-XXXXXX)
  chmod 711 "$tmp"  # print servers that tests start run as users of their own
  TMPDIR=$tmp "$@" || result=1
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "FAILED: the run left in its temporary folder:"; ls -A "$tmp"
    result=1
  fi
  rm -rf "$tmp"
  return $result
}

run_ctest() {  # run_ctest DIR [ctest options...]
  local dir=$1; shift
  if ! with_private_tmp ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"; then status=1; fi
}

# Tests labelled sdl drive real windows; they run under a virtual X server.
# They share that server and its one keyboard and pointer, so they run at most
# four at a time, and no more at once than there are processors. The server
# must not reset when its last client leaves: a test that connects just then
# would find no display. With no session bus, the D-Bus library that SDL
# opens tries to start one from a forked child, and under ThreadSanitizer a
# test was seen to hang there for good while it opened the display: a bus
# address that leads nowhere fails at once instead.
sdl_jobs=$(( jobs < 4 ? jobs : 4 ))
run_sdl_ctest() {
  local dir=$1
  if ctest --test-dir "$dir" -N -L sdl | grep -q "Total Tests: [1-9]"; then
    if ! DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrel-bus with_private_tmp xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j "$sdl_jobs" -L sdl; then
      status=1
    fi
  fi
}

echo "== plain build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest build -LE sdl
run_sdl_ctest build

echo "== Debian package"
if (cd build && cpack -G DEB >/dev/null); then
  ls build/vantrel_*.deb
else
  status=1
fi

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=address,undefined -DVANTREL_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan -LE "sdl|lpd_bench|package"

# Every test that runs the window system, the robot's scenarios and the
# threading tests among them, and the window tests on real windows too.
echo "== ThreadSanitizer (every test but the benchmarks and the package)"
build build-tsan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=thread -DVANTREL_BENCHMARKS=OFF
TSAN_OPTIONS=halt_on_error=1 run_ctest build-tsan -LE "sdl|lpd_bench|package"
TSAN_OPTIONS=halt_on_error=1 run_sdl_ctest build-tsan

if [ -f tests/config/fuzz_load_configuration.cpp ]; then
  echo "== fuzzing"
  CC=clang CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON -DVANTREL_BENCHMARKS=OFF
  mkdir -p build-fuzz/corpus
  if ! with_private_tmp build-fuzz/tests/fuzz_load_configuration -max_total_time=30 -rss_limit_mb=2048 build-fuzz/corpus tests/config/corpus; then
    status=1
  fi
  # Lines from memory, saved and read back; its DONE line tells the runs per second.
  mkdir -p build-fuzz/corpus-lines
  if build-fuzz/tests/fuzz_config_lines -max_total_time=20 -rss_limit_mb=2048 build-fuzz/corpus-lines tests/config/corpus \
      >build-fuzz/fuzz_config_lines.log 2>&1; then
    grep "DONE" build-fuzz/fuzz_config_lines.log
  else
    tail -60 build-fuzz/fuzz_config_lines.log
    status=1
  fi
fi

if [ $status -ne 0 ]; then echo "FAILED"; else echo "All tests passed."; fi
exit $status
