# SPDX-License-Identifier: Apache-2.0
# Sourced by the install checks: arguments, a temporary directory removed at
# the end whatever happens, and a count of failed checks.
#   source check_lib.sh BUILD_DIR EXPECTED_TREE
set -uo pipefail
build=$1 expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the tools leave in their temporary folder (lintian's caches) goes with it.
export TMPDIR=$work
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Ends the check: "$1" when every check passed.
finish() {
  [ $failures -eq 0 ] && echo "$1"
  exit $((failures > 0))
}
