#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the web build need.
# Idempotent: when everything is present it does nothing, not even apt-get update.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl1-mesa libgles2-mesa
    libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libopenal-dev
    fonts-dejavu-core
    python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
