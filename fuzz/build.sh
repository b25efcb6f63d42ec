#!/usr/bin/env bash
# Builds the libFuzzer target for the trigger compiler with clang (not part of ./test.sh) and, given a
# number of seconds, runs it on the seed corpus: fuzz/build.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=${CXX:-clang++}
mkdir -p build-fuzz
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  fuzz/fuzz_compile_script.cpp script/*.cpp level/binfile.cpp level/level_model.cpp level/sector.cpp \
  -o build-fuzz/fuzz_compile_script
echo "built build-fuzz/fuzz_compile_script"
if [ $# -ge 1 ]; then
  mkdir -p build-fuzz/corpus
  FUZZ_TMP=${FUZZ_TMP:-/dev/shm} build-fuzz/fuzz_compile_script -max_total_time="$1" -max_len=4096 \
    -dict=fuzz/script.dict build-fuzz/corpus fuzz/corpus
fi
