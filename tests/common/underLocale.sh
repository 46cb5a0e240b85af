#!/usr/bin/env bash
# Runs tests of a test program under a C-library locale that makeLocales.sh built, started as a desktop
# starts the program: LANG names the locale and no LC_* variable overrides it, so QApplication hands it to
# the C library. Skipped (exit 77) when the locale could not be built.
#
#   underLocale.sh LOCALE_FOLDER de_DE.UTF-8 PROGRAM GTEST_FILTER
set -u
. "$(dirname "$0")/filteredRun.sh"
folder=$1 locale=$2 program=$3 filter=$4
if [ ! -f "$folder/$locale/LC_NUMERIC" ]; then
  echo "Skipped: no C-library locale $locale to run under."
  cat "$folder/${locale%.UTF-8}.log" 2>/dev/null
  exit 77
fi
for variable in $(compgen -e | grep '^LC_'); do
  unset "$variable"
done
unset LANGUAGE
# ZEF_TEST_LC_NUMERIC: the test main checks that the C library took the locale up.
output=$(LANG=$locale LOCPATH=$folder ZEF_TEST_LC_NUMERIC=$locale "$program" --gtest_filter="$filter" \
         --gtest_brief=1 2>&1)
endFilteredRun $? "$output" "$filter"
