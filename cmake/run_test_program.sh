#!/usr/bin/env bash
# Runs a test program for CTest: all its cases in one process and in a shuffled order, so that a
# case that passes only after (or only before) another one fails the run. A large program may be
# cut into shards, each a CTest entry and a process of its own and each shuffled on its own; a
# case that needs another one of a different shard to have run fails there every time.
#
#   run_test_program.sh --name ENTRY --results DIR [--shard I/N] [--timeout S] PROGRAM [ARGS...]
#
# The program's whole output goes to DIR/ENTRY.log and its counts to DIR/ENTRY.cases (one line:
# passed, skipped, failed, seed, exit status; scripts/test sums them). The console gets one line
# with the counts and the seed and, on a failure, the output of every failed case (or of the case
# that was running when the program died or ran out of time) and the command that repeats the
# same order. ARGS go to the program (a --gtest_filter of them narrows the shard's cases).
set -uo pipefail

name="" results="" shard="" limit=600
while [ $# -gt 0 ]; do
    case "$1" in
    --name) name="$2"; shift 2 ;;
    --results) results="$2"; shift 2 ;;
    --shard) shard="$2"; shift 2 ;;
    --timeout) limit="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 1 ] || [ -z "$name" ] || [ -z "$results" ]; then
    echo "usage: $0 --name ENTRY --results DIR [--shard I/N] [--timeout S] PROGRAM [ARGS...]" >&2
    exit 2
fi
exe="$1"
shift
mkdir -p "$results"
log="$results/$name.log"
cases="$results/$name.cases"
rm -f "$cases"

# A shard's cases are every N-th of the program's list, named in a filter (an argument, not
# gtest's shard variables, which the program's own child processes would inherit).
filter=()
if [ -n "$shard" ]; then
    index="${shard%/*}" total="${shard#*/}"
    if ! list=$("$exe" --gtest_list_tests "$@" 2>&1); then
        printf '%s\n' "$list" | tail -20
        echo "$name: FAILED: the program cannot list its cases"
        echo "0 0 0 - 1" >"$cases"
        exit 1
    fi
    selected=$(awk -v n="$total" -v i="$((index - 1))" '
        /^[^ ]/ { sub(/  #.*/, ""); suite = $0; next }
        /^  /   { t = substr($0, 3); sub(/  #.*/, "", t)
                  if (suite ~ /\.$/ && k++ % n == i) printf "%s%s%s", sep, suite, t; sep = ":" }' \
        <<<"$list")
    if [ -z "$selected" ]; then
        echo "$name: no cases in this shard"
        echo "0 0 0 - 0" >"$cases"
        exit 0
    fi
    printf '%s\n' "$selected" >"$results/$name.filter"
    filter=("--gtest_filter=$selected")
fi

# timeout stops the program's whole process group (stations and clients it started as well).
timeout --kill-after=10 "$limit" "$exe" --gtest_shuffle --gtest_color=no "$@" "${filter[@]}" \
    >"$log" 2>&1 </dev/null
rc=$?

seed=$(grep -o -m1 'with a seed of [0-9]*' "$log" | grep -o '[0-9]*$')
seed="${seed:--}"
passed=$(grep -c '^\[       OK \] .*([0-9]* ms)$' "$log")
skipped=$(grep -c '^\[  SKIPPED \] .*([0-9]* ms)$' "$log")
failed=$(grep -c '^\[  FAILED  \] .*([0-9]* ms)$' "$log")
echo "$passed $skipped $failed $seed $rc" >"$cases"
counts="$passed passed, $skipped skipped, $failed failed; shuffled with seed $seed"

if [ "$rc" -eq 0 ]; then
    echo "$name: $counts"
    exit 0
fi

# The output of each failed case, and of the one running when the program stopped; the first
# and the last lines of a long one.
awk '
    function show(   j) {
        if (n <= 240) { for (j = 0; j < n; j++) print line[j] }
        else { for (j = 0; j < 40; j++) print line[j]
               print "... (" n - 240 " lines left out, the whole output is in the log)"
               for (j = n - 200; j < n; j++) print line[j] }
    }
    /^\[ RUN      \] / { running = 1; n = 0 }
    running { line[n++] = $0 }
    running && /^\[ +(OK|SKIPPED) +\] / { running = 0 }
    running && /^\[  FAILED  \] / { show(); print ""; running = 0; shown = 1 }
    END { if (running) { show(); print "(the program stopped during this case)"; shown = 1 }
          exit !shown }' "$log" ||
    tail -n 60 "$log" # a failure outside every case: a suite's set-up, the exit

if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    why="ran out of its $limit s"
else
    why="exit status $rc"
fi
again="cd $PWD && $exe --gtest_shuffle --gtest_random_seed=$seed"
[ -n "$shard" ] && again+=" --gtest_filter=\$(cat $results/$name.filter)"
echo "$name: FAILED ($why): $counts"
echo "the whole output: $log"
echo "the same order again: $again"
exit 1
