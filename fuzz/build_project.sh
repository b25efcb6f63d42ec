#!/usr/bin/env bash
# Builds the libFuzzer target for the project-file reader with clang (not part of ./test.sh) and, given a
# number of seconds, runs it on the seed corpus: fuzz/build_project.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=${CXX:-clang++}
mkdir -p build-fuzz
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  fuzz/fuzz_read_project.cpp project/project_file.cpp project/project_model.cpp level/binfile.cpp \
  -o build-fuzz/fuzz_read_project
echo "built build-fuzz/fuzz_read_project"
if [ $# -ge 1 ]; then
  mkdir -p build-fuzz/project_corpus
  build-fuzz/fuzz_read_project -max_total_time="$1" -max_len=8192 -rss_limit_mb=4096 \
    build-fuzz/project_corpus fuzz/project_corpus
fi
