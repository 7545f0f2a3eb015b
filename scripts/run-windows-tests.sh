#!/usr/bin/env bash
# Cross-builds the test suites for Windows and runs them under wine (offscreen platform) against
# a private pair of throwaway PostgreSQL clusters, as scripts/run-tests.sh does on Linux; the
# clusters are stopped whatever happens. Exits with ctest's status.
#
#   ./scripts/run-windows-tests.sh              all suites
#   ./scripts/run-windows-tests.sh -R session   extra arguments go to ctest
#
# Needs the cached Windows third-party part (scripts/windows/third-party.sh builds it: most of an
# hour the first time). The suites build in build-win64-test/ (Release: mingw has no
# sanitizers); KV_WIN_TEST_BUILD_DIR overrides that. They run in a wine prefix of their own
# (KV_WINEPREFIX overrides it), so that what they write to the user's folders never meets a
# prefix the program is tried in by hand.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
. "$ROOT/scripts/windows/common.sh"
BUILD=${KV_WIN_TEST_BUILD_DIR:-$ROOT/build-win64-test}
started=$SECONDS

say() { echo "run-windows-tests: $*" >&2; }

"$ROOT/scripts/windows/install-tools.sh" >&2

if ! prefixes=$(kv_win_third_party --check 2>/dev/null) || [ -z "$prefixes" ]; then
  say "the Windows third-party part is not built; scripts/windows/third-party.sh builds it"
  exit 1
fi

# pkg-config looks only at the Windows libraries' files, never at the host's.
windows_pkg_config_libdir() {
  local dirs=() p
  while read -r p; do
    [ -d "$p/lib/pkgconfig" ] && dirs+=("$p/lib/pkgconfig")
  done < <(tr ';' '\n' <<<"$prefixes")
  dirs+=(/usr/x86_64-w64-mingw32/lib/pkgconfig)
  local IFS=:
  echo "${dirs[*]}"
}

# The Qt of the third-party part: the prefix holding Qt6Core.dll.
qt_prefix() {
  local p
  while read -r p; do
    [ -f "$p/bin/Qt6Core.dll" ] && { echo "$p"; return 0; }
  done < <(tr ';' '\n' <<<"$prefixes")
  return 1
}

# CMake keeps what pkg-config found in its cache: a rebuilt library (a new folder) starts the
# configuration afresh.
if [ "$(cat "$BUILD/third-party.list" 2>/dev/null)" != "$prefixes" ]; then
  rm -f "$BUILD/CMakeCache.txt"
fi
PKG_CONFIG_LIBDIR="$(windows_pkg_config_libdir)" PKG_CONFIG_PATH="" \
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$KV_WIN_TOOLCHAIN" -DCMAKE_PREFIX_PATH="$prefixes" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=OFF >/dev/null
echo "$prefixes" >"$BUILD/third-party.list"
cmake --build "$BUILD" -j "${KV_JOBS:-2}"

qt="$(qt_prefix)" || { say "no Qt6Core.dll in the third-party folders: $prefixes"; exit 1; }
export KV_WINEPREFIX="${KV_WINEPREFIX:-$KV_WIN_CACHE/wine-prefix-tests}"
kv_wine_env
WINEPATH="$(kv_winepath "$prefixes")"
export WINEPATH
# Z: is the Linux root, so Linux paths (the fixtures, the clusters' CA certificate) work as
# they are; Qt's plugin folder is given whole, drive and all.
# Wine hands a Windows program the variables beginning QT_ only under the name WINEQT_..., so
# that a Linux desktop's Qt settings do not reach it: both are set.
export QT_PLUGIN_PATH="Z:$qt/plugins" WINEQT_PLUGIN_PATH="Z:$qt/plugins"
export QT_QPA_PLATFORM=offscreen WINEQT_QPA_PLATFORM=offscreen
# One wine server for the whole run, rather than one started for each suite. Its services
# (services.exe, winedevice, rpcss) are started here, with nothing of ours open: started by the
# first suite, they would inherit ctest's output pipe and keep it open, and ctest would wait for
# that suite until its time-out.
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT

# A private pair of clusters, so that a run never meets (or stops) the pair a developer started
# with scripts/test-db.sh, nor another run's (a Linux one included).
KV_TESTDB_DIR=$(mktemp -d /tmp/kventrz-winrun.XXXXXX)
export KV_TESTDB_DIR
trap '"$ROOT/scripts/test-db.sh" stop; wineserver -k 2>/dev/null || true' EXIT
# Taken apart from eval so that a failed start (or fixture load) stops the run here.
env_lines=$("$ROOT/scripts/test-db.sh" start)
eval "$env_lines"

# With no test at all (a fresh tree) ctest succeeds; a selection given here must match.
# KV_WIN_NO_TESTS=ignore lets a selection match nothing here (Linux-only suites).
no_tests=ignore
[ $# -eq 0 ] || no_tests=${KV_WIN_NO_TESTS:-error}
set +e
ctest --test-dir "$BUILD" --output-on-failure --no-tests="$no_tests" "$@"
status=$?
set -e
say "built and run under wine in $((SECONDS - started)) s (ctest status $status)"
exit $status
