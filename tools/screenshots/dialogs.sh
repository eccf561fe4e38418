#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Screenshots of every window and dialog of both modes (except the online main
# window itself; the offline value profile and statistics after a read of
# device row 3 among them; the online options with their broker page and its
# connection test and their text-line page with its preview, and
# the window publishing to a local broker and with the broker gone), in English and German, on a private 1024x768 desktop with a
# window manager. The program runs against the memory-module simulator and is
# driven by the keyboard a user would use (mnemonics, Tab, Ctrl+S/P/Q):
#   tools/screenshots/dialogs.sh [OUTPUT_FOLDER]      (default build/screenshots/dialogs)
# Needs build/bin/tavo-connect and build/bin/tavo-sim.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/screenshots/dialogs}")
mkdir -p "$out"
for program in build/bin/tavo-connect build/bin/tavo-sim; do
    [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
done
export DIALOGS_OUT=$out
exec tools/screenshots/with-desktop.sh 1024x768 bash tools/screenshots/dialogs-steps.sh
