#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds Vantrel and runs every test: a plain build,
# then AddressSanitizer with UndefinedBehaviorSanitizer and then
# ThreadSanitizer (the tests on real windows too, under both), then the fuzz
# target for a short while. The parts are in scripts/suite.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps --tests

echo "== layout of the C++ files"
status=0
scripts/check-format || status=1

# shellcheck source=scripts/suite.sh
source scripts/suite.sh

echo "== plain build"
build_part plain
run_part plain || status=1
run_part sdl || status=1

echo "== Debian package"
if (cd build && cpack -G DEB >/dev/null); then
  ls build/vantrel_*.deb
else
  status=1
fi

# Debian's own build flags (fortify, stack protector, format checks) bring
# warnings of their own; the build must stay free of them.
echo "== a packager's build (dpkg-buildflags)"
(eval "$(dpkg-buildflags --export=sh)" && build build-dpkg -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCHMARKS=OFF) ||
  status=1

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
build_part asan
run_part asan || status=1
run_part asan-sdl || status=1

# Every test that runs the window system, the robot's scenarios and the
# threading tests among them, and the window tests on real windows too.
echo "== ThreadSanitizer (every test but the benchmarks and the package)"
build_part tsan
run_part tsan || status=1
run_part tsan-sdl || status=1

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
