#!/usr/bin/env bash
# Builds the project and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
if [[ -x build/demos/tillerdeck/tillerdeck ]]; then
  exec build/demos/tillerdeck/tillerdeck "$@"
fi
exec build/tools/ovsvg/ovsvg --help
