#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Debian package: built by cpack, the same tree under /usr, dependencies
# that name real packages, hardened and stripped programs whose debug symbols
# are in a package of their own, the same bytes when built again, and nothing
# that lintian finds wrong (no error, no warning, no hardening tag).
#   package_test.sh BUILD_DIR EXPECTED_TREE
source "$(dirname "$0")/check_lib.sh" "$@"

arch=$(dpkg --print-architecture)
package() {  # package DIR: builds both packages into DIR
  (cd "$build" && cpack -G DEB -B "$1" >"$1.log" 2>&1) || { cat "$1.log"; echo "FAILED: cpack"; exit 1; }
  for file in "$1/vantrel_0.11_$arch.deb" "$1/vantrel-dbgsym_0.11_$arch.ddeb"; do
    [ -f "$file" ] || { ls "$1"; echo "FAILED: no $file"; exit 1; }
  done
}
package "$work/first"
deb="$work/first/vantrel_0.11_$arch.deb"
ddeb="$work/first/vantrel-dbgsym_0.11_$arch.ddeb"

[ "$(dpkg-deb -f "$deb" Package)" = vantrel ] || fail "the package is not called vantrel"
[ "$(dpkg-deb -f "$deb" Version)" = 0.11 ] || fail "the package's version is not 0.11"
if ! diff -u <(sed 's|^|usr/|' "$expected") \
       <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort); then
  fail "dpkg-deb -c differs from the installed tree under /usr"
fi

# Computed dependencies: the runtime libraries that the programs link, each
# a package that Debian has.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends does not name $library"
done
for package in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g'); do
  apt-cache show "$package" >/dev/null 2>&1 || dpkg-query -W "$package" >/dev/null 2>&1 ||
    fail "Depends names $package, which is no Debian package"
done

# Built again elsewhere, both packages are the same bytes: their time stamps
# are the last commit's.
package "$work/second"
cmp "$deb" "$work/second/vantrel_0.11_$arch.deb" || fail "a second build of the package differs"
cmp "$ddeb" "$work/second/vantrel-dbgsym_0.11_$arch.ddeb" || fail "a second build of the debug symbols differs"
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct)}
if dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u | grep -v "^$(date -u -d "@$stamp" '+%F %T')\$"; then
  fail "files in the package are not stamped with the last commit's time"
fi

# Every program stripped, fortified, with a stack protector, position
# independent, with full relro; its debug symbols in the dbgsym package
# under its build id.
dpkg-deb -x "$deb" "$work/tree"
dpkg-deb -x "$ddeb" "$work/symbols"
for program in usr/bin/vantrel usr/libexec/vantrel/lpr usr/libexec/vantrel/vantrel-terminal-job; do
  elf="$work/tree/$program"
  # Each tool's output captured first: grep -q ends early, and pipefail
  # would count the tool's broken pipe as a failure.
  grep -q ', stripped' <<<"$(file -b "$elf")" || fail "$program is not stripped"
  grep -q 'Type: *DYN' <<<"$(readelf -h "$elf")" || fail "$program is no position-independent executable"
  grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$program has no relro"
  grep -q 'FLAGS.*\bNOW\b' <<<"$(readelf -dW "$elf")" || fail "$program does not bind now (no full relro)"
  symbols=$(nm -D "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  grep -q '_chk@' <<<"$symbols" || fail "$program calls no fortified function"
  id=$(readelf -nW "$elf" | sed -n 's/.*Build ID: *//p')
  [ -f "$work/symbols/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no debug symbols of $program (build id $id)"
done
(cd "$work/symbols" && md5sum --quiet -c <(dpkg-deb -I "$ddeb" md5sums)) || fail "the debug symbols' md5sums do not match"

lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>/dev/null
cat "$work/lintian.log"
! grep -q '^[EW]:' "$work/lintian.log" || fail "lintian reports errors or warnings"
! grep -q 'hardening' "$work/lintian.log" || fail "lintian reports a program that is not hardened"

finish "The package is sound."
