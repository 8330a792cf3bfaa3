#!/usr/bin/env bash
# Configures and builds the project into build/ (executables in build/bin,
# libraries in build/lib).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
