#!/bin/sh
# Starts Tavlin in the user's own data folder. Tavlin keeps its language file, its options and
# its first-run marker in its current directory; the first start seeds that folder with the
# installed languages and the first-run marker, so that it offers the language chooser.
set -eu
# Found beside the launcher, so that an installation works under any prefix.
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
share="$here/@TAVLIN_SHARE_FROM_BIN@"
exe="$here/@TAVLIN_EXE_FROM_BIN@"
data="${XDG_DATA_HOME:-$HOME/.local/share}/tavlin"

if [ ! -d "$data" ]; then
    mkdir -p "$data"
    cp -R "$share/lang" "$data/"
    : > "$data/START.1ST"
fi
cd "$data"
exec "$exe" "$@"
