#!/usr/bin/env bash
# Builds and runs every test twice: in the normal build (g++), and in one clang tree with
# AddressSanitizer and UndefinedBehaviorSanitizer that also builds the fuzzers; the threading
# tests once more under ThreadSanitizer; then each fuzzer for a short bounded time. Fails when
# any of it fails.
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages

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
for fuzzer in build-asan/bin/fuzz-*; do
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds="fuzz/corpus/${name#fuzz-}"
  [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name"
  ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
section "done"
echo "All test runs passed."
