#!/bin/sh
# Builds every libFuzzer target with clang and fuzzes each for a fixed number of inputs, about
# SECONDS (default 30) on a 2-core machine, one after the other with a fixed seed (OV_FUZZ_SEED,
# default 1) from the committed seeds and regressions only; any crash, hang, leak, sanitizer
# report or broken invariant fails the run.
#   ./fuzz/ci.sh [SECONDS]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OV_FUZZ_BUILD:-$root/build-fuzz}
"$root/scripts/install-fuzz-deps.sh"

# The target list is the one fuzz/CMakeLists.txt builds.
targets=$(sed -n 's/^set(OV_FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt")
[ -n "$targets" ] || { echo "no fuzz targets found in fuzz/CMakeLists.txt" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOV_FUZZ=ON -DOV_WERROR=OFF
fi
cmake --build "$build" -j "${OV_FUZZ_JOBS:-2}" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

# Inputs a target runs in 30 s on such a machine. A count, not a time, and a fresh corpus make
# the gate repeatable: the same seed walks (nearly) the same inputs on any machine, so a red run
# is reproduced by running the same command, and what passed here passes on the next machine.
# Long runs with fresh seeds, which find the new bugs, are fuzz/run.sh's.
inputs_in_30s() {
  case $1 in
    document) echo 12000 ;;
    xml_dom | streaming) echo 500000 ;;
    *) echo 300000 ;;
  esac
}

failed=
for t in $targets; do
  runs=$(( $(inputs_in_30s "$t") * seconds / 30 ))
  echo "== fuzz_$t: $runs inputs"
  work=$build/fuzz-ci/$t
  rm -rf "$work"
  # The time limit only guards against a much slower machine; it cuts the same walk short.
  if ! OV_FUZZ_WORK=$work "$root/fuzz/run.sh" "$t" "$(( seconds * 4 ))" -runs="$runs" \
      -seed="${OV_FUZZ_SEED:-1}" >"$build/fuzz-$t.log" 2>&1; then
    failed="$failed $t"
    tail -n 60 "$build/fuzz-$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$build/fuzz-$t.log" || true
done
if [ -n "$failed" ]; then
  echo "fuzz findings in:$failed (inputs in $build/findings/)" >&2
  exit 1
fi
