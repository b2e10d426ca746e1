#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks what a desktop needs:
# the three programs, the chart module they load on first use, the desktop
# entries, the icon in the hicolor sizes,
# metainfo that validates, the salary file type that a file manager knows by
# name and opens with monthtax, manual pages that render, and the Debian
# copyright file made from the licence. Also checks that monthtax-manual
# carries nothing of the salary file reader and writer, starts monthtax with a salary file
# on a virtual display when Xvfb is there, and runs lintian on the .deb when it
# is installed.
set -euo pipefail
build=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    # A program the desktop started but whose window never came is ours too.
    local process
    for process in /proc/[0-9]*; do
        [[ $(readlink "$process/exe" 2>/dev/null) == "$prefix"/bin/* ]] &&
            kill "${process#/proc/}" 2>/dev/null
    done
    rm -rf "$prefix"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expect=(
    bin/monthtax bin/monthtax-manual bin/monthtax-cli
    share/applications/org.monthtax.MonthTax.desktop
    share/applications/org.monthtax.MonthTaxManual.desktop
    share/metainfo/org.monthtax.MonthTax.metainfo.xml
    share/mime/packages/org.monthtax.MonthTax.xml
    share/doc/monthtax/copyright share/doc/monthtax/changelog.gz
    share/lintian/overrides/monthtax
)
for program in monthtax monthtax-manual monthtax-cli; do
    expect+=("share/man/man1/$program.1.gz" "share/man/ru/man1/$program.1.gz")
done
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

# The chart module where the programs look for it, lib/monthtax/plugins beside bin/,
# with every symbol it needs found; the programs themselves load no Qt Charts
# at start-up.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
module=$prefix/${libdir:-lib}/monthtax/plugins/monthtax-chart.so
[ -s "$module" ] || { echo "missing: ${module#"$prefix"/}"; status=1; }
if [ -s "$module" ] && ldd -r "$module" 2>&1 | grep -q 'undefined symbol'; then
    echo "the chart module has undefined symbols"
    status=1
fi
for program in monthtax monthtax-manual; do
    if readelf -d "$prefix/bin/$program" | grep NEEDED | grep -q libQt6Charts; then
        echo "$program loads Qt Charts at start-up"
        status=1
    fi
done
for size in 16 24 32 48; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/org.monthtax.MonthTax.png")
    [ "$got" = "${size}x${size}" ] || { echo "icon ${size}: $got"; status=1; }
done

desktop-file-validate "$prefix"/share/applications/*.desktop || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/org.monthtax.MonthTax.metainfo.xml" || status=1

# grep reads nm's whole output: with -q it would stop at the first match,
# nm would die of SIGPIPE and pipefail would turn the match into a pass.
if nm -C "$prefix/bin/monthtax-manual" 2>/dev/null | grep -i -E 'ReadSalary|WriteSalary|SalaryFile|OpenDialog' >/dev/null; then
    echo "monthtax-manual links the salary file reader or writer"
    status=1
fi
"$prefix/bin/monthtax-cli" --version >/dev/null || { echo "monthtax-cli does not run"; status=1; }

# ---- The salary, year and справка file types ----
# The types the MIME package declares are the ones the desktop entry and the
# metainfo name; built into the prefix's database, a file named *.ndfl is a
# salary file, while the same text under another name stays plain text; a
# year file and a declaration are each one by content, whatever JSON around
# them is called, and a справка by its content where GIO looks at it (a name
# without a known extension), while other XML stays XML.
mime_package=$prefix/share/mime/packages/org.monthtax.MonthTax.xml
mime_types=($(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime_package"))
salary_type=text/x-monthtax-salary
year_type=application/x-monthtax-year
statement_type=application/x-ndfl-statement
declaration_type=application/x-monthtax-declaration
[ "${mime_types[*]}" = "$salary_type $year_type $statement_type $declaration_type" ] ||
    { echo "the MIME package declares ${mime_types[*]}"; status=1; }
entry=$prefix/share/applications/org.monthtax.MonthTax.desktop
grep -qx "MimeType=$salary_type;$year_type;$statement_type;$declaration_type;" "$entry" || { echo "the desktop entry does not take the four file types"; status=1; }
grep -qx 'Exec=monthtax %F' "$entry" || { echo "the desktop entry passes no files to monthtax"; status=1; }
for mime_type in "${mime_types[@]}"; do
    grep -q "<mediatype>$mime_type</mediatype>" "$prefix/share/metainfo/org.monthtax.MonthTax.metainfo.xml" ||
        { echo "the metainfo does not name $mime_type"; status=1; }
done
if grep -q -e '^MimeType=' -e '%[fFuU]' "$prefix/share/applications/org.monthtax.MonthTaxManual.desktop"; then
    echo "the manual edition's desktop entry takes files"
    status=1
fi
update-mime-database "$prefix/share/mime" 2>"$prefix/mime.log" || { cat "$prefix/mime.log"; status=1; }
mkdir "$prefix/files"
cp "$repo/tests/data/salary/sample-year.ndfl" "$prefix/files/ivanov.ndfl"
cp "$repo/tests/data/salary/sample-year.ndfl" "$prefix/files/ivanov.txt"
cp "$repo/tests/data/gui/year-2025.json" "$prefix/files/ivanov.json"
cp "$repo/tests/data/declaration/family-2024.json" "$prefix/files/declaration.json"
printf '{"format": "other/1", "year": 2025}\n' >"$prefix/files/other.json"
cp "$repo/tests/data/statement/check/two-employers-2025-a.xml" "$prefix/files/spravka"
printf '<?xml version="1.0"?>\n<other/>\n' >"$prefix/files/other.xml"
# The desktop as a file manager sees it: the prefix's data, no settings of
# the user's, the prefix's programs first, and the windows on the display
# even when the caller runs tests off screen.
mkdir "$prefix/config"
desktop_env=(env -u QT_QPA_PLATFORM XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share"
    XDG_CONFIG_HOME="$prefix/config" PATH="$prefix/bin:$PATH")
content_type() {
    "${desktop_env[@]}" gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p' || true
}
for expected in ivanov.ndfl:$salary_type ivanov.txt:text/plain ivanov.json:$year_type \
    declaration.json:$declaration_type other.json:application/json spravka:$statement_type \
    other.xml:application/xml; do
    got=$(content_type "$prefix/files/${expected%%:*}")
    [ "$got" = "${expected#*:}" ] || { echo "${expected%%:*} is $got, not ${expected#*:}"; status=1; }
done

# ---- Manual pages ----
# Rendered as lintian renders them, without a warning, each with its whatis line.
for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/ru/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
        warnings="man fails. $warnings"
    [ -z "$warnings" ] || { echo "${page#"$prefix"/}: $warnings"; status=1; }
    lexgrog "$page" >/dev/null || { echo "${page#"$prefix"/}: no whatis line"; status=1; }
done

# ---- The licence ----
# The copyright file carries LICENSE's copyright line and text.
copyright=$prefix/share/doc/monthtax/copyright
holder=$(sed -n 's/^Copyright (c) //p' "$repo/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || { echo "copyright: not the holder of LICENSE"; status=1; }
if ! diff <(sed '1,/^Copyright (c)/d' "$repo/LICENSE" | sed '/./,$!d') \
    <(sed '1,/^License: Expat$/d' "$copyright" | sed 's/^ //; s/^\.$//'); then
    echo "copyright: not the licence text of LICENSE"
    status=1
fi

# ---- Files given to monthtax ----
# Opened as a file manager opens them (gio open: the type's application from
# the desktop entries, started with the file), a salary file is in the entry
# window, a year file in the year window and a справка in the payslip window;
# a missing file gives the error box
# and the program goes on.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    update-desktop-database "$prefix/share/applications"
    source "$repo/tools/xvfb.sh"
    monthtax_start_xvfb 1024x768
    pids+=("$xvfb_pid")
    waitForWindow() { DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name "$1"; }
    entryWindow='^Ввод сумм доходов, полученных за налоговый период$'
    # Each file type opens monthtax with the window its file fills.
    for opened in "ivanov.ndfl:$entryWindow" 'ivanov.json:^Сведения о годе$' \
        'spravka:^Сверка с удержанным налогом$'; do
        file=${opened%%:*}
        DISPLAY=$display "${desktop_env[@]}" gio open "$prefix/files/$file" 2>/dev/null ||
            { echo "gio open $file failed"; status=1; }
        if window=$(waitForWindow "${opened#*:}"); then
            pids+=("$(DISPLAY=$display xdotool getwindowpid "${window%%$'\n'*}")")
            [ "$(readlink "/proc/${pids[-1]}/exe")" = "$prefix/bin/monthtax" ] ||
                { echo "$file: not opened by monthtax"; status=1; }
            kill "${pids[-1]}"
            unset 'pids[-1]'
        else
            echo "$file opened from the desktop: no window ${opened#*:}"
            status=1
        fi
    done

    (cd "$prefix/files" && DISPLAY=$display exec "${desktop_env[@]}" "$prefix/bin/monthtax" no-such-file.ndfl 2>/dev/null) &
    pids+=($!)
    waitForWindow '^Monthtax$' >/dev/null || { echo "monthtax MISSING-FILE: no error box"; status=1; }
    sleep 0.5
    if DISPLAY=$display xdotool search --onlyvisible --name "$entryWindow" >/dev/null; then
        echo "monthtax MISSING-FILE: the entry window opened"
        status=1
    fi
    kill -0 "${pids[-1]}" || { echo "monthtax MISSING-FILE: the program ended"; status=1; }
else
    echo "no Xvfb and xdotool: monthtax FILE is not started"
fi

# ---- The Debian package ----
if command -v lintian >/dev/null; then
    cpack --config "$build/CPackConfig.cmake" -B "$prefix/deb" >/dev/null
    lintian_status=0
    lintian --fail-on error,warning "$prefix"/deb/monthtax_*.deb >"$prefix/lintian" 2>&1 ||
        lintian_status=$?
    grep -v '^running with root privileges' "$prefix/lintian" || true
    [ $lintian_status -eq 0 ] || { echo "lintian finds errors or warnings"; status=1; }
else
    echo "no lintian: the .deb is not checked"
fi

[ $status -eq 0 ] && echo "installed files: all present and valid"
exit $status
