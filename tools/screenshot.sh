#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a window program on a virtual X display, opens one of its windows the
# way a user would (menu clicks and keys through xdotool) and saves the whole
# screen as a PNG.
#
#   tools/screenshot.sh [-p PROGRAM] [-s WxH] [-f FILE]... VIEW OUT.png
#
# VIEW is one of:
#   main          the main window as it opens (maximised)
#   menu          the main window with "Работа с системой" open
#   help-menu     the main window with "Справка" open
#   restored      the main window restored from maximised
#   Form4         the deduction basis window
#   Form5         the calculation window, results page, as first opened
#   Form5-results the calculation window after a calculation of the sample year
#   Form5-legend  the calculation window, legend page
#   Form7         the tax period window with 2025 selected
#   Form5-law     the calculation window after a calculation of the sample
#                 year under 2025 with one child
#   Form5-explanation  the same, on the page "Подробный расчет"
#   Form8         the payslip check of the sample year under 2025 with one
#                 child, January withheld without the child deduction
#   Form8-statement  the payslip window's page of a справка given with -f
#   Form8-across  its page of the year across employers, of two справки
#                 given with -f each
#   Form9         the year window (with -f and a year file: as the file fills it)
#   Form10        the declaration window of a declaration file given with -f,
#                 computed: the refund by years
#   Form10-sheets the same on the page "Листы декларации"
#   Form10-chart  the same on the page "График"
#   Form10-homes  the same on the page "Жилье"
#   Form10-incomes  the declaration window with the incomes of the справки
#                 given with -f taken by "Доходы из справок"
#   Form5-chart   the page "График" after a calculation of the sample year
#                 under 2025 with one child
#   error         the error box of a calculation on the empty table
#   save          the save dialog of "Сохранение сумм доходов в файл"
#   print         the print dialog after a calculation, its list of print
#                 queues and the PDF output open (needs a print queue, as
#                 tools/test-printers.sh starts one)
#
# The program defaults to build/editions/full/monthtax; -f starts it with a
# salary file, a year file or справки (-f again for each), as a file manager
# does. The windows run under an
# X window manager (openbox): it frames and maximises them as on a desktop
# and gives the keyboard to the window that opens, which the views' keys need.
set -euo pipefail

program=build/editions/full/monthtax
size=1280x800
arguments=()
while getopts "p:s:f:" option; do
    case $option in
    p) program=$OPTARG ;;
    s) size=$OPTARG ;;
    f) arguments+=("$OPTARG") ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
    sed -n '2,/^set -euo/p' "$0" | grep '^#' | grep -v SPDX-License-Identifier | sed 's/^# \{0,1\}//'
    exit 2
fi
view=$1
out=$2
for tool in Xvfb openbox xdotool import xdpyinfo xwininfo; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: no program at $program" >&2; exit 1; }

pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -z "${config:-}" ] || rm -rf "$config"
}
trap cleanup EXIT

# A settings folder of its own: a tax period the user's runs remembered (or a
# year file chose) would move the views' keys to other rows.
config=$(mktemp -d)
export XDG_CONFIG_HOME=$config

source "$(dirname "$0")/xvfb.sh"
monthtax_start_xvfb "$size"
pids+=("$xvfb_pid")
export DISPLAY=$display
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$program" "${arguments[@]}" >/dev/null 2>&1 &
pids+=($!)

# The main window's client area, once it is mapped.
main=$(xdotool search --sync --onlyvisible --name '^Расчет НДФЛ по месяцам$' | head -1)
sleep 0.5
mainX=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
mainY=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')

# Opens a top-level menu by clicking its title; the pointer jumps there
# without crossing the picture, so no enabling rule runs on the way.
openMenu() {
    xdotool mousemove --sync $((mainX + $1)) $((mainY + 8)) click 1
    sleep 0.3
}
workMenu() { openMenu 50; }
helpMenu() { openMenu 140; }
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.1
    done
}
# Clicks at a point of a window's client area.
clickIn() {
    local window x y
    window=$(xdotool search --onlyvisible --name "$1" | head -1)
    x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
    sleep 0.3
}
waitFor() {
    timeout 10 xdotool search --sync --onlyvisible --name "$1" >/dev/null ||
        { echo "screenshot.sh: no window like $1 appeared" >&2; exit 1; }
    sleep 0.5
}
# Opens the calculation window (N7, N8, N10, N12, N13, N17, N4) and waits for
# its caption.
openCalculation() {
    workMenu
    keys Down Down Down Down Down Down Down Return
    waitFor "$1"
}
# Presses "Расчет НДФЛ": focus starts on the page tabs, and the button follows
# the 13 fields and "Сброс данных".
pressCalculate() {
    for _ in $(seq 15); do xdotool key Tab; done
    keys space
}
# The law of 2025 chosen, the sample year read and one child's deduction
# applied: the state the law-year views show.
sampleYear2025WithOneChild() {
    workMenu
    keys Down Down Down Return
    waitFor '^Налоговый период$'
    keys Down Down Return # 2025
    sleep 0.5
    workMenu
    keys Down Right Return # the sample year
    sleep 0.8
    workMenu
    keys Down Down Return # N8
    waitFor '^Указание оснований'
    clickIn '^Указание оснований' 213 42  # "1"
    clickIn '^Указание оснований' 372 110 # "Применить"
}

