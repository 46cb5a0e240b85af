#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build (preset "fuzz") for SECONDS seconds, all at once, each starting
# from its stored inputs in tests/fuzz/corpus/<name>/ (copied: what the fuzzer adds stays in the build
# folder). A finding (a crash, a sanitizer's report, a leak, a wrong result the target names, an input that
# runs longer than 30 s) fails the run: the script prints the end of the fuzzer's log and each input it kept,
# in Base64 (decode it into a file and replay it with `fuzz_<name> FILE`), and keeps them in
# BUILD/fuzzing/<name>/findings/.
#
#   tests/fuzz/runFuzzers.sh SECONDS BUILD
set -uo pipefail
seconds=${1:?Aufruf: runFuzzers.sh SECONDS BUILD}
build=${2:?Aufruf: runFuzzers.sh SECONDS BUILD}
corpora="$(cd "$(dirname "$0")" && pwd)/corpus"
work="$build/fuzzing"
rm -rf "$work"
shopt -s nullglob
targets=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [[ -f $target && -x $target ]] || continue
  targets+=("$target")
  if [[ ! -d $corpora/${target##*/fuzz_} ]]; then
    echo "${target##*/}: kein Korpus in $corpora/${target##*/fuzz_}"
    exit 1
  fi
done
if ((${#targets[@]} == 0)); then
  echo "$build: keine Fuzz-Ziele gebaut (cmake --build --preset fuzz)"
  exit 1
fi

declare -A pids
for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  cp "$corpora/$name"/* "$work/$name/corpus/"
  QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" >"$work/$name/log" 2>&1 &
  pids[$name]=$!
done

failed=0
for name in $(printf '%s\n' "${!pids[@]}" | sort); do
  wait "${pids[$name]}"
  status=$?
  findings=("$work/$name/findings"/*)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$')
  if ((status == 0)) && ((${#findings[@]} == 0)); then
    echo "fuzz_$name: ${runs:-?} Eingaben in $seconds s, kein Befund"
    continue
  fi
  failed=1
  echo "fuzz_$name: BEFUND (Status $status); das Ende seines Protokolls ($work/$name/log):"
  tail -n 60 "$work/$name/log"
  for finding in "${findings[@]}"; do
    echo "Eingabe ${finding##*/} ($(stat -c %s "$finding") Byte), Base64:"
    base64 -w 100 "$finding"
  done
done
exit $failed
