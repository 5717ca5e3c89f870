#!/usr/bin/env bash
# Runs the frame benchmarks of one or more builds side by side with their
# yardsticks, under one X server, in interleaved rounds, and prints the paired
# ratio of every round and the median of those ratios: a ratio taken within a
# round compares two programs that ran seconds apart, under the same load.
#
#   bench/reference/compare.sh [build dir] [another build dir ...]
#
# In each round every program runs once, in one order on odd rounds and in the
# reverse order on even ones (so neither side always runs first): the plain GL
# yardstick (bench_plain_gl of the first build), then for every build given its
# bench_quads, bench_scene, bench_entities and bench_program (the scene through
# the program itself, and its first frame; for a build without it, the first
# build's bench_program starts that build's program), and LÖVE on the same
# scene (bench_program --engine=love, when `love` is installed).
#
# The ratios printed:
#   <build> / plain GL   bench_quads against the yardstick, benchmark by benchmark
#   <build> / LÖVE       the program's scene and first frame against the public engine
#   <build> / <first>    every figure of a later build against the first build's
#
# The yardstick runs with the heap settings the platform gives itself at start
# (glibc keeps up to 64 MiB free at the top of its heap and takes blocks below
# 1 MiB from it; see platform/hge/HgePlatform.cpp), so that both sides draw
# with the same allocator; PLAIN_GL_TUNABLES= (empty) runs it with glibc's
# defaults instead.
#
# Without a display, an Xvfb of 1280x1024x24 is started. LP_NUM_THREADS (Mesa
# llvmpipe's rasteriser threads) is 8 unless set; ROUNDS is 5 unless set.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
export LP_NUM_THREADS="${LP_NUM_THREADS:-8}"
rounds="${ROUNDS:-5}"
plain_tunables="${PLAIN_GL_TUNABLES-glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=1048576}"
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

# The programs of a round: "<name>|<command>", the name as the figures are filed.
programs=("plain_gl|env GLIBC_TUNABLES=$plain_tunables ${builds[0]}/bench/bench_plain_gl")
for i in "${!builds[@]}"; do
  for prog in quads scene entities program; do
    if [ -x "${builds[$i]}/bench/bench_$prog" ]; then
      programs+=("$prog@${tags[$i]}|${builds[$i]}/bench/bench_$prog")
    elif [ "$prog" = program ]; then
      # An older build without it: the first build's harness starts its program.
      programs+=("$prog@${tags[$i]}|env VELMORA_PROGRAM=$(cd "${builds[$i]}" && pwd)/velmora ${builds[0]}/bench/bench_program")
    fi
  done
done
if command -v love >/dev/null 2>&1; then
  programs+=("program@love|${builds[0]}/bench/bench_program --engine=love")
else
  echo "compare.sh: love is not installed (apt-get install love): no LÖVE figures" >&2
fi

for round in $(seq 1 "$rounds"); do
  order=("${programs[@]}")
  if [ $((round % 2)) -eq 0 ]; then
    order=()
    for ((k = ${#programs[@]} - 1; k >= 0; k--)); do order+=("${programs[$k]}"); done
  fi
  for entry in "${order[@]}"; do
    name="${entry%%|*}"
    command="${entry#*|}"
    # shellcheck disable=SC2086 # the command is words
    $command --benchmark_out="$out/$name.$round.json" --benchmark_out_format=json >"$out/log" 2>&1 ||
      { cat "$out/log"; exit 1; }
  done
  echo "round $round of $rounds done ($(uptime | sed 's/.*load/load/'))" >&2
done

python3 - "$out" "$rounds" "${tags[@]}" <<'EOF'
import collections, glob, json, os, statistics, sys

folder, rounds, tags = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
COUNTERS = ("us/sprite", "frame_ms", "first_ms", "allocs/frame", "allocs/ours", "faults/frame", "draws/frame")
# figures[(program, build, benchmark, figure)][round] = value
figures = collections.defaultdict(dict)
for path in glob.glob(os.path.join(folder, "*.json")):
    name, rnd = os.path.basename(path)[:-5].rsplit(".", 1)
    program, _, build = name.partition("@")
    for b in json.load(open(path))["benchmarks"]:
        bench = b["name"].replace("/real_time", "").replace("/manual_time", "").replace("/iterations:1", "")
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        figures[(program, build, bench, "ms")][int(rnd)] = b["real_time"] * unit
        for c in COUNTERS:
            if c in b:
                figures[(program, build, bench, c)][int(rnd)] = b[c]

def fmt(v):
    return f"{v:.4g}"

print("Medians over the rounds:")
print(f"{'program':10} {'build':14} {'benchmark':46} {'figure':13} {'median':>10}")
for (program, build, bench, fig), values in sorted(figures.items()):
    print(f"{program:10} {build or '-':14} {bench:46} {fig:13} {fmt(statistics.median(values.values())):>10}")

# Paired ratios: numerator and denominator from the same round.
pairs = []  # (label, numerator key, denominator key)
TIMES = ("ms", "us/sprite")
for tag in tags:
    for (program, build, bench, fig) in list(figures):
        if build != tag:
            continue
        if program == "quads" and fig in TIMES and ("plain_gl", "", bench, fig) in figures:
            pairs.append((f"{tag} / plain GL", (program, build, bench, fig), ("plain_gl", "", bench, fig)))
        if program == "program" and fig in ("ms",) and ("program", "love", bench, fig) in figures:
            pairs.append((f"{tag} / LÖVE", (program, build, bench, fig), ("program", "love", bench, fig)))
        if tag != tags[0] and (program, tags[0], bench, fig) in figures and fig in TIMES + ("faults/frame",):
            pairs.append((f"{tag} / {tags[0]}", (program, build, bench, fig), (program, tags[0], bench, fig)))

print()
print("Paired ratios, round by round, and their median:")
for label, num, den in sorted(pairs):
    per_round = []
    for r in range(1, rounds + 1):
        a, b = figures[num].get(r), figures[den].get(r)
        per_round.append(a / b if a is not None and b else None)
    known = [x for x in per_round if x is not None]
    if not known:
        continue
    rounds_text = " ".join("-" if x is None else f"{x:.3f}" for x in per_round)
    print(f"{label:28} {num[0]:9} {num[2]:46} {num[3]:10} median {statistics.median(known):7.3f}  rounds: {rounds_text}")
EOF
