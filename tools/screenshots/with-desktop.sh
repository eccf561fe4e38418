#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on a private X server with a window manager, so windows get
# the frames, title bars and placement users see:
#   tools/screenshots/with-desktop.sh 1024x768 command [arguments]
# Inside, `snap FILE.png` (a function exported to bash commands) saves the
# whole screen. Installs the X server, window manager and screenshot tool
# when they are missing.
set -euo pipefail
size=${1:?usage: $0 WIDTHxHEIGHT command [arguments]}
shift
[ $# -gt 0 ] || { echo "usage: $0 WIDTHxHEIGHT command [arguments]" >&2; exit 2; }

needed=()
for pair in Xvfb:xvfb xvfb-run:xvfb xauth:xauth openbox:openbox import:imagemagick; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || needed+=("${pair#*:}")
done
if [ ${#needed[@]} -gt 0 ]; then
    as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${needed[@]}"
fi

export WITH_DESKTOP_SIZE=$size
xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    snap() { import -window root "$1"; }
    export -f snap
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    "$@"
    status=$?
    kill $wm 2>/dev/null
    exit $status
' with-desktop "$@"
