#!/usr/bin/env bash
# Builds hxspatial and runs the demo through the stand-in database agent.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target hxdemo
build/release/platform/hxdemo build/release/libhxspatial.so
