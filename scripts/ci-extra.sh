#!/usr/bin/env bash
# The CI steps after the sanitizer tests: the many-handles and host-array
# tests, the ordered pool that reads archives, and the fast inflater's
# threads under ThreadSanitizer, then short
# fuzz runs with a fixed seed over the committed seed corpora (the read
# path, over the samples and a file of every hostile input class, with
# resident memory and allocations held to the bound of a full read; then
# zlib's passes against the fast inflater). Each fails the build on any
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)

echo "== many handles, host arrays and the ordered pool under ThreadSanitizer"
cmake -S . -B build-tsan -DCORVALT_TSAN=ON -DCORVALT_BENCH=OFF \
  -DCORVALT_TOOL=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-tsan -j"$JOBS" --target corvalt_tests
# ThreadSanitizer cannot map its shadow memory under the address layout
# randomisation of newer kernels; without randomisation it always can.
run_without_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run_without_aslr=(setarch "$(uname -m)" -R)
fi
# The fast inflater's threads run alone, so that theirs is the first
# inflation of the process.
for tests in 'FastInflate.EightThreadsInflateAlike' \
  'ManyHandles.*:DoubleArray.*:OrderedPool.*:SharedValues.*'; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "${run_without_aslr[@]}" build-tsan/corvalt_tests \
    --gtest_filter="$tests" --gtest_brief=1
done

CC_FUZZ=${CC_FUZZ:-clang}
CXX_FUZZ=${CXX_FUZZ:-clang++}
if ! command -v "$CXX_FUZZ" >/dev/null; then
  echo "ci-extra: $CXX_FUZZ not found (scripts/setup-deps.sh installs clang)" >&2
  exit 1
fi
CC="$CC_FUZZ" CXX="$CXX_FUZZ" cmake -S . -B build-fuzz-smoke -DCORVALT_FUZZ=ON \
  -DCORVALT_SANITIZE=ON -DCORVALT_BENCH=OFF -DCORVALT_TOOL=OFF \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz-smoke -j"$JOBS" --target pqdif_fuzzer inflate_diff_fuzzer

# New inputs go to a scratch directory; the committed corpora are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# fuzz_smoke NAME SECONDS CORPUS [FUZZER OPTION...]: a run with seed 1 of
# build-fuzz-smoke/fuzz/NAME over the committed corpus; fails on any report.
fuzz_smoke() {
  local name=$1 seconds=$2 corpus=$3
  shift 3
  local fuzzer=build-fuzz-smoke/fuzz/$name
  local work=$scratch/$name
  echo "== fuzz smoke run of $name ($seconds s, seed 1)"
  mkdir -p "$work/new" "$work/artifacts"
  local status=0
  # A small quarantine keeps the sanitizer's hold on freed memory from
  # counting as the target's.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0:quarantine_size_mb=16 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" \
    "$work/new" "$corpus" >"$work/fuzz.log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$work/fuzz.log" || true
  local findings
  findings=$(find "$work/artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' \
      "$work/fuzz.log"; then
    echo "fuzz smoke run of $name failed (exit $status, $findings artifacts):" >&2
    tail -n 60 "$work/fuzz.log" >&2
    for f in "$work/artifacts"/*; do
      [ -f "$f" ] && echo "artifact $(basename "$f"): $(od -An -tx1 "$f" | head -n 8)" >&2
    done
    exit 1
  fi
  echo "fuzz smoke run of $name: no findings"
}

# Inputs up to 64 KiB, and the bound on a full host read of one: 256 MiB
# plus 64 times its size. Past it, resident memory or a single allocation
# is a finding.
max_len=65536
bound_mb=$((256 + 64 * max_len / 1048576))
fuzz_smoke pqdif_fuzzer 120 fuzz/corpus -dict=fuzz/pqdif.dict \
  -max_len="$max_len" -rss_limit_mb="$bound_mb" -malloc_limit_mb="$bound_mb"
# zlib's passes against the fast inflater, over crafted streams of every
# class that separates them.
fuzz_smoke inflate_diff_fuzzer 60 fuzz/inflate_corpus -rss_limit_mb=2048
