#!/usr/bin/env bash
# Packs the deployed Windows folder (scripts/windows/deploy.sh) two ways, into OUT:
# kventrz-<version>-win64.zip (the folder kVenTRZ/ zipped) and kventrz-<version>-win64-setup.exe
# (the NSIS installer, packaging/windows/kventrz.nsi). WORK holds the installer's generated file
# lists.
#
#   scripts/windows/package.sh FOLDER VERSION OUT WORK
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ $# -eq 4 ] || { echo "usage: package.sh FOLDER VERSION OUT WORK" >&2; exit 1; }
folder="$(cd "$1" && pwd)" version="$2" out="$3" work="$4"
[ -f "$folder/kVenTRZ.exe" ] || { echo "package: no kVenTRZ.exe in $folder" >&2; exit 1; }
mkdir -p "$out" "$work"
out="$(cd "$out" && pwd)"

# The zip holds the folder under the name kVenTRZ, wherever it was laid out.
zip_file="$out/kventrz-$version-win64.zip"
rm -f "$zip_file"
stage="$work/zip"
rm -rf "$stage" && mkdir -p "$stage" && ln -s "$folder" "$stage/kVenTRZ"
(cd "$stage" && zip -qr -X -9 "$zip_file" kVenTRZ/)
rm -rf "$stage"

# NSIS's File and Delete lines for every file of the folder: the installer puts these files and
# its uninstaller removes exactly these (and the folders they made, once empty).
file_lists() {
  local dir f rel
  echo '!macro KV_INSTALL_FILES'
  while IFS= read -r dir; do
    rel="${dir#"$folder"}"
    echo "  SetOutPath \"\$INSTDIR${rel//\//\\}\""
    while IFS= read -r f; do
      echo "  File \"${f//\$/\$\$}\""
    done < <(find "$dir" -maxdepth 1 -type f | sort)
  done < <(find "$folder" -type d | sort)
  echo '!macroend'
  echo '!macro KV_UNINSTALL_FILES'
  while IFS= read -r f; do
    rel="${f#"$folder"/}"
    echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done < <(find "$folder" -type f | sort)
  # Deepest first, so that each folder is empty by the time it is removed.
  while IFS= read -r dir; do
    rel="${dir#"$folder"/}"
    echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done < <(find "$folder" -mindepth 1 -type d | sort -r)
  echo '!macroend'
}

# Windows' four-number version: 2025.04.17 -> 2025.4.17.0.
IFS=. read -r major minor patch <<<"$version"
quad="$((10#$major)).$((10#$minor)).$((10#${patch:-0})).0"
setup="$out/kventrz-$version-win64-setup.exe"
file_lists >"$work/files.nsh"
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION_QUAD="$quad" \
  -DFILES_NSH="$work/files.nsh" -DOUTFILE="$setup" "$ROOT/packaging/windows/kventrz.nsi" >&2
[ -f "$setup" ] || { echo "package: makensis wrote no $setup" >&2; exit 1; }
