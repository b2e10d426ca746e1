#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of monthtax-cli reading and checking an employer's
# 6-НДФЛ of 10 000 and 100 000 generated справки, beside `xmllint --noout
# --stream` parsing the same file, and of a ZIP bomb (1 GiB in about 1 MB).
# The targets: memory within 1.5 times xmllint's at 10 000 and within 60 MB
# at 100 000; the bomb refused within 0.5 s and 50 MB.
#
#   bench/statements-vs-xmllint.sh [build-folder]     # configured with -DMONTHTAX_BENCH=ON
#   PEOPLE="10000 100000" bench/statements-vs-xmllint.sh build
set -euo pipefail

build=$(realpath "${1:-build}")
cli=$build/cli/monthtax-cli
generate=$build/bench/monthtax-generate-statements
people=${PEOPLE:-10000 100000}
for tool in "$cli" "$generate"; do
    [[ -x $tool ]] || { echo "no $tool (configure with -DMONTHTAX_BENCH=ON and build)" >&2; exit 2; }
done
command -v xmllint >/dev/null || { echo "no xmllint (apt-get install libxml2-utils)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds peak-KiB" of a command, its output dropped; its exit status ignored
# (time puts a line about a failing status before its own).
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time"
}

printf '%-28s %10s %12s\n' 'input' 'seconds' 'peak MB'
row() { # name seconds KiB
    awk -v n="$1" -v s="$2" -v k="$3" 'BEGIN { printf "%-28s %10.2f %12.1f\n", n, s, k / 1024 }'
}
for n in $people; do
    file=$work/calculation-$n.xml
    "$generate" "$n" >"$file"
    size=$(stat -c %s "$file")
    read -r s k < <(measure xmllint --noout --stream "$file")
    row "xmllint, $n ($((size >> 20)) MB)" "$s" "$k"
    read -r s k < <(measure "$cli" "$file")
    row "monthtax-cli, $n" "$s" "$k"
    rm -f "$file"
done

# 1 GiB of one byte deflated: the archive says how big it is.
python3 - "$work/bomb.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    with archive.open("NO_NDFL6.2.xml", "w", force_zip64=True) as entry:
        block = b" " * (1 << 20)
        for _ in range(1024):
            entry.write(block)
PY
read -r s k < <(measure "$cli" "$work/bomb.zip")
row "monthtax-cli, ZIP bomb ($(( $(stat -c %s "$work/bomb.zip") >> 10 )) KB)" "$s" "$k"
