#!/usr/bin/env bash
# Renders the PNG icons from kventrz.svg after it changes (needs librsvg2-bin); the PNGs are
# kept in the repository so that building the package needs no renderer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" kventrz.svg -o "icons/kventrz-$size.png"
done
