#!/usr/bin/env bash
# Builds everything and runs every test twice: a release build with warnings
# as errors, then a build under AddressSanitizer and UndefinedBehaviorSanitizer;
# installs the release build with cmake --install and as a Debian package and
# runs the demo with each; then a short run of every fuzz target. Exits
# non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tests/install_deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DWERROR=ON -DBUILD_TESTING=ON
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"
bash "$root/tests/package_check.sh" "$root/build-test"

cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON -DSANITIZE=ON \
  -DBUILD_TESTING=ON
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

# Each fuzz target for 30 s on its seed corpus, where clang's libFuzzer is
# at hand; any crash, sanitizer report, hang or leak fails the run.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if command -v clang++ >/dev/null &&
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  FUZZ_BUILD_DIR="$root/build-fuzz-ci" FUZZ_WORK_DIR="$root/build-fuzz-ci/runs" \
    bash "$root/bench/fuzz.sh" 30
else
  echo "clang with libFuzzer not found: fuzz runs skipped"
fi
rm -rf "$probe"
