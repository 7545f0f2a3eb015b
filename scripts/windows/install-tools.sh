#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs: the mingw-w64 cross compiler (posix
# threads), wine to run what it builds, NSIS for the installer, and the host's Qt tools (moc, rcc,
# uic), which come with the project's own dependencies.
# Idempotent: asks apt only for what is missing, and says nothing when everything is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64 nsis
  ninja-build zip dpkg-dev
  # wrestool: reads the manifest, icon and version resources back out of the built program
  icoutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# cmake, qt6-base-dev and qt6-base-dev-tools: the target's Qt is built with the host's tools.
"$here/../install-deps.sh"
