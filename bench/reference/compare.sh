#!/usr/bin/env bash
# Runs the plain GL yardstick and the renderer's frame benchmarks side by side,
# in alternating rounds, under one X server, and prints the median of every
# figure over the rounds.
#
#   bench/reference/compare.sh [build dir] [another build dir ...]
#
# The first build dir (default: build) gives the yardstick; every build dir
# given gets its bench_quads and bench_scene run in each round, so an older
# build (say, of main) can be measured in the same run. Without a display, an
# Xvfb of 1280x1024x24 is started. LP_NUM_THREADS (Mesa llvmpipe's rasteriser
# threads) is 8 unless set; ROUNDS is 5 unless set.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
export LP_NUM_THREADS="${LP_NUM_THREADS:-8}"
rounds="${ROUNDS:-5}"
builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(build)
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Each build's figures are tagged with its folder's name (and its place in the
# list where two folders share a name, as build and another build do).
tags=()
for i in "${!builds[@]}"; do
  tag="$(basename "$(cd "${builds[$i]}" && pwd)")"
  for other in "${tags[@]}"; do
    [ "$other" = "$tag" ] && tag="$tag.$((i + 1))"
  done
  tags+=("$tag")
done

for round in $(seq 1 "$rounds"); do
  "${builds[0]}/bench/bench_plain_gl" --benchmark_out="$out/plain_gl.$round.json" \
    --benchmark_out_format=json >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    for prog in quads scene; do
      "$b/bench/bench_$prog" --benchmark_out="$out/$prog@${tags[$i]}.$round.json" \
        --benchmark_out_format=json >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    done
  done
done

python3 - "$out" <<'EOF'
import collections, glob, json, os, statistics, sys
figures = collections.defaultdict(list)
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    program = os.path.basename(path).rsplit(".", 2)[0]
    for b in json.load(open(path))["benchmarks"]:
        name = b["name"].replace("/real_time", "")
        figures[(program, name, "ms")].append(b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6)
        for counter in ("us/sprite", "allocs/frame", "allocs/ours", "draws/frame"):
            if counter in b:
                figures[(program, name, counter)].append(b[counter])
print(f"{'program':22} {'benchmark':34} {'figure':13} {'median':>10}  (rounds)")
for (program, name, figure), values in sorted(figures.items()):
    print(f"{program:22} {name:34} {figure:13} {statistics.median(values):10.4g}  ({len(values)})")
EOF
