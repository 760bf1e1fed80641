#!/usr/bin/env bash
# The main job. Until the sidebar host is in place this builds the project, runs the quote page
# inspector on the bundled sample page, then starts the local quote site and lets the quote
# fetcher read a dozen symbols across markets from it.
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages
vantrel_build build

echo "== quote-page VNTX:US tools/samples/VNTX-US.html"
build/bin/quote-page VNTX:US tools/samples/VNTX-US.html

echo "== quote-fetch against the local quote site"
coproc SITE { exec build/bin/quotesite --port 0 --print-port --quiet; }
trap 'kill "$SITE_PID" 2>/dev/null; wait "$SITE_PID" 2>/dev/null' EXIT
read -r port <&"${SITE[0]}"
VANTREL_QUOTE_SITE="127.0.0.1:$port" build/bin/quote-fetch \
  NRVL:US QLFD:US KOOR:AU CRVN3:BZ VLMR:FP KRNB:GR 0817:HK VSPR:IM 7461:JP KORB:LN ALMD:SM NVC500:IND
