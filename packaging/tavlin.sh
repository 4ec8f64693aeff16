#!/bin/sh
# Starts Tavlin with the user's own data folder, in which it keeps its language file, its
# options, its first-run marker and its copy of the languages. Tavlin makes that folder
# itself, and refreshes its languages from the installation at every start.
set -eu
# Found beside the launcher, so that an installation works under any prefix.
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
exe="$here/@TAVLIN_EXE_FROM_BIN@"
TAVLIN_DATA_FOLDER="${XDG_DATA_HOME:-$HOME/.local/share}/tavlin"
export TAVLIN_DATA_FOLDER
exec "$exe" "$@"
