#!/usr/bin/env bash
# Sets up, builds, and analyses the bundled sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/normal"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 4)"
host="$dir/lvx"
if [ -x "$host" ]; then
  exec "$host" "$root/samples/Hello/Hello.dpr" "$@"
fi
echo "Built. The engine cannot analyse a project yet, so no analysis was run."
