#!/usr/bin/env bash
# Runs the main job on a sample the project makes itself.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
"$bin/pdfhost" --plugin "$bin/Morvantis.api" --list
