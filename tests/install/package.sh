#!/usr/bin/env bash
# cpack -G DEB from the build tree, then the package's control fields, maintainer scripts and
# contents read back with dpkg-deb.
# Usage: package.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1 version=$2 src=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/out/prandix_*.deb)
[ "$(basename "$deb")" = "prandix_${version}_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = prandix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Shared libraries found by the scan, and what is loaded at run time: the driver plugin and the fonts.
depends=$(field Depends)
names=$(sed 's/, /\n/g' <<<"$depends" | sed 's/ .*//')
for want in libqt6sql6-mysql fonts-liberation2 fonts-dejavu-core adduser libqt6widgets6 libqt6printsupport6 \
            libqt6sql6 libcurl4 libc6 libstdc++6; do
  grep -qxF "$want" <<<"$names" || fail "Depends lacks $want: $depends"
done
# The client library floor the run and test commands hold to: apt refuses the older library.
min=$(sed -n 's/^PRANDIX_MIN_LIBMARIADB="\(.*\)"$/\1/p' "$src/scripts/lib.sh")
[ -n "$min" ] || fail "no client library floor in scripts/lib.sh"
grep -qxF "libmariadb3 (>= $min)" <<<"$(sed 's/, /\n/g' <<<"$depends")" || fail "Depends lacks libmariadb3 (>= $min): $depends"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "meal pre-order terminal for a company canteen" ] || fail "summary"
[ "$(wc -l <<<"$description")" -ge 5 ] || fail "no long description"

# The maintainer scripts make the account and folders, never a password or key.
dpkg-deb -e "$deb" "$tmp/control"
for s in postinst prerm postrm; do
  [ -x "$tmp/control/$s" ] || fail "no $s"
  sh -n "$tmp/control/$s" || fail "$s: syntax"
done
sed -e ':a' -e '/\\$/{N;s/\\\n//;ba}' "$tmp/control/postinst" | grep -qE 'adduser .*--system.* prandix$' \
  || fail "postinst makes no system account prandix"
if grep -v "^[[:space:]]*#" "$tmp/control/postinst" | grep -qiE "password|chpasswd|mkpasswd|openssl|pwgen|random|\.ini"; then fail "postinst makes something secret"; fi

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | grep -v '/$' | sort >"$tmp/contents"
cat "$tmp/contents"
for want in usr/bin/prandix usr/bin/prandix-lists usr/bin/prandix-kiosk usr/lib/prandix/prandix-print.so \
            usr/share/prandix/schema.sql \
            usr/share/prandix/prandix.ini.example usr/share/applications/prandix.desktop \
            usr/lib/systemd/system/prandix-lists@.timer usr/lib/systemd/system/prandix-payroll@.service \
            usr/share/doc/prandix/copyright usr/share/doc/prandix/changelog.gz; do
  grep -qx "$want" "$tmp/contents" || fail "package lacks /$want"
done
if grep -qE '(^|/)(tst_|bench_)|^etc/' "$tmp/contents"; then fail "package holds tests, benchmarks or files under /etc"; fi
# The units name the packaged programs, whatever prefix the build tree had.
dpkg-deb -x "$deb" "$tmp/x"
grep -qx 'ExecStart=/usr/bin/prandix-lists --config /etc/prandix/%i.ini' \
  "$tmp/x/usr/lib/systemd/system/prandix-lists@.service" || fail "packaged unit's ExecStart"
# Stripped: a terminal gets the program, not its debugging data.
file "$tmp/x/usr/bin/prandix" | grep -q ', stripped' || fail "prandix not stripped"
# The change log's latest entry is this version (a new version needs its entry).
head=$(zcat "$tmp/x/usr/share/doc/prandix/changelog.gz" | head -n1)
[[ "$head" == "prandix ($version) "* ]] || fail "changelog starts with '$head', not version $version"

# What an administrator's checks say: no lintian error (warnings are listed, not fatal).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/lib.sh installs it)"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || { cat "$tmp/lintian" >&2; fail "lintian reports errors"; }
cat "$tmp/lintian"
echo "package $(basename "$deb"): ok"
