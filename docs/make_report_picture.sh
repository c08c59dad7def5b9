#!/usr/bin/env bash
# Takes the README's screenshot of the bundled sample's report page with
# headless Chromium:
#   docs/make_report_picture.sh [build/tool/corvalt]
# writes docs/sample-report.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/tool/corvalt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" report examples/sample.pqd --nominal 230 -o "$work/report.html"
flags=(--headless --disable-gpu --disable-quic --no-first-run
       --disable-background-networking --disable-component-update
       --disable-sync "--user-data-dir=$work/profile" --hide-scrollbars
       --window-size=1100,1900 --screenshot=docs/sample-report.png)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
chromium "${flags[@]}" "file://$work/report.html" 2>/dev/null
echo docs/sample-report.png
