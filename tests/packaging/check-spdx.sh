#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of ours names its licence in its first lines (the REUSE
# convention): C++, CMake, shell, the manual pages, the desktop entries and
# the salary file type.
set -euo pipefail
cd "$(dirname "$0")/../.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files)
else
    files=$(find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||')
fi
status=0
while IFS= read -r file; do
    case "$file" in
    *.cpp | *.h | CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | .ci/run | \
        docs/man/*.1 | *.desktop | packaging/org.monthtax.MonthTax.xml) ;;
    *) continue ;;
    esac
    [ -f "$file" ] || continue
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "no SPDX-License-Identifier line: $file"
        status=1
    fi
done <<<"$files"
exit $status
