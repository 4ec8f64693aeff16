#!/usr/bin/env bash
# Prints deb-src entries, in apt's deb822 form, for the Debian archive entries among apt
# sources files: one-line `.list` files and deb822 `.sources` files; other files are passed
# over. The suites and components are those the machine uses.
#
#   tools/apt-debian-sources.sh /etc/apt/sources.list /etc/apt/sources.list.d/*
#
# An entry is Debian's own when it is signed by Debian's archive keyring
# (Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg, or [signed-by=...] in the
# one-line form; .pgp on newer releases). An entry without a keyring of its own is trusted by
# every key apt trusts; it is taken only from Debian's own hosts (deb.debian.org,
# security.debian.org and the *.debian.org mirrors). Third-party repositories laid out like
# Debian's (https://repo.example.com/debian) have a keyring of their own and usually no source
# index: asked for one, `apt-get update` fails. Disabled entries (Enabled: no) are passed over.
#
# Exit status: 0 when at least one entry is printed, 1 when none is.
set -euo pipefail

# Only files that are there: a folder without any gives its pattern unexpanded.
files=()
for f in "$@"; do
    [ -f "$f" ] && files+=("$f")
done
[ "${#files[@]}" -gt 0 ] || exit 1

awk '
function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }

# The host of a URI: between "://" and the next "/", without user and port.
function uri_host(uri,    h) {
    if (index(uri, "://") == 0) return ""
    h = substr(uri, index(uri, "://") + 3)
    sub(/\/.*/, "", h)
    sub(/.*@/, "", h)
    sub(/:[0-9]*$/, "", h)
    return tolower(h)
}

function debian_host(uri,    h) {
    h = uri_host(uri)
    return h == "debian.org" || h ~ /\.debian\.org$/
}

# Every keyring listed (space- or comma-separated) is Debian'"'"'s archive keyring.
function debian_keyring(value,    n, i, parts) {
    n = split(value, parts, /[ ,]+/)
    if (n == 0) return 0
    for (i = 1; i <= n; i++)
        if (parts[i] != "" && parts[i] !~ /^\/usr\/share\/keyrings\/debian-archive-keyring\.(gpg|pgp)$/)
            return 0
    return 1
}

# Prints one deb-src entry for the URIs of `uris` that are Debian'"'"'s own.
function emit(uris, suites, components, signed, inline_key,    n, i, list, chosen) {
    if (inline_key) return # a key written into the entry is not Debian'"'"'s keyring file
    chosen = ""
    n = split(uris, list, /[ \t]+/)
    for (i = 1; i <= n; i++) {
        if (list[i] == "") continue
        if (signed != "" ? debian_keyring(signed) : debian_host(list[i]))
            chosen = chosen (chosen == "" ? "" : " ") list[i]
    }
    if (chosen == "" || trim(suites) == "") return
    printf "Types: deb-src\nURIs: %s\nSuites: %s\n", chosen, trim(suites)
    if (trim(components) != "") printf "Components: %s\n", trim(components)
    if (signed != "") printf "Signed-By: %s\n", trim(signed)
    printf "\n"
    printed++
}

# --- One-line form: deb [ option=value ... ] uri suite [component ...]
function one_line(line,    opts, rest, n, i, words, o, kv, signed, comps) {
    sub(/#.*/, "", line)
    line = trim(line)
    if (line !~ /^deb[ \t]/) return
    rest = trim(substr(line, 4))
    signed = ""
    if (substr(rest, 1, 1) == "[") {
        if (index(rest, "]") == 0) return
        opts = substr(rest, 2, index(rest, "]") - 2)
        rest = trim(substr(rest, index(rest, "]") + 1))
        n = split(opts, o, /[ \t]+/)
        for (i = 1; i <= n; i++) {
            if (split(o[i], kv, "=") == 2 && tolower(kv[1]) == "signed-by")
                signed = kv[2]
        }
    }
    n = split(rest, words, /[ \t]+/)
    if (n < 2) return
    comps = ""
    for (i = 3; i <= n; i++) comps = comps (comps == "" ? "" : " ") words[i]
    emit(words[1], words[2], comps, signed, 0)
}

# --- deb822 form: stanzas of "Field: value" lines with indented continuation lines.
function stanza_start(    k) {
    for (k in field) delete field[k]
    fields = 0
    last = ""
}

function stanza_end(    types, enabled) {
    types = " " field["types"] " "
    enabled = tolower(trim(field["enabled"]))
    if (types ~ /[ \t]deb[ \t]/ && enabled != "no")
        emit(field["uris"], field["suites"], field["components"],
             signed_lines > 1 ? "" : field["signed-by"], signed_lines > 1)
    stanza_start()
    signed_lines = 0
}

FNR == 1 {
    if (deb822 && fields > 0) stanza_end()
    deb822 = FILENAME ~ /\.sources$/
    one = FILENAME ~ /\.list$/
    stanza_start()
    signed_lines = 0
}

one { one_line($0); next }

!deb822 { next }

/^#/ { next }

/^[ \t]*$/ { if (fields > 0) stanza_end(); next }

/^[ \t]/ {
    # A continuation of the field before: a Signed-By that goes on is a key written inline.
    if (last == "signed-by") signed_lines++
    if (last != "") field[last] = field[last] " " trim($0)
    next
}

{
    colon = index($0, ":")
    if (colon == 0) next
    last = tolower(trim(substr($0, 1, colon - 1)))
    field[last] = trim(substr($0, colon + 1))
    fields++
    if (last == "signed-by") signed_lines = (field[last] == "" ? 2 : 1)
}

END {
    if (deb822 && fields > 0) stanza_end()
    exit (printed > 0 ? 0 : 1)
}
' "${files[@]}"
