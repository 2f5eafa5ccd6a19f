#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
# the whole suite, the platform suites again under AddressSanitizer, then each fuzzer for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${DRIFTGLOW_FUZZ_SECONDS:-60}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== platform tests under AddressSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRIFTGLOW_ASAN=ON -DDRIFTGLOW_BENCH=OFF
asan_suites=$(cmake --build build-asan --target help | sed -n 's/^\(platform_[a-z0-9_]*_tests\):.*/\1/p')
if [ -n "$asan_suites" ]; then
  # shellcheck disable=SC2086
  cmake --build build-asan -j"$jobs" --target $asan_suites
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs" -R '^platform_'
fi

echo "== fuzzers, ${fuzz_seconds}s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTGLOW_FUZZ=ON \
  -DDRIFTGLOW_TESTS=ON -DDRIFTGLOW_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzzers=$(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p')
for fuzzer in $fuzzers; do
  cmake --build build-fuzz -j"$jobs" --target "$fuzzer"
  corpus=$(mktemp -d)
  seeds=tests/fuzz/seeds/${fuzzer#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  build-fuzz/tests/fuzz/"$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
done
echo "all test stages passed"
