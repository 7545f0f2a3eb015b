#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test, run the demo and be looked at.
# Idempotent: asks apt only for what is missing, and says nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev
  libpq-dev libssl-dev libxlsxwriter-dev zlib1g-dev
  postgresql postgresql-client openssl iproute2 procps
  xvfb xdotool imagemagick xauth
  fonts-dejavu-core unzip fonts-liberation
  libreoffice-calc-nogui locales
  # the Debian package: dpkg-shlibdeps (which needs file), lintian, desktop-file-validate
  dpkg-dev file lintian desktop-file-utils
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

# The Romanian locale the program's users have (decimal comma, dd.MM.yyyy dates): tests check
# that numbers, dates and workbooks stay right under it.
if ! locale -a 2>/dev/null | grep -qi '^ro_RO\.utf-\?8$'; then
  $SUDO localedef -i ro_RO -f UTF-8 ro_RO.UTF-8
fi
