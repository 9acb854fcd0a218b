#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds, side by side,
# and fails when any of them finds a crash or a sanitizer report.
set -uo pipefail
build=${1:?build directory}
seconds=${2:?seconds}
shopt -s nullglob
targets=("$build"/tests/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/tests" >&2
    exit 1
fi
pids=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    # New inputs go into the build's corpus; the committed seeds are read only.
    seeds="$(dirname "$0")/../tests/fuzz/seeds/$name"
    [ -d "$seeds" ] || seeds=
    # A target may give libFuzzer flags of its own in a line "// fuzz flags: ...": a bound on
    # the input where it reads only the start, workers in parallel (-fork=N) where one
    # process alone would run too few inputs in the time.
    flags=$(sed -n 's|^// fuzz flags: ||p' "$(dirname "$0")/../tests/fuzz/$name.cpp")
    # shellcheck disable=SC2086
    "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$name-" \
        $flags "$corpus" $seeds >"$build/$name.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    name=$(basename "${targets[$i]}")
    if wait "${pids[$i]}"; then
        runs=$(grep -m1 'stat::number_of_executed_units' "$build/$name.log" | awk '{print $2}')
        workers=1
        if [ -z "$runs" ]; then
            # With workers, the last progress line "#N: cov: ..." counts the runs of all.
            runs=$(grep -aE '^#[0-9]+: cov:' "$build/$name.log" | tail -n 1 | sed 's/^#\([0-9]*\):.*/\1/')
            workers=$(sed -n 's|^// fuzz flags: .*-fork=\([0-9]*\).*|\1|p' \
                "$(dirname "$0")/../tests/fuzz/$name.cpp")
        fi
        rate=$(( ${runs:-0} / seconds ))
        echo "$name: ${runs:-?} executions, $rate a second, $workers worker(s), no findings"
    else
        echo "$name: FAILED (log: $build/$name.log)"
        tail -n 30 "$build/$name.log"
        status=1
    fi
done
exit $status
