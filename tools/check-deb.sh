#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack and proves it on a fresh Debian 12: installs it
# into a minimal bookworm system with apt (Depends only, no Recommends, so a
# missing dependency shows), then runs the command-line program on the sample
# salary file and starts both window programs, offscreen and on a virtual X
# display of the host, and saves a screenshot of the main window; then, with a
# desktop's MIME tools added, opens the sample year as a file manager does and
# saves a screenshot of the entry window (SCREENSHOT-file.png).
#
#   sudo tools/check-deb.sh [-b BUILD_DIR] [-r BASE_ROOT] [-o SCREENSHOT.png]
#
# BUILD_DIR defaults to ../build-deb next to the checkout. BASE_ROOT is a
# bookworm minbase system to start from; debootstrap makes it when it does not
# exist. It is copied for each run and never changed, so it can be reused.
# Without -r a throw-away one is made. Needs root, debootstrap, Xvfb, xdotool
# and ImageMagick's import. Slow: a developer tool, not part of tools/test.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/xvfb.sh"

build=$repo/../build-deb
base=
shot=$(pwd)/monthtax-deb.png
while getopts "b:r:o:" option; do
    case $option in
    b) build=$OPTARG ;;
    r) base=$OPTARG ;;
    o) shot=$OPTARG ;;
    *) sed -n '/^#   sudo/,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
for tool in debootstrap Xvfb xdotool xdpyinfo import; do
    command -v "$tool" >/dev/null || { echo "check-deb.sh: $tool is missing" >&2; exit 1; }
done

step() { printf '\n==== %s\n' "$*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- The package ----
step "Building the package in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack >/dev/null)
deb=$(ls -t "$build"/monthtax_*.deb | head -1)
dpkg-deb -f "$deb" Package Version Depends
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/monthtax usr/bin/monthtax-manual usr/bin/monthtax-cli \
    usr/lib/monthtax/plugins/monthtax-chart.so \
    usr/share/applications/org.monthtax.MonthTax.desktop \
    usr/share/applications/org.monthtax.MonthTaxManual.desktop \
    usr/share/metainfo/org.monthtax.MonthTax.metainfo.xml \
    usr/share/mime/packages/org.monthtax.MonthTax.xml \
    usr/share/doc/monthtax/copyright usr/share/doc/monthtax/changelog.gz \
    usr/share/man/{,ru/}man1/{monthtax,monthtax-manual,monthtax-cli}.1.gz \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48}/apps/org.monthtax.MonthTax.png; do
    grep -qx "./$file" <<<"$files" || fail "the package lacks /$file"
done
echo "all files in the package"

# ---- A fresh Debian 12 ----
work=$(mktemp -d /var/tmp/check-deb.XXXXXX)
root=$work/root
mounts=()
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || umount -l "${mounts[i]}" || true
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# The host's own bookworm mirror as configured for apt, else debootstrap's.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Codename: bookworm' 2>/dev/null | head -1)
bootstrap() {
    step "debootstrap bookworm into $1"
    debootstrap --variant=minbase bookworm "$1" ${mirror:+"$mirror"} >"$work/debootstrap.log" ||
        { tail "$work/debootstrap.log"; fail "debootstrap"; }
}
if [ -z "$base" ]; then
    bootstrap "$root"
else
    [ -x "$base/usr/bin/apt-get" ] || bootstrap "$base"
    step "Copying $base"
    cp -a "$base" "$root"
fi
clean_env=(/usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
    XDG_RUNTIME_DIR=/tmp/runtime)
in_root() { chroot "$root" "${clean_env[@]}" "$@"; }
mount -t proc proc "$root/proc" && mounts+=("$root/proc")

step "Installing $(basename "$deb") with apt"
cp "$deb" "$repo/tests/data/salary/sample-year.ndfl" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt-get install"; }
grep -E '^[0-9]+ upgraded|^Setting up monthtax' "$work/apt.log"
install -d -m 700 "$root/tmp/runtime"

# ---- What the programs load ----
step "Libraries of the programs and of the Qt plugins they use"
plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
for file in /usr/bin/monthtax /usr/bin/monthtax-manual /usr/bin/monthtax-cli \
    $plugins/platforms/libqxcb.so $plugins/platforms/libqoffscreen.so \
    $plugins/imageformats/libqjpeg.so $plugins/printsupport/libcupsprintersupport.so; do
    [ -e "$root$file" ] || fail "$file is not installed"
    if in_root ldd "$file" | grep 'not found'; then fail "$file misses libraries"; fi
    echo "ok  $file"
