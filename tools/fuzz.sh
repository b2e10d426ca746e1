#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets of the calculation core with clang, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a bounded
# time, starting from the seeds in fuzz/corpus/<target>/ (the rules file's
# target also from the built-in rules themselves). Any finding (a broken
# property, a crash, a sanitizer report, a timeout, running out of memory)
# fails the run; the input that shows it is left in <build>/fuzz-artifacts/.
#
#   tools/fuzz.sh [seconds per target]       default 60
#   MONTHTAX_FUZZ_BUILD=<dir>                build folder, default build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh

seconds=${1:-60}
build=${MONTHTAX_FUZZ_BUILD:-build-fuzz}
targets=(fuzz_parse_amount fuzz_tax_value_text fuzz_salary_file fuzz_rules_file fuzz_income_statement
    fuzz_year_file fuzz_declaration_file)
# Seeds kept elsewhere in the tree: the built-in rules seed from their one file.
declare -A more_seeds=([rules_file]=tax/law/rules)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMONTHTAX_FUZZ=ON -DMONTHTAX_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    corpus=$build/fuzz-corpus/$name   # grows here; the seeds in the repo stay as they are
    artifacts=$build/fuzz-artifacts/$name
    log=$build/fuzz-logs/$name.log
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "fuzz/corpus/$name" ${more_seeds[$name]:+"${more_seeds[$name]}"} >"$log" 2>&1 ||
        status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -ne 0 ]; then
        failed=1
        tail -n 40 "$log"
        echo "$target: FINDING (exit $status) after ${runs:-?} executions; see $artifacts/ and $log"
    else
        echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
    fi
done
exit "$failed"