case $view in
main) ;;
menu) workMenu ;;
help-menu) helpMenu ;;
restored)
    # A double click on the frame's caption (the window manager's binding)
    # restores the maximised window.
    xdotool mousemove --sync $((mainX + 300)) $((mainY > 10 ? mainY - 10 : 5)) click --repeat 2 --delay 80 1
    sleep 0.5
    xwininfo -id "$main" | sed -n 's/^ *\(Width\|Height\): /restored client \1 /p' >&2
    ;;
Form4)
    workMenu
    keys Down Down Return # N7, N8
    waitFor '^Указание оснований'
    ;;
Form5 | Form5-legend)
    openCalculation '^Расчет НДФЛ$'
    [ "$view" = Form5-legend ] && keys ctrl+Tab
    ;;
Form5-results | print)
    workMenu
    keys Down Right Return # N7, N5: the sample year in the entry window
    sleep 0.8
    openCalculation '^Расчет НДФЛ$'
    pressCalculate
    if [ "$view" = print ]; then
        keys Tab space # "Печать"
        waitFor '^Печать$'
        keys alt+Down
    fi
    ;;
save)
    workMenu
    keys Down Right Down Down Return # N7, N5, N9, N11
    waitFor '^Сохранить'
    ;;
Form7)
    workMenu
    keys Down Down Down Return # N7, N8, N10
    waitFor '^Налоговый период$'
    keys Down Down # the list starts on the own formulas: 2026, 2025
    ;;
Form8)
    sampleYear2025WithOneChild
    workMenu
    keys Down Down Down Down Return # N12
    waitFor '^Сверка с удержанным налогом$'
    # The amounts the command-line tests reconcile, one a line, CR LF.
    while read -r amount <&3; do
        xdotool type --delay 20 "${amount%$'\r'}"
        keys Tab
    done 3<"$(dirname "$0")/../tests/data/cli/sample-year-2025-withheld.txt"
    keys Return # "Сверить", the default button
    sleep 0.5
    ;;
Form5-law | Form5-explanation | Form5-chart)
    sampleYear2025WithOneChild
    openCalculation '^Расчет НДФЛ за 2025 год$'
    pressCalculate
    sleep 0.5
    [ "$view" = Form5-explanation ] && keys ctrl+Tab ctrl+Tab
    # The explanation's table keeps Ctrl+Tab: the chart's tab is clicked.
    [ "$view" = Form5-chart ] && clickIn '^Расчет НДФЛ за 2025 год$' 387 14
    ;;
Form8-statement | Form8-across)
    # Справки given with -f, as a file manager gives them.
    waitFor '^Сверка с удержанным налогом$'
    ;;
Form9)
    if [ ${#arguments[@]} -eq 0 ]; then
        workMenu
        keys Down Down Down Down Down Return # N13
    fi
    waitFor '^Сведения о годе$'
    ;;
Form10-incomes)
    waitFor '^Сверка с удержанным налогом$'
    workMenu
    keys Down Down Down Down Down Down Return # N17
    waitFor '^Налоговые вычеты и декларация$'
    clickIn '^Налоговые вычеты и декларация$' 754 484 # "Доходы из справок"
    ;;
Form10 | Form10-sheets | Form10-chart | Form10-homes)
    # The declaration given with -f, as a file manager gives it.
    waitFor '^Налоговые вычеты и декларация$'
    clickIn '^Налоговые вычеты и декларация$' 946 17 # "Рассчитать"
    [ "$view" = Form10-sheets ] && clickIn '^Налоговые вычеты и декларация$' 375 70
    [ "$view" = Form10-chart ] && clickIn '^Налоговые вычеты и декларация$' 464 70
    [ "$view" = Form10-homes ] && clickIn '^Налоговые вычеты и декларация$' 169 70
    ;;
error)
    openCalculation '^Расчет НДФЛ$'
    pressCalculate
    sleep 0.5
    ;;
*)
    echo "screenshot.sh: unknown view $view" >&2
    exit 2
    ;;
esac

sleep 0.7
import -window root "$out"
echo "$out"
