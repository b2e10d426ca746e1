#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the three programs, the desktop entries, the icon in the hicolor sizes and
# metainfo that validates. Also checks that monthtax-manual carries nothing of
# the salary file reader and writer.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expect=(
    bin/monthtax bin/monthtax-manual bin/monthtax-cli
    share/applications/org.monthtax.MonthTax.desktop
    share/applications/org.monthtax.MonthTaxManual.desktop
    share/metainfo/org.monthtax.MonthTax.metainfo.xml
)
for size in 16 24 32 48; do
    expect+=("share/icons/hicolor/${size}x${size}/apps/org.monthtax.MonthTax.png")
done
status=0
for file in "${expect[@]}"; do
    if [ ! -s "$prefix/$file" ]; then
        echo "missing: $file"
        status=1
    fi
done
for program in monthtax monthtax-manual monthtax-cli; do
    [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
done
for size in 16 24 32 48; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/org.monthtax.MonthTax.png")
    [ "$got" = "${size}x${size}" ] || { echo "icon ${size}: $got"; status=1; }
done

desktop-file-validate "$prefix"/share/applications/*.desktop || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/org.monthtax.MonthTax.metainfo.xml" || status=1

# grep reads nm's whole output: with -q it would stop at the first match,
# nm would die of SIGPIPE and pipefail would turn the match into a pass.
if nm -C "$prefix/bin/monthtax-manual" 2>/dev/null | grep -i -E 'ReadSalary|WriteSalary|SalaryFile|OpenDialog|SaveDialog' >/dev/null; then
    echo "monthtax-manual links the salary file reader or writer"
    status=1
fi
"$prefix/bin/monthtax-cli" --version >/dev/null || { echo "monthtax-cli does not run"; status=1; }

[ $status -eq 0 ] && echo "installed files: all present and valid"
exit $status
