#!/usr/bin/env bash
# Renders the program's Windows icon, kVenTRZ.ico, from ../kventrz.svg after it changes (needs
# librsvg2-bin and icoutils). The icon is kept in the repository, so that building needs no
# renderer; the same SVG gives the same bytes. It holds the sizes Explorer, the taskbar and the
# Start menu pick at 100-200 % scaling; the largest is stored as PNG, the rest as bitmaps, which
# every Windows version reads.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
small=()
for size in 16 20 24 32 40 48 64; do
  rsvg-convert -w "$size" -h "$size" ../kventrz.svg -o "$work/$size.png"
  small+=("$work/$size.png")
done
rsvg-convert -w 256 -h 256 ../kventrz.svg -o "$work/256.png"
icotool --create --output=kVenTRZ.ico "${small[@]}" --raw="$work/256.png"
