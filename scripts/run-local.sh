#!/usr/bin/env bash
# The run command: installs what is missing, builds prandix, starts a private MariaDB server for
# the local demo database (data in the user's data folder, loopback only), loads the schema and
# the demo data on the first start, and runs the program. The server stops when the program ends.
# Extra arguments go to prandix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"

echo "== 1/4 packages: checking what prandix needs (installed on the first start only)"
install_packages

build=${PRANDIX_RUN_BUILD_DIR:-$root/build-run}
first_build=
[ -x "$build/src/prandix" ] || first_build=1
if [ -n "$first_build" ]; then
  echo "== 2/4 building prandix in $build: the first build takes a few minutes (see README); later starts rebuild only what changed"
else
  echo "== 2/4 building prandix in $build (only what changed)"
fi
# A compiler cache, where there is one, makes a rebuild of an emptied build folder quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Precompiled Qt headers: about a sixth off the first build.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPRANDIX_TESTS=OFF -DPRANDIX_BENCH=OFF -DPRANDIX_PCH=ON \
  "${launcher[@]}" >/dev/null
# One build at a time (scripts/lib.sh, build_lock). Its lines show how far it is, in percent.
started=$SECONDS
flock "$(build_lock "$build")" cmake --build "$build" -j"$(nproc)" --target prandix prandix-lists
echo "== built in $((SECONDS - started)) s"

home=${PRANDIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/prandix}
dbdir="$home/mariadb"
ini="$home/prandix-local.ini"
# The demo's folder holds its database and the settings with the database password.
home=$(own_folder "$home") || { echo "set PRANDIX_HOME to a folder of yours (or to a new one)" >&2; exit 1; }

port=3366
if [ -f "$ini" ]; then
  port=$(sed -n 's/^port=//p' "$ini" | head -n1)
fi
if port_in_use "$port"; then
  old=$port
  port=$(free_port)
  echo "== port $old is taken; the local database uses port $port"
  [ -f "$ini" ] && sed -i "s/^port=.*/port=$port/" "$ini"
fi

echo "== 3/4 database: starting the local MariaDB server on port $port (data in $dbdir)"
db_start "$dbdir" "$port"
trap 'db_stop "$dbdir"' EXIT

db=corvisan_order_vesta1
if [ ! -f "$ini" ]; then
  echo "== creating the demo database $db: schema, holders and a week of offer"
  password=$(openssl rand -hex 16)
  db_create "$dbdir" "$db" corvisan "$password"
  db_sql "$dbdir" "$db" < "$root/src/data/schema.sql"
  db_sql "$dbdir" "$db" < "$root/src/data/demo.sql"
  # Owner-only from the first byte: the file holds the database password.
  (umask 077; cat > "$ini.new" <<INI
[orderdb]
host=127.0.0.1
port=$port
database=$db
user=corvisan
password=$password

[site]
code=vesta1
label=Demo

[paths]
workdir=$home/work/

[access]
reportsUser1=mivdel
reportsPassword1=raport1
reportsUser2=quesk
reportsPassword2=raport2
personnelUser=zu
personnelPassword=plov
terminalUser=plov
terminalPassword=
operatorCode=73
reportsCode1=961
reportsCode2=935

[card]
enrollUntil=$(date -d '+1 year' +%d.%m.%Y)
INI
  )
  mv "$ini.new" "$ini"
  echo "== local demo database created; settings in $ini"
fi
# The program carries no credentials or access codes: the demo's published ones are written into the
# demo's settings only, also into a demo file made before they had to be there.
ini_add_missing() { # SECTION KEY VALUE
  local section=$1 key=$2 value=$3
  if awk -v s="[$section]" -v k="$key=" '$0 == s {inside = 1; next} /^\[/ {inside = 0}
      inside && index($0, k) == 1 {found = 1} END {exit !found}' "$ini"; then
    return
  fi
  if grep -qxF "[$section]" "$ini"; then
    sed -i "/^\[$section\]\$/a $key=$value" "$ini"
  else
    printf '\n[%s]\n%s=%s\n' "$section" "$key" "$value" >> "$ini"
  fi
}
ini_add_missing access reportsPassword1 raport1
ini_add_missing access reportsPassword2 raport2
ini_add_missing access personnelPassword plov
ini_add_missing access terminalUser plov
ini_add_missing access operatorCode 73
ini_add_missing access reportsCode1 961
ini_add_missing access reportsCode2 935
# The demo's holders without a card can be enrolled at the card screen (demos made before this had
# the built-in enrollment end, long past).
if ! grep -q '^enrollUntil=' "$ini"; then
  printf '\n[card]\nenrollUntil=%s\n' "$(date -d '+1 year' +%d.%m.%Y)" >> "$ini"
fi
echo "== bringing the demo database and its web shop up to date"
db_sql "$dbdir" "$db" < "$root/src/data/upgrade.sql"
# The demo web shop on the same server: its database is named after the site code, reached as
# kelmar. Its functions stay hidden until [webshop] enabled=true.
shopdb=vesta1
if ! grep -q '^\[webshop\]' "$ini"; then
  shoppassword=$(openssl rand -hex 16)
  db_create "$dbdir" "$shopdb" kelmar "$shoppassword"
  printf '\n[webshop]\nhost=127.0.0.1\nport=%s\nuser=kelmar\npassword=%s\nenabled=false\n' "$port" "$shoppassword" >> "$ini"
fi
db_sql "$dbdir" "$shopdb" < "$root/src/data/webshop-schema.sql"
# Keeps an offer to order from, however long ago the demo was first loaded.
db_sql "$dbdir" "$db" < "$root/src/data/demo-week.sql" >/dev/null
# Web orders of the coming days, from that offer.
db_sql "$dbdir" "$shopdb" < "$root/src/data/webshop-demo.sql"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "== no display: start this from a desktop session (or under xvfb-run for a check without a screen)" >&2
fi
echo "== 4/4 starting prandix (settings: $ini); the database stops when it ends"
"$build/src/prandix" --config "$ini" "$@"
