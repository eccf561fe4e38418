#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every window and dialog of both modes, as users meet them on a private desktop
# with a window manager: the dialogs of both modes and the offline window
# (English and German, 1024x768) and the online window with its large display
# (English and German, 1024x768 and 1280x1024):
#   tools/screenshots/all.sh [OUTPUT_FOLDER]      (default build/screenshots)
# Builds what it needs. The pictures are for looking at; nothing judges them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tavo-connect tavo-sim online-shots language_files >/dev/null
"$here/dialogs.sh" "$out/dialogs"
"$here/online.sh" "$out/online"
echo "Pictures in $out/dialogs and $out/online"
