#!/usr/bin/env bash
# Prints a page through QtPrinting on a real CUPS queue and checks the PDF that arrives.
#   bash tests/print/run_cups_test.sh [build folder]     (as root; the build folder is build by default)
# Starts a CUPS server of its own (configuration, spool, logs and socket in a temporary folder; the
# system's CUPS, if any, is not touched; only a cups-pdf configuration file in /etc/cups is added
# and removed again), adds the cups-pdf virtual printer as the queue QuelvarPDF
# writing into that folder, runs the CupsPrinting test against it, then stops the server and
# removes what it made. Needs the Debian packages cups, printer-driver-cups-pdf and poppler-utils.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
queue=QuelvarPDF
tests="$build/bin/quelvar_ui_tests"

[ "$(id -u)" -eq 0 ] || { echo "run_cups_test.sh: must run as root (cupsd and the cups-pdf backend)" >&2; exit 1; }
[ -x "$tests" ] || { echo "run_cups_test.sh: $tests is not built" >&2; exit 1; }

root="$(mktemp -d "${TMPDIR:-/tmp}/quelvar-cups.XXXXXX")"
# cups-pdf reads the configuration named in its device URI (cups-pdf:/NAME) from /etc/cups only;
# it is removed on exit.
pdf_config="/etc/cups/cups-pdf-$queue.conf"
cupsd_pid=
finish() {
    local status=$?
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ]; then
        echo "--- CUPS error log ---" >&2
        cat "$root/log/error_log" >&2 2>/dev/null || true
        cat "$root/log/cups-pdf-$queue"* >&2 2>/dev/null || true
    fi
    rm -f "$pdf_config"
    rm -rf "$root"
    exit "$status"
}
trap finish EXIT

# The folders the filters (user lp) pass through must be reachable; cupsd sets the spool's own rights.
chmod 755 "$root"
mkdir -p "$root/etc/ppd" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" "$root/out" "$root/pdf-spool"
chmod 1777 "$root/spool/tmp"
socket="$root/cups.sock"

cat >"$root/etc/cups-files.conf" <<EOF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
Printcap $root/printcap
SystemGroup root
User lp
Group lp
EOF

cat >"$root/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF

cat >"$pdf_config" <<EOF
Out $root/out
AnonDirName $root/out
Spool $root/pdf-spool
Log $root/log
Grp root
UserUMask 0022
LowerCase 0
EOF

started=$(date +%s.%N)
cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$socket"
for _ in $(seq 100); do
    [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
    kill -0 "$cupsd_pid" 2>/dev/null || { echo "run_cups_test.sh: cupsd stopped at start" >&2; exit 1; }
    sleep 0.1
done
lpstat -r

# cups-pdf takes PostScript. Qt's PDF goes to PostScript through pdftocairo (the renderer Debian's
# cups-pdf notes recommend), which keeps the text readable; Ghostscript's ps2write loses its Unicode.
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o PageSize=A4 -o pdftops-renderer-default=pdftocairo
lpadmin -d "$queue"
lpstat -p "$queue"

status=0
QT_QPA_PLATFORM=offscreen QUELVAR_CUPS_PRINTER="$queue" QUELVAR_CUPS_OUTPUT="$root/out" \
    "$tests" --gtest_filter='CupsPrinting.*' >"$root/test.log" 2>&1 || status=$?
cat "$root/test.log"
[ "$status" -eq 0 ] || exit "$status"
grep -q '^\[  PASSED  \] 1 test' "$root/test.log" || { echo "run_cups_test.sh: the CUPS test did not run" >&2; exit 1; }
awk -v start="$started" -v end="$(date +%s.%N)" 'BEGIN { printf "CUPS print test passed in %.1f s\n", end - start }'
