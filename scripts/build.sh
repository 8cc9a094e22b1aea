#!/usr/bin/env bash
# Configures and builds Sheafwell into ./build (extra CMake options may follow).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${SHEAFWELL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${SHEAFWELL_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
