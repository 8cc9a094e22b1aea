#!/usr/bin/env bash
# Installs what is missing, builds Sheafwell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
SHEAFWELL_TARGET=sheafwell bash scripts/build.sh
exec "${SHEAFWELL_BUILD_DIR:-build}/src/sheafwell" "$@"
