#!/usr/bin/env bash
# Configures and builds Sheafwell into ./build. SHEAFWELL_TARGET names one
# target to build (the default builds everything, tests and benchmarks too);
# extra CMake options may follow.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${SHEAFWELL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${SHEAFWELL_BUILD_TYPE:-RelWithDebInfo}" "$@"
# moc misses headers that a re-configure added to a target unless its stamp
# is older than the target's file list.
find "$build_dir" -name AutogenInfo.json -path '*/CMakeFiles/*_autogen.dir/*' 2>/dev/null |
  while read -r info; do
    target_dir=$(dirname "$(dirname "$(dirname "$info")")")
    name=$(basename "$(dirname "$info")" .dir)
    stamp="$target_dir/$name/timestamp"
    if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
  done
target_args=()
if [ -n "${SHEAFWELL_TARGET:-}" ]; then target_args=(--target "$SHEAFWELL_TARGET"); fi
cmake --build "$build_dir" --parallel "$(nproc)" "${target_args[@]}"
