#!/usr/bin/env bash
# Sets up what Tavo Connect needs on Debian, builds it, and starts it or runs
# its tests:
#   ./build.sh run [switches]   install, build, start the program
#   ./build.sh test             install, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make qt6-base-dev qt6-serialport-dev libxtst-dev
          xvfb xauth xdotool x11-xkb-utils poppler-utils fonts-liberation2)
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

# Without an instrument the program meets the bundled simulator: a memory
# module on a pseudo-terminal, wired to COM1 in a settings folder of its own,
# so the user's settings stay untouched.
run_with_simulator() {
    local demo_home="$PWD/$BUILD_DIR/demo-home"
    mkdir -p "$demo_home/Tavo Connect"
    "$BUILD_DIR/bin/tavo-sim" module --device 2 > "$demo_home/sim.out" 2> "$demo_home/sim.log" &
    local sim_pid=$!
    trap 'kill $sim_pid 2>/dev/null || true' EXIT
    local device=""
    for _ in $(seq 50); do
        device=$(head -n 1 "$demo_home/sim.out" 2>/dev/null || true)
        [ -n "$device" ] && break
        sleep 0.1
    done
    if [ -z "$device" ]; then
        echo "The instrument simulator did not start:" >&2
        cat "$demo_home/sim.log" >&2
        exit 1
    fi
    cat > "$demo_home/Tavo Connect/Tavo Connect.conf" <<CONF
[interface]
port=COM1

[Ports]
COM1=$device
CONF
    echo "No instrument is set up: Tavo Connect talks to the instrument simulator on $device (COM1)."
    echo "Its settings live in $demo_home; the simulator logs to $demo_home/sim.log."
    XDG_CONFIG_HOME="$demo_home" "$BUILD_DIR/bin/tavo-connect" "$@"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    run)
        install_packages
        build
        if instrument_set_up; then
            exec "$BUILD_DIR/bin/tavo-connect" "$@"
        fi
        run_with_simulator "$@"
        ;;
    test)
        install_packages
        build
        # An X server for the tests that type keystrokes; the others run offscreen.
        xvfb-run -a ctest --test-dir "$BUILD_DIR" --output-on-failure
        ;;
    *)
        echo "usage: $0 run [switches] | test" >&2
        exit 2
        ;;
esac
