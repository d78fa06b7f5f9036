#!/usr/bin/env bash
# Makes the filled sample database and the settings that lead Vortelin to it, in a folder of their
# own (default build/sample): Vortelin started with XDG_CONFIG_HOME=FOLDER/config works on the
# sample and keeps its documents, backups and logs there. A sample that exists holds the user's
# changes and is kept; --new makes the database and its settings anew.
#   bash scripts/sample.sh [--new] [FOLDER]
# Needs vt_makedb built (scripts/run.sh --sample builds it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VT_BUILD_DIR:-$root/build}

new=0
if [ "${1:-}" = --new ]; then
  new=1
  shift
fi
dir=${1:-$build/sample}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
db="$dir/vortelin.db"
settings="$dir/config/Vortelin/Vortelin.ini"

if [ $new = 1 ]; then
  echo "Making the sample anew in $dir"
  rm -f "$db" "$db-journal" "$db-wal" "$db-shm" "$settings"
fi
if [ -e "$db" ]; then
  echo "Keeping the sample database $db with its changes"
else
  "$build/bin/vt_makedb" --kind sample "$db"
fi

# A value of the settings file, quoted as Qt's INI format reads it.
value() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  archive="$dir/Архив"
  (
    umask 077
    {
      echo "[Software]"
      echo "Vortelin\\MSAccessConnection\\ConnectionType=2"
      echo "Vortelin\\MSAccessConnection\\DatabasePath=$(value "$db")"
      echo "Vortelin\\ParamCommon\\PathDatabase=$(value "$archive/БД/")"
      echo "Vortelin\\ParamCommon\\PathDoc=$(value "$archive/Документы/")"
      echo "Vortelin\\ParamCommon\\PathExport=$(value "$archive/Экспорт/")"
      echo "Vortelin\\ParamCommon\\PathImport=$(value "$archive/Импорт/")"
      echo "Vortelin\\ParamCommon\\PathLog=$(value "$archive/Логи/")"
      echo "Vortelin\\User\\Code=$(value "Администратор")"
    } > "$settings"
  )
  echo "Settings of the sample: $settings"
fi
