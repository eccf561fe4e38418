#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Gives every file of the work tree that lacks them the two lines that name
# its copyright and licence, in the comment form of its kind; a file that can
# hold no comment (a binary, a data format without comments, a text that may
# be data read as it is) gets them in a FILE.license beside it. Files that
# already name a licence, the licence texts and the files .reuse/dep5 covers
# are left alone, so running it again changes nothing.
#   tools/add-licence-lines.sh [WORK_TREE]   (default: this repository)
# It lists what it changed; the licence check of the tests (reuse lint) tells
# whether anything is still missing.
set -euo pipefail

root=${1:-$(dirname "$0")/..}
cd "$root"
year=$(date +%Y)
# REUSE-IgnoreStart
copyright_line="SPDX-FileCopyrightText: $year Tavo Connect developers"
licence_line="SPDX-License-Identifier: GPL-3.0-or-later"
# REUSE-IgnoreEnd

# The patterns of the Files fields of .reuse/dep5.
covered=()
if [ -f .reuse/dep5 ]; then
    while IFS= read -r line; do
        case "$line" in
            Files:*) read -r -a patterns <<< "${line#Files:}"; covered+=("${patterns[@]}") ;;
        esac
    done < .reuse/dep5
fi

is_covered() {
    local pattern
    for pattern in "${covered[@]}"; do
        # shellcheck disable=SC2053 # the pattern is meant to match as a glob
        [[ $1 == $pattern ]] && return 0
    done
    return 1
}

# The comment form of a file: c, hash, xml, roff, or none.
comment_form() {
    local file=$1 name
    name=$(basename "$file")
    name=${name%.in} # a template has the form of what it becomes
    if [ -s "$file" ] && ! grep -Iq . "$file"; then
        echo none
        return
    fi
    # Language modules take "#" lines; other texts may be data read as they are.
    case "$file" in
        lang/*.txt) echo hash; return ;;
    esac
    case "$name" in
        *.cpp|*.h|*.hpp|*.c|*.cc|*.cxx) echo c ;;
        CMakeLists.txt|*.cmake|*.sh|*.py|*.desktop|*.yml|*.yaml|*.toml|.gitignore|*.lintian-overrides)
            echo hash ;;
        *.xml|*.svg|*.html|*.htm|*.qrc|*.ui|*.md) echo xml ;;
        *.[1-9]) echo roff ;;
        *)
            if head -n 1 "$file" | grep -q '^#!'; then echo hash; else echo none; fi
            ;;
    esac
}

# Writes the two lines into the file after the line that must stay first
# (a "#!" line, an XML declaration or a document type), if it has one.
annotate() {
    local file=$1 form=$2 first keep=0 header
    first=$(head -n 1 "$file")
    case "$form" in
        c) header="// $copyright_line"$'\n'"// $licence_line"$'\n' ;;
        hash) header="# $copyright_line"$'\n'"# $licence_line"$'\n' ;;
        xml) header="<!-- $copyright_line -->"$'\n'"<!-- $licence_line -->" ;;
        roff) header=".\\\" $copyright_line"$'\n'".\\\" $licence_line" ;;
    esac
    case "$form:$first" in
        hash:'#!'*|xml:'<?xml'*|xml:'<!DOCTYPE'*|xml:'<!doctype'*) keep=1 ;;
    esac
    local temporary
    temporary=$(mktemp)
    {
        [ "$keep" -eq 1 ] && printf '%s\n' "$first"
        printf '%s\n' "$header"
        tail -n +$((keep + 1)) "$file"
    } > "$temporary"
    cat "$temporary" > "$file" # keeps the file's mode
    rm -f "$temporary"
}

# One function, called with the exit on the same line: bash has then read all
# of this file before the script gives the lines to a new copy of itself.
main() {
    local changed=0 file form
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && [ ! -L "$file" ] || continue
        case "$file" in
            LICENSE|LICENSES/*|.reuse/*|*.license) continue ;;
        esac
        is_covered "$file" && continue
        [ -f "$file.license" ] && continue
        # REUSE-IgnoreStart
        head -n 15 "$file" | grep -q 'SPDX-License-Identifier:' && continue
        # REUSE-IgnoreEnd
        form=$(comment_form "$file")
        if [ "$form" = none ]; then
            printf '%s\n%s\n' "$copyright_line" "$licence_line" > "$file.license"
            echo "$file.license"
        else
            annotate "$file" "$form"
            echo "$file"
        fi
        changed=$((changed + 1))
    done < <(git ls-files -z --cached --others --exclude-standard)
    echo "$changed file(s) given their licence lines"
}

main; exit
