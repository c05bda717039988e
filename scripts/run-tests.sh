#!/usr/bin/env bash
# The test command: installs what is missing, builds with warnings as errors, starts a throw-away
# MariaDB server (data under the build tree, a free loopback port), runs ctest headless and stops
# the server again, also when tests fail. Extra arguments go to ctest (e.g. -R tst_login).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"

install_packages

build=${PRANDIX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DPRANDIX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# One build at a time on this machine, whoever starts it.
flock "${TMPDIR:-/tmp}/prandix-build.lock" cmake --build "$build" -j"$(nproc)"

dbdir="$build/test-db"
db_stop "$dbdir"
rm -rf "$dbdir"
port=$(free_port)
db_start "$dbdir" "$port"
trap 'db_stop "$dbdir"' EXIT

password=$(openssl rand -hex 12)
db_sql "$dbdir" <<SQL
CREATE USER 'prandix_test'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'prandix_test'@'127.0.0.1';
SQL

export PRANDIX_TEST_DB_HOST=127.0.0.1 PRANDIX_TEST_DB_PORT=$port PRANDIX_TEST_DB_USER=prandix_test
export PRANDIX_TEST_DB_PASSWORD=$password
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
