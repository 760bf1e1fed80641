#!/usr/bin/env bash
# Builds and runs every test twice: in the normal build (g++), and in one clang tree with
# AddressSanitizer and UndefinedBehaviorSanitizer that also builds the fuzzers; the threading
# tests once more under ThreadSanitizer; then each fuzzer for a short bounded time, with a line
# of executions and coverage for each. Fails when any of it fails, or a fuzzer's coverage stays
# under its floor (a fuzzer that does not see its code).
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages
vantrel_install_locales

FUZZ_SECONDS=${VANTREL_FUZZ_SECONDS:-20}
ctest_run() { ctest --test-dir "$1" --output-on-failure -j "$(vantrel_jobs)" --timeout 300 "${@:2}"; }
section() { echo "== $1 ($(date +%T), ${SECONDS}s)"; }

section "normal build"
vantrel_build build
ctest_run build

section "the parser with its portable paths alone, as off x86"
vantrel_build build-portable -DVANTREL_X86_PATHS=OFF -DVANTREL_BENCH=OFF --target quotes_test
build-portable/bin/quotes_test --gtest_brief=1

section "address and undefined-behaviour sanitizers, with the fuzzers (clang)"
vantrel_build build-asan -DVANTREL_SANITIZE="address;undefined" -DVANTREL_FUZZ=ON -DVANTREL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$VANTREL_ROOT/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest_run build-asan

section "thread sanitizer (threading tests)"
vantrel_build build-tsan -DVANTREL_SANITIZE=thread -DVANTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  --target vantrel_threads_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$VANTREL_ROOT/scripts/tsan.supp" ctest_run build-tsan -L threads

section "fuzzers (${FUZZ_SECONDS}s each)"
# One line per fuzzer: executions and coverage (cov: edges, ft: features) against the floor
# fuzz/CMakeLists.txt gives it. New units go to a scratch corpus; the kept seeds and regression
# inputs only seed the run. A crash, leak, timeout or out-of-memory input is written under
# $artifacts/<fuzzer>/, named in the log, for fuzz/regressions/<fuzzer>/.
artifacts="$VANTREL_ROOT/build-asan/fuzz-artifacts"
rm -rf "$artifacts"
echo "New crash and slow inputs go to $artifacts/<fuzzer>/"
fuzz_failed=0
while IFS=$'\t' read -r name fuzzer floor seeds regressions; do
  corpus=$(mktemp -d)
  log="$artifacts/$name.log"
  mkdir -p "$artifacts/$name"
  status=0
  ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$name/" "$corpus" "$seeds" "$regressions" >"$log" 2>&1 ||
    status=$?
  rm -rf "$corpus"
  stats=$(grep -a -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$stats")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$stats")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  verdict=ok
  if [ "$status" -ne 0 ]; then
    verdict="FAILED (exit $status)"
  elif [ "${cov:-0}" -lt "$floor" ]; then
    verdict="BLIND (cov under its floor)"
  fi
  printf -- '-- fuzz-%s: %s executions, cov %s (floor %s), ft %s: %s\n' \
    "$name" "${runs:-?}" "${cov:-?}" "$floor" "${ft:-?}" "$verdict"
  if [ "$verdict" != ok ]; then
    fuzz_failed=1
    grep -a -v -E '^#|^INFO:|NEW_FUNC| # Uses: ' "$log" || true
    for found in "$artifacts/$name"/*; do
      if [ -f "$found" ]; then echo "   input kept at $found: give it a name in fuzz/regressions/$name/"; fi
    done
  fi
done <build-asan/fuzz/fuzzers.tsv
[ "$fuzz_failed" -eq 0 ] || { echo "A fuzzer failed or ran blind; logs and inputs in $artifacts" >&2; exit 1; }
section "done"
echo "All test runs passed."
