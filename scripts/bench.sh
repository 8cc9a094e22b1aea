#!/usr/bin/env bash
# Builds the benchmarks in a Release build (./build-rel) and runs them one
# after the other; at the end prints again every figure each printed beside
# its target. Names given (e.g. "growth mainwindow") run only those
# benchmarks. Each one's output is kept in <build>/bench-logs/<name>.txt.
# The whole set takes about 20 minutes; bench_library_import_index,
# bench_mainwindow and bench_growth take 3 to 4 minutes each.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${SHEAFWELL_BUILD_DIR:-build-rel}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in bench/bench_*.cpp; do
    name=$(basename "$source" .cpp)
    names+=("${name#bench_}")
  done
fi
targets=()
for name in "${names[@]}"; do targets+=("bench_$name"); done
cmake --build "$build_dir" --parallel "${SHEAFWELL_JOBS:-$(nproc)}" --target "${targets[@]}"
logs="$build_dir/bench-logs"
mkdir -p "$logs"
for name in "${names[@]}"; do
  echo "== bench_$name"
  start=$(date +%s)
  "$build_dir/bench/bench_$name" 2>&1 | tee "$logs/$name.txt" || echo "bench_$name failed"
  echo "== bench_$name took $(($(date +%s) - start)) s"
done
echo
echo "== Targets"
for name in "${names[@]}"; do
  grep -E ': (met|NOT met)$' "$logs/$name.txt" | sed "s/^/bench_$name: /" || true
done
