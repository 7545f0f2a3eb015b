#!/usr/bin/env bash
# Cross-builds the libraries the Windows program links (Qt, OpenSSL, libpq, libxlsxwriter) from
# Debian's source packages into a cache folder outside the checkout, and prints their install
# folders as a CMake list on its last line. Each library has a folder of its own, named by a key
# of its source version, its build recipe (the function below), the compiler and what it is
# built against: a new Debian version or an edited recipe rebuilds that library alone, an
# unchanged one costs nothing. A library counts as built only once it installed completely, so
# an interrupted run resumes.
#
#   scripts/windows/third-party.sh [LIBRARY...]   build what is missing, print the folders
#   scripts/windows/third-party.sh --check        print the folders if all are built, else fail
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
jobs="${KV_JOBS:-$(nproc)}"
cache_root="${KV_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kventrz}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

say() { echo "third-party: $*" >&2; }

# A package's source versions in Debian's archive, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u |
    while read -r v; do echo "$v"; done |
    sort -t' ' -k1,1 -V -r
}

# Fetches a Debian source package and unpacks it (with Debian's patches applied) into the cache.
fetch_source() {
  local dir="$cache_root/src/$1-$2"
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir" && mkdir -p "$dir"
  if (cd "$dir" && apt-get source -qq "$1=$2") >"$dir.log" 2>&1; then
    touch "$dir/.unpacked"
    rm -f "$dir.log"
  else
    rm -rf "$dir"
    return 1
  fi
}

# The folder of a fetched source package.
unpack_source() {
  fetch_source "$1" "$2"
  find "$cache_root/src/$1-$2" -mindepth 1 -maxdepth 1 -type d | head -1
}

# The version of a package to build: the newest one the mirror serves (the archive's index
# may name a version the mirror no longer holds), or in --check mode the newest one unpacked.
choose_version() {
  local v
  for v in $(source_versions "$1"); do
    [ -f "$cache_root/src/$1-$v/.unpacked" ] && { echo "$v"; return 0; }
    [ -z "$check_only" ] && fetch_source "$1" "$v" && { echo "$v"; return 0; }
  done
  say "no source of $1 could be fetched from Debian's archive"
  return 1
}

enable_source_archive() {
  if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then return; fi
  say "Debian's source archive is not enabled: adding /etc/apt/sources.list.d/kventrz-deb-src.sources"
  local suites
  suites="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  $SUDO tee /etc/apt/sources.list.d/kventrz-deb-src.sources >/dev/null <<EOF
# Added by kVenTRZ's scripts/windows/third-party.sh: source packages for the Windows build.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suites $suites-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suites-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq
}

# Every build function takes: source version, install folder, build folder[, OpenSSL's folder].

build_openssl() {
  local src
  src="$(unpack_source openssl "$1")"
  rm -rf "$3" && cp -a "$src" "$3" && cd "$3"
  # Static, so that libpq.dll carries TLS itself and the program ships no OpenSSL DLLs.
  ./Configure mingw64 --cross-compile-prefix=$triple- no-shared no-tests \
    --prefix="$2" --libdir=lib CC=gcc-posix
  make -j"$jobs" build_libs
  make install_dev
}

build_libpq() {
  local src
  src="$(unpack_source postgresql-15 "$1")"
  rm -rf "$3" && mkdir -p "$3" && cd "$3"
  # A static OpenSSL needs the Windows libraries it calls named at link time.
  "$src/configure" --host=$triple --prefix="$2" --with-ssl=openssl \
    --without-readline --without-zlib --without-icu --without-gssapi --without-ldap \
    CC=$triple-gcc-posix CPPFLAGS="-I$4/include" LDFLAGS="-L$4/lib" \
    LIBS="-lcrypt32 -lws2_32 -lgdi32 -luser32 -ladvapi32"
  make -j"$jobs" -C src/interfaces/libpq
  make -C src/interfaces/libpq install
  make -C src/include install
}

