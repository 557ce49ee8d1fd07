#!/usr/bin/env bash
# Builds Pelmora and starts it in the current directory, which holds its
# settings, server lists and daily logs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target pelmora -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Pelmora needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop session (or set QT_QPA_PLATFORM, e.g. to vnc)." >&2
  exit 1
fi
exec "$here/build/release/pelmora"
