# shellcheck shell=bash
# Helpers for throwaway and demo PostgreSQL 15 clusters on the loopback address.
# Sourced by test-db.sh and run-demo.sh; defines functions only.
#
# A cluster lives in one folder:
#   <dir>/data         the data directory (initdb)
#   <dir>/server.crt   server certificate and key (TLS clusters only)
#   <dir>/server.log   the server's log
#   <dir>/.s.PGSQL.*   its unix socket (nothing outside this folder is touched)
# Every TCP login needs a password (scram-sha-256); the server listens on 127.0.0.1 only.

KV_PG_BIN=${KV_PG_BIN:-/usr/lib/postgresql/15/bin}
KV_PG_ADMIN=${KV_PG_ADMIN:-kvadmin}

kv_log() { echo "$*" >&2; }

# initdb refuses to run as root, so the server runs as the postgres user when we are root.
kv_pg_owner() { if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi; }

kv_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A folder the server user owns and nobody else reads.
kv_owned_dir() {
  mkdir -p "$1"
  chown "$(kv_pg_owner)" "$1"
  chmod 0700 "$1"
}

kv_port_is_free() {
  local port=$1
  [ "$port" -ne 5432 ] || return 1
  [ -z "$(ss -Htan "( sport = :$port )" 2>/dev/null)" ]
}

# First free port at or after $1 (skipping those named after it).
kv_free_port_from() {
  local port=$1; shift
  while :; do
    if kv_port_is_free "$port" && [[ " $* " != *" $port "* ]]; then echo "$port"; return 0; fi
    port=$((port + 1))
    [ "$port" -lt 65000 ] || { kv_log "no free TCP port found"; return 1; }
  done
}

# A free port somewhere in 20000-59999, different from the ports given.
kv_random_free_port() {
  kv_free_port_from $((20000 + RANDOM % 40000)) "$@"
}

kv_random_secret() { openssl rand -hex 16; }

# Writes a secret to a file only its owner can read; never echoes it.
kv_write_secret() {
  local file=$1
  (umask 077 && kv_random_secret >"$file")
}

# Self-signed certificate authority: <dir>/ca.crt (public) and <dir>/ca.key (0600).
kv_make_ca() {
  local dir=$1
  (umask 077 && openssl genrsa -out "$dir/ca.key" 2048 2>/dev/null)
  openssl req -x509 -new -key "$dir/ca.key" -sha256 -days 3650 \
    -subj "/CN=kVenTRZ local test CA" -out "$dir/ca.crt" 2>/dev/null
  chmod 0644 "$dir/ca.crt"
}

# Server certificate signed by the CA in <cadir>, valid for 127.0.0.1 and localhost,
# written to <cluster>/server.crt and server.key, owned by the server user.
kv_make_server_cert() {
  local cadir=$1 cluster=$2 ext
  ext=$(mktemp)
  cat >"$ext" <<'EXT'
basicConstraints = CA:FALSE
keyUsage = digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
EXT
  (umask 077 && openssl genrsa -out "$cluster/server.key" 2048 2>/dev/null)
  openssl req -new -key "$cluster/server.key" -subj "/CN=localhost" -out "$cluster/server.csr" 2>/dev/null
  openssl x509 -req -in "$cluster/server.csr" -CA "$cadir/ca.crt" -CAkey "$cadir/ca.key" \
    -CAcreateserial -days 3650 -sha256 -extfile "$ext" -out "$cluster/server.crt" 2>/dev/null
  rm -f "$ext" "$cluster/server.csr" "$cadir/ca.srl"
  chown "$(kv_pg_owner)" "$cluster/server.key" "$cluster/server.crt"
  chmod 0600 "$cluster/server.key"
}

