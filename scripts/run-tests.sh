#!/usr/bin/env bash
# Builds the test build (ASan + UBSan) and runs every test suite against two throwaway
# PostgreSQL clusters, which are stopped whatever happens; then, when the cached Windows
# third-party part is present, the same suites under wine (scripts/run-windows-tests.sh).
# Exits with ctest's status (the Linux one first, else the Windows one).
#
#   ./scripts/run-tests.sh              all suites
#   ./scripts/run-tests.sh -R session   extra arguments go to ctest
#
# KV_TEST_BUILD_DIR overrides the test build folder (default build-test), KV_BENCH_BUILD_DIR the
# benchmarks' (default build-bench).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD=${KV_TEST_BUILD_DIR:-build-test}

"$ROOT/scripts/install-deps.sh"

cmake -S . -B "$BUILD" -DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON \
  -DKV_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2

# The benchmarks are never run here, but they are built (Release, as they are meant to run), so
# that a change cannot break one unseen; the suites are built there too, as the optimiser's
# warnings (maybe-uninitialized and the like) appear only in a Release build, and a plain
# `cmake --build` of the tree builds them.
BENCH_BUILD=${KV_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=ON \
  >/dev/null
cmake --build "$BENCH_BUILD" -j2

# A private pair of clusters, so that a run never meets (or stops) the pair a developer
# started with scripts/test-db.sh, nor another run's.
KV_TESTDB_DIR=$(mktemp -d /tmp/kventrz-run.XXXXXX)
export KV_TESTDB_DIR
trap '"$ROOT/scripts/test-db.sh" stop' EXIT
# Taken apart from eval so that a failed start (or fixture load) stops the run here.
env_lines=$("$ROOT/scripts/test-db.sh" start)
eval "$env_lines"

# Leak checking stays on; the system libraries below Qt that keep caches until exit are
# suppressed by name (scripts/lsan.supp), so a leak report is about our code.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# With no test at all (a fresh tree) ctest succeeds; a selection given here must match.
no_tests=ignore
[ $# -eq 0 ] || no_tests=error
set +e
ctest --test-dir "$BUILD" --output-on-failure --no-tests=$no_tests "$@"
status=$?
set -e

# The same suites cross-built for Windows and run under wine, once the cached Windows
# third-party part is there: building that takes most of an hour, so a test run never starts it.
# A selection of Linux-only suites (the package checks) finds nothing there, which is no failure.
if "$ROOT/scripts/windows/third-party.sh" --check >/dev/null 2>&1; then
  windows_status=0
  KV_WIN_NO_TESTS=ignore "$ROOT/scripts/run-windows-tests.sh" "$@" || windows_status=$?
  [ $status -ne 0 ] || status=$windows_status
else
  echo "Windows build and tests under wine skipped: the Windows third-party part is not built" \
    "(scripts/windows/third-party.sh builds it once, in most of an hour)"
fi
exit $status
