#!/usr/bin/env bash
# Renders every SVG of a conformance suite that has a reference PNG beside it, at the PNG's
# size, scores it against the reference with `ovsvg compare`, and prints a table per category
# (the first two folder levels below the suite) and in total.
#
#   tools/conformance/run.sh SUITE_DIR [--jobs N] [--out DIR] [--filter REGEX]
#                            [--cmd 'TEMPLATE'] [--ovsvg PATH] [--timeout SECONDS]
#
# TEMPLATE fields: {svg} {out} {ref} {width} {height}. The default renders with ovsvg (linked
# local files allowed); the template 'cp {ref} {out}' checks the harness itself and passes
# everything.
# Results: DIR/results.csv (one line per test; status passed, failed, error, crash or timeout)
# and, for each failure, DIR/strips/<test>.png (reference | ours | difference). The table counts
# crashes among the errors; the closing "summary:" line counts them apart.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

suite=""
jobs=$(nproc 2>/dev/null || echo 2)
out=""
filter=""
cmd=""
ovsvg="${OVSVG:-$root/build/tools/ovsvg/ovsvg}"
timeout_s=10
tolerance=32

usage() { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

while (($#)); do
  case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --cmd) cmd=$2; shift 2 ;;
    --ovsvg) ovsvg=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "run.sh: unknown option $1" >&2; usage ;;
    *) [[ -z "$suite" ]] || usage; suite=$1; shift ;;
  esac
done
[[ -n "$suite" && -d "$suite" ]] || { echo "run.sh: no suite folder given (or not found)" >&2; usage; }
suite=$(cd "$suite" && pwd)
[[ -x "$ovsvg" ]] || { echo "run.sh: $ovsvg not found; build first (./test.sh) or pass --ovsvg" >&2; exit 1; }
# The suite is our own trusted data, and its image tests link pictures kept in the suite's
# resources folder, outside each test's folder: the safe default would leave them blank.
[[ -n "$cmd" ]] || cmd="\"$ovsvg\" render {svg} {out} --width {width} --height {height} --allow-local-files"
[[ -n "$out" ]] || out="${TMPDIR:-/tmp}/ovsvg-conformance/$(basename "$suite")"
mkdir -p "$out/render" "$out/strips"
rm -f "$out/strips/"*.png

# The suite's own fonts, so that text is drawn with the faces the references were made with.
if [[ -d "$suite/fonts" ]]; then
  fc="$out/fonts.conf"
  cat > "$fc" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$suite/fonts</dir>
  <cachedir>$out/fontcache</cachedir>
  <alias binding="strong"><family>sans-serif</family><prefer><family>Noto Sans</family></prefer></alias>
  <alias binding="strong"><family>serif</family><prefer><family>Noto Serif</family></prefer></alias>
  <alias binding="strong"><family>monospace</family><prefer><family>Noto Mono</family></prefer></alias>
  <alias binding="strong"><family>cursive</family><prefer><family>Yellowtail</family></prefer></alias>
  <alias binding="strong"><family>fantasy</family><prefer><family>Sedgwick Ave Display</family></prefer></alias>
</fontconfig>
CONF
  export FONTCONFIG_FILE="$fc"
fi
export QT_QPA_PLATFORM=offscreen

