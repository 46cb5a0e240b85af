# Sourced by the tests of the checks in tools/: a check's report against the one expected.
#
# expect_report WHAT EXPECTED OUT STATUS: the check reported OUT and ended with STATUS; it must report
# EXPECTED, and fail exactly when it reports anything. A mismatch is printed and sets failures=1.
expect_report() {
  local what=$1 expected=$2 out=$3 status=$4
  if [[ $out != "$expected" ]] || ((status != (${#expected} > 0))); then
    echo "FAILED: $what
reported (exit $status):
$out
expected:
$expected"
    failures=1
  fi
}
