#!/usr/bin/env bash
# Builds everything and runs every test: once in a plain build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages

configure_and_build build -DVELMORAN_WERROR=ON -DVELMORAN_TESTS=ON -DVELMORAN_BENCH=ON
ctest --test-dir build --output-on-failure -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure_and_build build-asan -DVELMORAN_WERROR=ON -DVELMORAN_SANITIZE=ON -DVELMORAN_TESTS=ON -DVELMORAN_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$JOBS"
