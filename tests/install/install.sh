#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: the tree, the installed programs' --help and --version,
# the example settings against the README, the kiosk's restart, and a second prefix.
# Usage: install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 src=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log"
root=$tmp/root

# The tree a Debian administrator expects, and nothing from the tests or benchmarks.
expected="
usr/bin/prandix
usr/bin/prandix-lists
usr/bin/prandix-web
usr/bin/prandix-kiosk
usr/share/prandix/schema.sql
usr/share/prandix/upgrade.sql
usr/share/prandix/webshop-schema.sql
usr/share/prandix/tavernix.sql
usr/share/prandix/price-correction.sql
usr/share/prandix/demo.sql
usr/share/prandix/demo-week.sql
usr/share/prandix/webshop-demo.sql
usr/share/prandix/prandix.ini.example
usr/share/doc/prandix/README.md
usr/share/doc/prandix/copyright
usr/share/doc/prandix/changelog.gz
usr/share/applications/prandix.desktop
usr/share/xsessions/prandix-kiosk.desktop
usr/lib/systemd/system/prandix-lists@.service
usr/lib/systemd/system/prandix-lists@.timer
usr/lib/systemd/system/prandix-payroll@.service
usr/lib/systemd/system/prandix-payroll@.timer
usr/lib/systemd/system/prandix-web@.service"
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$(echo "$expected" | sed '/^$/d' | sort)" ] \
  || fail "installed tree differs:$(diff <(echo "$expected" | sed '/^$/d' | sort) <(echo "$actual"))"
for f in usr/bin/prandix usr/bin/prandix-lists usr/bin/prandix-web usr/bin/prandix-kiosk; do
  [ -x "$root/$f" ] || fail "$f is not executable"
done
cmp -s "$src/src/data/schema.sql" "$root/usr/share/prandix/schema.sql" || fail "schema.sql is not the source's"

# The units run the installed command with the site's settings file, as the unprivileged account.
units=$root/usr/lib/systemd/system
grep -qx 'ExecStart=/usr/bin/prandix-lists --config /etc/prandix/%i.ini' "$units/prandix-lists@.service" \
  || fail "prandix-lists@.service: ExecStart"
grep -q '"/usr/bin/prandix-lists" --config "/etc/prandix/%i.ini" --payroll ' "$units/prandix-payroll@.service" \
  || fail "prandix-payroll@.service: ExecStart"
grep -qx 'ExecStart=/usr/bin/prandix-web --config /etc/prandix/%i.ini' "$units/prandix-web@.service" \
  || fail "prandix-web@.service: ExecStart"
for u in prandix-lists@.service prandix-payroll@.service prandix-web@.service; do
  grep -qx 'User=prandix' "$units/$u" || fail "$u: User"
  if grep -q '@[A-Z_]*@' "$units/$u"; then fail "$u: placeholder left"; fi
done

# The previous month as the payroll unit's shell computes it, on days where a naive "last month" slips.
expr=$(sed -n "s/^ExecStart=\/bin\/sh -c '\(.*\)'$/\1/p" "$units/prandix-payroll@.service" \
  | sed 's/\$\$/$/g; s/%%/%/g; s/exec "[^"]*"/echo/; s/ --config "[^"]*"//')
for period in "2026-03-31 2026-02-01 2026-02-28" "2026-01-01 2025-12-01 2025-12-31" "2024-03-30 2024-02-01 2024-02-29"; do
  read -r today from to <<<"$period"
  got=$(date() { if [ "$1" = +%Y-%m-01 ]; then command date -d "$today" +%Y-%m-01; else command date "$@"; fi; }
        eval "$expr")
  [ "$got" = "--payroll $from $to --mail" ] || fail "payroll period on $today: '$got'"
done

