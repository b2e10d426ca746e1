#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Validates every statement file under tests/data/statement/ against the
# official schema of its format version, kept in income/schemas/. A file
# whose format has no schema at hand (6-НДФЛ; the personal account's fragment
# that starts at Документ) is listed as not checked. ZIP archives are checked
# through the XML they hold.
#
#   tools/validate-statements.sh [file...]      default: all of tests/data/statement/
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in xmllint unzip iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see tools/deps.sh)"; exit 2; }
done

schemas=income/schemas
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The schema of an XML file, from its root and format version; empty if none.
schema_of() {
    # The declaration names the code page; the root and version are ASCII
    # apart from the element names, which are matched in either encoding.
    local head
    head=$(head -c 600 "$1" | iconv -f "$(encoding_of "$1")" -t UTF-8 2>/dev/null || true)
    case "$head" in
    *'<Файл'*'ВерсФорм="5.04"'*'КНД="1151078"'* | *'<Файл'*'ВерсФорм="5.04"'*'<СвРекв'*)
        echo "$schemas/NO_NDFL2_1_399_00_05_04_02.xsd" ;;
    *'<Файл'*'ВерсФорм="5.06"'*'КНД="1151078"'*)
        echo "$schemas/NO_NDFL2_1_399_00_05_06_01.xsd" ;;
    esac
}

encoding_of() {
    if head -c 100 "$1" | grep -qi 'encoding="windows-1251"'; then echo CP1251; else echo UTF-8; fi
}

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    mapfile -t files < <(find tests/data/statement -type f \( -name '*.xml' -o -name '*.zip' \) | sort)
fi

checked=0
failed=0
unchecked=0
validate() { # file shown-as
    local schema
    schema=$(schema_of "$1")
    if [ -z "$schema" ]; then
        echo "not checked (no official schema at hand): $2"
        unchecked=$((unchecked + 1))
        return
    fi
    if xmllint --noout --nonet --schema "$schema" "$1" 2>"$scratch/log"; then
        echo "valid ($(basename "$schema")): $2"
        checked=$((checked + 1))
    else
        sed "s|^|  |" "$scratch/log"
        echo "INVALID ($(basename "$schema")): $2"
        failed=$((failed + 1))
    fi
}

for file in "${files[@]}"; do
    case "$file" in
    *.zip)
        rm -rf "$scratch/zip" && mkdir "$scratch/zip"
        unzip -qq "$file" -d "$scratch/zip"
        while IFS= read -r inner; do
            validate "$inner" "$file: ${inner#"$scratch/zip/"}"
        done < <(find "$scratch/zip" -type f -name '*.xml' | sort)
        ;;
    *) validate "$file" "$file" ;;
    esac
done
echo "$checked valid, $failed invalid, $unchecked without a schema"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
