#!/usr/bin/env bash
# Builds the C-library locales that tests run under (a fresh Debian machine has only C.UTF-8) into a
# folder of the build, for LOCPATH:  makeLocales.sh FOLDER de_DE en_US ...
# A locale that cannot be built leaves the reason in FOLDER/NAME.log; underLocale.sh then skips its tests.
set -u
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
  (
    rm -rf "${folder:?}/$name.UTF-8"
    # localedef ends with 1 after mere warnings, so its output decides.
    localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8" >"$folder/$name.log" 2>&1
    if [ ! -f "$folder/$name.UTF-8/LC_NUMERIC" ]; then
      echo "localedef -i $name -f UTF-8 made no locale (is the package locales installed?)" >>"$folder/$name.log"
      rm -rf "${folder:?}/$name.UTF-8"
    fi
  ) &
done
wait
touch "$folder/stamp"
