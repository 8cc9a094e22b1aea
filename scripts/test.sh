#!/usr/bin/env bash
# Installs what is missing, builds Sheafwell and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${SHEAFWELL_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 600
