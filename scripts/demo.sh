#!/usr/bin/env bash
# Set-up, build, and the main job on the embedded demo database: with a
# display, the host program opens the EST024 report window on it; without
# one, the report of the demo plant's first week is written as a PDF file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
mkdir -p demo
db=demo/orvex-demo.db
if [ ! -f "$db" ]; then
  build/bin/est024 demo-db "$db"
fi
build/bin/est024 summary --db "$db"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the EST024 report window on $db (the demo plant slaughters from 02/11/2026 to 11/11/2026)."
  build/bin/orvex-host --db "$db"
else
  pdf=demo/est024-demo.pdf
  build/bin/est024 pdf --db "$db" --from 2026-11-02 --to 2026-11-07 --base 2026-11-11 --consumo 2026-11-11 \
    --lang pt_BR -o "$pdf"
  echo "No display: the EST024 report of the demo plant's first week is in $(pwd)/$pdf"
fi
