#!/usr/bin/env bash
# The Debian package as a user gets it. Three ctest tests share the folder WORK, in this order:
#
#   packageTest.sh build BUILD WORK
#       makes the package of the build folder BUILD with CPack, checks it with lintian (no error and no
#       hardening tag), the program's hardening with readelf, the desktop entry with desktop-file-validate, the
#       AppStream data with appstreamcli and the manual pages with man (English and German, each naming the
#       version, the German one shown under a German locale), and unpacks it under WORK/root;
#   packageTest.sh start BUILD WORK SCENARIOS ZEFSQL
#       starts the unpacked program offscreen without ZEF_HOME and with a HOME of its own: the first start
#       makes the data folder with the three databases and the demo fields and says so; the scenario program
#       SCENARIOS then opens Demo_Plenterwald from that folder; a second start finds the folder and the field
#       and says nothing; a new, empty folder named by ZEF_HOME is set up alike and the start says so; an
#       installation without its prepared project database says so and makes no data folder; the program
#       copied into a build folder (CMakeCache.txt beside it) works there and makes no data folder; without a
#       display the program answers --version with the package's version and a start says that it has none and
#       makes nothing. ZEFSQL is the databases' extension for the sqlite3 program;
#   packageTest.sh account BUILD WORK
#       another account (nobody) starts it while the first account's program runs: it makes a folder of its
#       own. Needs root to become that account; skipped (exit 77) otherwise.
#
# And on its own: packageTest.sh script BUILD WORK runs ./package.sh in a copy under WORK with stand-ins for
# the installation of packages, the build and CPack: it names the package its run made, not an older one
# that lies in build/.
#
# A start is watched through Qt's log of the widgets' painting: a frame of the message box, or of the main
# window, shows that the program got there. Every wait is for a condition, up to a deadline long enough for a
# busy machine.
set -euo pipefail
mode=$1 build=$2 work=$3
root=$work/root
program=$root/usr/bin/zef
deadline=${ZEF_PACKAGE_TEST_DEADLINE:-300}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The fields of a database, one line each.
fields() {
  sqlite3 -batch -noheader -cmd ".load $zefsql" "$1" 'SELECT KeyFeld FROM Feld ORDER BY KeyFeld'
}

started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
}
trap stop_started EXIT

# start LOG HOME [ACCOUNT]: starts the unpacked program as a desktop would, without ZEF_HOME and
# XDG_DATA_HOME (ZEF_HOME when `named` is set), with HOME, offscreen; as the account ACCOUNT when given.
# Sets `pid`.
named=
start() {
  local log=$1 home=$2 account=${3:-}
  local -a as=() folder=()
  [ -n "$account" ] && as=(setpriv --reuid="$(id -u "$account")" --regid="$(id -g "$account")" --clear-groups)
  [ -n "$named" ] && folder=(ZEF_HOME="$named")
  "${as[@]}" env -u ZEF_HOME -u XDG_DATA_HOME "${folder[@]}" HOME="$home" QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES=qt.widgets.painting.info=true QT_MESSAGE_PATTERN='%{message}' "$program" >"$log" 2>&1 &
  pid=$!
  started+=("$pid")
}

# shown LOG PID WIDGET: waits until the program has shown a frame of WIDGET (its class), or fails. The main
# window comes without a message before it.
shown() {
  local log=$1 pid=$2 widget=$3 end=$((SECONDS + deadline))
  until grep -q "^Flushing .* of $widget(" "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it showed $widget: $(grep -v '^[A-Z][a-z]*ing ' "$log" | head -5)"
    if [ "$widget" = MDIFormZEF ] && grep -q '^Flushing .* of QMessageBox(' "$log"; then
      fail "the program showed a message instead of its window"
    fi
    [ "$SECONDS" -lt "$end" ] || fail "the program showed no $widget within $deadline s"
    sleep 0.1
  done
}

