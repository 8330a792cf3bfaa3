#!/usr/bin/env bash
# Set-up, build, and the main job on the embedded demo database.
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
