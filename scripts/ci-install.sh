#!/usr/bin/env bash
# The CI steps of a user who installs corvalt: install a build into a
# scratch prefix (then moved, to prove it relocatable), build the C host
# example against that tree alone through pkg-config and through the CMake
# package, build the .deb and list it (and install it with apt-get when
# root), pip-install the Python package into a fresh virtual environment
# and read the sample with it from outside the source tree.
#
#   scripts/ci-install.sh [BUILD_DIR]   # default build/, reused when built
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build}")
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
sample=$root/examples/sample.pqd

scratch=$(mktemp -d)
deb_installed=0
cleanup() {
  if [ "$deb_installed" -eq 1 ]; then
    apt-get purge -y -qq corvalt >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "ci-install: $*" >&2
  exit 1
}

echo "== install into a scratch prefix"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DBUILD_TESTING=OFF -DCORVALT_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target corvalt corvalt_tool
cmake --install "$build" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix
pc=$(find "$prefix" -name corvalt.pc)
libdir=$(dirname "$(dirname "$pc")")
[ -f "$prefix/include/corvalt.h" ] || fail "no include/corvalt.h"
[ -x "$prefix/bin/corvalt" ] || fail "no bin/corvalt"
[ -f "$libdir/cmake/corvalt/corvalt-config-version.cmake" ] ||
  fail "no CMake package version file"
real_lib=$(readlink -f "$libdir/libcorvalt.so")
version=$(sed -n 's/^Version: //p' "$pc")
[ "$(basename "$real_lib")" = "libcorvalt.so.$version" ] ||
  fail "libcorvalt.so leads to $(basename "$real_lib"), not libcorvalt.so.$version"
[ "$(readlink "$libdir/libcorvalt.so.${version%%.*}")" = "libcorvalt.so.$version" ] ||
  fail "no libcorvalt.so.${version%%.*} link"
soname=$(objdump -p "$real_lib" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libcorvalt.so.${version%%.*}" ] || fail "SONAME is '$soname'"
# Text files of the installed tree name neither the sources nor the build,
# and hand no private dependency of the library on to its users.
if grep -rIlF -e "$root" -e "$build" "$prefix"; then
  fail "installed files above name the source or build tree"
fi
if grep -rIliE 'deflate|zlib|libz' "$libdir/pkgconfig" "$libdir/cmake"; then
  fail "installed package files above pass on a private dependency"
fi
(cd "$prefix" && find . -type f -o -type l | sort)

echo "== host example through pkg-config, against the installed tree"
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion corvalt)" = "$version" ] || fail "pkg-config version"
# The README's line for a prefix outside the loader's path: the run path
# finds the library, no LD_LIBRARY_PATH.
# shellcheck disable=SC2046  # the flags are meant to split
cc -o "$scratch/host_pkgconfig" examples/host_example.c \
  $(pkg-config --cflags --libs corvalt) \
  -Wl,-rpath,$(pkg-config --variable=libdir corvalt)
[ "$(pkg-config --variable=libdir corvalt)" -ef "$libdir" ] ||
  fail "pkg-config's libdir is not $libdir"
(cd "$scratch" && env -u LD_LIBRARY_PATH ./host_pkgconfig "$sample") \
  >"$scratch/pkgconfig.out"
grep -q '^5 records$' "$scratch/pkgconfig.out" || fail "pkg-config host output"

echo "== host example through find_package(corvalt), against the installed tree"
cmake -S examples/cmake_consumer -B "$scratch/consumer" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
(cd "$scratch" && "$scratch/consumer/host_example" "$sample") >"$scratch/cmake.out"
cmp "$scratch/pkgconfig.out" "$scratch/cmake.out" || fail "the two hosts differ"
"$prefix/bin/corvalt" info "$sample" | head -n 1

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null)
deb=$(echo "$scratch"/deb/corvalt_*.deb)
[ -f "$deb" ] || fail "cpack wrote no corvalt_*.deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
dpkg-deb -f "$deb" Package Version Depends
for f in bin/corvalt include/corvalt.h "lib.*/libcorvalt\.so\.${version%%.*} " \
  lib.*/pkgconfig/corvalt.pc lib.*/cmake/corvalt/corvalt-config.cmake; do
  grep -qE "\./usr/$f" <<<"$contents" || fail "the .deb lacks usr/$f"
done
if [ "$(id -u)" -eq 0 ] && [ "${CORVALT_CI_INSTALL_DEB:-1}" = 1 ]; then
  # One run at a time installs the package on this machine.
  exec {lock}>/tmp/corvalt-ci-deb.lock
  flock "$lock"
fi
if [ "$(id -u)" -eq 0 ] && [ "${CORVALT_CI_INSTALL_DEB:-1}" = 1 ] &&
  ! dpkg-query -W corvalt >/dev/null 2>&1; then
  chmod 755 "$scratch" "$scratch/deb"  # apt reads local packages as _apt
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
  deb_installed=1
  /usr/bin/corvalt info "$sample" | head -n 1
  PKG_CONFIG_PATH='' pkg-config --exists corvalt || fail "installed .deb: no corvalt.pc"
  apt-get purge -y -qq corvalt >/dev/null
  deb_installed=0
  echo "the .deb installed with apt-get, ran, and was removed"
  flock -u "$lock"
else
  echo "(not installing the .deb: not root, CORVALT_CI_INSTALL_DEB=0, or corvalt installed)"
fi

echo "== pip install ./python into a fresh virtual environment, no index"
unset PYTHONPATH CORVALT_LIBRARY
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
"$scratch/venv/bin/pip" install -q --no-index ./python
(cd "$scratch" && "$scratch/venv/bin/python" - "$sample" "$scratch/venv" <<'EOF'
import os
import sys

import corvalt

sample, venv = sys.argv[1], sys.argv[2]
assert os.path.realpath(corvalt.__file__).startswith(os.path.realpath(venv)), corvalt.__file__
with corvalt.open(sample) as f:
    kinds = [r.kind for r in f.records]
    values = [len(s.values()) for o in f.observations for c in o.channels for s in c.series]
assert kinds[0] == "tagContainer" and len(kinds) == 5, kinds
print(f"python: {corvalt.library_version()}, {len(kinds)} records, {sum(values)} values")
EOF
)
"$scratch/venv/bin/pip" wheel -q --no-index --no-deps ./python -w "$scratch/wheels"
/usr/bin/python3 - "$scratch"/wheels/corvalt-*.whl <<'EOF'
import sys
import zipfile

names = zipfile.ZipFile(sys.argv[1]).namelist()
native = [n for n in names if n.startswith("corvalt/") and n.endswith(".so")]
assert native and "corvalt/__init__.py" in names, names
print("wheel:", sys.argv[1].rsplit("/", 1)[-1], "with", ", ".join(native))
EOF
echo "ci-install: all install paths work"
