#!/bin/bash
# Renders the photographs of one load to try the system with: six synthetic JPEG
# photographs of one container, named as the controller expects, and in expected.txt
# the code and size type to expect. Installs what is missing, then builds only the
# renderer (tests/load/render_load, in build/load, without sanitizers).
#
#   scripts/render-load.sh [DIR [SEED]]     DIR defaults to /tmp/load
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$(realpath -m "${1:-/tmp/load}")
seed=${2:-5}
scripts/install-deps.sh
cmake -S . -B build/load -G Ninja -DCMAKE_BUILD_TYPE=Release -DQENTA_SANITIZE=OFF -DQENTA_BENCHMARKS=OFF >/dev/null
ninja -C build/load render_load
mkdir -p "$dir"
build/load/tests/load/render_load "$dir" "$seed"
for photo in "$dir"/*.pgm; do
    convert "$photo" "${photo%.pgm}.jpg"
    rm "$photo"
done
echo "render-load: $(ls "$dir"/*.jpg | wc -l) photographs in $dir; expected: $(cat "$dir/expected.txt")"
# Wine's drive Z: is this machine's root.
echo "render-load: in the controller's folder browser, choose Z:${dir//\//\\}"
