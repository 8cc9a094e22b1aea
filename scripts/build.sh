#!/usr/bin/env bash
# Configures and builds Sheafwell into ./build. SHEAFWELL_TARGET names one
# target to build (the default builds everything, tests and benchmarks too);
# extra CMake options may follow.
#
# A build folder is configured when it is new, or when the build type or an
# option given here differs from what it was configured with; otherwise the
# build itself configures again when a build file changes, so a build of
# unchanged sources does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${SHEAFWELL_BUILD_DIR:-build}"
build_type="${SHEAFWELL_BUILD_TYPE:-RelWithDebInfo}"
cache="$build_dir/CMakeCache.txt"

# The value a cache entry holds ("NAME:TYPE=value"); empty when it has none.
cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$cache" | head -n 1
}

# Whether the folder must be configured for the build type and the options.
needs_configure() {
  [ -f "$cache" ] || return 0
  [ "$(cached CMAKE_GENERATOR)" = "Ninja" ] || return 0
  [ "$(cached CMAKE_BUILD_TYPE)" = "$build_type" ] || return 0
  local option name value
  for option in "$@"; do
    # Only settings (-DNAME=value or -DNAME:TYPE=value) can be compared.
    [[ "$option" =~ ^-D([A-Za-z0-9_.+-]+)(:[A-Za-z]+)?=(.*)$ ]] || return 0
    name="${BASH_REMATCH[1]}"
    value="${BASH_REMATCH[3]}"
    [ "$(cached "$name")" = "$value" ] || return 0
  done
  return 1
}

if needs_configure "$@"; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
fi
# moc misses headers that a re-configure added to a target unless its stamp
# is older than the target's file list.
# (Path arithmetic in the shell itself: a process per file would cost
# seconds on a busy machine.)
find "$build_dir" -name AutogenInfo.json -path '*/CMakeFiles/*_autogen.dir/*' 2>/dev/null |
  while read -r info; do
    info_dir="${info%/*}"            # <target dir>/CMakeFiles/<name>.dir
    name="${info_dir##*/}"
    name="${name%.dir}"
    target_dir="${info_dir%/*}"
    target_dir="${target_dir%/*}"
    stamp="$target_dir/$name/timestamp"
    if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
  done
target_args=()
if [ -n "${SHEAFWELL_TARGET:-}" ]; then target_args=(--target "$SHEAFWELL_TARGET"); fi
cmake --build "$build_dir" --parallel "$(nproc)" "${target_args[@]}"
