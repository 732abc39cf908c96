#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: an optimised build, and a
# build under AddressSanitizer and UndefinedBehaviorSanitizer. The optimised build's tests then
# run a second time on sdl12-compat, the SDL 1.2 of most current distributions.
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

# sdl12-compat lives in a folder of its own beside the classic library; the package lists it.
compat_dir="$(dpkg -L libsdl1.2-compat | grep '/libSDL-1\.2\.so\.0$' | head -1 | xargs -r dirname)"
[ -n "$compat_dir" ] || { echo "libsdl1.2-compat is not installed"; exit 1; }
echo "== release tests on sdl12-compat ($compat_dir)"
LD_LIBRARY_PATH="$compat_dir" ldd build/release/zandreth | grep -q "$compat_dir/libSDL-1.2" ||
    { echo "the game does not pick up sdl12-compat from $compat_dir"; exit 1; }
LD_LIBRARY_PATH="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    ctest --test-dir build/release --output-on-failure -j "$jobs"
