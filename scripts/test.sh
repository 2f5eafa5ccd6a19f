#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
# the whole suite and the naming rule, every suite again under AddressSanitizer and UBSan, then each fuzzer for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${DRIFTGLOW_FUZZ_SECONDS:-30}
# Each stage says when it starts, in seconds since the script began, so a slow one shows in the log.
stage() { echo "== $* (at ${SECONDS}s)"; }

# The x11 suite (CTest label x11) runs against an X server of its own: Xvfb on a free display.
# Every other suite runs without DISPLAY.
source scripts/xvfb.sh
start_xvfb
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

stage "build and test"
cmake --preset default  # build/ exactly as scripts/run.sh configures it
cmake --build build -j"$jobs"
# The naming check reads build/'s compile commands; it runs beside the suites, whose X11 scripts
# leave a core idle most of the time, and is waited for before the sanitizer stage.
nice -n 19 scripts/check-naming.sh build 1 >build/naming.log 2>&1 &
naming_pid=$!
ctest --test-dir build --output-on-failure -j"$jobs" -LE x11
DISPLAY="$xvfb_display" ctest --test-dir build --output-on-failure -L x11
stage "the scripts: package, MATE, dialogs, hack mode, window manager, display changes, Wayland"
scripts/test-packaging.sh build
scripts/test-mate.sh build
scripts/test-dialogs.sh build/driftglow
scripts/test-hack-mode.sh build/driftglow
scripts/test-window-manager.sh build/driftglow
scripts/test-display-changes.sh build/driftglow
scripts/test-wayland.sh build/driftglow

stage "the naming rule"
wait "$naming_pid" || { cat build/naming.log; exit 1; }
tail -n 1 build/naming.log

stage "every suite under AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRIFTGLOW_WERROR=ON -DDRIFTGLOW_ASAN=ON -DDRIFTGLOW_BENCH=OFF
cmake --build build-asan -j"$jobs"
export LSAN_OPTIONS=suppressions=$PWD/tests/leak_suppressions.txt
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE x11
DISPLAY="$xvfb_display" ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -L x11
# The dialogs under GTK. The toolkit's libraries have no frame pointers, so only LeakSanitizer's
# exact unwinder sees the toolkit frames its suppressions name; that unwinder deadlocks in
# llvmpipe's JIT, so this run draws with Mesa's softpipe.
GALLIUM_DRIVER=softpipe ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 scripts/test-dialogs.sh build-asan/driftglow

stage "fuzzers, ${fuzz_seconds}s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTGLOW_WERROR=ON -DDRIFTGLOW_FUZZ=ON \
  -DDRIFTGLOW_TESTS=ON -DDRIFTGLOW_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzzers=$(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p')
for fuzzer in $fuzzers; do
  cmake --build build-fuzz -j"$jobs" --target "$fuzzer"
  corpus=$(mktemp -d)
  seeds=tests/fuzz/seeds/${fuzzer#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  # libFuzzer's progress lines are noise in CI; its crash report comes with a non-zero exit.
  build-fuzz/tests/fuzz/"$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$corpus" \
    >"$corpus.log" 2>&1 || { cat "$corpus.log"; exit 1; }
  tail -n 1 "$corpus.log"
  rm -rf "$corpus" "$corpus.log"
done
echo "all test stages passed in ${SECONDS}s"
