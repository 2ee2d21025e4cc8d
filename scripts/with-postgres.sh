#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL 15 server on 127.0.0.1.
#
#   scripts/with-postgres.sh CMD [ARGS...]
#
# The server lives in a fresh temporary directory, listens on a free loopback port, accepts
# password logins (scram-sha-256) for a random password, and holds an empty database
# lumara_test. CMD sees LUMARA_TEST_PG_HOST, _PORT, _USER, _PASSWORD, _DB and
# LUMARA_TEST_PG_ODBC (an ODBC connection string without the login). The server is stopped
# and its directory removed when the script ends, however it ends; the exit status is CMD's.
# LUMARA_TEST_PG_MAX_CONNECTIONS sizes the server for load runs (default 100).
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 64
fi

pg_bin=/usr/lib/postgresql/15/bin
os_user=lumara-pg
db_user=lumara
db_name=lumara_test

fail() {
  echo "with-postgres: $*" >&2
  exit 1
}

[ -x "$pg_bin/initdb" ] || fail "PostgreSQL 15 is not installed ($pg_bin/initdb missing)"
if ! id -u "$os_user" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$os_user" ||
    fail "cannot create the system user $os_user"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/lumara-pg.XXXXXX")
data="$dir/data"
started=0
cleanup() {
  if ((started)); then
    runuser -u "$os_user" -- "$pg_bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

chown "$os_user" "$dir"
chmod 700 "$dir"
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
(umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
chown "$os_user" "$dir/pwfile"

runuser -u "$os_user" -- "$pg_bin/initdb" -D "$data" -U "$db_user" -E UTF8 --locale=C.UTF-8 \
  --auth-host=scram-sha-256 --auth-local=trust --pwfile="$dir/pwfile" --no-sync >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  fail "initdb failed"
}
rm -f "$dir/pwfile"

max_connections=${LUMARA_TEST_PG_MAX_CONNECTIONS:-100}
[[ $max_connections =~ ^[0-9]+$ ]] || fail "LUMARA_TEST_PG_MAX_CONNECTIONS must be a number"

port_in_use() { ss -Hltn "sport = :$1" 2>/dev/null | grep -q .; }

# A port can be taken between the check and the start, so a failed start tries another one.
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  port_in_use "$port" && continue
  if runuser -u "$os_user" -- "$pg_bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 180 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=$max_connections" start >/dev/null; then
    started=1
    break
  fi
  echo "with-postgres: start on port $port failed (attempt $attempt)" >&2
done
if ((!started)); then
  tail -n 30 "$dir/server.log" >&2 2>/dev/null || true
  fail "the PostgreSQL server did not start"
fi

runuser -u "$os_user" -- "$pg_bin/createdb" -h "$dir" -p "$port" -U "$db_user" "$db_name" ||
  fail "cannot create the database $db_name"

export LUMARA_TEST_PG_HOST=127.0.0.1
export LUMARA_TEST_PG_PORT=$port
export LUMARA_TEST_PG_USER=$db_user
export LUMARA_TEST_PG_PASSWORD=$password
export LUMARA_TEST_PG_DB=$db_name
export LUMARA_TEST_PG_ODBC="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Database=$db_name;"

set +e
"$@"
status=$?
set -e
exit "$status"
