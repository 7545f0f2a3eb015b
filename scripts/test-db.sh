#!/usr/bin/env bash
# The two throwaway PostgreSQL clusters the tests talk to.
#
#   eval "$(scripts/test-db.sh start)"   start both, load the fixtures, export KV_TEST_PG_*
#   scripts/test-db.sh env                print the export lines again
#   scripts/test-db.sh reload             load the fixtures again (they drop and recreate their databases)
#   scripts/test-db.sh stop               stop both and delete their folder
#
# State lives in $KV_TESTDB_DIR (default /tmp/kventrz-testdb); set it to run a private pair.
# Clusters: "tls" (ssl=on, certificate from a CA made at start) and "plain" (ssl=off).
# Fixtures: tests/fixtures/tls/*.sql into the TLS cluster and tests/fixtures/plain/*.sql into the
# plain one, in name order, as the superuser connected to database postgres, with the psql
# variables :tls_port and :plain_port set.
# Passwords never reach stdout or stderr: the export lines read them from 0600 files.
set -Eeuo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/pg-cluster.sh
. "$ROOT/scripts/pg-cluster.sh"

STATE=${KV_TESTDB_DIR:-/tmp/kventrz-testdb}
TLS=$STATE/tls
PLAIN=$STATE/plain

running() { kv_cluster_running "$TLS" && kv_cluster_running "$PLAIN"; }

print_env() {
  cat <<ENV
export KV_TEST_PG_HOST=127.0.0.1
export KV_TEST_PG_PORT=$(cat "$STATE/tls.port")
export KV_TEST_PG_PLAIN_PORT=$(cat "$STATE/plain.port")
export KV_TEST_PG_USER=qel
export KV_TEST_PG_PASSWORD="\$(cat '$STATE/qel.password')"
export KV_TEST_PG_ROOTCERT='$STATE/ca.crt'
export KV_TEST_PG_ADMIN_USER=$KV_PG_ADMIN
export KV_TEST_PG_ADMIN_PASSWORD="\$(cat '$STATE/admin.password')"
ENV
}

load_fixtures() {
  local vars
  vars="-v tls_port=$(cat "$STATE/tls.port") -v plain_port=$(cat "$STATE/plain.port")"
  local -a tls_files plain_files
  # Name order, whatever the caller's locale.
  mapfile -t tls_files < <(LC_ALL=C ls -1 "$ROOT"/tests/fixtures/tls/*.sql 2>/dev/null || true)
  mapfile -t plain_files < <(LC_ALL=C ls -1 "$ROOT"/tests/fixtures/plain/*.sql 2>/dev/null || true)
  kv_load_sql_files "$TLS" "$(cat "$STATE/tls.port")" "$STATE/admin.password" "$vars" "${tls_files[@]}"
  kv_load_sql_files "$PLAIN" "$(cat "$STATE/plain.port")" "$STATE/admin.password" "$vars" "${plain_files[@]}"
}

stop_all() {
  kv_cluster_stop "$TLS" immediate || true
  kv_cluster_stop "$PLAIN" immediate || true
}

start() {
  if running; then
    kv_log "test clusters already running in $STATE (reusing them)"
    print_env
    return 0
  fi
  stop_all
  rm -rf "$STATE"
  mkdir -p "$STATE"
  chmod 0755 "$STATE"   # the server user must reach its folders below
  kv_write_secret "$STATE/admin.password"
  kv_write_secret "$STATE/qel.password"
  kv_make_ca "$STATE"

  local tls_port plain_port
  tls_port=$(kv_random_free_port)
  plain_port=$(kv_random_free_port "$tls_port")
  echo "$tls_port" >"$STATE/tls.port"
  echo "$plain_port" >"$STATE/plain.port"

  trap 'kv_log "start failed; stopping what was started"; stop_all' ERR
  kv_cluster_init "$TLS" "$tls_port" on "$STATE/admin.password" test
  kv_make_server_cert "$STATE" "$TLS"
  kv_cluster_init "$PLAIN" "$plain_port" off "$STATE/admin.password" test
  kv_cluster_start "$TLS"
  kv_cluster_start "$PLAIN"
  kv_create_role_qel "$TLS" "$tls_port" "$STATE/admin.password" "$STATE/qel.password"
  kv_create_role_qel "$PLAIN" "$plain_port" "$STATE/admin.password" "$STATE/qel.password"
  load_fixtures
  trap - ERR
  kv_log "test clusters running: TLS on 127.0.0.1:$tls_port, plain on 127.0.0.1:$plain_port ($STATE)"
  print_env
}

case "${1:-}" in
  start) start ;;
  stop) stop_all; rm -rf "$STATE" ;;
  env)
    running || { kv_log "test clusters are not running"; exit 1; }
    print_env ;;
  reload)
    running || { kv_log "test clusters are not running"; exit 1; }
    load_fixtures ;;
  status)
    if running; then kv_log "running in $STATE"; else kv_log "not running"; exit 1; fi ;;
  *)
    kv_log "usage: $0 start|stop|env|reload|status"
    exit 2 ;;
esac
