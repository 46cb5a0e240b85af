# Sourced by the scripts that run some tests of a test program: shows the program's output and ends the
# script with its status, failing a run whose filter matched no test (a renamed test would pass unseen).
#
#   endFilteredRun STATUS OUTPUT GTEST_FILTER
endFilteredRun() {
  echo "$2"
  if [ "$1" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' <<<"$2"; then
    echo "No test matches $3."
    exit 1
  fi
  exit "$1"
}
