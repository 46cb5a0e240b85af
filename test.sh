#!/usr/bin/env bash
# Installs what is missing, checks the layers of the source folders, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-packages.sh
./tools/check-layers.sh
./cmake/configure.sh
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
