#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times monthtax-cli against cat on the same batch of generated salary files.
# Both get the files through xargs in the same large batches and write to
# /dev/null, so the ratio is what the calculation costs over reading.
#
#   bench/cli-vs-cat.sh [path/to/monthtax-cli]
#   FILES=10000 RUNS=10 FORMAT=text bench/cli-vs-cat.sh ...
#   OPTIONS="--year 2025" bench/cli-vs-cat.sh ...   # more options for the program
#   KIND=year bench/cli-vs-cat.sh ...               # year files instead of salary files
set -euo pipefail

cli=$(realpath "${1:-build/cli/monthtax-cli}")
files=${FILES:-10000}
runs=${RUNS:-10}
format=${FORMAT:-text}
options=${OPTIONS:-}
kind=${KIND:-salary}
[[ -x $cli ]] || { echo "no monthtax-cli at $cli" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
cd "$work/files"

# Year files: a salary every month, now and then vacation or sick pay with
# kopecks, up to three children, some hired in the year.
[[ $kind == year ]] && awk -v files="$files" 'BEGIN {
    srand(20250101)
    for (f = 1; f <= files; ++f) {
        name = sprintf("year-%05d.json", f)
        first = rand() < 0.2 ? 1 + int(rand() * 6) : 1
        printf "{\"format\": \"monthtax-year/1\", \"year\": 2025,\n" > name
        printf " \"employment\": {\"first_month\": %d, \"previous_income\": %d},\n", first, (first - 1) * 40000 > name
        printf " \"children\": [" > name
        children = int(rand() * 4)
        for (c = 1; c <= children; ++c)
            printf "%s{\"order\": %d%s}", (c > 1 ? ", " : ""), c, (rand() < 0.1 ? ", \"disabled\": true" : "") > name
        printf "],\n \"incomes\": [\n" > name
        base = 15000 + int(rand() * 400) * 500
        for (month = first; month <= 12; ++month) {
            printf "  {\"month\": %d, \"code\": \"2000\", \"amount\": %d}", month, base + int(rand() * 40) * 250 > name
            if (rand() < 0.1)
                printf ",\n  {\"month\": %d, \"code\": \"2012\", \"amount\": %d.%02d}", month, int(rand() * 60000), int(rand() * 100) > name
            if (rand() < 0.05)
                printf ",\n  {\"month\": %d, \"code\": \"2300\", \"amount\": %d.%02d}", month, int(rand() * 20000), int(rand() * 100) > name
            printf "%s\n", (month < 12 ? "," : "") > name
        }
        printf " ]}\n" > name
        close(name)
    }
}'

# Salary files of 84 lines with CR LF: a salary every month, and now and then
# a bonus, a gift, material aid or a non-taxable payment.
[[ $kind == salary ]] && awk -v files="$files" 'BEGIN {
    srand(20240101)
    for (f = 1; f <= files; ++f) {
        name = sprintf("salary-%05d.ndfl", f)
        base = 15000 + int(rand() * 400) * 500
        for (kind = 1; kind <= 7; ++kind) {
            for (month = 1; month <= 12; ++month) {
                amount = 0
                if (kind == 1)
                    amount = base + int(rand() * 40) * 250
                else if (rand() < 0.08)
                    amount = int(rand() * 9000) + 1
                printf "%d\r\n", amount > name
            }
        }
        close(name)
    }
}'
ls >../list

# Warm the page cache and check that every file is taken.
xargs -a ../list cat >/dev/null
xargs -a ../list "$cli" $options --format "$format" >/dev/null

if command -v hyperfine >/dev/null; then
    hyperfine --style basic --runs "$runs" --warmup 2 --export-json ../times.json \
        -n cat "xargs -a ../list cat >/dev/null" \
        -n monthtax-cli "xargs -a ../list '$cli' $options --format $format >/dev/null" >&2
    read -r cat_s cli_s < <(python3 -c '
import json, sys
r = {x["command"]: x["median"] for x in json.load(open("../times.json"))["results"]}
print(r["cat"], r["monthtax-cli"])')
else
    median_of() {
        local times=() start
        for ((i = 0; i < runs; ++i)); do
            start=$(date +%s%N)
            bash -c "$1"
            times+=($(($(date +%s%N) - start)))
        done
        printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.6f", t[int((NR + 1) / 2)] / 1e9 }'
    }
    cat_s=$(median_of "xargs -a ../list cat >/dev/null")
    cli_s=$(median_of "xargs -a ../list '$cli' $options --format $format >/dev/null")
fi

awk -v n="$files" -v k="$kind" -v a="$cat_s" -v b="$cli_s" -v f="$format${options:+ $options}" 'BEGIN {
    printf "%d %s files, median of the runs\n", n, k
    printf "cat:          %8.1f ms\n", a * 1000
    printf "monthtax-cli: %8.1f ms (--format %s, %.0f files/s)\n", b * 1000, f, n / b
    printf "ratio:        %8.2f\n", b / a
}'
