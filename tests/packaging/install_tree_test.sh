#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the tree in place, and what
# it installs passes the desktop's own checks.
#   install_tree_test.sh BUILD_DIR EXPECTED_TREE
source "$(dirname "$0")/check_lib.sh" "$@"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }

# Exactly the tree, files and links alike.
if ! diff -u "$expected" <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); then
  fail "the installed tree differs from $expected"
fi
# Nothing on PATH is called lpr; vantrel-lpr is the program's lpr, by a
# relative link that survives a move of the tree.
[ ! -e "$prefix/bin/lpr" ] || fail "bin/lpr is installed"
[ "$(readlink "$prefix/bin/vantrel-lpr")" = ../libexec/vantrel/lpr ] || fail "bin/vantrel-lpr is not a link to ../libexec/vantrel/lpr"
usage=$("$prefix/bin/vantrel-lpr" --help) || fail "vantrel-lpr --help exits with $?"
grep -q '^Usage: lpr \[-n\] \[-f\]' <<<"$usage" || fail "vantrel-lpr --help shows no usage: $usage"
for size in 16 22 24 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/vantrel.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "the ${size}x${size} icon is not a $size x $size RGBA PNG"
done

desktop-file-validate "$prefix/share/applications/vantrel.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=vantrel %F' "$prefix/share/applications/vantrel.desktop" || fail "the launcher does not pass every file chosen"
# The launcher's icon as the desktop finds it at 48 px, kept to look at.
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/vantrel.desktop")
icon48="$prefix/share/icons/hicolor/48x48/apps/$icon.png"
if [ -f "$icon48" ]; then
  mkdir -p "$build/tests" && cp "$icon48" "$build/tests/launcher_icon_48.png"
else
  fail "the launcher's icon $icon has no 48x48 picture in the hicolor theme"
fi
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.vantrel.vantrel.metainfo.xml" ||
  fail "appstreamcli validate"

# The manual pages render without a warning, in both formatters.
for page in vantrel vantrel-lpr; do
  gz="$prefix/share/man/man1/$page.1.gz"
  lint=$(zcat "$gz" | mandoc -T lint -W warning 2>&1) || fail "mandoc -T lint $page.1: $lint"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1 warns: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || fail "$page.1 has no $section section"
  done
done

finish "The installed tree is complete and valid."
