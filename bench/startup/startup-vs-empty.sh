#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of monthtax against the smallest Qt programs with a main window, on
# a virtual X display: the time until the window is mapped, the time until
# the program has answered its first input (a key pressed in the window as
# soon as it is mapped, see StartupWatch.cpp) and the peak memory, the median
# of several runs each. The yardstick is the main window whose menu bar has
# monthtax's two Cyrillic menus, as a program with that text on screen pays
# for the font database and text shaping. Target: monthtax mapped within 1.1
# times its time, the first input answered within 1.25 times, with at most
# 10 MB more memory. The empty main window, no text at all, is shown beside
# them for reference.
#
#   bench/startup/startup-vs-empty.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default build) must be configured with -DMONTHTAX_BENCH=ON; the
# targets monthtax, empty-mainwindow, menu-mainwindow and startup-watch are
# built if needed. The runs are interleaved, but on a busy machine the medians
# still drift: run it when the machine is quiet, with enough runs.
# Exits 1 when monthtax misses the target.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-31}

cmake --build "$build" -j"$(nproc)" --target monthtax empty-mainwindow menu-mainwindow \
    startup-watch >/dev/null
declare -A programs=(
    [monthtax]=$build/editions/full/monthtax
    [empty-mainwindow]=$build/bench/startup/empty-mainwindow
    [menu-mainwindow]=$build/bench/startup/menu-mainwindow
)
names=(monthtax menu-mainwindow empty-mainwindow)
watch=$build/bench/startup/startup-watch

# Settings of its own, with a tax period remembered as most starts find it
# (monthtax then reads the law's rules before it takes input).
settings=$(mktemp -d)
source tools/xvfb.sh
trap 'kill ${xvfb_pid:-} 2>/dev/null; wait ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$settings"' EXIT
mkdir -p "$settings/monthtax"
printf '[General]\nTaxPeriod=2025\n' >"$settings/monthtax/monthtax.ini"
export XDG_CONFIG_HOME=$settings
monthtax_start_xvfb 1280x800
export DISPLAY=$display
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times answers memory ms answerMs kib
# One warm-up each (font and shader caches, pages of the libraries), then
# the programs in turn so that drifts of the machine hit all alike.
for name in "${names[@]}"; do
    "$watch" "${programs[$name]}" >/dev/null
done
for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
        read -r time answer rss < <("$watch" "${programs[$name]}")
        times[$name]+="$time"$'\n'
        answers[$name]+="$answer"$'\n'
        memory[$name]+="$rss"$'\n'
    done
done

printf '%-18s %12s %14s %14s\n' program "shown (ms)" "answered (ms)" "peak RSS (MB)"
for name in "${names[@]}"; do
    ms[$name]=$(printf '%s' "${times[$name]}" | median)
    answerMs[$name]=$(printf '%s' "${answers[$name]}" | median)
    kib[$name]=$(printf '%s' "${memory[$name]}" | median)
    printf '%-18s %12s %14s %14.1f\n' "$name" "${ms[$name]}" "${answerMs[$name]}" \
        "$(awk -v k="${kib[$name]}" 'BEGIN { print k / 1024 }')"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
shown=$(ratio "${ms[monthtax]}" "${ms[menu-mainwindow]}")
answer=$(ratio "${answerMs[monthtax]}" "${answerMs[menu-mainwindow]}")
extra=$(awk -v a="${kib[monthtax]}" -v b="${kib[menu-mainwindow]}" 'BEGIN { printf "%.1f", (a - b) / 1024 }')
echo "median of $runs runs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "against the window with the two menus: shown $shown times (target <= 1.1)," \
    "answered $answer times (target <= 1.25), extra memory $extra MB (target <= 10)"
echo "against the empty window: shown $(ratio "${ms[monthtax]}" "${ms[empty-mainwindow]}") times," \
    "answered $(ratio "${answerMs[monthtax]}" "${answerMs[empty-mainwindow]}") times"
awk -v r="$shown" -v a="$answer" -v m="$extra" 'BEGIN { exit !(r <= 1.1 && a <= 1.25 && m <= 10) }' || {
    echo "monthtax misses the start-up target"
    exit 1
}
