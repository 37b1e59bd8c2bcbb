# SPDX-License-Identifier: Apache-2.0
# The parts of the test suite, built and run as ./test.sh and
# scripts/repeat-tests run them; sourced by both, from the top of the tree.
#   plain      the plain build's tests, but those on real windows
#   sdl        the plain build's tests on real windows, under a virtual X server
#   asan       AddressSanitizer and UndefinedBehaviorSanitizer, but real windows
#   asan-sdl   the same sanitizers over the tests on real windows
#   tsan       ThreadSanitizer over every test but real windows, the benchmarks
#              and the package
#   tsan-sdl   ThreadSanitizer over the tests on real windows
# Processors: as many as this process may use (under `taskset`, its cores).

suite_parts=(plain sdl asan asan-sdl tsan tsan-sdl)
jobs=$(nproc)
ctest_options=()  # given to every ctest run, after the part's own

# The project's own builds: the tests too, and every warning an error.
build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DVANTREL_TESTS=ON -DVANTREL_WERROR=ON "$@" >/dev/null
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
    echo "FAILED: the run left in its temporary folder:"
    ls -A "$tmp"
    result=1
  fi
  rm -rf "$tmp"
  return $result
}

run_ctest() {  # run_ctest DIR [ctest options...]
  local dir=$1
  shift
  with_private_tmp ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" "${ctest_options[@]}"
}

# Tests labelled sdl drive real windows; they run under a virtual X server.
# They share that server and its one keyboard and pointer, so they run at most
# four at a time, and no more at once than there are processors. The server
# must not reset when its last client leaves: a test that connects just then
# would find no display. With no session bus, the D-Bus library that SDL
# opens tries to start one from a forked child, and under ThreadSanitizer a
# test was seen to hang there for good while it opened the display: a bus
# address that leads nowhere fails at once instead.
run_sdl_ctest() {  # run_sdl_ctest DIR [ctest options...]
  local dir=$1
  shift
  local sdl_jobs=$((jobs < 4 ? jobs : 4))
  ctest --test-dir "$dir" -N -L sdl "$@" | grep -q "Total Tests: [1-9]" || return 0
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrel-bus with_private_tmp xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$sdl_jobs" -L sdl "$@" "${ctest_options[@]}"
}

# Under the sanitizers a leak fails the test, but for the leaks that the X and
# graphics libraries keep for the process's life (tests/pm/sdl/lsan.supp). The
# cases drawn through a GL renderer run without them: the GL driver that SDL
# loads leaks inside itself and is unloaded at SDL_Quit, so that no
# suppression can name it.
asan_environment=(
  ASAN_OPTIONS=detect_leaks=1
  UBSAN_OPTIONS=print_stacktrace=1
  "LSAN_OPTIONS=suppressions=$PWD/tests/pm/sdl/lsan.supp:print_suppressions=0"
)

build_part() {  # build_part PART
  case $1 in
    plain | sdl) build build -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    asan | asan-sdl)
      build build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=address,undefined -DVANTREL_BENCHMARKS=OFF
      ;;
    tsan | tsan-sdl) build build-tsan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=thread -DVANTREL_BENCHMARKS=OFF ;;
    *) echo "no part of the suite is called '$1' (${suite_parts[*]})" >&2 && return 1 ;;
  esac
}

run_part() {  # run_part PART: fails when a test of the part failed
  case $1 in
    plain) run_ctest build -LE sdl ;;
    sdl) run_sdl_ctest build ;;
    asan) (export "${asan_environment[@]}" && run_ctest build-asan -LE "sdl|lpd_bench|package") ;;
    asan-sdl) (export "${asan_environment[@]}" && run_sdl_ctest build-asan -E "/renderer$") ;;
    tsan) TSAN_OPTIONS=halt_on_error=1 run_ctest build-tsan -LE "sdl|lpd_bench|package" ;;
    tsan-sdl) TSAN_OPTIONS=halt_on_error=1 run_sdl_ctest build-tsan ;;
    *) echo "no part of the suite is called '$1' (${suite_parts[*]})" >&2 && return 1 ;;
  esac
}
