#!/usr/bin/env bash
# Benchmarks at canteen scale: builds, starts a private MariaDB server whose data folder stays under
# the build tree (the scale data set is loaded once, a few minutes), runs every bench_* program
# (or those named as arguments) and stops the server. The browser front-end at the rush before a
# cut-off, with ten terminals beside it (about four minutes): bench/run.sh bench_web
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"

install_packages
build=${PRANDIX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# One build at a time (scripts/lib.sh, build_lock).
flock "$(build_lock "$build")" cmake --build "$build" -j"$(nproc)"

dbdir="$build/bench-db"
db_stop "$dbdir"
port=$(free_port)
db_start "$dbdir" "$port"
trap 'db_stop "$dbdir"' EXIT

db=prandix_scale
stamp="$dbdir/scale-loaded"
if [ ! -f "$stamp" ] || [ "$root/bench/scale-data.sql" -nt "$stamp" ] || [ "$root/src/data/schema.sql" -nt "$stamp" ]; then
  echo "== loading the scale data set (a few minutes)"
  db_sql "$dbdir" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db"
  start=$(date +%s)
  db_sql "$dbdir" "$db" < "$root/src/data/schema.sql"
  db_sql "$dbdir" "$db" < "$root/bench/scale-data.sql"
  # Fresh statistics: the ones taken while the rows were still arriving lead the optimizer astray.
  db_sql "$dbdir" "$db" -e "ANALYZE TABLE cards, art, arten, artceco, pozoferta, pozorder, para" >/dev/null
  echo "== loaded in $(( $(date +%s) - start )) s"
  touch "$stamp"
fi

password=$(openssl rand -hex 12)
db_sql "$dbdir" <<SQL
CREATE USER IF NOT EXISTS 'prandix_bench'@'127.0.0.1';
ALTER USER 'prandix_bench'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'prandix_bench'@'127.0.0.1';
REVOKE FILE ON *.* FROM 'prandix_bench'@'127.0.0.1';
SQL
export PRANDIX_BENCH_DB_HOST=127.0.0.1 PRANDIX_BENCH_DB_PORT=$port PRANDIX_BENCH_DB_USER=prandix_bench
export PRANDIX_BENCH_DB_PASSWORD=$password PRANDIX_BENCH_DB_NAME=$db
# The fault benchmark kills this server and starts it again with db_start.
export PRANDIX_BENCH_DB_DIR=$dbdir
export QT_QPA_PLATFORM=offscreen

benches=("$@")
[ ${#benches[@]} -eq 0 ] && benches=($(cd "$build/bench" && find . -maxdepth 1 -type f -executable -name 'bench_*' ! -name bench_terminal -printf '%f\n' | sort))
for b in "${benches[@]}"; do
  echo "== $b"
  "$build/bench/$b"
done
