#!/usr/bin/env bash
# Builds and runs every test twice: in the normal build and under AddressSanitizer with
# UndefinedBehaviorSanitizer; the threading tests once more under ThreadSanitizer; then each
# fuzzer for a short bounded time. Fails when any of it fails.
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages

FUZZ_SECONDS=${VANTREL_FUZZ_SECONDS:-20}
ctest_run() { ctest --test-dir "$1" --output-on-failure -j "$(vantrel_jobs)" --timeout 300 "${@:2}"; }

echo "== normal build"
vantrel_build build
ctest_run build

echo "== address and undefined-behaviour sanitizers"
vantrel_build build-asan -DVANTREL_SANITIZE="address;undefined" -DVANTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$VANTREL_ROOT/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest_run build-asan

echo "== thread sanitizer (threading tests)"
vantrel_build build-tsan -DVANTREL_SANITIZE=thread -DVANTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS="halt_on_error=1 suppressions=$VANTREL_ROOT/scripts/tsan.supp" ctest_run build-tsan -L threads

echo "== fuzzers (${FUZZ_SECONDS}s each)"
vantrel_build build-fuzz -DVANTREL_FUZZ=ON -DVANTREL_BENCH=OFF -DVANTREL_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_SANITIZE="address;undefined"
for fuzzer in build-fuzz/bin/fuzz-*; do
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds="fuzz/corpus/${name#fuzz-}"
  [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name"
  "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
echo "All test runs passed."
