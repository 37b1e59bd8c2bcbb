#!/usr/bin/env bash
# The Debian package: built by cpack, the same tree under /usr, dependencies
# that name real packages, and no error from lintian (its warnings are shown).
#   package_test.sh BUILD_DIR EXPECTED_TREE
source "$(dirname "$0")/check_lib.sh" "$@"

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAILED: cpack"; exit 1; }
deb="$work/vantrel_0.11_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work"; echo "FAILED: no $deb"; exit 1; }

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

lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>/dev/null
cat "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"

finish "The package is sound."
