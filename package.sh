#!/usr/bin/env bash
# Builds the Debian package of ZEF (build/zef_<version>-1_<architecture>.deb): installs what is missing,
# builds the program (Release) and packs it with CPack.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-packages.sh
./cmake/configure.sh
cmake --build build -j"$(nproc)" --target zef
cd build
cpack -G DEB >cpack.log 2>&1 || { tail -20 cpack.log >&2; exit 1; }
for deb in zef_*.deb; do
  echo "Paket: build/$deb"
done
