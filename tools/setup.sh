#!/usr/bin/env bash
# Installs the Debian packages the game, its art generator and its tests need, when missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config python3
    libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libvorbis-dev libsdl1.2-compat
    libenet-dev libzstd-dev
    libgtest-dev libbenchmark-dev
    xvfb xdotool x11-apps imagemagick
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
