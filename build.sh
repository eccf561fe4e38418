#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up what Tavo Connect needs on Debian, builds it, and starts it or runs
# its tests:
#   ./build.sh run [--protocol 1|2|3] [switches]
#                   install, build and start the program: with your settings
#                   once an instrument is set up in them, else as the demo
#   ./build.sh demo [--protocol 1|2|3] [switches]
#                   install, build and start the program against the bundled
#                   instrument simulators, whatever your settings hold
#   ./build.sh test install, build everything, run every test
#   ./build.sh package
#                   install, build the program and make a Debian package of it
#                   in build/package (then: sudo apt install ./build/package/*.deb)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make qt6-base-dev qt6-serialport-dev libxtst-dev
          xvfb xauth xdotool x11-xkb-utils poppler-utils fonts-liberation2
          qt6-translations-l10n xdg-utils libqt6svg6 qt6-charts-dev
          qt6-svg-dev libqt6opengl6-dev
          dpkg-dev file desktop-file-utils appstream man-db tzdata
          pkgconf libmosquitto-dev mosquitto openssl dbus-daemon at-spi2-core
          binutils lintian git reuse
          libwayland-dev libwayland-bin libxkbcommon-dev sway foot)
BUILD_DIR=build

usage() {
    echo "usage: $0 run|demo [--protocol 1|2|3] [switches] | test | package" >&2
    exit 2
}

help() {
    sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# Configures once; afterwards the build itself re-runs CMake when a
# CMakeLists.txt has changed. Only warnings and errors are shown, not the
# status lines (among them "Could NOT find XKB": an optional part of Qt that
# this program does not use).
configure() {
    if [ -f "$BUILD_DIR/CMakeCache.txt" ] && { [ -f "$BUILD_DIR/Makefile" ] || [ -f "$BUILD_DIR/build.ninja" ]; }; then
        return
    fi
    echo "Configuring the build in $BUILD_DIR/"
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING
}

# Builds the given targets, or everything without any.
build() {
    configure
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

settings_file() {
    echo "${XDG_CONFIG_HOME:-$HOME/.config}/Tavo Connect/Tavo Connect.conf"
}

# An instrument is set up once a port has been chosen in either mode.
instrument_set_up() {
    local file
    file=$(settings_file)
    [ -f "$file" ] && grep -Eiq '^port=COM[1-9][0-9]*[[:space:]]*$' "$file"
}

# Without a login session (root in a container, over ssh) Qt warns that
# XDG_RUNTIME_DIR is not set and falls back to /tmp/runtime-USER: hand it that
# folder, private as Qt wants it.
provide_runtime_dir() {
    [ -n "${XDG_RUNTIME_DIR:-}" ] && return
    local dir
    dir="/tmp/runtime-$(id -un)"
    mkdir -p "$dir" 2>/dev/null || return 0
    if [ -O "$dir" ] && [ ! -L "$dir" ] && chmod 0700 "$dir"; then
        export XDG_RUNTIME_DIR="$dir"
    fi
}

# The simulators this script started; they end with it, however it ends.
SIM_PIDS=()

stop_simulators() {
    [ ${#SIM_PIDS[@]} -gt 0 ] || return 0
    kill -TERM "${SIM_PIDS[@]}" 2>/dev/null || true
    local pid
    for pid in "${SIM_PIDS[@]}"; do
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    SIM_PIDS=()
}

trap stop_simulators EXIT
for signal in INT TERM HUP; do
    # shellcheck disable=SC2064 # the signal's name is meant to be fixed now
    trap "stop_simulators; trap - $signal; kill -$signal \$\$" "$signal"
done

# Starts a simulator in the background; it prints its device as the first line of $1.
start_simulator() {
    local out=$1 log=$2
    shift 2
    "$BUILD_DIR/bin/tavo-sim" "$@" > "$out" 2> "$log" &
    SIM_PIDS+=($!)
}

# The device a simulator serves, once it has printed it (empty when it failed).
simulator_device() {
    local out=$1 pid=$2
    for _ in $(seq 50); do
        if [ -s "$out" ] && [ "$(wc -l < "$out")" -ge 1 ]; then
            head -n 1 "$out"
            return
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
}

# The instrument name of a language-module entry, as the online options show it.
language_text() {
    grep -a "^$1=" lang/english.txt | head -n 1 | cut -d= -f2- | tr -d '\r'
}

# The demo: the program meets the bundled simulators, a memory module wired to
# COM1 and an online instrument of the chosen telegram protocol wired to COM2,
# in a settings folder of its own, so the user's settings stay untouched.
run_demo() {
    local protocol=$1 reason=$2
    shift 2
    local demo_home="$PWD/$BUILD_DIR/demo-home"
    mkdir -p "$demo_home/Tavo Connect"
    start_simulator "$demo_home/module.out" "$demo_home/module.log" module --device 2
    start_simulator "$demo_home/online.out" "$demo_home/online.log" online --protocol "$protocol" --interval 1000
    local module online
    module=$(simulator_device "$demo_home/module.out" "${SIM_PIDS[0]}")
    online=$(simulator_device "$demo_home/online.out" "${SIM_PIDS[1]}")
    if [ -z "$module" ] || [ -z "$online" ]; then
        echo "The instrument simulator did not start:" >&2
        cat "$demo_home/module.log" "$demo_home/online.log" >&2
        exit 1
    fi
    local parameters device_name
    case "$protocol" in
        1) parameters="2400,n,7,2"; device_name=$(language_text 700) ;;
        2) parameters="4800,n,8,2"; device_name=$(language_text 703) ;;
        3) parameters="9600,n,8,1"; device_name=$(language_text 720) ;;
    esac
    cat > "$demo_home/Tavo Connect/Tavo Connect.conf" <<CONF
[interface]
port=COM1

[Onlinemode]
Port=COM2
settings="$parameters"
Protokoll=Protokoll_$protocol
DeviceName=$device_name

[Ports]
COM1=$module
COM2=$online
CONF
    echo "$reason"
    echo "  Memory module on $module (COM1), online instrument of protocol $protocol on $online (COM2);"
    echo "  their settings and logs are in $BUILD_DIR/demo-home."
    provide_runtime_dir
    XDG_CONFIG_HOME="$demo_home" "$BUILD_DIR/bin/tavo-connect" "$@"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    -h|--help|help) help ;;
esac

# The script's own options may stand anywhere among the program's switches.
protocol=1
switches=()
while [ $# -gt 0 ]; do
    case "$1" in
        --protocol|--protocol=*)
            if [ "$1" = --protocol ]; then
                [ $# -ge 2 ] || { echo "--protocol takes 1, 2 or 3" >&2; usage; }
                protocol=$2
                shift
            else
                protocol=${1#--protocol=}
            fi
            case "$protocol" in
                1|2|3) ;;
                *) echo "--protocol takes 1, 2 or 3, not \"$protocol\"" >&2; usage ;;
            esac
            ;;
        -h|--help)
            help
            ;;
        -*)
            echo "unknown option \"$1\" (the program's switches begin with /)" >&2
            usage
            ;;
        *)
            switches+=("$1")
            ;;
    esac
    shift
