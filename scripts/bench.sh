#!/bin/bash
# Builds the engine benchmarks in release mode without sanitizers and runs them on one
# core. The whole recognizers are timed twice in the same run, over the standard, hard
# and ordinary synthetic sets (each also after a JPEG round trip: at quality 75 to 90,
# the ordinary set at 60 to 90), over the images searched for slowness (the first
# search and the widened one) and over the glyph-size sweep, size by size and as a
# whole: "before" is the engine of commit 1ef6d2b (the engine with which the traces of
# every set were recorded, before the work was counted where it is done), "after" the
# engine of this tree, both under this tree's benchmark programs and photographs. A
# photograph's time is the least of its runs; median, 90th percentile and worst are
# taken over the photographs. The recognizers run in rounds (QENTA_BENCH_ROUNDS, default
# 2), before and after in turn, and each figure is the least of the rounds: a pause of
# the machine that lasts a whole program falls on one engine's round, not on its figure.
# For an engine that counts its work, also the time per counted unit (nanoseconds per
# unit of SearchWork, median and worst over the photographs that count at least 1/200 of
# the bound), worst over median, and the most work a photograph counted as a share of
# the bound.
#
#   scripts/bench.sh [benchmark options]
#   QENTA_BENCH_CPU picks the core (default 0), NINJA_JOBS limits the build jobs,
#   QENTA_BENCH_BASE another commit to time as "before"; with QENTA_BENCH_WHOLE_BASE=1
#   that commit's whole tree (its own benchmark programs and photographs) is built, for
#   a base whose engine this tree's benchmarks no longer compile against.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
base=${QENTA_BENCH_BASE:-1ef6d2b}
cpu=${QENTA_BENCH_CPU:-0}
run=(taskset -c "$cpu")
recognizers=(recognize_bench recognize_face_bench)

configure() { # source dir, build dir
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQENTA_SANITIZE=OFF -DQENTA_BENCHMARKS=ON >/dev/null
}

configure . build/bench
ninja ${NINJA_JOBS:+-j$NINJA_JOBS} -C build/bench engine_bench_side engine_bench_rear "${recognizers[@]}"

# The same tree with the engine of the base commit. Copies keep their times and the
# archive carries the commit's, so a second run rebuilds nothing; a build of its own
# per base, since the times of another base's sources may be older than its objects.
before=build/bench-before-$base
if git cat-file -e "$base^{commit}" 2>/dev/null; then
    mkdir -p "$before/src"
    if [[ -n ${QENTA_BENCH_WHOLE_BASE:-} ]]; then
        rm -rf "${before:?}/src" && mkdir -p "$before/src"
        git archive "$base" | tar -x -C "$before/src"
    else
        for part in CMakeLists.txt cmake contract programs framework tests bench tools; do
            rm -rf "${before:?}/src/$part"
            cp -a "$part" "$before/src/"
        done
        rm -rf "$before/src/engine"
        git archive "$base" engine | tar -x -C "$before/src"
    fi
    configure "$before/src" "$before/build"
    ninja ${NINJA_JOBS:+-j$NINJA_JOBS} -C "$before/build" "${recognizers[@]}"
else
    echo "bench: commit $base is not in this clone (shallow?): timing this engine only" >&2
    before=
fi

for geometry in side rear; do
    echo "== $geometry, stages"
    "${run[@]}" build/bench/bench/engine_bench_$geometry --benchmark_min_time=0.5 "$@"
done

# One CSV row per benchmark: name, then the counters by their header names.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
rounds=${QENTA_BENCH_ROUNDS:-2}
for program in "${recognizers[@]}"; do
    for ((round = 1; round <= rounds; ++round)); do for engine in before after; do
        case $engine in
        before) [[ -n $before ]] || continue; dir=$before/build ;;
        after) dir=build/bench ;;
        esac
        echo "== $program, $engine, round $round" >&2
        "${run[@]}" "$dir/bench/$program" --benchmark_format=csv "$@" 2>/dev/null |
            awk -F, -v engine="$engine" '
                /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
                column["name"] {
                    gsub(/"/, "", $1)
                    print $1, engine, $column["photos"], $column["median_ms"], $column["p90_ms"],
                          $column["worst_ms"], $column["codes_read"], $column["unit_ns_median"],
                          $column["unit_ns_worst"], $column["unit_worst_over_median"], $column["work_max"]
                }' >>"$results"
    done; done
done

echo
echo "CPU time per photograph on core $cpu, milliseconds (before: engine of $base); time per counted"
echo "unit of work, nanoseconds, median and worst, and worst over median; most work over the bound"
printf '%-17s %-5s %-7s %6s %8s %8s %8s %5s %7s %7s %6s %6s\n' set camera engine photos median p90 worst read \
    unit unit-w w/m work
# The least of the rounds, figure by figure.
awk '{
    key = $1 " " $2
    if (!(key in row)) { order[++n] = key; row[key] = $0; next }
    split(row[key], best, " ")
    for (i = 4; i <= NF; ++i) if ($i + 0 < best[i] + 0) best[i] = $i
    line = best[1]
    for (i = 2; i <= NF; ++i) line = line " " best[i]
    row[key] = line
} END { for (k = 1; k <= n; ++k) print row[order[k]] }' "$results" | awk '{
    set = ($1 ~ /Hard/) ? "hard" : ($1 ~ /Ordinary/) ? "ordinary" : ($1 ~ /AdversarialWide/) ? "adversarial-wide" \
        : ($1 ~ /Adversarial/) ? "adversarial" : "standard"
    if ($1 ~ /Jpeg/) set = set "-jpeg"
    if ($1 ~ /GlyphSweepAll/) {
        set = "glyph-sweep"
    } else if ($1 ~ /GlyphSweep/) {
        size = $1; sub(/.*GlyphSweep\//, "", size); sub(/\/.*/, "", size)
        set = sprintf("glyph-%03d", size)
    }
    camera = ($1 ~ /Face/) ? "rear" : "side"
    if ($8 > 0) units = sprintf("%7.2f %7.2f %6.1f %6.2f", $8, $9, $10, $11)
    else units = sprintf("%7s %7s %6s %6s", "-", "-", "-", "-")
    printf "%-17s %-5s %-7s %6d %8.1f %8.1f %8.1f %5d %s\n", set, camera, $2, $3, $4, $5, $6, $7, units
}' | sort -s -k1,1 -k2,2r
