#!/usr/bin/env bash
# Sets up, builds, and analyses the bundled sample project samples/Inventory
# through the command-line host lvx, which runs it through the plug-in as the
# IDE would: progress on stderr, the plug-in's messages on stdout. Extra
# arguments go to lvx (for example --engine-direct -c D7, or --raw).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the run needs: lvx, and with it the engine library, the plug-in
# and the runner (no tests).
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 4)" --target lvx
echo "Note: units of the Delphi library (Forms, SysUtils, ...) are skipped" \
     "unless a Delphi installation is set up (see README.md)." >&2
exec "$dir/lvx" "$root/samples/Inventory/Inventory.dpr" "$@"
