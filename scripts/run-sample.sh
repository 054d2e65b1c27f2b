#!/usr/bin/env bash
# Sets up, builds, and analyses the bundled sample project samples/Inventory
# through the command-line host lvx: progress and the summary on stderr,
# findings on stdout. Extra arguments go to lvx (for example -c D7 or --raw).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 4)"
echo "Note: the engine parses the whole project (its units and the form file)" \
     "but has only part of its checks so far (see README.md); units of the" \
     "Delphi library (Forms, SysUtils, ...) are skipped unless a Delphi" \
     "installation is set up." >&2
exec "$dir/lvx" "$root/samples/Inventory/Inventory.dpr" "$@"
