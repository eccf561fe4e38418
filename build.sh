#!/usr/bin/env bash
# Sets up what Tavo Connect needs on Debian, builds it, and starts it or runs
# its tests:
#   ./build.sh run [--protocol 1|2|3] [switches]
#                               install, build, start the program (against the
#                               simulators, online of that protocol, when no
#                               instrument is set up)
#   ./build.sh test             install, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make qt6-base-dev qt6-serialport-dev libxtst-dev
          xvfb xauth xdotool x11-xkb-utils poppler-utils fonts-liberation2
          qt6-translations-l10n xdg-utils libqt6svg6)
BUILD_DIR=build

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

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD_DIR" -j"$(nproc)"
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

# Starts a simulator and prints the device it serves (empty when it failed).
start_simulator() {
    local out=$1 log=$2
    shift 2
    "$BUILD_DIR/bin/tavo-sim" "$@" > "$out" 2> "$log" &
    SIM_PIDS+=($!)
    local device=""
    for _ in $(seq 50); do
        device=$(head -n 1 "$out" 2>/dev/null || true)
        [ -n "$device" ] && break
        sleep 0.1
    done
    echo "$device"
}

# The instrument name of a language-module entry, as the online options show it.
language_text() {
    grep -a "^$1=" lang/english.txt | head -n 1 | cut -d= -f2- | tr -d '\r'
}

# Without an instrument the program meets the bundled simulators: a memory
# module wired to COM1 and an online instrument of the chosen telegram
# protocol wired to COM2, in a settings folder of their own, so the user's
# settings stay untouched.
run_with_simulator() {
    local protocol=$1
    shift
    local demo_home="$PWD/$BUILD_DIR/demo-home"
    mkdir -p "$demo_home/Tavo Connect"
    SIM_PIDS=()
    trap 'kill "${SIM_PIDS[@]}" 2>/dev/null || true' EXIT
    local module online
    module=$(start_simulator "$demo_home/module.out" "$demo_home/module.log" module --device 2)
    online=$(start_simulator "$demo_home/online.out" "$demo_home/online.log" online --protocol "$protocol" --interval 1000)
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
    echo "No instrument is set up: Tavo Connect talks to the instrument simulators:"
    echo "  memory module on $module (COM1), online instrument of protocol $protocol on $online (COM2)."
    echo "Their settings live in $demo_home; the simulators log to $demo_home/*.log."
    XDG_CONFIG_HOME="$demo_home" "$BUILD_DIR/bin/tavo-connect" "$@"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    run)
        protocol=1
        if [ "${1:-}" = "--protocol" ]; then
            protocol=${2:-}
            shift 2 || true
        fi
        case "$protocol" in
            1|2|3) ;;
            *) echo "--protocol takes 1, 2 or 3" >&2; exit 2 ;;
        esac
        install_packages
        build
        if instrument_set_up; then
            exec "$BUILD_DIR/bin/tavo-connect" "$@"
        fi
        run_with_simulator "$protocol" "$@"
        ;;
    test)
        install_packages
        build
        # An X server for the tests that type keystrokes; the others run offscreen.
        xvfb-run -a ctest --test-dir "$BUILD_DIR" --output-on-failure
        ;;
    *)
        echo "usage: $0 run [--protocol 1|2|3] [switches] | test" >&2
        exit 2
        ;;
esac
