#!/usr/bin/env bash
# Runs each fuzz target in turn for a while (600 s unless told), one core each, on a working
# corpus under build-fuzz/ that starts from the checked-in seeds. Crashes land in
# build-fuzz/findings/<target>/; add a reduced one to tests/fuzz/corpus/ with its fix.
#   scripts/fuzz.sh [seconds per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(ini text listimport journal); fi

./scripts/install-deps.sh --tests
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

for t in "${targets[@]}"; do
    work=build-fuzz/corpus/$t
    findings=build-fuzz/findings/$t
    mkdir -p "$work" "$findings"
    echo "== fuzz_$t for ${seconds} s"
    status=0
    build-fuzz/bin/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$t" 2>&1 |
        grep -E "^#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Test unit written" ||
        status=$?
    ls "$findings"
done
