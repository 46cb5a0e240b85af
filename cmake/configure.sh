#!/usr/bin/env bash
# Configures the build folder as run.sh and test.sh both use it (Release, with tests). CMake's report
# goes to build/konfiguration.log; when configure fails, one German line says what is missing.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null 2>&1; then
  echo "Konfiguration nicht möglich: Es fehlt das Programm cmake (Paket cmake)." >&2
  exit 1
fi
mkdir -p build
log=build/konfiguration.log
rm -f build/fehlt.txt
if cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEF_BUILD_TESTS=ON "$@" >"$log" 2>&1; then
  exit 0
fi
missing=""
[ -f build/fehlt.txt ] && missing=$(head -n 1 build/fehlt.txt)
if [ -z "$missing" ] && grep -Eq 'No CMAKE_CXX_COMPILER could be found|working CXX compiler: .* - broken' "$log"; then
  missing="Es fehlt: ein funktionierender C++-Compiler (Paket build-essential)."
fi
if [ -n "$missing" ]; then
  echo "Konfiguration fehlgeschlagen. $missing Einzelheiten: $log" >&2
else
  echo "Konfiguration fehlgeschlagen; Einzelheiten: $log" >&2
fi
exit 1
