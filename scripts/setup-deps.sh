#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running corvalt
# need; does nothing when all of them are present already.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  zlib1g-dev
  libdeflate-dev  # the benchmark's limit reader only
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  python3 python3-numpy python3-pytest python3-pandas python3-matplotlib
  python3-dask python3-distributed pybind11-dev python3-pybind11 python3-dev
  dpkg-dev python3-pip python3-setuptools python3-wheel python3-venv
  chromium fonts-dejavu-core  # the report page's tests open it headless
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup-deps: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
