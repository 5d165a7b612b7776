#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL server of the tests: a cluster of
# its own in <folder>, listening only on a Unix socket in that folder, with
# the superuser "loftmate" and no passwords (nothing but this machine's
# users can reach the socket). As root the server runs as the unprivileged
# user postgres, since it refuses root.
#   test-server.sh start <folder>   (a server left by an earlier run is stopped first)
#   test-server.sh stop <folder>
set -uo pipefail
command="${1:?start or stop}"
folder="${2:?folder}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bin" ]; then
  echo "No PostgreSQL server is installed (package postgresql): run scripts/setup.sh." >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" stop -D "$folder/data" -m immediate >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}

case "$command" in
  start)
    stop
    mkdir -p "$folder" || exit 1
    [ "$(id -u)" -ne 0 ] || chown postgres: "$folder"
    if ! as_owner "$bin/initdb" -D "$folder/data" -U loftmate -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
        >"$folder/initdb.log" 2>&1; then
      cat "$folder/initdb.log" >&2
      exit 1
    fi
    # Durability does not matter for a server that is thrown away.
    if ! as_owner "$bin/pg_ctl" start -w -t 60 -D "$folder/data" -l "$folder/server.log" \
        -o "-k $folder -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        >/dev/null; then
      cat "$folder/server.log" >&2
      exit 1
    fi
    echo "Test database server on the socket in $folder"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop <folder>" >&2
    exit 2
    ;;
esac
