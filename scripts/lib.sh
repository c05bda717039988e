# Shared shell functions of the run and test commands: packages and a private MariaDB server.
# Sourced, not run.

PRANDIX_PACKAGES="cmake g++ make pkg-config qt6-base-dev libqt6sql6-mysql mariadb-server-core mariadb-client mariadb-server galera-4 mariadb-backup libcurl4-openssl-dev openssl ca-certificates xvfb xauth fonts-dejavu-core fonts-liberation2 poppler-utils python3-aiosmtpd qt6-httpserver-dev qt6-websockets-dev chromium chromium-driver python3-selenium dpkg-dev file lintian systemd"

PRANDIX_MIN_LIBMARIADB="1:10.11.19"

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in $PRANDIX_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Client library builds before this one hand the dates of prepared statements to Qt as invalid.
  local client
  client=$(dpkg-query -W -f='${Version}' libmariadb3 2>/dev/null || true)
  if [ -n "$client" ] && dpkg --compare-versions "$client" lt "$PRANDIX_MIN_LIBMARIADB"; then
    missing+=(libmariadb3)
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing: ${missing[*]}"
  as_root apt-get update -qq
  # mariadb-server (wanted for the cluster tests' Galera scripts) would start the machine's own server
  # on 3306 at install: a policy-rc.d that refuses every start keeps it stopped, unless the machine has one.
  local policy=/usr/sbin/policy-rc.d own_policy=
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null
    as_root chmod 755 "$policy"
    own_policy=1
  fi
  local rc=0
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || rc=$?
  [ -n "$own_policy" ] && as_root rm -f "$policy"
  return $rc
}

# build_lock BUILD_DIR: the lock file that lets one build run at a time. In the user's runtime
# folder when there is one (one build of the user's at a time, whatever the tree), else in the build
# folder (one build of that tree at a time); never a fixed name in a folder other accounts share.
build_lock() {
  local build=$1 run=${XDG_RUNTIME_DIR:-}
  if [ -n "$run" ] && [ -d "$run" ] && [ -O "$run" ] && [ "$(stat -c %a "$run")" = 700 ]; then
    echo "$run/prandix-build.lock"
  else
    mkdir -p "$build"
    echo "$build/.build.lock"
  fi
}

# own_folder DIR: DIR made for the user alone (mode 700) when it does not exist yet; an existing DIR
# must be a folder of the user's own (its mode is left as it is). Prints its physical path.
own_folder() {
  local dir=$1
  if [ -e "$dir" ] || [ -L "$dir" ]; then
    if [ ! -d "$dir" ] || [ ! -O "$dir" ]; then
      echo "$dir is not a folder of yours" >&2
      return 1
    fi
  else
    mkdir -p "$(dirname "$dir")" && mkdir -m 700 "$dir" || return 1
  fi
  (cd "$dir" && pwd -P)
}

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

port_in_use() {
  /usr/bin/python3 -c 'import socket,sys; s=socket.socket(); sys.exit(0 if s.connect_ex(("127.0.0.1",int(sys.argv[1])))==0 else 1)' "$1"
}

# The server's administrator is the account that runs the script, through the server's socket
# only (socket authentication): nobody gets in as root over TCP, and the socket lies in a folder
# no other account may enter.
db_admin_login() {
  local dir=$1 me
  me=$(id -un)
  if mariadb --no-defaults -u"$me" --socket="$dir/mysqld.sock" -e 'SELECT 1' >/dev/null 2>&1; then
    echo "-u$me"
  else
    # A data folder made before root was kept to the socket: its root has no password.
    echo "-uroot"
  fi
}

# db_sql DATADIR [args...]: the client as the administrator over the server's socket.
db_sql() {
  local dir=$1; shift
  mariadb --no-defaults "$(db_admin_login "$dir")" --socket="$dir/mysqld.sock" "$@"
}

