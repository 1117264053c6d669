#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: tools/install-deps.sh [build|test]   (test adds the render-test packages)
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev libsdl2-dev libepoxy-dev
  libbullet-dev nlohmann-json3-dev libstb-dev libmeshoptimizer-dev libcpp-httplib-dev
  libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core)
if [ "${1:-build}" = test ]; then
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}; run as root or install them with apt-get" >&2
  exit 1
fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
