#!/usr/bin/env bash
# Builds the program, starts (or reuses) a persistent demo PostgreSQL cluster with TLS, loads the
# demo data, writes the settings file beside the executable and starts kVenTRZ.
#
#   ./scripts/run-demo.sh            build, prepare, start the program
#   ./scripts/run-demo.sh --no-run   build and prepare only
#   ./scripts/run-demo.sh --stop     stop the demo's program, its Xvfb and the demo cluster
#
# The first run compiles the program: about five minutes on two free cores, ten or more on a busy
# machine (cmake's [ n%] lines show how far it is); later runs rebuild only what changed.
#
# The cluster and its secrets live in $KV_DEMO_DIR (default /var/tmp/kventrz-demo) and survive
# reboots of the script; the data is reloaded only when scripts/demo/*.sql or the shared schemas
# change. KV_BUILD_DIR overrides the build folder (default build).
set -Eeuo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
# shellcheck source=SCRIPTDIR/pg-cluster.sh
. "$ROOT/scripts/pg-cluster.sh"

DEMO=${KV_DEMO_DIR:-/var/tmp/kventrz-demo}
CLUSTER=$DEMO/cluster
BUILD=${KV_BUILD_DIR:-build}
DEMO_COMPANY="Firma Demo"
DEMO_USER=demo
DEMO_PASSWORD=demo123
XVFB_DISPLAY=:99

# What the run will do and how long it takes, said before the long part starts.
announce() {
  local then="starts the program"
  [ "${1:-}" != --no-run ] || then="leaves the program for you to start"
  kv_log "kVenTRZ demo: builds the program in $BUILD/, starts a PostgreSQL server with sample"
  kv_log "data (kept in $DEMO) and $then."
  if [ -x "$BUILD/kVenTRZ" ]; then
    kv_log "Built before: only what changed is compiled again (seconds; minutes after big changes)."
  else
    kv_log "First run: compiling takes about five minutes on two free cores, ten or more on a busy"
    kv_log "machine; cmake's [ n%] lines below show how far it is."
  fi
}

build_program() {
  "$ROOT/scripts/install-deps.sh"
  kv_log "configuring the build in $BUILD/"
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
  kv_log "compiling kVenTRZ"
  cmake --build "$BUILD" -j2
}

demo_port() { cat "$DEMO/port"; }

create_cluster() {
  kv_log "creating the demo cluster in $DEMO"
  rm -rf "$DEMO"
  mkdir -p "$DEMO"
  chmod 0755 "$DEMO"   # the server user must reach its folder below
  kv_write_secret "$DEMO/admin.password"
  kv_write_secret "$DEMO/qel.password"
  kv_make_ca "$DEMO"
  kv_free_port_from 54329 >"$DEMO/port"
  kv_cluster_init "$CLUSTER" "$(demo_port)" on "$DEMO/admin.password" demo
  kv_make_server_cert "$DEMO" "$CLUSTER"
  kv_cluster_start "$CLUSTER"
  kv_create_role_qel "$CLUSTER" "$(demo_port)" "$DEMO/admin.password" "$DEMO/qel.password"
}

# Start a stopped cluster again; if its port was taken meanwhile, move it to a free one (the
# last "port" line of postgresql.conf wins, and the data is reloaded for the new port).
restart_cluster() {
  local port
  port=$(demo_port)
  if ! kv_port_is_free "$port"; then
    port=$(kv_free_port_from 54329)
    echo "port = $port" >>"$CLUSTER/data/postgresql.conf"
    echo "$port" >"$DEMO/port"
    kv_log "demo cluster moved to port $port"
  fi
  kv_cluster_start "$CLUSTER"
}

ensure_cluster() {
  if kv_cluster_running "$CLUSTER"; then
    kv_log "reusing the demo cluster on 127.0.0.1:$(demo_port)"
  elif [ -f "$CLUSTER/data/PG_VERSION" ] && [ -f "$DEMO/qel.password" ]; then
    kv_log "starting the demo cluster in $DEMO"
    restart_cluster
  else
    create_cluster
  fi
}