# One test: prints a CSV line "test,category,status,bad_percent,seconds".
run_one() {
  local svg=$1
  local rel=${svg#"$suite"/}
  local ref=${svg%.svg}.png
  local name=${rel%.svg}
  local flat=${name//\//__}
  local png="$out/render/$flat.png"
  local category
  # resvg keeps its tests under tests/<category>/<feature>/: the leading "tests" says nothing.
  category=$(awk -F/ '{ i = ($1 == "tests" && NF > 2) ? 2 : 1; if (NF - i > 1) print $i "/" $(i+1); else if (NF - i > 0) print $i; else print "." }' <<<"$rel")
  # PNG width and height: big-endian words at bytes 16..23 of the IHDR chunk.
  local w h
  read -r w h < <(od -An -tu1 -j16 -N8 "$ref" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  local c=${cmd//\{svg\}/\"$svg\"}
  c=${c//\{out\}/\"$png\"}
  c=${c//\{ref\}/\"$ref\"}
  c=${c//\{width\}/$w}
  c=${c//\{height\}/$h}
  rm -f "$png"
  local start end status rc=0 bad=""
  start=$(date +%s.%N)
  timeout -k 2 "$timeout_s" bash -c "$c" >/dev/null 2>"$out/render/$flat.err" || rc=$?
  end=$(date +%s.%N)
  if ((rc == 124 || rc == 137)); then
    status=timeout
  elif ((rc > 128)); then
    # Killed by a signal of its own (segmentation fault, abort): worse than an error.
    status=crash
  elif ((rc != 0)) || [[ ! -s "$png" ]]; then
    status=error
  else
    local crc=0
    bad=$("$ovsvg" compare "$ref" "$png" --tolerance "$tolerance" --strip "$out/strips/$flat.png" 2>>"$out/render/$flat.err") || crc=$?
    if ((crc == 0)); then
      status=passed
      rm -f "$out/strips/$flat.png"
    elif ((crc == 1)) && [[ -n "$bad" ]]; then
      status=failed
    else
      status=error
    fi
  fi
  [[ -s "$out/render/$flat.err" ]] || rm -f "$out/render/$flat.err"
  printf '%s,%s,%s,%s,%s\n' "$name" "$category" "$status" "$bad" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}
export -f run_one
export suite out cmd ovsvg timeout_s tolerance

list="$out/tests.txt"
find "$suite" -name '*.svg' -type f | sort | while read -r f; do
  [[ -f "${f%.svg}.png" ]] || continue
  if [[ -n "$filter" ]]; then
    [[ "${f#"$suite"/}" =~ $filter ]] || continue
  fi
  printf '%s\n' "$f"
done > "$list"

started=$(date +%s)
echo "test,category,status,bad_percent,seconds" > "$out/results.csv"
tr '\n' '\0' < "$list" | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} | sort >> "$out/results.csv"
elapsed=$(( $(date +%s) - started ))

awk -F, -v elapsed="$elapsed" -v out="$out" '
  NR == 1 { next }
  {
    n[$2]++; total++
    s[$2, $3]++; t[$3]++
    cats[$2] = 1
    split($2, parts, "/"); top = parts[1]
    if (top != $2) { n[top]++; s[top, $3]++; tops[top] = 1 }
  }
  END {
    printf "%-36s %6s %7s %7s %7s %9s %7s\n", "category", "files", "passed", "failed", "errors", "timeouts", "pass %"
    m = 0
    for (c in cats) keys[++m] = c
    # insertion sort keeps awk portable
    for (i = 2; i <= m; i++) { v = keys[i]; j = i - 1; while (j > 0 && keys[j] > v) { keys[j+1] = keys[j]; j-- } keys[j+1] = v }
    for (i = 1; i <= m; i++) {
      c = keys[i]
      printf "%-36s %6d %7d %7d %7d %9d %6.1f%%\n", c, n[c], s[c,"passed"], s[c,"failed"], s[c,"error"] + s[c,"crash"], s[c,"timeout"], 100 * s[c,"passed"] / n[c]
    }
    m = 0
    for (c in tops) keys[++m] = c
    for (i = 2; i <= m; i++) { v = keys[i]; j = i - 1; while (j > 0 && keys[j] > v) { keys[j+1] = keys[j]; j-- } keys[j+1] = v }
    if (m > 0) printf "\n"
    for (i = 1; i <= m; i++) {
      c = keys[i]
      printf "%-36s %6d %7d %7d %7d %9d %6.1f%%\n", c, n[c], s[c,"passed"], s[c,"failed"], s[c,"error"] + s[c,"crash"], s[c,"timeout"], 100 * s[c,"passed"] / n[c]
    }
    if (total > 0)
      printf "%-36s %6d %7d %7d %7d %9d %6.1f%%\n", "total", total, t["passed"], t["failed"], t["error"] + t["crash"], t["timeout"], 100 * t["passed"] / total
    # One line for scripts; crashes (killed by a signal) are counted apart from other errors.
    printf "\nsummary: files=%d passed=%d failed=%d errors=%d crashes=%d timeouts=%d pass=%.2f\n", total, t["passed"], t["failed"], t["error"], t["crash"], t["timeout"], (total > 0 ? 100 * t["passed"] / total : 0)
    printf "\n%d s; results in %s/results.csv, failure strips in %s/strips\n", elapsed, out, out
  }' "$out/results.csv"