done

case "$command" in
    run|demo)
        install_packages
        build tavo-connect tavo-sim
        if [ "$command" = run ] && instrument_set_up; then
            echo "Starting Tavo Connect with your settings; \"./build.sh demo\" runs it against the instrument simulators."
            provide_runtime_dir
            exec "$BUILD_DIR/bin/tavo-connect" "${switches[@]}"
        fi
        if [ "$command" = run ]; then
            reason="No instrument is set up in your settings: starting the demo, as \"./build.sh demo\" does (\"$BUILD_DIR/bin/tavo-connect\" starts with your settings)."
        else
            reason="The demo: Tavo Connect against the instrument simulators, in settings of its own."
        fi
        run_demo "$protocol" "$reason" "${switches[@]}"
        ;;
    test)
        [ ${#switches[@]} -eq 0 ] && [ "$protocol" = 1 ] || usage
        install_packages
        build
        # An X server for the tests that type keystrokes; the others run offscreen.
        xvfb-run -a ctest --test-dir "$BUILD_DIR" --output-on-failure
        ;;
    package)
        [ ${#switches[@]} -eq 0 ] && [ "$protocol" = 1 ] || usage
        install_packages
        build installable
        rm -rf "$BUILD_DIR"/package/tavo-connect_*.deb "$BUILD_DIR"/package/debug
        cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package" > "$BUILD_DIR/cpack.log" \
            || { cat "$BUILD_DIR/cpack.log" >&2; exit 1; }
        deb=$(ls "$BUILD_DIR"/package/tavo-connect_*.deb)
        echo "Built $deb (the programs' debug information is in $BUILD_DIR/package/debug)"
        echo "Install it with: sudo apt install ./$deb"
        ;;
    *)
        usage
        ;;
esac
