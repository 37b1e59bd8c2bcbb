#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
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
grep -q '^Usage: vantrel-lpr \[-n\] \[-f\]' <<<"$usage" || fail "vantrel-lpr --help shows no usage: $usage"
for size in 16 22 24 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/vantrel.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "the ${size}x${size} icon is not a $size x $size RGBA PNG"
done

desktop-file-validate "$prefix/share/applications/vantrel.desktop" || fail "desktop-file-validate"
! grep -q '^MimeType=' "$prefix/share/applications/vantrel.desktop" || fail "the launcher claims file types"
# KDE's file manager offers "Print with Vantrel" on every file.
menu="$prefix/share/kio/servicemenus/vantrel-print.desktop"
for line in 'Type=Service' 'MimeType=all/allfiles;' 'X-KDE-ServiceTypes=KonqPopupMenu/Plugin' \
    'Actions=printWithVantrel;' '[Desktop Action printWithVantrel]' 'Name=Print with Vantrel' 'Exec=vantrel %f'; do
  grep -qxF "$line" "$menu" || fail "the service menu has no line '$line'"
done
grep -qx 'Exec=vantrel %F' "$prefix/share/applications/vantrel.desktop" || fail "the launcher does not pass every file chosen"
# The launcher's icon as the desktop finds it at 48 px, kept to look at.
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/vantrel.desktop")
icon48="$prefix/share/icons/hicolor/48x48/apps/$icon.png"
if [ -f "$icon48" ]; then
  mkdir -p "$build/tests" && cp "$icon48" "$build/tests/launcher_icon_48.png"
else
  fail "the launcher's icon $icon has no 48x48 picture in the hicolor theme"
fi
metainfo="$prefix/share/metainfo/org.vantrel.vantrel.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
appstream-util validate --nonet "$metainfo" || fail "appstream-util validate"
grep -q '<project_license>Apache-2.0</project_license>' "$metainfo" || fail "the metainfo does not say Apache-2.0"
# The licence as Debian's machine-readable copyright file states it.
copyright="$prefix/share/doc/vantrel/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Apache-2.0' "$copyright" || fail "the copyright file does not say Apache-2.0"
! grep -q 'LicenseRef' "$copyright" "$metainfo" || fail "a licence of no standard name is left"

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

# Vantrel never becomes the program that opens a file type, whether another
# program claims the type or none does, and wherever it stands among the
# data directories. The desktop's cache of types is made as a package's
# installation makes it; the user's and the machine's own choices are kept
# out of reach.
other=$work/other
mkdir -p "$other/applications" "$work/home/config" "$work/home/data"
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Other viewer' 'Exec=true %f' \
  'MimeType=text/plain;application/pdf;' >"$other/applications/other-viewer.desktop"
update-desktop-database "$prefix/share/applications" "$other/applications"
default_for() {  # default_for DATA_DIRS TYPE: the default handler as xdg-mime and gio name it
  local environment=(PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
    XDG_CONFIG_DIRS="$work/home/none" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$1")
  env -i "${environment[@]}" xdg-mime query default "$2"
  if command -v gio >/dev/null; then env -i "${environment[@]}" gio mime "$2" 2>&1 | head -n 1; fi
}
for type in text/plain application/pdf; do
  for dirs in "$prefix/share" "$prefix/share:$other" "$other:$prefix/share"; do
    answer=$(default_for "$dirs" "$type")
    ! grep -qi vantrel <<<"$answer" || fail "with data directories $dirs, Vantrel opens $type: $answer"
    if [[ $dirs == *$other* ]]; then
      grep -q other-viewer <<<"$answer" || fail "with data directories $dirs, the other viewer does not open $type: $answer"
    fi
  done
done

# `cmake --install --strip` installs the same tree with the programs stripped.
cmake --install "$build" --prefix "$work/stripped" --strip >/dev/null || fail "cmake --install --strip"
for program in bin/vantrel libexec/vantrel/lpr libexec/vantrel/vantrel-terminal-job; do
  grep -q ', stripped' <<<"$(file -b "$work/stripped/$program")" || fail "--strip leaves $program unstripped"
done

finish "The installed tree is complete and valid."
