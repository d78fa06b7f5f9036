#!/usr/bin/env bash
# Sets up, builds and starts Vortelin on the shipped database (made only where none exists).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VT_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
exec "$build/bin/vortelin" "$@"
