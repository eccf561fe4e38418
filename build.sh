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

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    run)
        install_packages
        build
        exec "$BUILD_DIR/bin/tavo-connect" "$@"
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
