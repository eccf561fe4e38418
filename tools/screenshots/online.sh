#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Pictures of the online window as users meet it: protocols 1 (with its trend
# plot and statistics), 2 (series, and monitoring in alarm with its trend plot
# and statistics) and 3, the
# large display, and the window waiting for a lost device, in English and German,
# at 1024x768 and 1280x1024, on a private X server with a window manager,
# against the instrument simulator:
#   tools/screenshots/online.sh [OUTPUT_FOLDER]      (default build/shots/online)
# SHOT_SIZES, SHOT_LANGUAGES (ENGLISH DEUTSCH SPAIN FRENCH) and SHOT_PROTOCOLS
# narrow or widen the set, e.g. SHOT_SIZES=1024x768 SHOT_PROTOCOLS=2.
# Builds what it needs in build/. The pictures are for looking at; nothing
# here judges them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build

if [ "${1:-}" != "--inside" ]; then
    out=$(realpath -m "${1:-$build/shots/online}")
    mkdir -p "$out"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j2 --target online-shots tavo-sim language_files >/dev/null
    for size in ${SHOT_SIZES:-1024x768 1280x1024}; do
        "$here/with-desktop.sh" "$size" "$here/online.sh" --inside "$size" "$out"
    done
    echo "Pictures in $out"
    exit 0
fi

# Inside the private desktop: one program run per protocol and language.
size=$2
out=$3
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$home"' EXIT

language_text() {
    grep -a "^$1=" "$root/lang/english.txt" | head -n 1 | cut -d= -f2- | tr -d '\r'
}

cd "$home"
status=0
for protocol in ${SHOT_PROTOCOLS:-1 2 3}; do
    for language in ${SHOT_LANGUAGES:-ENGLISH DEUTSCH}; do
        rm -rf "$home/Tavo Connect"
        mkdir -p "$home/Tavo Connect"
        "$build/bin/tavo-sim" online --protocol "$protocol" --interval 500 > "$home/sim.out" 2> "$home/sim.log" &
        sim=$!
        device=""
        for _ in $(seq 50); do
            device=$(head -n 1 "$home/sim.out" 2>/dev/null || true)
            [ -n "$device" ] && break
            sleep 0.1
        done
        case "$protocol" in
            1) parameters="2400,n,7,2"; name=$(language_text 700) ;;
            2) parameters="4800,n,8,2"; name=$(language_text 703) ;;
            3) parameters="9600,n,8,1"; name=$(language_text 720) ;;
        esac
        cat > "$home/Tavo Connect/Tavo Connect.conf" <<CONF
[Onlinemode]
Port=COM2
settings="$parameters"
Protokoll=Protokoll_$protocol
DeviceName=$name

[Ports]
COM2=$device
CONF
        lang=$(echo "$language" | tr 'A-Z' 'a-z' | cut -c1-2)
        XDG_CONFIG_HOME="$home" QT_QPA_PLATFORM=xcb SHOT_DIR="$out" SHOT_PROTOCOL="$protocol" \
            SHOT_NAME="online-$size-$lang" SHOT_SIM_PID="$sim" "$build/bin/online-shots" /ONLINE "/$language" || status=1
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    done
done
exit $status
