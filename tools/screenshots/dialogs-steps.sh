#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The steps of dialogs.sh, run inside the private desktop (snap is exported
# by with-desktop.sh). One pass per language.
set -uo pipefail
out=${DIALOGS_OUT:?}
export QT_QPA_PLATFORM=xcb
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT

pause() { sleep "${1:-1.2}"; }
key() { xdotool key --clearmodifiers "$@"; pause 0.8; }
shot() { pause 0.6; snap "$out/$1.png"; echo "  $1.png"; }

# The program's top window whose title contains the text.
window_of() { xdotool search --sync --limit 1 --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
focus() { local id; id=$(window_of "$1") && [ -n "$id" ] && xdotool windowactivate --sync "$id" >/dev/null 2>&1; pause 0.4; }
# A left click at a point inside the window (relative to its top left).
click_in() {
    local id; id=$(window_of "$1")
    xdotool mousemove --window "$id" "$2" "$3" click 1
    pause 0.5
}

# A broker on this machine, so the online window shows itself publishing.
broker_port=$(( 20000 + RANDOM % 20000 ))
cat > "$home/mosquitto.conf" <<CONF
listener $broker_port 127.0.0.1
allow_anonymous true
persistence false
user $(id -un)
CONF
start_broker() {
    $(command -v mosquitto || echo /usr/sbin/mosquitto) -c "$home/mosquitto.conf" >/dev/null 2>&1 &
    broker=$!
}
start_broker

settings() {
    mkdir -p "$home/Tavo Connect"
    cat > "$home/Tavo Connect/Tavo Connect.conf" <<CONF
[interface]
port=COM1

[Onlinemode]
Port=COM2
settings="4800,n,8,2"
Protokoll=Protokoll_2

[MQTT]
Enabled=Ja
Host=127.0.0.1
Port=$broker_port
TopicPrefix=plant/hall-2

[Ports]
COM1=$1
COM2=$2
CONF
}

start_program() {
    XDG_CONFIG_HOME="$home" build/bin/tavo-connect "$@" >/dev/null 2>&1 &
    program=$!
    pause 2.5
}

stop_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    pause 0.5
}

# A read against the simulator: Tab from the list reaches "Read data"; the
# message at its end is a window of the bare program name.
read_module() {
    focus "Tavo Connect"
    click_in "Tavo Connect" 200 300
    key Tab
    key space
    for _ in $(seq 60); do
        sleep 1
        xdotool search --onlyvisible --name "^Tavo Connect$" >/dev/null 2>&1 && break
    done
}

pass() {
    local lang=$1 switch=$2 help=$3 about=$4 extras=$5 options=$6 settingsKey=$7 profile=$8 testKey=$9 statistics=${10}
    local lang=$1 switch=$2 help=$3 about=$4 extras=$5 options=$6 settingsKey=$7 profile=$8 testKey=$9
    local presetKey=${10} expressionKey=${11}
    echo "$lang:"
    build/bin/tavo-sim module --device 2 > "$home/module.out" 2>/dev/null &
    local sim=$!
    build/bin/tavo-sim online --protocol 2 --interval 1000 > "$home/online.out" 2>/dev/null &
    local onlineSim=$!
    for _ in $(seq 50); do [ -s "$home/module.out" ] && [ -s "$home/online.out" ] && break; sleep 0.1; done
    local module; module=$(head -n 1 "$home/module.out")
    settings "$module" "$(head -n 1 "$home/online.out")"

    # Mode chooser, then Alt+O opens the offline window.
    start_program "$switch"
    shot "$lang-01-mode-chooser"
    key alt+o
    pause 2
    shot "$lang-02-offline-empty"

    # About window from the help menu.
    key "alt+$help"
    key "$about"
    shot "$lang-03-about"
    key space

    read_module
    shot "$lang-04-read-complete-message"
    key Return
    shot "$lang-05-offline-after-read"

    # Offline options, every page.
    key "alt+$extras"
    key "$options"
    pause 1
    shot "$lang-06-options-interface"
    for page in 2 3 4; do
        key ctrl+Tab
        case $page in
            2) shot "$lang-07-options-units" ;;
            3) shot "$lang-08-options-instrument" ;;
            4) shot "$lang-09-options-elu" ;;
        esac
    done
    key Escape
    focus "Tavo Connect"

    # Clear question (Enter would answer No), save dialog, print dialog, exit question.
    click_in "Tavo Connect" 200 300
    key Tab Tab Tab
    key space
    shot "$lang-10-clear-question"
    key Escape
    key ctrl+s
    pause 1
    shot "$lang-11-save-dialog"
    key Escape
    key ctrl+p
    pause 1.5
    shot "$lang-12-print-dialog"
    key Escape
    key ctrl+q
    shot "$lang-13-exit-question"
    key Escape
    shot "$lang-14-offline-after-cancel"

    # The module's adapter pulled out: the status bar says the program waits for it.
    kill "$sim" 2>/dev/null
    pause 2
    shot "$lang-16-offline-device-lost"
    stop_program

    # Online options dialog.
    start_program "$switch" /ONLINE
    key "alt+$extras"
    key "$settingsKey"
    pause 1
    shot "$lang-15-online-options"
    # The broker page, after its connection test.
    key ctrl+Tab
    key "alt+$testKey"
    pause 1.5
    shot "$lang-15b-online-options-broker"
    # The text-line page with the balance preset and its preview, then an
    # expression broken by hand: the preview says why and where.
    key ctrl+Tab
    key "alt+$presetKey"
    key Down
    shot "$lang-15e-online-options-text-lines"
    key "alt+$expressionKey"
    key End
    xdotool type --delay 80 '('
    shot "$lang-15f-online-options-text-lines-invalid"
    key Escape
    # The window publishing: the broker panel at the right of the status bar.
    pause 2
    shot "$lang-15c-online-publishing"
    # The broker gone: the panel says so in red and counts the waiting values.
    kill "$broker" 2>/dev/null
    wait "$broker" 2>/dev/null
    pause 4
    shot "$lang-15d-online-broker-away"
    start_broker
    stop_program
    kill "$sim" "$onlineSim" 2>/dev/null
    wait "$sim" "$onlineSim" 2>/dev/null

    # The value profile after a read of device row 3, from the Extras menu.
    build/bin/tavo-sim module --device 3 > "$home/module3.out" 2>/dev/null &
    sim=$!
    for _ in $(seq 50); do [ -s "$home/module3.out" ] && break; sleep 0.1; done
    settings "$(head -n 1 "$home/module3.out")" "$(head -n 1 "$home/online.out")"
    start_program "$switch" /OFFLINE
    read_module
    key Return
    key "alt+$extras"
    key "$profile"
    pause 1.5
    shot "$lang-17-value-profile"

    # The statistics of the same list: a tolerance typed into the first two
    # fields, then subgroups of 5 (Tab from the nominal value).
    key Escape
    focus "Tavo Connect"
    key "alt+$extras"
    key "$statistics"
    pause 1.5
    xdotool type --delay 60 -- "-3000"
    key Tab
    xdotool type --delay 60 -- "3000"
    pause 0.8
    shot "$lang-18-statistics"
    key Tab Tab
    xdotool type --delay 60 -- "5"
    key Tab
    pause 0.8
    shot "$lang-19-statistics-subgroups"
    stop_program
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
}

pass en /ENGLISH h a x o s p n s
pass de /DEUTSCH h i x o e p v s
pass en /ENGLISH h a x o s p n p e
pass de /DEUTSCH h i x o e p v v a
echo "Screenshots in $out"
