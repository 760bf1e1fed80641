#!/usr/bin/env bash
# The main job: builds everything, starts the local quote site on a free port, installs the
# sidebar host's classes, the quote plug-in and the details control into a private registry and
# store under build/demo, and runs the terminal sidebar with live quotes until you press q or
# Ctrl-C.
# The first run adds the plug-in with a default list; later runs keep the list you left.
# Extra arguments go to the sidebar, for instance: scripts/demo.sh --json --duration 20
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages
vantrel_build build

demo="$VANTREL_ROOT/build/demo"
mkdir -p "$demo"
export VANTREL_REGISTRY="$demo/registry.sqlite3"
export VANTREL_SIDEBAR_STORE="$demo/sidebar.db"

coproc SITE { exec build/bin/quotesite --port 0 --print-port --quiet; }
trap 'kill "$SITE_PID" 2>/dev/null; wait "$SITE_PID" 2>/dev/null' EXIT
read -r port <&"${SITE[0]}"
export VANTREL_QUOTE_SITE="127.0.0.1:$port"
echo "Local quote site: http://$VANTREL_QUOTE_SITE/ (simulated market)" >&2

build/bin/sidebar --install >/dev/null
build/bin/halvern-register build/lib/libHalvernVantrel.so >/dev/null
build/bin/regsvr build/lib/libTessaly.so >/dev/null

if build/bin/sidebar --list | grep -q '{020E665D-53D9-428F-8735-B4B6CC72DC43}  ('; then
  build/bin/sidebar "$@"
else
  build/bin/sidebar --add HalvernVantrel.Plugin.1 \
    --set "Currencies=NRVL:US,OSPY:US,KORB:LN,VLMR:FP,KRNB:GR,7461:JP,0817:HK,NVC500:IND" "$@"
fi
