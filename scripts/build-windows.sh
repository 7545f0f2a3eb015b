#!/usr/bin/env bash
# Cross-builds the Windows program and packs it:
#
#   <out>/kVenTRZ/                           the folder that runs on Windows
#   <out>/kventrz-<version>-win64.zip        that folder, zipped
#   <out>/kventrz-<version>-win64-setup.exe  the installer (per machine, into Program Files)
#
#   scripts/build-windows.sh [OUTPUT-FOLDER]     default: dist-win64 in the checkout
#
# The program builds in build-win64/ (Release). The libraries it links (Qt, OpenSSL, libpq,
# libxlsxwriter) are cross-built once into a cache outside the checkout (~/.cache/kventrz, see
# scripts/windows/third-party.sh): most of an hour the first time, nothing after.
# All progress goes to standard error; the last line on standard output is the installer's path.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$ROOT/scripts/windows/common.sh"
out="${1:-$ROOT/dist-win64}"
build="$ROOT/build-win64"
jobs="${KV_JOBS:-2}"

exec 3>&1 1>&2
mkdir -p "$out"
out="$(cd "$out" && pwd)"

timings=()
phase() {
  local name="$1" start=$SECONDS
  shift
  echo "== $name"
  "$@"
  timings+=("$(printf '%-14s %5d s' "$name" $((SECONDS - start)))")
}

tools() { "$ROOT/scripts/windows/install-tools.sh"; }

third_party() {
  prefixes="$(kv_win_third_party)"
  [ -n "$prefixes" ] || { echo "build-windows: the third-party build gave no folders" >&2; exit 1; }
}

configure() {
  # A rebuilt library lives in a folder of its own: the cache of a build made against the old
  # folders (pkg-config's findings among them) would go on pointing there.
  if [ "$(cat "$build/third-party.list" 2>/dev/null)" != "$prefixes" ]; then
    rm -f "$build/CMakeCache.txt"
  fi
  # pkg-config looks only at the Windows libraries' files, never at the host's.
  local pc=() p
  while read -r p; do
    [ -d "$p/lib/pkgconfig" ] && pc+=("$p/lib/pkgconfig")
  done < <(tr ';' '\n' <<<"$prefixes")
  pc+=(/usr/x86_64-w64-mingw32/lib/pkgconfig)
  PKG_CONFIG_LIBDIR="$(IFS=:; echo "${pc[*]}")" PKG_CONFIG_PATH="" \
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$KV_WIN_TOOLCHAIN" -DCMAKE_PREFIX_PATH="$prefixes" \
    -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 ||
    { tail -n 40 "$build.configure.log" >&2; echo "build-windows: configure failed" >&2; exit 1; }
  rm -f "$build.configure.log"
  echo "$prefixes" >"$build/third-party.list"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  [ -n "$version" ] || { echo "build-windows: no project version in $build" >&2; exit 1; }
}

compile() { cmake --build "$build" -j "$jobs" --target kVenTRZ; }

lay_out() {
  "$ROOT/scripts/windows/deploy.sh" "$build/kVenTRZ.exe" "$prefixes" "$out/kVenTRZ"
}

pack() {
  "$ROOT/scripts/windows/package.sh" "$out/kVenTRZ" "$version" "$out" "$build/installer"
  zip_file="$out/kventrz-$version-win64.zip"
  setup="$out/kventrz-$version-win64-setup.exe"
}

phase tools tools
phase third-party third_party
phase configure configure
phase compile compile
phase folder lay_out
phase zip+installer pack

echo "== done: kventrz $version for Windows"
printf '  %s\n' "${timings[@]}"
echo "  folder    $(du -sh "$out/kVenTRZ" | cut -f1)  $out/kVenTRZ"
echo "  zip       $(du -h "$zip_file" | cut -f1)  $zip_file"
echo "  installer $(du -h "$setup" | cut -f1)  $setup"
echo "$setup" >&3
