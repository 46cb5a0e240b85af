#!/usr/bin/env bash
# Runs tests of a test program with two file systems of their own, as a user meets them: a small one that
# the tests fill to the last byte (ZEF_TEST_SMALL_DISK) and a read-only one (ZEF_TEST_READONLY_DISK). Both
# are tmpfs mounts in a mount namespace of this run alone, so they vanish with it; a read-only mount stops
# writing for root too, where permission bits do not. Skipped (exit 77) where no mount namespace can be
# made (no unshare, user namespaces forbidden); the tests then run in the ordinary run with their
# stand-ins (a file-size limit, a folder without write permission).
#
# The small one holds 64 KB unless SIZE says more (as tmpfs reads it: "8m"), for tests that put a database
# there before they fill it.
#
#   onSmallDisks.sh PROGRAM GTEST_FILTER [SIZE]
set -u
. "$(dirname "$0")/filteredRun.sh"
program=$1 filter=$2 size=${3:-64k}
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
mkdir "$base/klein" "$base/nurlesen"
inner='
set -e
mount -t tmpfs -o size="$4",mode=0777 zefklein "$1/klein"
mount -t tmpfs -o ro,size=64k zefnurlesen "$1/nurlesen"
ZEF_TEST_SMALL_DISK="$1/klein" ZEF_TEST_READONLY_DISK="$1/nurlesen" "$2" --gtest_filter="$3" --gtest_brief=1
'
if ! unshare --mount --map-root-user true 2>/dev/null; then
  echo "Skipped: no mount namespace can be made here (unshare --mount --map-root-user failed)."
  exit 77
fi
output=$(unshare --mount --map-root-user bash -c "$inner" bash "$base" "$program" "$filter" "$size" 2>&1)
endFilteredRun $? "$output" "$filter"
