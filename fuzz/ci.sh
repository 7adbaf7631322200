#!/bin/sh
# Builds every libFuzzer target with clang and fuzzes each for SECONDS (default 30), one after
# the other with a fixed seed (OV_FUZZ_SEED, default 1); any crash, hang, leak, sanitizer report
# or broken invariant fails the run.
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

failed=
for t in $targets; do
  echo "== fuzz_$t: $seconds s"
  # A fixed seed makes the gate repeatable: a red run is reproduced by running the same command,
  # and what passed here passes on the next machine. Long runs with fresh seeds are fuzz/run.sh's.
  if ! "$root/fuzz/run.sh" "$t" "$seconds" -seed="${OV_FUZZ_SEED:-1}" >"$build/fuzz-$t.log" 2>&1; then
    failed="$failed $t"
    tail -n 60 "$build/fuzz-$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$build/fuzz-$t.log" || true
done
if [ -n "$failed" ]; then
  echo "fuzz findings in:$failed (inputs in $build/findings/)" >&2
  exit 1
fi
