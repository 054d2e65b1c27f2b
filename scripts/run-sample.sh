#!/usr/bin/env bash
# Sets up, builds, and analyses the bundled sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 4)"
echo "Note: the engine does not parse source code yet; this run only checks" \
     "that the project file exists and reports no findings."
exec "$dir/lvx" "$root/samples/Hello/Hello.dpr" "$@"
