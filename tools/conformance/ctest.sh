#!/usr/bin/env bash
# The conformance check run by ctest: renders the suite with run.sh and fails when a file
# crashes the renderer or takes too long, or when the pass rate falls below the floor kept in
# floor.txt. Without the suite (a machine that lacks it) the check is skipped (exit 77).
#   ctest.sh OVSVG SUITE_DIR OUT_DIR [TIMEOUT_SECONDS [FILTER]]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
ovsvg=$1
suite=$2
out=$3
timeout_s=${4:-10}
filter=${5:-}

if [[ ! -d "$suite/tests" ]]; then
  echo "conformance: no suite at $suite; skipped"
  exit 77
fi

floor=$(grep -v '^[[:space:]]*#' "$here/floor.txt" | grep -m1 -E '^[[:space:]]*[0-9]+(\.[0-9]+)?[[:space:]]*$' | tr -d '[:space:]')
if [[ -z "$floor" ]]; then
  echo "conformance: $here/floor.txt holds no pass-rate floor"
  exit 1
fi

args=("$suite" --ovsvg "$ovsvg" --out "$out" --jobs 2 --timeout "$timeout_s")
[[ -n "$filter" ]] && args+=(--filter "$filter")
"$here/run.sh" "${args[@]}" | tee "$out.log" || { echo "conformance: run.sh failed"; exit 1; }

summary=$(grep '^summary:' "$out.log" | tail -1)
[[ -n "$summary" ]] || { echo "conformance: run.sh printed no summary"; exit 1; }
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$summary"; }
crashes=$(field crashes)
timeouts=$(field timeouts)
pass=$(field pass)

status=0
if ((crashes > 0 || timeouts > 0)); then
  echo "conformance: $crashes crashes, $timeouts time-outs (over $timeout_s s):"
  grep -E ',(crash|timeout),' "$out/results.csv" | cut -d, -f1,3
  status=1
fi
if [[ -n "$filter" ]]; then
  # The floor is the whole suite's pass rate; a part of it is not measured against it.
  echo "conformance: pass rate $pass % on the files matching $filter (no floor for a part)"
elif awk -v p="$pass" -v f="$floor" 'BEGIN { exit !(p < f) }'; then
  echo "conformance: pass rate $pass % is below the floor of $floor % (tools/conformance/floor.txt)"
  status=1
else
  echo "conformance: pass rate $pass % (floor $floor %)"
fi
exit $status
