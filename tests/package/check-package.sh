#!/usr/bin/env bash
# Checks of the Debian package, one per ctest test (tests/package/CMakeLists.txt):
#
#   check-package.sh build    BUILD_DIR          build the Release program and the package
#   check-package.sh contents BUILD_DIR          the files and the control data it holds
#   check-package.sh starts   BUILD_DIR PROBE    the unpacked program starts and ends cleanly
#   check-package.sh desktop  BUILD_DIR          desktop-file-validate on its desktop entry
#   check-package.sh lint     BUILD_DIR          lintian reports no error
#
# "starts" runs the unpacked program, as its desktop entry's Exec line names it, on the offscreen
# platform with the startup probe preloaded (StartupProbe.cpp): the probe reports the first window
# shown and its icon, and closes it, so the program ends through its own path with status 0. The
# kventrz command must lead to the same program.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
step=$1
BUILD=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

package() {
  local version
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake" 2>/dev/null)
  local deb="$BUILD/kventrz_${version}_$(dpkg --print-architecture).deb"
  [ -n "$version" ] && [ -f "$deb" ] || fail "no package in $BUILD (the package_build test makes it)"
  echo "$deb"
}

scratch=$(mktemp -d /tmp/kventrz-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

unpack() {
  dpkg-deb -x "$(package)" "$scratch/root"
}

# "mode owner path" of every entry, e.g. "-rwxr-xr-x root/root ./opt/kventrz/kVenTRZ".
listing() {
  dpkg-deb -c "$(package)" | awk '{ print $1, $2, $6 }'
}

check_contents() {
  local list
  list=$(listing)
  echo "$list"
  local entry
  for entry in \
    "-rwxr-xr-x root/root ./opt/kventrz/kVenTRZ" \
    "-rw-r--r-- root/root ./opt/kventrz/kVenTRZ.ini.example" \
    "-rw-r--r-- root/root ./usr/share/applications/kventrz.desktop" \
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/kventrz.svg" \
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/kventrz.png" \
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/kventrz.png" \
    "-rw-r--r-- root/root ./usr/share/man/man1/kventrz.1.gz" \
    "-rw-r--r-- root/root ./usr/share/doc/kventrz/copyright"; do
    grep -qxF -- "$entry" <<<"$list" || fail "the package lacks: $entry"
  done
  # The command a user types: a link to the program, absolute as it crosses from /usr to /opt.
  grep -q '^l.* \./usr/bin/kventrz -> /opt/kventrz/kVenTRZ$' <<<"$(dpkg-deb -c "$(package)")" \
    || fail "the package lacks the command /usr/bin/kventrz linked to /opt/kventrz/kVenTRZ"
  # The settings file is the administrator's: a package that shipped one would overwrite it.
  if grep -q '/kVenTRZ\.ini$' <<<"$list"; then fail "the package ships a settings file"; fi

  local control
  control=$(dpkg-deb -f "$(package)")
  echo "$control"
  local depends
  depends=$(sed -n 's/^Depends: //p' <<<"$control")
  # Computed by dpkg-shlibdeps from the linked libraries, plus the two it cannot see.
  local need
  for need in libqt6widgets6 libpq5 libxlsxwriter adduser qt6-qpa-plugins; do
    grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
  done
  local scripts script
  scripts=$(dpkg-deb --ctrl-tarfile "$(package)" | tar -tvf -)
  for script in postinst postrm; do
    grep -q "^-rwxr-xr-x .* \./$script\$" <<<"$scripts" \
      || fail "no executable $script in the package"
  done
}

check_starts() {
  local probe=$3
  [ -f "$probe" ] || fail "no startup probe at $probe"
  unpack
  local desktop="$scratch/root/usr/share/applications/kventrz.desktop"
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  local program="$scratch/root$exec_line"
  [ -x "$program" ] || fail "the Exec line \"$exec_line\" names no program in the package"
  # A settings file beside the program, as the administrator writes it for a group.
  local ini
  ini="$(dirname "$program")/kVenTRZ.ini"
  printf '[directory]\nhost=127.0.0.1\n[database]\npassword=unused\n' >"$ini"
  chmod 0640 "$ini"
  mkdir -p "$scratch/config"
  local output status=0
  output=$(cd "$scratch" && env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS \
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" LD_PRELOAD="$probe" \
    timeout 120 "$program" 2>&1) || status=$?
  echo "$output"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -qF 'probe: window "fMenuSalTRZ" shown' <<<"$output" || fail "the main window was not shown"
  # The title bar and the task switcher show the program's own icon, not the toolkit's.
  grep -q '^probe: window icon [0-9]' <<<"$output" || fail "the main window has no icon of its own"
  # The command on the PATH starts this same program.
  local command_target
  command_target=$(readlink "$scratch/root/usr/bin/kventrz" || true)
  [ "$command_target" = "$exec_line" ] \
    || fail "kventrz leads to \"$command_target\", the desktop entry to \"$exec_line\""
}

check_desktop() {
  unpack
  desktop-file-validate "$scratch/root/usr/share/applications/kventrz.desktop"
  echo "desktop-file-validate: no complaint"
}

check_lint() {
  # Errors fail; warnings and notes are shown for the reader.
  lintian --fail-on error --display-info "$(package)"
}

case "$step" in
  build) KV_SKIP_DEPS=1 "$ROOT/scripts/build-package.sh" "$BUILD" ;;
  contents) check_contents ;;
  starts) check_starts "$@" ;;
  desktop) check_desktop ;;
  lint) check_lint ;;
  *) fail "unknown step $step" ;;
esac
