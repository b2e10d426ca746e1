# SPDX-License-Identifier: MIT
# A print system of the tests' own: a private cupsd with its own configuration,
# spool and socket in a temporary folder, so that a print system already on the
# machine is neither used nor touched. Two queues take PDF as it comes and keep
# every job's data and attributes in the spool for the tests to read.
# Sourced by test.sh; without cupsd the printing tests skip themselves.

monthtax_cups_pid=
monthtax_cups_dir=

# lpstat answers 0 whether the scheduler runs or not.
monthtax_test_printers_up() {
    LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'
}

monthtax_start_test_printers() {
    if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
        echo "No cupsd/lpadmin: the printing tests through a print queue are skipped"
        return 0
    fi
    monthtax_cups_dir=$(mktemp -d "${TMPDIR:-/tmp}/monthtax-cups.XXXXXX")
    local dir=$monthtax_cups_dir
    mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
DataDir /usr/share/cups
ServerBin /usr/lib/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup $(id -gn)
EOF
    cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
    monthtax_cups_pid=$!
    export CUPS_SERVER="$dir/cups.sock"
    local _
    for _ in $(seq 50); do
        monthtax_test_printers_up && break
        sleep 0.2
    done
    if ! monthtax_test_printers_up; then
        echo "The test print system did not start: the printing tests through a print queue are skipped"
        cat "$dir/log/error_log" 2>/dev/null || true
        monthtax_stop_test_printers
        unset CUPS_SERVER
        return 0
    fi
    # Raw queues on the null device: the job's PDF stays in the spool as sent.
    lpadmin -p monthtax-test -E -v file:///dev/null
    lpadmin -p monthtax-test-b -E -v file:///dev/null
    lpadmin -d monthtax-test
    export MONTHTAX_TEST_PRINTER=monthtax-test
    export MONTHTAX_TEST_PRINTER_B=monthtax-test-b
    export MONTHTAX_TEST_SPOOL="$dir/spool"
}

monthtax_stop_test_printers() {
    if [ -n "$monthtax_cups_pid" ]; then
        kill "$monthtax_cups_pid" 2>/dev/null || true
        wait "$monthtax_cups_pid" 2>/dev/null || true
        monthtax_cups_pid=
    fi
    if [ -n "$monthtax_cups_dir" ]; then
        rm -rf "$monthtax_cups_dir"
        monthtax_cups_dir=
    fi
}
