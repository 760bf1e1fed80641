#!/usr/bin/env bash
# The main job. Until the sidebar host is in place this builds the project and runs the quote
# page inspector on the bundled sample page, printing what the parser reads from it.
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages
vantrel_build build
echo "== quote-page VNTX:US tools/samples/VNTX-US.html"
build/bin/quote-page VNTX:US tools/samples/VNTX-US.html
