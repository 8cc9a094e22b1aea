#!/usr/bin/env bash
# Installs what is missing, builds Sheafwell and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DSHEAFWELL_TESTS=ON
export QT_QPA_PLATFORM=offscreen
# A build without tests is a failed run, not a passed one.
ctest --test-dir "${SHEAFWELL_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 600 \
  --no-tests=error