done
step "Fonts"
# Liberation Sans draws the windows, and the printed summary's Arial.
for face in 'Liberation Sans' Arial; do
    in_root fc-match "$face" | tee "$work/font"
    grep -q '^LiberationSans' "$work/font" || fail "no Liberation Sans for $face"
done
in_root fc-list :lang=ru family | sort | tee "$work/cyrillic"
grep -q 'DejaVu Sans' "$work/cyrillic" || fail "no DejaVu Sans for Cyrillic"

# ---- The command line ----
step "monthtax-cli"
in_root monthtax-cli --version
in_root monthtax-cli /tmp/sample-year.ndfl | tee "$work/cli"
grep -q 'НДФЛ за период: 329550$' "$work/cli" || fail "monthtax-cli: not the sample year's tax"

# ---- The window programs ----
# Anything they print is an error (a plugin, a picture or a font they could not
# load), except the offscreen plugin's notice that it ignores size hints.
check_quiet() {
    if grep -v -e 'propagateSizeHints' -e '^qt\.core\.library:' "$1"; then
        fail "$2 printed the above"
    fi
}
for program in monthtax monthtax-manual; do
    step "$program, offscreen for 5 s"
    status=0
    in_root env QT_QPA_PLATFORM=offscreen timeout 5 "$program" 2>"$work/err" || status=$?
    [ $status -eq 124 ] || { cat "$work/err"; fail "$program ended with $status"; }
    check_quiet "$work/err" "$program"
    echo "ran until stopped, nothing printed"
done

step "monthtax on a virtual X display"
monthtax_start_xvfb 1024x768 || fail "no virtual X display"
pids+=("$xvfb_pid")
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix")
# Not through in_root: $! must be the program itself (chroot and env exec it).
chroot "$root" "${clean_env[@]}" DISPLAY="$display" QT_LOGGING_RULES='qt.core.library.debug=true' \
    monthtax 2>"$work/err" &
pids+=($!)
DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --classname monthtax >/dev/null ||
    { cat "$work/err"; fail "no monthtax window on $display"; }
sleep 2
DISPLAY=$display import -window root "$shot"
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
for plugin in platforms/libqxcb.so imageformats/libqjpeg.so; do
    grep -q "$plugin\" loaded library" "$work/err" || { cat "$work/err"; fail "$plugin not loaded"; }
    echo "loaded $plugin"
done
check_quiet "$work/err" monthtax
echo "screenshot: $shot"

# ---- A salary file opened from the desktop ----
# A desktop has the MIME database, gio and the desktop entries' cache; with
# them installed, the package is installed again so that their triggers see
# its files, as when it is installed on a desktop. Then the sample year opened
# as a file manager opens it must be in monthtax's entry window.
step "A salary file opened as a file manager opens it"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    shared-mime-info libglib2.0-bin desktop-file-utils >"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "apt-get install of a desktop's MIME tools"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall \
    "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "reinstall"; }
type=$(in_root gio info -a standard::content-type /tmp/sample-year.ndfl |
    sed -n 's/^ *standard::content-type: //p')
echo "sample-year.ndfl: $type"
[ "$type" = text/x-monthtax-salary ] || fail "sample-year.ndfl is no salary file to the desktop"
in_root gio mime text/x-monthtax-salary | tee "$work/mime"
grep -q 'org.monthtax.MonthTax.desktop' "$work/mime" || fail "no application for salary files"
in_root env DISPLAY="$display" gio open /tmp/sample-year.ndfl || fail "gio open"
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible \
    --name '^Ввод сумм доходов, полученных за налоговый период$' | head -1) || true
[ -n "$window" ] || fail "sample-year.ndfl opened from the desktop: no entry window"
pids+=("$(DISPLAY=$display xdotool getwindowpid "$window")")
sleep 1
DISPLAY=$display import -window root "${shot%.png}-file.png"
kill "${pids[-1]}"
echo "the entry window shows the file: ${shot%.png}-file.png"

step "The package installs and runs on a fresh Debian 12"