# --help and --version of both installed programs.
export QT_QPA_PLATFORM=offscreen
[ "$("$root/usr/bin/prandix" --version)" = "prandix $version" ] || fail "prandix --version"
[ "$("$root/usr/bin/prandix-lists" --version)" = "prandix-lists $version" ] || fail "prandix-lists --version"
[ "$("$root/usr/bin/prandix-web" --version)" = "prandix-web $version" ] || fail "prandix-web --version"
"$root/usr/bin/prandix-web" --help | grep -q -- '--config <FILE>' || fail "prandix-web --help lists no --config"
"$root/usr/bin/prandix" --help >"$tmp/help" || fail "prandix --help: status $?"
grep -q -- '--config <FILE>' "$tmp/help" || fail "prandix --help lists no --config"
"$root/usr/bin/prandix-lists" --help >"$tmp/help" || fail "prandix-lists --help: status $?"
for want in '--config <FILE>' '--date <DAY>' '--labels' '--payroll' '--version' 'Exit status: 0 mailed; 2 nothing' \
            '4 another export is running' '2 no such labels'; do
  grep -qF -- "$want" "$tmp/help" || fail "prandix-lists --help lacks '$want'"
done

# The example has every key the README's settings blocks name, in its section, and no password set.
example=$root/usr/share/prandix/prandix.ini.example
awk '/^```ini/{on=1; next} /^```/{on=0} on && /^\[/{sec=$0} on && /^[A-Za-z0-9]+=/{split($0,kv,"="); print sec kv[1]}' \
  "$src/README.md" | sort -u >"$tmp/readme-keys"
[ "$(wc -l <"$tmp/readme-keys")" -gt 40 ] || fail "README's settings blocks not found"
awk '/^\[/{sec=$0} /^;?[A-Za-z0-9]+=/{sub(/^;/,""); split($0,kv,"="); print sec kv[1]}' "$example" \
  | sort -u >"$tmp/example-keys"
missing=$(comm -23 "$tmp/readme-keys" "$tmp/example-keys")
[ -z "$missing" ] || fail "example settings lack: $missing"
if grep -qiE '^[a-z0-9]*password[0-9]*=' "$example"; then fail "example settings set a password"; fi
# It reads as a settings file: the command gets past the settings to the date it refuses.
if "$root/usr/bin/prandix-lists" --config "$example" --date x >"$tmp/out" 2>"$tmp/err"; then fail "--date x accepted"; fi
grep -q -- '--date x: not a date' "$tmp/err" || fail "example settings not read: $(cat "$tmp/err")"
# The settings check refuses it while its credentials and codes are not set.
if "$root/usr/bin/prandix-lists" --check --config "$example" >"$tmp/out" 2>"$tmp/err"; then fail "--check passed the example"; fi
grep -qF '[access] operatorCode is not set' "$tmp/out" || fail "--check: $(cat "$tmp/out" "$tmp/err")"

# The kiosk starts the program again after an abnormal end and stops after a normal one.
cat >"$tmp/fake-prandix" <<'FAKE'
#!/bin/sh
n=$(cat "$COUNT" 2>/dev/null || echo 0); n=$((n + 1)); echo $n >"$COUNT"
[ "$*" = "--config site.ini" ] || exit 9
[ $n -ge 3 ] && exit 0
kill -SEGV $$
FAKE
chmod +x "$tmp/fake-prandix"
COUNT=$tmp/count PRANDIX_KIOSK_PROGRAM=$tmp/fake-prandix PRANDIX_KIOSK_DELAY=0 DISPLAY= \
  timeout 20 "$root/usr/bin/prandix-kiosk" --config site.ini 2>"$tmp/kiosk.err" || fail "kiosk: status $?"
[ "$(cat "$tmp/count")" = 3 ] || fail "kiosk started the program $(cat "$tmp/count") times, want 3"

# Another prefix moves the programs and the units' command with it.
DESTDIR="$tmp/opt" cmake --install "$build" --prefix /opt/prandix >/dev/null
[ -x "$tmp/opt/opt/prandix/bin/prandix-lists" ] || fail "/opt/prandix/bin/prandix-lists missing"
grep -qx 'ExecStart=/opt/prandix/bin/prandix-lists --config /etc/prandix/%i.ini' \
  "$tmp/opt/opt/prandix/lib/systemd/system/prandix-lists@.service" || fail "units under /opt/prandix"
[ -f "$tmp/opt/opt/prandix/share/applications/prandix.desktop" ] || fail "desktop entry under /opt/prandix"
echo "install tree, programs, example settings, kiosk and relocation: ok"
