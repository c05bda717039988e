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
echo "units verified: $(cd "$units" && echo prandix-*)"
