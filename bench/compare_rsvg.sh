#!/usr/bin/env bash
# Whole-process time of `ovsvg render` against `rsvg-convert`, file by file, start-up included.
#
#   bench/compare_rsvg.sh [--build DIR] [--corpus DIR] [--runs N] [--quick]
#
# Files: the conformance suite's shapes, structure, painting and paint-servers folders (--quick
# takes one file in ten), then the four generated documents of
# bench/common/GeneratedDocuments.h written by bench_generate. Both programs draw each file at
# its own size into a PNG. hyperfine times them; the script prints the mean of each and the
# ratio ovsvg / rsvg-convert per file, then the geometric mean of the ratios and the totals.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
corpus=$here/../shared/conformance/resvg/tests
runs=10
quick=0
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --corpus) corpus=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--corpus DIR] [--runs N] [--quick]" >&2; exit 2 ;;
  esac
done

ovsvg=$build/tools/ovsvg/ovsvg
generate=$build/bench/generate/bench_generate
missing=0
for tool in hyperfine rsvg-convert; do
  if ! command -v $tool > /dev/null; then
    echo "compare_rsvg: $tool is not installed (Debian: apt-get install $([[ $tool == hyperfine ]] && echo hyperfine || echo librsvg2-bin); scripts/install-deps.sh lists it)" >&2
    missing=1
  fi
done
for program in "$ovsvg" "$generate"; do
  if [[ ! -x $program ]]; then
    echo "compare_rsvg: $program not found; build first (cmake --build $build --target ovsvg bench_generate) or give --build DIR" >&2
    missing=1
  fi
done
((missing)) && exit 1

work=$(mktemp -d /tmp/compare_rsvg.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$generate" "$work/generated"

files=()
if [[ -d $corpus ]]; then
  n=0
  while IFS= read -r f; do
    ((quick && n++ % 10)) && continue
    files+=("$f")
  done < <(for d in shapes structure painting paint-servers; do
             [[ -d $corpus/$d ]] && find "$corpus/$d" -name '*.svg'
           done | sort)
else
  echo "compare_rsvg: corpus $corpus not found (give --corpus DIR); only the generated documents are timed" >&2
fi
files+=("$work"/generated/*.svg)

# QT_QPA_PLATFORM as a user without a display has it; ovsvg would choose it by itself.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
printf '%-60s %10s %10s %7s\n' file "ovsvg ms" "rsvg ms" ratio
sum_o=0 sum_r=0 log_sum=0 count=0 skipped=0
for f in "${files[@]}"; do
  name=${f#"$corpus"/}
  name=${name#"$work"/generated/}
  # Files that either program refuses are left out, as are their times.
  if ! "$ovsvg" render "$f" "$work/o.png" 2> /dev/null || ! rsvg-convert "$f" -o "$work/r.png" 2> /dev/null; then
    skipped=$((skipped + 1))
    continue
  fi
  r=$runs
  [[ $name != */* ]] && r=3  # the large generated documents
  hyperfine -N -w 1 -r "$r" --style none --export-json "$work/t.json" \
    "$ovsvg render '$f' '$work/o.png'" "rsvg-convert '$f' -o '$work/r.png'" > /dev/null 2>&1 || {
    skipped=$((skipped + 1))
    continue
  }
  read -r o rs < <(grep -o '"mean": *[0-9.eE+-]*' "$work/t.json" | awk -F: '{ printf "%s ", $2 * 1000 } END { print "" }')
  ratio=$(awk -v a="$o" -v b="$rs" 'BEGIN { printf "%.2f", a / b }')
  printf '%-60s %10.1f %10.1f %7s\n' "$name" "$o" "$rs" "$ratio"
  sum_o=$(awk -v s="$sum_o" -v a="$o" 'BEGIN { print s + a }')
  sum_r=$(awk -v s="$sum_r" -v a="$rs" 'BEGIN { print s + a }')
  log_sum=$(awk -v s="$log_sum" -v a="$o" -v b="$rs" 'BEGIN { print s + log(a / b) }')
  count=$((count + 1))
done
((count)) || { echo "compare_rsvg: nothing timed" >&2; exit 1; }
echo
printf 'files timed: %d (left out: %d, refused by one of the programs)\n' "$count" "$skipped"
awk -v o="$sum_o" -v r="$sum_r" -v l="$log_sum" -v n="$count" 'BEGIN {
  printf "total: ovsvg %.1f ms, rsvg-convert %.1f ms, ratio %.3f\n", o, r, o / r
  printf "geometric mean of the per-file ratios: %.3f (target: <= 1)\n", exp(l / n)
}'
