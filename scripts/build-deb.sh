#!/usr/bin/env bash
# Installs what is missing, builds the program and its Debian package in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
cmake --preset default >/dev/null
cmake --build --preset default --target package
