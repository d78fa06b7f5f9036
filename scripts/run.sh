#!/usr/bin/env bash
# Sets up, builds and starts Vortelin on the shipped database (made only where none exists).
# Only the program and its database are built, not the tests and benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VT_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" vortelin vortelin_database
echo "Starting $build/bin/vortelin"
exec "$build/bin/vortelin" "$@"
