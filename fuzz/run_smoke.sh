#!/usr/bin/env bash
# Builds the validator's fuzz target with clang and runs it for QJ_FUZZ_SECONDS
# (default 30) from a small seed corpus. Usage: run_smoke.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=${QJ_FUZZ_SECONDS:-30}

cmake -S "$source_dir/fuzz" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" --target validator_fuzz -j 4

# Seeds: the first byte picks the reader's buffer size, the rest is the file.
corpus="$build_dir/corpus"
mkdir -p "$corpus"
seed() { printf "$2" > "$corpus/$1"; }
seed crlf       '\003a = 1 : b\r\n; c\r\nPrint "x:y"\r\n'
seed cr         '\001a\rb\r\rc'
seed strings    '\005c = '"'"'"'"'"' : d\nPrint "it'"'"'s" : x\nx ; c ; y : z\n'
seed utf8       '\002caf\303\251\n\357\273\277bom\ncaf\351\n\342\202\254\n'
seed blanks     '\004   a  \t  \n\t; x\n  ; y\n\n'
seed nul        '\007a\000:\000b\n'

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build_dir/validator_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build_dir/" "$corpus"