# kv_cluster_init <dir> <port> <ssl:on|off> <admin-password-file> <profile:test|demo>
kv_cluster_init() {
  local dir=$1 port=$2 ssl=$3 admin_pw_file=$4 profile=$5
  kv_owned_dir "$dir"
  # initdb reads the superuser's password from a file the server user can read.
  install -m 0600 -o "$(kv_pg_owner)" "$admin_pw_file" "$dir/.initpw"
  kv_as_owner "$KV_PG_BIN/initdb" -D "$dir/data" -U "$KV_PG_ADMIN" --pwfile="$dir/.initpw" \
    -A scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || {
    kv_log "initdb failed:"; cat "$dir/initdb.log" >&2; rm -f "$dir/.initpw"; return 1; }
  rm -f "$dir/.initpw"

  cat >"$dir/data/pg_hba.conf" <<'HBA'
# Password for everyone, on the cluster's own socket and on the loopback address.
local all all              scram-sha-256
host  all all 127.0.0.1/32 scram-sha-256
HBA

  {
    echo ""
    echo "# kVenTRZ $profile cluster"
    echo "listen_addresses = '127.0.0.1'"
    echo "port = $port"
    echo "unix_socket_directories = '$dir'"
    echo "unix_socket_permissions = 0700"
    echo "password_encryption = scram-sha-256"
    echo "max_connections = 60"
    echo "shared_buffers = 64MB"
    echo "log_min_messages = warning"
    echo "log_line_prefix = '%m [%p] %q%u@%d '"
    if [ "$ssl" = on ]; then
      echo "ssl = on"
      echo "ssl_cert_file = '$dir/server.crt'"
      echo "ssl_key_file = '$dir/server.key'"
    else
      echo "ssl = off"
    fi
    if [ "$profile" = test ]; then
      # Throwaway data: durability buys nothing and costs seconds per test run.
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
      echo "wal_level = minimal"
      echo "max_wal_senders = 0"
      echo "autovacuum = off"
    fi
  } >>"$dir/data/postgresql.conf"
}

kv_cluster_running() {
  [ -f "$1/data/PG_VERSION" ] && kv_as_owner "$KV_PG_BIN/pg_ctl" -D "$1/data" status >/dev/null 2>&1
}

kv_cluster_start() {
  local dir=$1
  kv_as_owner "$KV_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null || {
    kv_log "the PostgreSQL server in $dir did not start; its log ends with:"
    tail -n 20 "$dir/server.log" >&2 || true
    return 1
  }
}

# kv_cluster_stop <dir> [mode]: fast by default; tests use immediate (no data to keep).
kv_cluster_stop() {
  local dir=$1 mode=${2:-fast}
  kv_cluster_running "$dir" || return 0
  kv_as_owner "$KV_PG_BIN/pg_ctl" -D "$dir/data" -m "$mode" -w -t 60 stop >/dev/null
}

# kv_psql_admin <dir> <port> <admin-password-file> [psql args...]: psql as the superuser over
# the cluster's socket, stopping at the first error, notices silenced.
kv_psql_admin() {
  local dir=$1 port=$2 pwfile=$3; shift 3
  PGPASSWORD=$(cat "$pwfile") PGCLIENTENCODING=UTF8 PGOPTIONS='-c client_min_messages=warning' \
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$KV_PG_ADMIN" "$@"
}

# kv_create_role_qel <dir> <port> <admin-pw-file> <qel-pw-file>: the technical account.
# The password travels on stdin, never on a command line.
kv_create_role_qel() {
  local dir=$1 port=$2 admin_pw=$3 qel_pw=$4
  kv_psql_admin "$dir" "$port" "$admin_pw" -d postgres <<SQL
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'qel') THEN CREATE ROLE qel LOGIN; END IF;
END \$\$;
ALTER ROLE qel LOGIN PASSWORD '$(cat "$qel_pw")';
SQL
}

# kv_load_sql_files <dir> <port> <admin-pw-file> <psql -v args as one string> <files...>
# Each file runs connected to database postgres and creates the databases it needs.
kv_load_sql_files() {
  local dir=$1 port=$2 pwfile=$3 vars=$4 f; shift 4
  local -a varargs
  read -r -a varargs <<<"$vars"
  for f in "$@"; do
    [ -f "$f" ] || continue
    kv_psql_admin "$dir" "$port" "$pwfile" "${varargs[@]}" -d postgres -f "$f" >/dev/null || {
      kv_log "loading $f failed"; return 1; }
  done
}