# db_lockdown DATADIR: no account but the administrator's without a password, none as root over TCP.
# Also brings data folders made before this to the same state.
db_lockdown() {
  local dir=$1 me
  me=$(id -un)
  db_sql "$dir" <<SQL
DELIMITER //
BEGIN NOT ATOMIC
  FOR a IN (SELECT user, host FROM mysql.user
            WHERE user <> 'mariadb.sys' AND NOT (user IN ('root', '$me') AND host = 'localhost')
              AND (user = 'root' OR user = '' OR (authentication_string = '' AND plugin IN ('', 'mysql_native_password'))))
  DO
    EXECUTE IMMEDIATE CONCAT('DROP USER ', QUOTE(a.user), '@', QUOTE(a.host));
  END FOR;
END//
DELIMITER ;
CREATE USER IF NOT EXISTS '$me'@'localhost' IDENTIFIED VIA unix_socket;
GRANT ALL PRIVILEGES ON *.* TO '$me'@'localhost' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' IDENTIFIED VIA unix_socket OR mysql_native_password USING 'invalid';
ALTER USER '$me'@'localhost' IDENTIFIED VIA unix_socket;
SQL
}

# db_start DATADIR PORT: initialise the data folder when new, start a server on 127.0.0.1:PORT.
# DATADIR (data, socket, logs) is the user's own and closed to other accounts; LOAD_FILE and
# SELECT ... INTO OUTFILE reach DATADIR/files only.
db_start() {
  local dir=$1 port=$2 userarg=() me
  me=$(id -un)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ ! -O "$dir" ]; then
    echo "$dir belongs to another account; a private server keeps its data in a folder of its own" >&2
    return 1
  fi
  chmod 700 "$dir"
  [ -d "$dir/files" ] || mkdir -m 700 "$dir/files"
  [ "$(id -u)" = 0 ] && userarg=(--user=root)
  if [ -f "$dir/mysqld.pid" ] && kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null; then
    echo "a MariaDB server already runs on $dir (pid $(cat "$dir/mysqld.pid")); stop it first" >&2
    return 1
  fi
  if port_in_use "$port"; then
    echo "port $port on 127.0.0.1 is taken; stop what listens there or choose another port" >&2
    return 1
  fi
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$dir/data" "${userarg[@]}" \
      --auth-root-authentication-method=socket --auth-root-socket-user="$me" \
      --skip-test-db --skip-name-resolve --force >"$dir/install.log" 2>&1 \
      || { cat "$dir/install.log" >&2; return 1; }
  fi
  mariadbd --no-defaults "${userarg[@]}" --datadir="$dir/data" --bind-address=127.0.0.1 --port="$port" \
    --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --secure-file-priv="$dir/files" \
    --skip-name-resolve --skip-log-bin --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
    --innodb-buffer-pool-size=512M --innodb-flush-log-at-trx-commit=2 >/dev/null 2>&1 &
  local i
  for i in $(seq 1 150); do
    # ping answers once the server listens, whether or not the login is accepted.
    if mariadb-admin --no-defaults -u"$me" --socket="$dir/mysqld.sock" ping >/dev/null 2>&1; then
      db_lockdown "$dir" || { echo "could not restrict the accounts of the server on $dir" >&2; return 1; }
      return 0
    fi
    sleep 0.2
  done
  echo "the MariaDB server did not start; see $dir/error.log" >&2
  tail -20 "$dir/error.log" >&2
  return 1
}

db_stop() {
  local dir=$1
  [ -S "$dir/mysqld.sock" ] || return 0
  mariadb-admin --no-defaults "$(db_admin_login "$dir")" --socket="$dir/mysqld.sock" shutdown >/dev/null 2>&1 || true
}

# db_create DATADIR DB USER PASSWORD: database and an account reachable over 127.0.0.1.
db_create() {
  local dir=$1 db=$2 user=$3 pass=$4
  db_sql "$dir" <<SQL
CREATE DATABASE IF NOT EXISTS \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$pass';
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED BY '$pass';
GRANT ALL PRIVILEGES ON \`$db\`.* TO '$user'@'127.0.0.1';
GRANT ALL PRIVILEGES ON \`$db\`.* TO '$user'@'localhost';
SQL
}
