#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what building and running need, builds the programs (not the
# tests) and starts Vantrel.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/vantrel "$@"
