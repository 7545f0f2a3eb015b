#!/usr/bin/env bash
# Fails when a layer includes a layer above it, or when the widget-free part of the grid includes
# a Qt Widgets or Qt Gui header. The reusable layers (work, platform, table, db, grid) must stay
# usable without the program on top of them; the grid engine and its workbook writer must link
# QtCore alone, so that their tests and benchmarks need no display.
#
#   scripts/check-layers.sh [source-root]     prints each offending include, exits 1 if any
set -euo pipefail

ROOT=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$ROOT"

# Which of the project's folders each folder may include from (its own always allowed).
declare -A allowed=(
  [work]="work"
  [platform]="platform"
  [table]="table"
  [db]="work table db"
  [grid/engine]="work table grid/engine"
  [grid/xlsx]="work table grid/engine grid/xlsx"
  [grid/style]="grid/style"
  [grid/view]="work table grid/engine grid/style grid/view"
  [session]="work platform table db grid session"
  [reports]="work platform table db grid session reports"
  [app]="work platform table db grid session reports app"
)
# Folders whose code may not use Qt Widgets or Qt Gui.
widget_free=(work table db grid/engine grid/xlsx)
project_top=(work platform table db grid session reports app)

qt_include=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
failures=0

report() {
  echo "layer check: $1" >&2
  failures=$((failures + 1))
}

# The project folder an include names ("grid/engine/GridEngine.h" -> grid/engine), or nothing
# for system and Qt headers.
include_layer() {
  local path=$1 top=${1%%/*}
  [[ " ${project_top[*]} " == *" $top "* ]] || return 0
  if [ "$top" = grid ]; then
    local rest=${path#grid/}
    echo "grid/${rest%%/*}"
  else
    echo "$top"
  fi
}

may_include() {
  local from=$1 to=$2 entry
  for entry in ${allowed[$from]}; do
    [ "$to" = "$entry" ] && return 0
    [[ "$to" == "$entry"/* ]] && return 0
  done
  return 1
}

for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    target=${BASH_REMATCH[1]}
    layer=$(include_layer "$target")
    if [ -n "$layer" ] && [ "$layer" != "$folder" ] && ! may_include "$folder" "$layer"; then
      report "$file:$line includes $target ($folder may not depend on $layer)"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' "$folder" || true)
done

for folder in "${widget_free[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*\<([^\>]+) ]] || continue
    header=${BASH_REMATCH[1]##*/}
    for module in QtWidgets QtGui; do
      if [ -e "$qt_include/$module/$header" ]; then
        report "$file:$line includes $header from $module ($folder is widget-free)"
      fi
    done
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' --include='*.h' --include='*.cpp' "$folder" || true)
done

if [ "$failures" -gt 0 ]; then
  echo "layer check: $failures include(s) cross the layers" >&2
  exit 1
fi
echo "layer check: every include stays within its layer"
