#!/usr/bin/env bash
# Runs the benchmarks from the repo root and prints the table of bench/README.md.
# Usage: bench/run.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$build/bench/frame_bench" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 --benchmark_out="$out/frame.json" --benchmark_out_format=json \
    >/dev/null
"$build/bench/startup_bench" --benchmark_repetitions=9 \
    --benchmark_out="$out/startup.json" --benchmark_out_format=json >/dev/null
python3 bench/ratios.py "$out/frame.json" "$out/startup.json"
