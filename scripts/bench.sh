#!/bin/bash
# Builds the engine benchmarks in release mode without sanitizers and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQENTA_SANITIZE=OFF -DQENTA_BENCHMARKS=ON >/dev/null
ninja -C build/bench engine_bench_side engine_bench_rear recognize_bench recognize_face_bench
for geometry in side rear; do
    echo "== $geometry"
    build/bench/bench/engine_bench_$geometry --benchmark_min_time=0.5 "$@"
done
echo "== side, whole photographs"
build/bench/bench/recognize_bench "$@"
echo "== rear, whole photographs"
build/bench/bench/recognize_face_bench "$@"