build_libxlsxwriter() {
  local src
  src="$(unpack_source libxlsxwriter "$1")"
  # Its own MD5: the program links no OpenSSL of its own (libpq.dll carries its copy inside).
  cmake -S "$src" -B "$3" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_OPENSSL_MD5=OFF \
    -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include
  cmake --build "$3" -j "$jobs"
  cmake --install "$3"
}

build_qtbase() {
  local src
  src="$(unpack_source qt6-base "$1")"
  rm -rf "$3" && mkdir -p "$3" && cd "$3"
  # Only what the program and its tests load. Debian's sources lack the tablet library, hence
  # no tablet events; direct2d stays on, since the windows platform plugin of 6.4 does not
  # link without it. The network module is in for the tests' server stand-ins.
  "$src/configure" -prefix "$2" -release -shared -opensource -confirm-license \
    -nomake examples -nomake tests -no-dbus -no-icu -no-opengl -no-openssl -no-zstd \
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -qt-doubleconversion \
    -no-feature-sql -no-feature-xml -no-feature-printsupport -no-feature-tabletevent \
    -no-feature-vulkan -qt-host-path /usr -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build . --parallel "$jobs"
  cmake --install .
}

# The install folder of a library: LIBRARY VERSION [DEPENDENCY-FOLDER].
library_prefix() {
  local key
  key="$({ echo "$2 ${3:-}"; declare -f "build_$1"; cat "$toolchain"; $triple-g++-posix -v 2>&1; } |
    sha256sum | cut -c1-12)"
  echo "$cache_root/$1-$key"
}

# Builds a library unless its folder is complete; its output goes to a log of its own.
build() {
  local name="$1" version="$2" deps="${3:-}" prefix
  prefix="$(library_prefix "$@")"
  [ -f "$prefix/.complete" ] && return 0
  [ -n "$check_only" ] && { say "$name is not built yet"; exit 1; }
  local log="$cache_root/logs/$name.log" start=$SECONDS
  say "building $name $version (log: $log)"
  rm -rf "$prefix"
  # set -e holds inside the subshell only when it is not the condition of an if or ||.
  set +e
  (set -e; build_"$name" "$version" "$prefix" "$cache_root/build/$name" "$deps") >"$log" 2>&1
  local rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    say "$name failed; the end of its log:"
    tail -n 30 "$log" >&2
    exit 1
  fi
  touch "$prefix/.complete"
  [ -n "${KV_KEEP_WORK:-}" ] || rm -rf "$cache_root/build/$name"
  say "$name built in $((SECONDS - start)) s"
}

check_only=""
main() {
  [ "${1:-}" = "--check" ] && { check_only=1; shift; }
  enable_source_archive
  mkdir -p "$cache_root/logs" "$cache_root/build"
  local wanted=" ${*:-openssl libpq libxlsxwriter qtbase} " ssl list=()
  local v_ssl v_pq v_xlsx v_qt
  v_ssl="$(choose_version openssl)"
  v_pq="$(choose_version postgresql-15)"
  v_xlsx="$(choose_version libxlsxwriter)"
  # Qt's host tools (moc, rcc, uic) build the target's Qt, so the target is the host's version.
  v_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
  [ -n "$check_only" ] || fetch_source qt6-base "$v_qt"
  ssl="$(library_prefix openssl "$v_ssl")"
  if [[ $wanted == *" openssl "* ]]; then build openssl "$v_ssl"; fi
  if [[ $wanted == *" libpq "* ]]; then build libpq "$v_pq" "$ssl"; fi
  if [[ $wanted == *" libxlsxwriter "* ]]; then build libxlsxwriter "$v_xlsx"; fi
  if [[ $wanted == *" qtbase "* ]]; then build qtbase "$v_qt"; fi
  list=("$(library_prefix qtbase "$v_qt")" "$(library_prefix libpq "$v_pq" "$ssl")"
        "$(library_prefix libxlsxwriter "$v_xlsx")" "$ssl")
  local IFS=';'
  echo "${list[*]}"
}

main "$@"
