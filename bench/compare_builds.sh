#!/usr/bin/env bash
# The room view and the level processes of two builds side by side, measured in one run that alternates
# between them (so that a busy moment of the machine hits both):
#   bench/compare_builds.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [ROUNDS]
# Room view: the median over the rounds of each benchmark's wall time, on one raster thread
# (LP_NUM_THREADS=1 unless set), also as runs a second, and of the main thread's own time ("main": the
# rest is llvmpipe's raster thread). Level processes: the after build's bench_level_process, running
# the before build's programs in turn with its own.
set -euo pipefail
before=$1
after=$2
rounds=${3:-3}
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for ((round = 1; round <= rounds; ++round)); do
  for side in before after; do
    dir=${!side}
    # Lines "BM_name/real_time  <time> ms  <cpu> ms  <iterations> ...": the name and both times.
    "$dir/bench/bench_room_view" --benchmark_color=false --benchmark_min_time=0.5 2>/dev/null |
      awk '/^BM_/ && $3 == "ms" { print $1 "," $2 "," $4 }' >>"$tmp/$side.csv"
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
names=$(cut -d, -f1 "$tmp/after.csv" | awk '!seen[$0]++')
printf '%-36s %10s %10s %9s %9s %12s %12s\n' "room view (LP_NUM_THREADS=$LP_NUM_THREADS)" "before ms" \
  "after ms" "before/s" "after/s" "before main" "after main"
for name in $names; do
  b=$(grep -F "$name," "$tmp/before.csv" | cut -d, -f2 | median)
  a=$(grep -F "$name," "$tmp/after.csv" | cut -d, -f2 | median)
  bc=$(grep -F "$name," "$tmp/before.csv" | cut -d, -f3 | median)
  ac=$(grep -F "$name," "$tmp/after.csv" | cut -d, -f3 | median)
  label=$(echo "$name" | sed 's|/real_time||; s|/manual_time||; s|/0/|/wireframe/|; s|/3/|/solid/|; s|/4/|/textured/|;
    s|/400$| 400x300|; s|/900$| 900x650|')
  awk -v l="$label" -v b="$b" -v a="$a" -v bc="$bc" -v ac="$ac" \
    'BEGIN { printf "%-36s %10.1f %10.1f %9.1f %9.1f %12.1f %12.1f\n", l, b, a, 1000 / b, 1000 / a, bc, ac }'
done

echo
echo "level processes (runs of the two builds in turn):"
"$after/bench/bench_level_process" 21 --before "$before"
