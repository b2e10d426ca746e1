# SPDX-License-Identifier: MIT
# Starts Xvfb on the first free display and waits until it answers. Sourced by
# the tools that need a virtual screen; sets `display` and `xvfb_pid`, and the
# caller stops the server once it has started.
#
#   monthtax_start_xvfb WIDTHxHEIGHT
monthtax_start_xvfb() {
    display=
    local number
    for number in $(seq 90 199); do
        if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
            display=:$number
            break
        fi
    done
    [ -n "$display" ] || { echo "no free X display" >&2; return 1; }
    Xvfb "$display" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        DISPLAY=$display xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null
    echo "Xvfb did not start on $display" >&2
    return 1
}
