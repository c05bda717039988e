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
# One build at a time (scripts/lib.sh, build_lock).
flock "$(build_lock "$build")" cmake --build "$build" -j"$(nproc)"

dbdir="$build/test-db"
db_stop "$dbdir"
rm -rf "$dbdir"
port=$(free_port)
db_start "$dbdir" "$port"
trap 'db_stop "$dbdir"' EXIT

password=$(openssl rand -hex 12)
db_sql "$dbdir" <<SQL
CREATE USER 'prandix_test'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'prandix_test'@'127.0.0.1' WITH GRANT OPTION;
-- The tests make databases and accounts of their own, but read and write no files through the server.
REVOKE FILE ON *.* FROM 'prandix_test'@'127.0.0.1';
SQL

export PRANDIX_TEST_DB_HOST=127.0.0.1 PRANDIX_TEST_DB_PORT=$port PRANDIX_TEST_DB_USER=prandix_test
export PRANDIX_TEST_DB_PASSWORD=$password

# A certificate authority and a server certificate for the local SMTP servers the mail tests start
# (each test process starts its own, on a free port, and stops it when it ends), and an unrelated
# CA that must not be trusted.
smtpdir="$build/test-smtp"
rm -rf "$smtpdir"
mkdir -p "$smtpdir"
(
  cd "$smtpdir"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=prandix test CA" -keyout ca.key -out ca.pem
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext -out server.pem
  openssl req -newkey rsa:2048 -nodes -subj "/CN=mail.elsewhere.test" -keyout other.key -out other.csr
  printf 'subjectAltName=DNS:mail.elsewhere.test\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > other.ext
  openssl x509 -req -in other.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile other.ext -out other.pem
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=unrelated CA" -keyout wrong-ca.key -out wrong-ca.pem
) >"$smtpdir/openssl.log" 2>&1 || { cat "$smtpdir/openssl.log" >&2; exit 1; }
export PRANDIX_TEST_SMTP_CA="$smtpdir/ca.pem" PRANDIX_TEST_SMTP_WRONG_CA="$smtpdir/wrong-ca.pem"
export PRANDIX_TEST_SMTP_CERT="$smtpdir/server.pem" PRANDIX_TEST_SMTP_KEY="$smtpdir/server.key"
export PRANDIX_TEST_SMTP_OTHER_CERT="$smtpdir/other.pem" PRANDIX_TEST_SMTP_OTHER_KEY="$smtpdir/other.key"
export PRANDIX_TEST_SMTP_SCRIPT="$root/tests/support/smtp_server.py"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
