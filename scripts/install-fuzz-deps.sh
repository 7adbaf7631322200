#!/usr/bin/env bash
# Installs what the libFuzzer build needs on top of install-deps.sh: clang and its runtime
# libraries (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer), when missing.
set -euo pipefail
exec "$(dirname "$0")/apt-install.sh" clang libclang-rt-dev
