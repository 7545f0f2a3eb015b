# Shared by the Windows scripts (sourced, not run): the toolchain, the cached third-party part
# and the wine prefix they all use.
KV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KV_WIN_TOOLCHAIN="$KV_ROOT/scripts/windows/mingw-w64-x86_64.cmake"
KV_WIN_CACHE="${KV_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kventrz}"
export KV_WIN_CACHE

# The third-party install folders as a CMake list, building whatever is missing first.
kv_win_third_party() { "$KV_ROOT/scripts/windows/third-party.sh" "$@" | tail -n 1; }

# The folders holding the third-party DLLs (for WINEPATH and for deployment), one per line.
kv_win_dll_dirs() {
  local prefixes="$1" p
  tr ';' '\n' <<<"$prefixes" | while read -r p; do
    # if, not &&: under set -e a failed test as the loop's last word would end the caller.
    if [ -d "$p/bin" ]; then echo "$p/bin"; fi
    if compgen -G "$p/lib/*.dll" >/dev/null; then echo "$p/lib"; fi
  done
  # The compiler's runtime: libstdc++, libgcc_s_seh and libwinpthread.
  dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
  echo /usr/x86_64-w64-mingw32/lib
}

# A wine prefix of the scripts' own, created on first use, quiet, 64-bit.
kv_wine_env() {
  export WINEPREFIX="${KV_WINEPREFIX:-$KV_WIN_CACHE/wine-prefix}"
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating a wine prefix in $WINEPREFIX (about half a minute, once)" >&2
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
}

# WINEPATH for the given third-party prefixes: Windows paths to every DLL folder.
kv_winepath() {
  local dirs=() d
  while read -r d; do dirs+=("Z:${d//\//\\}"); done < <(kv_win_dll_dirs "$1")
  local IFS=';'
  echo "${dirs[*]}"
}
