#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts ZEF.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-packages.sh
./cmake/configure.sh
cmake --build build -j"$(nproc)" --target zef
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "Keine Anzeige gefunden: starten Sie das Programm unter Xvfb, z. B. mit  xvfb-run -s '-screen 0 1280x1024x24' ./run.sh"
  exit 0
fi
exec ./build/zef "$@"
