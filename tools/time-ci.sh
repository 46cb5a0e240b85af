#!/usr/bin/env bash
# Times CI (.ci/run) part by part on a fresh clone, as CI runs it: no compiler cache, the Debian packages
# already installed (install them first, e.g. by one run of .ci/run). Not part of CI.
#
#   tools/time-ci.sh [-c CPUS] [-k] [REF]
#
# REF (default HEAD) is cloned from this repository into a new scratch folder under ${TMPDIR:-/tmp};
# -c CPUS runs the whole of .ci/run on those cores only (taskset -c CPUS, so that nproc says their number:
# -c 0,1 for a machine of two cores); -k keeps the clone. The parts are read off .ci/run's own trace (each
# command with the time it starts), so a version of .ci/run that arranges its parts otherwise is timed the
# same way: configure, build and suite of test.sh, then those of the sanitizer build, then configure, build
# and run of the fuzz targets. Prints one line per part, the slowest tests of each suite, the machine's load
# before and after, and where the log lies.
set -euo pipefail
cpus=''
keep=0
while getopts 'c:k' opt; do
  case $opt in
    c) cpus=$OPTARG ;;
    k) keep=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
ref=${1:-HEAD}
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "$ref^{commit}")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zef-ci.XXXXXX")
((keep)) || trap 'rm -rf "$scratch"' EXIT
git clone --quiet --no-checkout "$repo" "$scratch/zef"
git -C "$scratch/zef" checkout --quiet --detach "$commit"
# The log and the trace stay after the clone is gone.
log=$scratch.log
trace=$scratch.trace

# As CI starts it: no compiler cache (nor one that CMake would take from the environment).
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER CCACHE_DIR CCACHE_BASEDIR CCACHE_NOHASHDIR
export CI=true
run=(bash .ci/run)
[[ -n $cpus ]] && run=(taskset -c "$cpus" "${run[@]}")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$EPOCHREALTIME
status=0
# Every command of .ci/run and of test.sh, with the time it starts and the script it stands in, on
# descriptor 9. Each bash reads BASH_ENV as it starts, and only these two turn their trace on: a trace
# passed on to every bash below them (SHELLOPTS) would run in the tests' own scripts too, where its prompt
# meets their `set -u` and its lines their output, and fail them. (bash takes no PS4 from the environment
# when run as root, so the script sets it.)
cat >"$scratch/trace.env" <<'TRACE'
case ${0##*/} in
run | test.sh)
  PS4='+${EPOCHREALTIME} ${BASH_SOURCE##*/}: '
  BASH_XTRACEFD=9
  set -o xtrace
  ;;
esac
TRACE
(
  cd "$scratch/zef"
  exec 9>"$trace"
  export BASH_ENV=$scratch/trace.env
  "${run[@]}" </dev/null >"$log" 2>&1
) || status=$?
end=$EPOCHREALTIME
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# A part runs from the start of its command in .ci/run or test.sh to the start of the next command there
# (or the end of the run).
awk -v end="$end" -v start="$start" '
  function part(command) {
    if (command ~ /configure\.sh/) return "Konfiguration"
    if (command ~ /(^| )cmake --preset fuzz( |$)/) return "Fuzz: Konfiguration"
    if (command ~ /(^| )cmake --build --preset fuzz( |$)/) return "Fuzz: Bau"
    if (command ~ /runFuzzers\.sh/) return "Fuzz: Lauf"
    if (command ~ /(^| )cmake --build build( |$)/) return "Bau"
    if (command ~ /(^| )ctest( |$)/ && command !~ /--preset/) return "Tests"
    if (command ~ /(^| )cmake --preset/) return "Sanitizer: Konfiguration"
    if (command ~ /(^| )cmake --build --preset/) return "Sanitizer: Bau"
    if (command ~ /(^| )ctest .*--preset/) return "Sanitizer: Tests"
    if (command ~ /install-packages\.sh/) return "Pakete"
    if (command ~ /check-layers\.sh/) return "Schichten der Quellen"
    return ""
  }
  /^\+[0-9]/ {
    time = substr($1, 2)
    script = $2
    if (script != "run:" && script != "test.sh:") next
    command = substr($0, length($1) + length($2) + 3)
    if (current != "") spent[current] += time - since
    current = part(command)
    since = time
    if (current != "" && !(current in spent)) { order[++parts] = current; spent[current] = 0 }
  }
  END {
    if (current != "") spent[current] += end - since
    for (k = 1; k <= parts; k++) printf "%-26s %6.1f min %7.0f s\n", order[k], spent[order[k]] / 60, spent[order[k]]
    printf "%-26s %6.1f min %7.0f s\n", "Gesamt", (end - start) / 60, end - start
  }' "$trace"

# Each suite's summary and its three longest tests, from ctest's lines ("  3/345 Test   #3: name ...
# Passed   1.23 sec").
awk '
  / Test +#[0-9]+: / {
    for (k = 1; k <= NF; k++) {
      if ($k == "sec") seconds = $(k - 1) + 0
      if ($k ~ /^#[0-9]+:$/) name = $(k + 1)
    }
    # The three longest so far, longest first.
    for (k = 1; k <= 3; k++) {
      if (!(k in top) || seconds > took[k]) {
        for (m = 3; m > k; m--) if ((m - 1) in top) { top[m] = top[m - 1]; took[m] = took[m - 1] }
        top[k] = name
        took[k] = seconds
        break
      }
    }
  }
  /tests passed, [0-9]+ tests failed out of/ {
    print (++suite == 1 ? "Tests" : "Sanitizer-Tests") ": " $0
    for (k = 1; k <= 3 && k in top; k++) printf "  %7.1f s  %s\n", took[k], top[k]
    split("", top)
  }' "$log"
echo "Kerne: ${cpus:-alle} (nproc $(if [[ -n $cpus ]]; then taskset -c "$cpus" nproc; else nproc; fi)); Last vorher $load_before, nachher $load_after"
echo "Commit $commit; .ci/run endete mit $status; Protokoll: $log"
exit "$status"
