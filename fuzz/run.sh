#!/bin/sh
# Builds one libFuzzer target (clang, OV_FUZZ=ON) and runs it for SECONDS on a scratch copy of
# its seed corpus plus the saved reproducers; new findings land in build-fuzz/findings/TARGET/.
#   ./fuzz/run.sh TARGET [SECONDS] [extra libFuzzer flags...]
# OV_FUZZ_TIMEOUT (default 5 s) is the wall-clock time one input may take before it counts as a
# hang: raise it when the run is niced on a busy machine. OV_FUZZ_WORK replaces the corpus
# folder (default build-fuzz/fuzz-work/TARGET, which keeps growing from run to run).
set -eu
[ $# -ge 1 ] || { echo "usage: $0 TARGET [SECONDS] [libFuzzer flags...]" >&2; exit 2; }
target=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift 1
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OV_FUZZ_BUILD:-$root/build-fuzz}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_FUZZ=ON \
    -DOV_WERROR=OFF
fi
cmake --build "$build" --target "fuzz_$target" -j "${OV_FUZZ_JOBS:-2}"

work=${OV_FUZZ_WORK:-$build/fuzz-work/$target}
findings=$build/findings/$target
mkdir -p "$work" "$findings"
cp -n "$root/fuzz/corpus/$target/"* "$work/" 2>/dev/null || true
[ -d "$root/fuzz/regressions/$target" ] && cp -n "$root/fuzz/regressions/$target/"* "$work/" 2>/dev/null || true

export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep a few allocations until exit; they are not the engine's leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
exec "$build/fuzz/fuzz_$target" "$work" \
  -max_total_time="$seconds" -timeout="${OV_FUZZ_TIMEOUT:-5}" -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@"