# check_whole FOLDER [MODE]: the folder holds the three databases and the demo fields, and has the mode MODE
# (700, the user's alone, unless given).
check_whole() {
  local folder=$1 mode=${2:-700} database
  for database in dbZEF.sqlite dbtZEF.sqlite dbBI.sqlite; do
    [ -f "$folder/$database" ] || fail "$folder/$database is missing"
  done
  [ "$(fields "$folder/dbZEF.sqlite" | tr '\n' ' ')" = "Demo_Bergmischwald Demo_Plenterwald " ] ||
    fail "the project database in $folder does not hold the two demo fields: $(fields "$folder/dbZEF.sqlite" | tr '\n' ' ')"
  [ "$(stat -c %a "$folder")" = "$mode" ] || fail "$folder has the mode $(stat -c %a "$folder"), not $mode"
}

case $mode in
build)
  rm -rf "$work"
  mkdir -p "$work"
  # Another account starts the unpacked program too.
  chmod 755 "$work"
  cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -20 "$work/cpack.log")"
  debs=("$work"/out/zef_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
  deb=${debs[0]}
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
  # Errors fail; warnings and notes are shown. The program is built with Debian's hardening: lintian, which
  # gives some of its tags only as notes, names none of them.
  lintian --display-info --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports errors on $(basename "$deb")"; }
  cat "$work/lintian.log"
  ! grep -E ': hardening-' "$work/lintian.log" || fail "lintian names the hardening above"
  # The libraries' packages are found from the program, Qt's translations named beside them.
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for needed in libc6 libqt6widgets6 libqt6charts6 libfontconfig1 libsqlite3-0 libmdb3 qt6-translations-l10n; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed"
  done
  dpkg-deb -x "$deb" "$root"
  # What lintian does not read: the stack protector. And what it reads, once more from the program itself:
  # position independent, read-only after relocation with every symbol bound at the start, checked calls.
  [ "$(readelf -h "$program" | awk '$1 == "Type:" { print $2 }')" = DYN ] || fail "the program is no PIE"
  readelf -lW "$program" | grep -q ' GNU_RELRO ' || fail "the program has no read-only relocations"
  readelf -dW "$program" | grep -Eq '\(BIND_NOW\)|\(FLAGS(_1)?\) .*\<NOW\>' || fail "the program binds lazily"
  symbols=$(readelf --dyn-syms -W "$program" | awk '{ print $8 }' | sed 's/@.*//')
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
  grep -Ex '__[a-z0-9_]+_chk' <<<"$symbols" | grep -qvx '__stack_chk_fail' ||
    fail "the program calls no checked function of the C library"

  # The manual pages, English and German, each name the version.
  version=$(dpkg-deb -f "$deb" Version)
  version=${version%-*}
  for page in man1/zef.1.gz de/man1/zef.1.gz; do
    [ -f "$root/usr/share/man/$page" ] || fail "the manual page $page is missing"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page" >"$work/page.txt" \
      2>"$work/page.err" || fail "man cannot show $page: $(cat "$work/page.err")"
    [ ! -s "$work/page.err" ] || fail "man warns on $page: $(cat "$work/page.err")"
    grep -q "ZEF $version" "$work/page.txt" || fail "the manual page $page does not name the version $version"
  done
  grep -q '^BESCHREIBUNG' "$work/page.txt" || fail "the manual page in de/ is not German"
  # man zef under a German locale finds the German page (the C-library locale the tests build).
  locales=$build/tests/locales
  if [ -f "$locales/de_DE.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" ]; then
    shown=$(env -u LANGUAGE $(compgen -e | grep '^LC_' | sed 's/^/-u /') LOCPATH="$locales" LANG=de_DE.UTF-8 \
      MANPATH="$root/usr/share/man" man -w zef)
    [ "$shown" = "$root/usr/share/man/de/man1/zef.1.gz" ] ||
      fail "man zef under a German locale shows $shown, not the German page"
  else
    echo "No German C-library locale in $locales: the choice of the German page under it is not checked."
  fi
  desktop-file-validate "$root"/usr/share/applications/*.desktop
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  # The entry starts the program by its name with the icon installed under that name.
  entry=$(echo "$root"/usr/share/applications/*.desktop)
  grep -qx 'Exec=zef' "$entry" || fail "the desktop entry does not start zef"
  grep -qx 'Icon=zef' "$entry" || fail "the desktop entry does not name the icon zef"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/zef.svg" ] || fail "the icon is not installed"
  [ -f "$root/usr/share/doc/zef/copyright" ] || fail "the copyright file is not installed"
  for database in dbZEF.sqlite dbtZEF.sqlite dbBI.sqlite; do
    [ -f "$root/usr/share/zef/databases/$database" ] || fail "the prepared $database is not installed"
  done
  ;;
start)
  scenarios=$4 zefsql=$5

  # In a terminal without a display: --version answers with the package's version; a start says in one line
  # that there is none, ends with status 1 and makes nothing.
  home=$work/home-terminal
  rm -rf "$home" && mkdir -p "$home"
  terminal=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM -u ZEF_HOME -u XDG_DATA_HOME
            HOME="$home")
  debs=("$work"/out/zef_*.deb)
  version=$(dpkg-deb -f "${debs[0]}" Version)
  said=$("${terminal[@]}" "$program" --version) || fail "zef --version ended with status $?"
  [ "$said" = "ZEF – Planung im Plenterwald, Version ${version%-*}" ] || fail "zef --version said: $said"
  status=0
  "${terminal[@]}" "$program" >"$work/terminal.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "a start without a display ended with status $status: $(head -3 "$work/terminal.log")"
  [ "$(wc -l <"$work/terminal.log")" = 1 ] && grep -q '^zef: Keine Anzeige: ' "$work/terminal.log" ||
    fail "a start without a display said: $(head -3 "$work/terminal.log")"
  [ -z "$(ls -A "$home")" ] || fail "a start without a display made $(ls -A "$home")"
  echo "--version and a start without a display: passed"
  home=$work/home-first
  folder=$home/.local/share/zef
  rm -rf "$home" && mkdir -p "$home"

  # The first start makes the data folder and says where it lies.
  start "$work/first.log" "$home"
  shown "$work/first.log" "$pid" QMessageBox
  check_whole "$folder"
  stop_started
  [ -z "$(find "$home/.local/share" -mindepth 1 -maxdepth 1 ! -name zef)" ] ||
    fail "the first start left something beside the data folder: $(ls -A "$home/.local/share")"

  # The folder serves the program: Demo_Plenterwald opens from it.
  ZEF_MADE_DATA_FOLDER=$folder "$scenarios" --gtest_filter='InstalledProgramScenario.*' --gtest_brief=1 \
    >"$work/scenario.log" 2>&1 || fail "opening Demo_Plenterwald: $(tail -30 "$work/scenario.log")"
  grep -q 'PASSED.* 1 test' "$work/scenario.log" && ! grep -q SKIPPED "$work/scenario.log" ||
    fail "the opening did not run: $(tail -10 "$work/scenario.log")"

  # A second start finds the folder and the field, makes nothing and says nothing.
  made=$(stat -c %i "$folder")
  start "$work/second.log" "$home"
  shown "$work/second.log" "$pid" MDIFormZEF
  stop_started
  ! grep -q 'QMessageBox(' "$work/second.log" || fail "the second start showed a message"
  [ "$(stat -c %i "$folder")" = "$made" ] || fail "the second start made the data folder again"
  check_whole "$folder"
  [ "$(fields "$folder/dbtZEF.sqlite")" = Demo_Plenterwald ] || fail "the field opened is gone from $folder"
  echo "first start, opening and second start: passed"

  # A new, empty folder named by ZEF_HOME is set up as the data folder is, keeping its rights, and the start
  # says so.
  named=$work/named
  home=$work/home-named
  rm -rf "$named" "$home" && mkdir -p "$home" && mkdir -m 755 "$named"
  start "$work/named.log" "$home"
  shown "$work/named.log" "$pid" QMessageBox
  stop_started
  check_whole "$named" 755
  [ ! -e "$home/.local" ] || fail "the start on a named folder made a data folder"
  named=
  echo "named folder without databases: passed"

  # Without its prepared project database the installation is damaged: the start says so, ends, and makes no
  # data folder.
  broken=$work/root-broken
  home=$work/home-broken
  rm -rf "$broken" "$home" && mkdir -p "$home"
  cp -a "$root" "$broken"
  rm "$broken/usr/share/zef/databases/dbZEF.sqlite"
  program=$broken/usr/bin/zef
  start "$work/broken.log" "$home"
  shown "$work/broken.log" "$pid" QMessageBox
  stop_started
  [ ! -e "$home/.local/share/zef" ] || fail "the damaged installation left a data folder: $(ls -A "$home/.local/share/zef")"
  program=$root/usr/bin/zef
  echo "damaged installation: passed"

  # The program in a build folder (CMake's cache beside it, as build/zef after ./run.sh) keeps working there
  # and makes no data folder: a copy of this build's program and databases in a folder of its own, so that
  # a program running on build/ meanwhile is not in the way.
  built=$work/build-folder
  home=$work/home-build
  rm -rf "$built" "$home" && mkdir -p "$built" "$home"
  cp "$build/zef" "$build/dbZEF.sqlite" "$build/dbtZEF.sqlite" "$build/dbBI.sqlite" "$built/"
  : >"$built/CMakeCache.txt"
  program=$built/zef
  start "$work/build-folder.log" "$home"
  shown "$work/build-folder.log" "$pid" MDIFormZEF
  stop_started
  [ -f "$built/zef.lock" ] || fail "the program in a build folder did not work there"
  [ ! -e "$home/.local" ] || fail "the program in a build folder made a data folder"
  echo "program in a build folder: passed"
  ;;
account)
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "Skipped: becoming another account (nobody) needs root and setpriv."
    exit 77
  fi
  zefsql=$4
  # The other account must reach the program and its home: the build folder may lie in one that only its
  # owner may enter (a clone in a folder of mode 700), so both lie in a scratch folder every account enters.
  shared=$(mktemp -d "${TMPDIR:-/tmp}/zef-package.XXXXXX")
  trap 'stop_started; rm -rf "$shared"' EXIT
  chmod 755 "$shared"
  cp -a "$root" "$shared/root"
  program=$shared/root/usr/bin/zef
  first=$work/home-anna
  second=$shared/home-nobody
  rm -rf "$first" && mkdir -p "$first" "$second"
  chown nobody:nogroup "$second"
  start "$work/anna.log" "$first"
  shown "$work/anna.log" "$pid" QMessageBox
  # While the first account's program runs, the second account's starts on a folder of its own.
  start "$work/nobody.log" "$second" nobody
  shown "$work/nobody.log" "$pid" QMessageBox
  stop_started
  check_whole "$first/.local/share/zef"
  check_whole "$second/.local/share/zef"
  owners=$(find "$second/.local" -printf '%u\n' | sort -u)
  [ "$owners" = nobody ] || fail "the second account's folder holds files of others: $owners"
  echo "second account: passed"
  ;;
script)
  # A copy of package.sh in a tree of stand-ins: the installation of packages and configure do nothing, the
  # build does nothing, and CPack makes an empty package of a newer version where it is told to, as CPack
  # does (-B, else the current folder). An older package lies in build/ already.
  tree=$work
  source=$(cd "$(dirname "$0")/../.." && pwd)
  rm -rf "$tree"
  mkdir -p "$tree/cmake" "$tree/build" "$tree/bin"
  cp "$source/package.sh" "$tree/"
  printf '#!/bin/sh\nexit 0\n' >"$tree/cmake/install-packages.sh"
  cp "$tree/cmake/install-packages.sh" "$tree/cmake/configure.sh"
  cp "$tree/cmake/install-packages.sh" "$tree/bin/cmake"
  cat >"$tree/bin/cpack" <<'STANDIN'
#!/bin/sh
out=.
while [ $# -gt 0 ]; do
  [ "$1" = -B ] && out=$2
  shift
done
echo "CPack: - package: $out/zef_9.9.9-1_amd64.deb generated."
: >"$out/zef_9.9.9-1_amd64.deb"
STANDIN
  chmod +x "$tree"/cmake/*.sh "$tree"/bin/*
  echo older >"$tree/build/zef_9.9.8-1_amd64.deb"
  said=$(PATH="$tree/bin:$PATH" "$tree/package.sh") || fail "package.sh ended with status $?"
  [ "$said" = "Paket: build/zef_9.9.9-1_amd64.deb" ] || fail "package.sh named: $said"
  [ -f "$tree/build/zef_9.9.9-1_amd64.deb" ] || fail "the package named is not in build/"
  [ "$(cat "$tree/build/zef_9.9.8-1_amd64.deb")" = older ] || fail "package.sh changed the older package"
  [ "$(ls -A "$tree/build" | grep -cv '^cpack.log$')" = 2 ] || fail "package.sh left: $(ls -A "$tree/build")"
  echo "package.sh names the package it made: passed"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
