#!/usr/bin/env bash
# Installs the packages hxspatial needs to build and test on Debian 12.
# As root it runs apt-get; otherwise it prints the apt-get line and stops.
set -euo pipefail
packages=(cmake ninja-build g++ gcc clang libclang-rt-14-dev pkg-config binutils
  zlib1g-dev libexpat1-dev libtirpc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libproj-dev proj-data proj-bin libgeos-dev libgeographiclib-dev geographiclib-tools
  sqlite3 locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
