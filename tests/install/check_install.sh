#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, builds a small C program
# against it once through pkg-config and once through find_package, runs
# both, and checks the Debian package's dependencies and files.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
libdir=$(dirname "$(find "$prefix" -name libhxspatial.so -print -quit)")
[ -n "$libdir" ] || fail "no libhxspatial.so installed"
[ -L "$libdir/libhxspatial.so" ] && [ -L "$libdir/libhxspatial.so.0" ] || fail "soname links missing"
[ -f "$prefix/include/hxspatial/qv_coordsys.h" ] && [ -f "$prefix/include/hxspatial/hx_shape.h" ] \
  && [ -f "$prefix/include/hxspatial/mox_geometry_text.h" ] || fail "public headers missing"
# Nothing of the build's test-only side is installed.
if find "$prefix" \( -name '*platform_services*' -o -name 'oci*.h' -o -name '*agent*' \
     -o -name 'test_*' -o -name '*bench*' -o -name '*fuzz*' \) | grep -q .; then
  fail "test-only files installed: $(find "$prefix" -name '*platform_services*' -o -name 'oci*.h')"
fi
readelf -d "$libdir/libhxspatial.so" | grep NEEDED | grep -q platform && fail "the library needs the stand-in"

utm31='PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]'
# PROJ: cs2cs +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 gives this.
expected="452314.891 5410984.888"
run() {
  local out
  out=$(LD_LIBRARY_PATH="$libdir" "$1" "$utm31" 2.35 48.85) || fail "$1 failed"
  [ "$out" = "$expected" ] || fail "$1 printed '$out', expected '$expected'"
}

# pkg-config
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc -Wall -Wextra -Werror -o "$work/by_pkg_config" "$here/project_point.c" \
  $(pkg-config --cflags --libs hxspatial)
run "$work/by_pkg_config"

# find_package
cmake -S "$here/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/consumer" >/dev/null
run "$work/consumer/project_point"

# The Debian package declares what the library links and holds the same files.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || fail "cpack made no package"
depends=$(dpkg-deb -f "$deb" Depends)
for d in zlib1g libexpat1 libtirpc3; do
  grep -q "$d" <<<"$depends" || fail "package does not depend on $d: $depends"
done
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
packaged=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort)
[ "$installed" = "$packaged" ] || fail "package and install differ: $(diff <(echo "$installed") <(echo "$packaged"))"
echo "install, pkg-config, find_package and package: ok"
