#!/usr/bin/env bash
# Builds hxspatial (release preset) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/locale.sh || true
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