demo_files() { LC_ALL=C ls -1 "$ROOT"/scripts/demo/*.sql; }

# What the loaded data depends on: the demo files, the schemas and generators they include,
# and the port written into the directory.
data_fingerprint() {
  local -a shared
  shopt -s nullglob
  shared=("$ROOT"/tests/fixtures/schema/*.sql "$ROOT"/scripts/*.sql)
  shopt -u nullglob
  {
    demo_port
    demo_files | while read -r f; do echo "$f"; cat "$f"; done
    cat "${shared[@]}"
  } | sha256sum | cut -d' ' -f1
}

load_data() {
  local want
  want=$(data_fingerprint)
  if [ "$want" = "$(cat "$DEMO/data.sha256" 2>/dev/null || true)" ]; then
    kv_log "demo data is up to date"
    return 0
  fi
  kv_log "loading the demo data"
  local -a files
  mapfile -t files < <(demo_files)
  rm -f "$DEMO/data.sha256"
  kv_load_sql_files "$CLUSTER" "$(demo_port)" "$DEMO/admin.password" "-v demo_port=$(demo_port)" "${files[@]}"
  echo "$want" >"$DEMO/data.sha256"
}

write_settings() {
  local ini=$BUILD/kVenTRZ.ini
  mkdir -p "$BUILD"
  rm -f "$ini"
  (
    umask 077
    cat >"$ini" <<INI
[directory]
host=127.0.0.1
port=$(demo_port)

[database]
password=$(cat "$DEMO/qel.password")

[tls]
root_certificate=$DEMO/ca.crt
INI
  )
  chmod 0600 "$ini"
}

# The demo program runs with a config folder of its own, so that its remembered login never
# replaces the one a real sign-in of the caller left in ~/.config.
demo_config_home() { echo "$DEMO/config"; }

# The remembered company and user name, in the program's own file format; never overwrites
# what a user typed in an earlier demo run.
write_remembered_login() {
  local dir
  dir=$(demo_config_home)
  local file=$dir/QelMarvo.json
  [ -e "$file" ] && return 0
  mkdir -p "$dir"
  printf '\xEF\xBB\xBF{"FDBS":{"Version":16,"Manager":{"TableList":[{"class":"Table","Name":"dsLogin","ColumnList":[{"Name":"company","DataType":"WideString","Size":200},{"Name":"username","DataType":"WideString","Size":200}],"RowList":[{"RowID":0,"Original":{"company":"%s","username":"%s"}}]}]}}}' \
    "$DEMO_COMPANY" "$DEMO_USER" >"$file"
  kv_log "wrote $file (remembers \"$DEMO_COMPANY\" / \"$DEMO_USER\")"
}

print_credentials() {
  cat <<TXT

  kVenTRZ demo
    Company:   $DEMO_COMPANY
    UserName:  $DEMO_USER
    Password:  $DEMO_PASSWORD
    Directory: 127.0.0.1:$(demo_port), database qel_mob (TLS, CA $DEMO/ca.crt)
    Settings:  $BUILD/kVenTRZ.ini
    Remembered login: $(demo_config_home)/QelMarvo.json

TXT
}

xvfb_running() { [ -S "/tmp/.X11-unix/X${XVFB_DISPLAY#:}" ] && pgrep -f "Xvfb $XVFB_DISPLAY" >/dev/null 2>&1; }

start_xvfb() {
  if ! xvfb_running; then
    Xvfb "$XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$DEMO/xvfb.log" 2>&1 &
    echo $! >"$DEMO/xvfb.pid"
    local tries=50
    while [ ! -S "/tmp/.X11-unix/X${XVFB_DISPLAY#:}" ] && [ $((tries -= 1)) -gt 0 ]; do sleep 0.1; done
  fi
  export DISPLAY=$XVFB_DISPLAY
  kv_log "DISPLAY was not set: the program runs on the virtual display $XVFB_DISPLAY (Xvfb)."
  kv_log "  look at it:  DISPLAY=$XVFB_DISPLAY import -window root shot.png"
}

# The program an earlier run started, in the background or on the caller's display, is known by
# the id and the program file recorded then: "<pid> <program>" in $DEMO/kventrz.pid.
record_program() { echo "$1 $(readlink -f "$2")" >"$DEMO/kventrz.pid"; }

# The recorded id when that process still runs the recorded program, else nothing. A rebuilt
# program shows its old file as "(deleted)".
running_program() {
  local pid program exe
  [ -f "$DEMO/kventrz.pid" ] || return 0
  read -r pid program <"$DEMO/kventrz.pid" || true
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
  if [ -n "$pid" ] && [ -n "$exe" ] && [ "${exe% (deleted)}" = "$program" ]; then echo "$pid"; fi
}

# Ends the program an earlier run started (by its recorded id only); says what it did when asked.
stop_program() {
  local say=${1:-} pid tries=50
  pid=$(running_program)
  rm -f "$DEMO/kventrz.pid"
  if [ -z "$pid" ]; then
    [ -z "$say" ] || kv_log "the demo's kVenTRZ was not running"
    return 0
  fi
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && [ $((tries -= 1)) -gt 0 ]; do sleep 0.1; done
  [ -z "$say" ] || kv_log "stopped the demo's kVenTRZ (pid $pid)"
}

run_program() {
  local exe=$BUILD/kVenTRZ
  if [ ! -x "$exe" ]; then
    kv_log "$exe is not built yet: the demo database is ready, the program is missing."
    return 1
  fi
  XDG_CONFIG_HOME=$(demo_config_home)
  export XDG_CONFIG_HOME
  stop_program
  if [ -n "${DISPLAY:-}" ]; then
    # exec keeps this process's id, so --stop from another terminal finds the program.
    record_program $$ "$exe"
    kv_log "starting kVenTRZ on $DISPLAY; ./scripts/run-demo.sh --stop ends it and the demo server"
    exec "$exe"
  fi
  start_xvfb
  setsid "$exe" >"$DEMO/kventrz.log" 2>&1 </dev/null &
  record_program $! "$exe"
  kv_log "kVenTRZ started in the background (pid $!, log $DEMO/kventrz.log)."
  kv_log "  stop it and the demo cluster:  ./scripts/run-demo.sh --stop"
}

stop_demo() {
  stop_program say
  local pid
  pid=$(cat "$DEMO/xvfb.pid" 2>/dev/null || true)
  # Only the Xvfb an earlier run started, never a process that took over its id since.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] \
    && kill "$pid" 2>/dev/null; then
    kv_log "stopped the virtual display $XVFB_DISPLAY"
  fi
  rm -f "$DEMO/xvfb.pid"
  if kv_cluster_running "$CLUSTER"; then
    kv_cluster_stop "$CLUSTER" fast && kv_log "stopped the demo PostgreSQL server"
  else
    kv_log "the demo PostgreSQL server was not running"
  fi
  kv_log "demo stopped (its data is kept in $DEMO; ./scripts/run-demo.sh starts it again)"
}

case "${1:-}" in
  --stop) stop_demo; exit 0 ;;
  --no-run|"") ;;
  *) kv_log "usage: $0 [--no-run|--stop]"; exit 2 ;;
esac

announce "${1:-}"
build_program
ensure_cluster
load_data
write_settings
write_remembered_login
print_credentials
[ "${1:-}" = --no-run ] || run_program
