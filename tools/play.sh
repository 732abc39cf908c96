#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repo root.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDRETH_TESTS=OFF \
    -DZANDRETH_BENCHMARKS=OFF >/dev/null
cmake --build build/play --target zandreth -j "$(nproc)"
exec build/play/zandreth
