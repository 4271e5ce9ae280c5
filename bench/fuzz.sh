#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS on a copy
# of its seed corpus (tests/fuzz/corpus/<target>), all targets at once.
# Prints the executions and findings per target; exits non-zero when any
# target found a crash, a sanitizer report, a hang or a leak.
#   bench/fuzz.sh SECONDS [TARGET ...]
# FUZZ_BUILD_DIR (default build-fuzz) is the build directory; FUZZ_WORK_DIR
# (default: a fresh temporary directory) keeps the grown corpora, the logs
# and the crash inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: bench/fuzz.sh SECONDS [TARGET ...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(merivox_fuzz import_fuzz pelvar_fuzz korven_fuzz number_answer_fuzz)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
work=${FUZZ_WORK_DIR:-$(mktemp -d /tmp/povtools-fuzz-run-XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd) # the targets change folder: every path they get is absolute

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DFUZZ=ON -DBUILD_TESTING=OFF >"$work/configure.log"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >"$work/build.log" \
    || { tail -40 "$work/build.log"; exit 1; }

pids=()
for t in "${targets[@]}"; do
    rm -rf "$work/$t/artifacts" # findings of an earlier run are not this run's
    mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
    cp -r "$root/tests/fuzz/corpus/$t/." "$work/$t/corpus/"
    # A target whose one input runs 10 s is hung; libFuzzer reports it as a
    # timeout finding. Leaks are findings too.
    # import_fuzz runs each import in a limited child process; libFuzzer's
    # allocation limit, inherited by the child, would report the child's
    # runaway allocations as findings.
    rss=4096
    [ "$t" = import_fuzz ] && rss=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/bin/$t" "$work/$t/corpus" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=$rss -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" \
        >"$work/$t/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -1)
    findings=$(find "$work/$t/artifacts" -type f | wc -l)
    printf '%-20s %10s executions in %ss, %d findings, exit %d\n' "$t" "${runs:-?}" "$seconds" \
        "$findings" "$status"
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
        failed=1
        grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$work/$t/log" | head -20 || true
    fi
done
echo "logs, corpora and findings in $work"
exit "$failed"
