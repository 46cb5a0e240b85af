#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing (apt-get update once), and
# those named as arguments (the sanitizer build's compiler, for instance). dpkg-dev finds the package's
# dependencies (dpkg-shlibdeps, for CPack); lintian, desktop-file-utils and appstream check the package.
set -euo pipefail

packages=(build-essential cmake pkgconf libgtest-dev qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
          libgl1-mesa-dev libsqlite3-dev sqlite3 mdbtools-dev libfontconfig-dev xvfb qt6-translations-l10n locales
          dpkg-dev lintian desktop-file-utils appstream "$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Es fehlen Pakete (${missing[*]}), und weder root-Rechte noch sudo sind vorhanden." >&2
    exit 1
  fi
fi
echo "Installiere: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
