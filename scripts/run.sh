#!/usr/bin/env bash
# Sets up, builds and starts one of the three programs; only what that program needs is built,
# not the tests and benchmarks.
#   bash scripts/run.sh [vortelin] [ARGS...]      Vortelin on the shipped database
#   bash scripts/run.sh --sample [ARGS...]        Vortelin on the filled sample database
#   bash scripts/run.sh --new-sample [ARGS...]    the same on a sample made anew
#   bash scripts/run.sh groundwell [ARGS...]      the database-initialisation program
#   bash scripts/run.sh migrovan [ARGS...]        the data-transfer program
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VT_BUILD_DIR:-$root/build}

program=vortelin
sample=""
case "${1:-}" in
  vortelin) shift ;;
  groundwell | migrovan) program=$1; shift ;;
esac
if [ "$program" = vortelin ]; then
  case "${1:-}" in
    --sample) sample=keep; shift ;;
    --new-sample) sample=new; shift ;;
  esac
fi

case "$program" in
  vortelin) "$root/scripts/setup.sh" vortelin vortelin_database vortelin_templates vortelin_manual ;;
  *) "$root/scripts/setup.sh" "$program" ;;
esac

if [ -n "$sample" ]; then
  # The sample keeps its database, settings and folders in a folder of its own, so neither the
  # shipped database nor the user's own settings are touched.
  sampleDir="$build/sample"
  if [ "$sample" = new ]; then
    "$root/scripts/sample.sh" --new "$sampleDir"
  else
    "$root/scripts/sample.sh" "$sampleDir"
  fi
  export XDG_CONFIG_HOME="$sampleDir/config"
fi
if [ "$program" = vortelin ]; then
  echo "A new database lets in \"Администратор\" with an empty password."
fi
echo "Starting $build/bin/$program"
exec "$build/bin/$program" "$@"
