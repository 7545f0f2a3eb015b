#!/usr/bin/env bash
# Lays out the folder that runs on Windows: the program, the DLLs it loads (found by following
# each file's imports through the third-party and compiler folders, so nothing is listed by
# hand that the linker already knows), the Qt plugins it loads at run time, and the example
# settings. Everything is stripped. Then it checks that every DLL any file there imports is
# either in the folder or part of Windows, and fails naming what is missing.
#
#   scripts/windows/deploy.sh EXE THIRD-PARTY-LIST FOLDER   lay out FOLDER (emptied first)
#   scripts/windows/deploy.sh --check FOLDER                only check FOLDER's imports
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
triple=x86_64-w64-mingw32

die() { echo "deploy: $*" >&2; exit 1; }

# Qt loads these itself, by name, so no import names them: the windows platform (offscreen and
# minimal for starts without a desktop, as tests and checks do) and the native look.
qt_plugins=(platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
            styles/qwindowsvistastyle.dll)

# DLLs every Windows (7 and later) has in its system folder: never shipped. A name not here and
# not in the folder is a missing DLL. The api-ms-win-* and ext-ms-win-* API sets are Windows' too.
system_dlls="advapi32 authz bcrypt cfgmgr32 comctl32 comdlg32 crypt32 d2d1 d3d9 d3d11 d3d12
  dbghelp dcomp dnsapi dwmapi dwrite dxgi gdi32 gdiplus glu32 hid imm32 iphlpapi kernel32
  mpr msimg32 msvcrt mswsock ncrypt netapi32 normaliz ntdll ole32 oleacc oleaut32 opengl32
  powrprof propsys psapi rpcrt4 secur32 setupapi shcore shell32 shlwapi uiautomationcore
  urlmon user32 userenv usp10 uxtheme version winhttp wininet winmm winspool wldap32 ws2_32
  wtsapi32"
declare -A is_system
for dll in $system_dlls; do is_system[$dll]=1; done

# The DLL names a PE file imports, lower-case, one per line.
imports() {
  "$triple-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r'
}

is_system_dll() {
  local base="${1%.dll}"
  base="${base%.drv}"
  [[ $1 == api-ms-win-* || $1 == ext-ms-win-* || -n ${is_system[$base]:-} ]]
}

# The file in FOLDER (top level) whose name is NAME regardless of letter case, as Windows finds it.
in_folder() {
  [ -n "$(find "$1" -maxdepth 1 -type f -iname "$2")" ]
}

# Checks every .exe and .dll under FOLDER; prints each missing import with who needs it.
check_folder() {
  local folder="$1" pe dll missing=0
  while IFS= read -r -d '' pe; do
    while read -r dll; do
      is_system_dll "$dll" && continue
      in_folder "$folder" "$dll" && continue
      echo "deploy: ${pe#"$folder"/} needs $dll, which is neither in the folder nor part of Windows" >&2
      missing=1
    done < <(imports "$pe")
  done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  [ $missing -eq 0 ] || die "$folder is incomplete (see above)"
}

# Copies into FOLDER the DLLs PE imports, and theirs in turn, from the given search folders.
copy_imports() {
  local folder="$1" pe="$2" dll dir found
  shift 2
  while read -r dll; do
    is_system_dll "$dll" && continue
    in_folder "$folder" "$dll" && continue
    found=""
    for dir in "$@"; do
      found="$(find "$dir" -maxdepth 1 -type f -iname "$dll" | head -n 1)"
      [ -n "$found" ] && break
    done
    [ -n "$found" ] || die "$(basename "$pe") needs $dll, found in none of: $*"
    install -m 0644 "$found" "$folder/"
    copy_imports "$folder" "$folder/$(basename "$found")" "$@"
  done < <(imports "$pe")
}

deploy() {
  local exe="$1" prefixes="$2" folder="$3" qt plugin dirs=()
  [ -f "$exe" ] || die "no program at $exe"
  qt="${prefixes%%;*}"
  [ -f "$qt/bin/Qt6Core.dll" ] || die "the first folder of the list is not Qt's: $qt"
  mapfile -t dirs < <(kv_win_dll_dirs "$prefixes")

  rm -rf "$folder"
  mkdir -p "$folder"
  install -m 0755 "$exe" "$folder/kVenTRZ.exe"
  copy_imports "$folder" "$folder/kVenTRZ.exe" "${dirs[@]}"
  for plugin in "${qt_plugins[@]}"; do
    [ -f "$qt/plugins/$plugin" ] || die "Qt has no plugin $plugin (in $qt/plugins)"
    mkdir -p "$folder/$(dirname "$plugin")"
    install -m 0644 "$qt/plugins/$plugin" "$folder/$plugin"
    copy_imports "$folder" "$folder/$plugin" "${dirs[@]}"
  done
  install -m 0644 "$KV_ROOT/packaging/kVenTRZ.ini.example" "$folder/"

  # The program needs no network access of Qt's: libpq talks to the servers.
  if in_folder "$folder" qt6network.dll; then
    echo "deploy: warning: the program links Qt6Network, which it should not need" >&2
  fi

  find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec "$triple-strip" --strip-unneeded {} +
  check_folder "$folder"
}

case "${1:-}" in
  --check) [ $# -eq 2 ] || die "usage: deploy.sh --check FOLDER"; check_folder "$2" ;;
  *) [ $# -eq 3 ] || die "usage: deploy.sh EXE THIRD-PARTY-LIST FOLDER"; deploy "$@" ;;
esac
