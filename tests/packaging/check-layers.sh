#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every room of the program includes only itself and the rooms below it, and
# the core (platform/ without gui/, income/, tax/) and the command line take
# nothing of Qt beyond QtCore. The include root is the project root, so the
# compiler alone would let any room reach any other.
# Usage: check-layers.sh QTCORE_INCLUDE_DIR [SOURCE_ROOT]
set -euo pipefail
qtcore=${1:?the QtCore include folder}
cd "${2:-$(dirname "$0")/../..}"

# room | the rooms it may include besides itself | the Qt it may use.
# The most specific room first: a path belongs to the first that starts it.
tax_engines="tax/own/ tax/law/ tax/common/ income/ platform/"
core_all="tax/explain/ tax/calc/ tax/refund/ $tax_engines"
rules=(
    "platform/gui/|platform/|any"
    "platform/||core"
    "income/|platform/|core"
    "tax/common/|income/ platform/|core"
    "tax/own/|tax/common/ income/ platform/|core"
    "tax/law/|tax/common/ income/ platform/|core"
    "tax/calc/|$tax_engines|core"
    "tax/refund/|tax/law/ tax/common/ income/ platform/|core"
    "tax/explain/|tax/calc/ $tax_engines|core"
    "cli/|$core_all|core"
    "assets/||any"
    "forms/|assets/ platform/gui/ $core_all|any"
    "editions/|forms/ assets/ platform/gui/ $core_all|any"
)

room_of() {
    local rule
    for rule in "${rules[@]}"; do
        if [[ $1 == "${rule%%|*}"* ]]; then
            echo "${rule%%|*}"
            return
        fi
    done
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files -- '*.cpp' '*.h')
else
    files=$(find . -path ./.git -prune -o -path './build*' -prune -o -type f \
        \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi

status=0
while IFS= read -r file; do
    [ -f "$file" ] || continue
    room=$(room_of "$file")
    [ -n "$room" ] || continue # tests, benchmarks and fuzzers reach anything
    for rule in "${rules[@]}"; do
        if [ "${rule%%|*}" = "$room" ]; then break; fi
    done
    allowed=$(cut -d'|' -f2 <<<"$rule")
    qt=${rule##*|}
    while IFS=: read -r line included; do
        if [[ $included == \"* ]]; then
            path=${included:1:-1}
            [[ $path == */* ]] || continue # a file beside it, or its moc
            target=$(room_of "$path")
            if [ "$target" = "$room" ] || [[ -n $target && " $allowed " == *" $target "* ]]; then
                continue
            fi
            echo "$file:$line: $room may not include $path"
            status=1
        elif [ "$qt" = core ]; then
            path=${included:1:-1}
            case "$path" in
            QtCore/*) continue ;;
            Qt*/*) ;;
            Q*) [ -e "$qtcore/$path" ] && continue ;;
            *) continue ;; # the standard library and the system's
            esac
            echo "$file:$line: $room may take only QtCore of Qt, not <$path>"
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
        sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1:\2/')
done <<<"$files"
exit $status
