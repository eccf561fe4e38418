#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the work tree names its copyright and licence (reuse lint, by
# the REUSE rules); and in a copy of the tree, a new file without them fails
# the check by name until tools/add-licence-lines.sh has given them to it,
# once and for all.
#   test_licences.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The files of the tree are the ones git knows and does not ignore; the build
# folder inside it is none of them.
if ! git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "SKIP: $source_dir is no git work tree"
    exit 77
fi

echo "== reuse lint on the work tree"
if ! reuse --root "$source_dir" lint > "$work/lint.log" 2>&1; then
    cat "$work/lint.log"
    fail "files without their licence lines: run tools/add-licence-lines.sh and commit what it changed"
fi

echo "== a new file in a copy of the tree"
copy=$work/tree
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
    | tar --null --ignore-failed-read -T - -cf - 2> /dev/null) | tar -C "$copy" -xf -
git -C "$copy" init -q
printf '#include "Widget.h"\n\nint Widget::size() const { return 1; }\n' > "$copy/src/core/Unlabelled.cpp"
printf '#!/usr/bin/env bash\necho made later\n' > "$copy/tools/unlabelled.sh"
chmod +x "$copy/tools/unlabelled.sh"
printf '\x89PNG\r\n\x1a\n\x00\x00' > "$copy/resources/icons/unlabelled.png"
# A data text that a test reads as it is must not get comment lines.
printf '1000,-12.5r,0\n' > "$copy/tests/unlabelled-values.txt"
if reuse --root "$copy" lint > "$work/copy.log" 2>&1; then
    fail "reuse lint passes a tree with files that name no licence"
fi
for file in src/core/Unlabelled.cpp tools/unlabelled.sh resources/icons/unlabelled.png tests/unlabelled-values.txt; do
    grep -qF "$file" "$work/copy.log" || fail "the check does not name $file"
done

"$copy/tools/add-licence-lines.sh" "$copy" > "$work/add.log" 2>&1 || { cat "$work/add.log"; fail "add-licence-lines.sh failed"; }
grep -qx "4 file(s) given their licence lines" "$work/add.log" \
    || { cat "$work/add.log"; fail "add-licence-lines.sh changed other files than the four new ones"; }
reuse --root "$copy" lint > "$work/copy.log" 2>&1 || { cat "$work/copy.log"; fail "still incomplete after add-licence-lines.sh"; }
[ "$(head -n 1 "$copy/tools/unlabelled.sh")" = '#!/usr/bin/env bash' ] || fail "the script's #! line is no longer first"
[ -x "$copy/tools/unlabelled.sh" ] || fail "the script lost its executable mode"
grep -qx 'int Widget::size() const { return 1; }' "$copy/src/core/Unlabelled.cpp" || fail "the source lost its code"
for file in resources/icons/unlabelled.png tests/unlabelled-values.txt; do
    [ -f "$copy/$file.license" ] || fail "$file has no .license file beside it"
done
[ "$(cat "$copy/tests/unlabelled-values.txt")" = '1000,-12.5r,0' ] || fail "the data text was changed"

before=$(cd "$copy" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
"$copy/tools/add-licence-lines.sh" "$copy" > "$work/again.log" 2>&1
after=$(cd "$copy" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
[ "$before" = "$after" ] || fail "a second run of add-licence-lines.sh changed files"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all licence checks passed"
