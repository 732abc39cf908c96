#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: an optimised build, and a
# build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs="$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

for config in release sanitize; do
    sanitize=OFF
    [ "$config" = sanitize ] && sanitize=ON
    echo "== $config build"
    cmake -S . -B "build/$config" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZANDRETH_SANITIZE="$sanitize" -DZANDRETH_TESTS=ON -DZANDRETH_BENCHMARKS=ON >/dev/null
    cmake --build "build/$config" -j "$jobs"
    echo "== $config tests"
    ctest --test-dir "build/$config" --output-on-failure -j "$jobs"
done
