#!/usr/bin/env bash
# Builds the program in Release with Debian's hardening flags and packs it:
# <build>/kventrz_<version>_<arch>.deb and .tar.gz (the same tree). Prints the package's path.
#
#   ./scripts/build-package.sh            build folder build-package
#   ./scripts/build-package.sh DIR        another build folder
#
# KV_SKIP_DEPS=1 skips the dependency check (the test command has made it already).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD=${1:-build-package}

[ -n "${KV_SKIP_DEPS:-}" ] || "$ROOT/scripts/install-deps.sh"

# Debian's flags for a packaged program (stack protector, fortified functions, read-only
# relocations bound at start), without debug information: the package ships a stripped program.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=OFF -DKV_BUILD_TESTS=OFF \
  -DKV_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS=$cppflags $cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
  >/dev/null
cmake --build "$BUILD" -j2 --target kVenTRZ
(cd "$BUILD" && cpack --config CPackConfig.cmake >/dev/null)

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
deb="$BUILD/kventrz_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "build-package: $deb was not made" >&2; exit 1; }
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
