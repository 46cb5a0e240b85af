#!/usr/bin/env bash
# Builds the Debian package of ZEF (build/zef_<version>-1_<architecture>.deb): installs what is missing,
# builds the program (Release) and packs it with CPack. Names the package this run made, not those of
# earlier runs beside it.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-packages.sh
./cmake/configure.sh
cmake --build build -j"$(nproc)" --target zef
cd build
# CPack packs into a folder of its own, so that what lies in it afterwards is what this run made.
out=$(mktemp -d .paket.XXXXXX)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" >cpack.log 2>&1 || { tail -20 cpack.log >&2; exit 1; }
made=("$out"/*.deb)
[ -f "${made[0]}" ] || { echo "CPack hat kein Paket gemacht; Einzelheiten: build/cpack.log" >&2; exit 1; }
for deb in "${made[@]}"; do
  mv -f "$deb" .
  echo "Paket: build/$(basename "$deb")"
done
