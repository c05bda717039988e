#!/usr/bin/env bash
# systemd-analyze verify on the installed units, as instances of a site; skipped (77) without systemd.
# Usage: units.sh BUILD_DIR
set -euo pipefail
build=$1
if ! command -v systemd-analyze >/dev/null; then
  echo "SKIP: systemd-analyze is not installed (package systemd); the units are not verified"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Installed under a temporary prefix, the units' commands exist and verify checks them too.
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
units=$tmp/usr/lib/systemd/system
# verify exits 0 on unknown keys and misplaced settings; they only show as messages.
out=$(systemd-analyze verify "$units"/prandix-*@.service "$units"/prandix-*@.timer 2>&1) \
  || { echo "$out" >&2; echo "FAIL: systemd-analyze verify" >&2; exit 1; }
[ -z "$out" ] || { echo "$out" >&2; echo "FAIL: systemd-analyze verify has remarks" >&2; exit 1; }
grep -h '^OnCalendar=.' "$units"/*.timer | cut -d= -f2- | while read -r when; do
  systemd-analyze calendar "$when" >/dev/null || { echo "FAIL: OnCalendar=$when" >&2; exit 1; }
done

# The jobs' sandbox, and how they start and end: KEY=VALUE lines each service must hold.
both="ProtectSystem=strict
ReadWritePaths=/var/lib/prandix
ProtectHome=yes
PrivateTmp=yes
PrivateDevices=yes
NoNewPrivileges=yes
CapabilityBoundingSet=
RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6
SystemCallFilter=@system-service
SystemCallArchitectures=native
RestrictNamespaces=yes
ProtectKernelTunables=yes
ProtectControlGroups=yes
User=prandix
After=network-online.target mariadb.service mysql.service"
for u in prandix-lists@.service prandix-payroll@.service prandix-web@.service; do
  case $u in
    prandix-web@*) own="Restart=on-failure" ;;
    prandix-lists@*) own="SuccessExitStatus=2" ;;
    prandix-payroll@*) own="Restart=on-failure
RestartSec=10min" ;;
  esac
  # The web server writes nothing: no folder is writable to it.
  common=$both
  [[ $u == prandix-web@* ]] && common=$(grep -v '^ReadWritePaths=' <<<"$both")
  while read -r want; do
    grep -qxF "$want" "$units/$u" || { echo "FAIL: $u lacks $want" >&2; exit 1; }
  done <<<"$common
$own"
  # The exposure systemd itself reckons for an instance (0 safest, 10 worst).
  cp "$units/$u" "$tmp/${u/@/@site}"
  level=$(systemd-analyze security --offline=yes "$tmp/${u/@/@site}" 2>&1 | sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')
  [ -n "$level" ] || { echo "FAIL: no exposure level for $u" >&2; exit 1; }
  awk -v l="$level" 'BEGIN { exit !(l <= 2.0) }' || { echo "FAIL: $u exposure $level, above 2.0" >&2; exit 1; }
  echo "$u: exposure $level"
done
# A run that fails for a passing reason is tried again, a bounded number of times.
grep -qx 'StartLimitBurst=[0-9]*' "$units/prandix-payroll@.service" || { echo "FAIL: payroll retries unbounded" >&2; exit 1; }
echo "units verified: $(cd "$units" && echo prandix-*)"
