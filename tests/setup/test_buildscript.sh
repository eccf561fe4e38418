#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs build.sh from a copy of the source folder whose build tools and program
# are stand-ins: cmake, dpkg-query and xvfb-run only record how they were
# called, and build/bin/tavo-connect records its start and then ends, crashes
# or waits as the case asks. build/bin/tavo-sim is the real simulator.
#   test_buildscript.sh SOURCE_DIR TAVO_SIM
set -uo pipefail
source_dir=$1
simulator=$(readlink -f "$2")

work=$(mktemp -d)
repo=$work/repo
record=$work/record
failures=0

# Job control: every build.sh started in the background gets a process group
# of its own (so a test can press Ctrl+C to it) and does not start with
# SIGINT ignored, as background commands of a plain script would.
set -m

cleanup() {
    local pid
    for pid in $(simulators_left); do kill -KILL "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $case_name: $*"
    failures=$((failures + 1))
}

# Simulators started from the copy, by their working folder and program.
simulators_left() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$repo" ] || continue
        [ "$(readlink "$proc/exe" 2>/dev/null)" = "$simulator" ] && echo "${proc#/proc/}"
    done
}

mkdir -p "$repo/build/bin" "$repo/lang" "$work/tools" "$work/home"
cp "$source_dir/build.sh" "$repo/"
cp "$source_dir/lang/english.txt" "$repo/lang/"
ln -s "$simulator" "$repo/build/bin/tavo-sim"

cat > "$work/tools/cmake" <<TOOL
#!/usr/bin/env bash
echo "\$*" >> "$work/cmake.log"
if [ "\$1" = -S ]; then touch "$repo/build/CMakeCache.txt" "$repo/build/Makefile"; fi
TOOL
cat > "$work/tools/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
printf 'install ok installed'
TOOL
cat > "$work/tools/xvfb-run" <<TOOL
#!/usr/bin/env bash
echo "\$*" >> "$work/xvfb-run.log"
TOOL
for tool in apt-get sudo; do
    printf '#!/usr/bin/env bash\necho "%s must not be called" >&2\nexit 1\n' "$tool" > "$work/tools/$tool"
done

# The program: how it was started, whether the simulators' devices were there.
cat > "$repo/build/bin/tavo-connect" <<TOOL
#!/usr/bin/env bash
mkdir -p "$record"
echo "\$*" > "$record/arguments"
echo "\${XDG_CONFIG_HOME-(unset)}" > "$record/config"
settings="\${XDG_CONFIG_HOME:-\$HOME/.config}/Tavo Connect/Tavo Connect.conf"
cp "\$settings" "$record/settings" 2>/dev/null
for device in \$(sed -n 's/^COM[0-9]*=//p' "\$settings" 2>/dev/null); do
    [ -c "\$device" ] && echo "\$device" >> "$record/devices"
done
echo \$\$ > "$record/pid"
case "\${FAKE_PROGRAM:-end}" in
    end) exit 0 ;;
    crash) kill -SEGV \$\$ ;;
    wait) exec sleep 300 ;;
esac
TOOL
chmod +x "$work/tools/"* "$repo/build/bin/tavo-connect"

export PATH="$work/tools:$PATH"
export HOME="$work/home"
unset XDG_CONFIG_HOME
ulimit -c 0

user_settings="$HOME/.config/Tavo Connect/Tavo Connect.conf"

# Runs build.sh with the arguments given; its status in $status, its output in $out.
run_script() {
    rm -rf "$record" "$repo/build/demo-home"
    (cd "$work" && "$repo/build.sh" "$@" > "$work/out" 2>&1)
    status=$?
    out=$(cat "$work/out")
}

# Starts build.sh in the background with a program that waits; $script is its process id.
start_waiting() {
    rm -rf "$record" "$repo/build/demo-home"
    FAKE_PROGRAM=wait "$repo/build.sh" "$@" > "$work/out" 2>&1 &
    script=$!
    for _ in $(seq 100); do
        [ -s "$record/pid" ] && return 0
        sleep 0.1
    done
    fail "the program did not start: $(cat "$work/out")"
    return 1
}

finish_waiting() {
    for _ in $(seq 100); do
        kill -0 "$script" 2>/dev/null || break
        sleep 0.1
    done
    wait "$script"
    status=$?
}

expect_no_simulator_left() {
    local left
    left=$(simulators_left)
    [ -z "$left" ] || fail "simulators still running: $left"
}

expect_demo_started() {
    local protocol=$1 arguments=$2
    [ "$(cat "$record/config" 2>/dev/null)" = "$repo/build/demo-home" ] \
        || fail "the program did not get the demo's settings folder: $(cat "$record/config" 2>/dev/null)"
    grep -qx "Protokoll=Protokoll_$protocol" "$record/settings" 2>/dev/null \
        || fail "the demo settings do not name protocol $protocol"
    [ "$(cat "$record/devices" 2>/dev/null | wc -l)" = 2 ] \
        || fail "the simulators' two devices were not there while the program ran"
    grep -q "protocol $protocol" "$repo/build/demo-home/online.log" 2>/dev/null \
        || fail "the online simulator does not speak protocol $protocol"
    [ "$(cat "$record/arguments" 2>/dev/null)" = "$arguments" ] \
        || fail "the program got \"$(cat "$record/arguments" 2>/dev/null)\", not \"$arguments\""
}

case_name="demo: the simulators end with the program"
run_script demo
[ "$status" = 0 ] || fail "status $status: $out"
expect_demo_started 1 ""
expect_no_simulator_left

case_name="demo: the simulators end when the program crashes"
FAKE_PROGRAM=crash run_script demo /ONLINE
[ "$status" != 0 ] || fail "a crash reported as success"
expect_demo_started 1 "/ONLINE"
expect_no_simulator_left

case_name="demo: the simulators end when the program is killed"
if start_waiting demo; then
    [ -n "$(simulators_left)" ] || fail "no simulator runs while the program does"
    kill -KILL "$(cat "$record/pid")"
    finish_waiting
    [ "$status" != 0 ] || fail "a killed program reported as success"
    expect_no_simulator_left
fi

case_name="demo: Ctrl+C ends the program and the simulators"
if start_waiting demo --protocol 3; then
    kill -INT -- "-$script"
    finish_waiting
    [ "$status" = 130 ] || fail "status $status after Ctrl+C"
    expect_no_simulator_left
fi

case_name="demo: the script's own options stand anywhere among the switches"
while IFS='|' read -r arguments protocol switches; do
    # shellcheck disable=SC2086 # the arguments are words
    run_script $arguments
    [ "$status" = 0 ] || fail "$arguments: status $status: $out"
    expect_demo_started "$protocol" "$switches"
    expect_no_simulator_left
done <<'CASES'
demo /ONLINE --protocol 2 /DEUTSCH|2|/ONLINE /DEUTSCH
demo --protocol 3 /OFFLINE|3|/OFFLINE
demo /EXTERN --protocol=2|2|/EXTERN
run /NOACK --protocol 3|3|/NOACK
CASES

case_name="unknown options and protocols are refused before anything is built"
while IFS='|' read -r arguments expected; do
    rm -f "$work/cmake.log"
    # shellcheck disable=SC2086 # the arguments are words
    run_script $arguments
    [ "$status" = 2 ] || fail "$arguments: status $status"
    [[ "$out" == *"usage: "* && "$out" == *"$expected"* ]] || fail "$arguments: no usage line naming $expected: $out"
    [ ! -e "$record" ] || fail "$arguments: the program was started"
    [ ! -e "$work/cmake.log" ] || fail "$arguments: cmake was called"
done <<'CASES'
run /ONLINE --fast|--fast
demo -x|-x
run --protocol 4|4
demo /ONLINE --protocol|--protocol
test /ONLINE|usage
CASES

case_name="run without an instrument set up starts the demo and says so"
run_script run /OFFLINE
[ "$status" = 0 ] || fail "status $status: $out"
expect_demo_started 1 "/OFFLINE"
[[ "$out" == *"./build.sh demo"* ]] || fail "does not say how the demo is reached: $out"

case_name="run with an instrument set up starts with the user's settings and says so"
mkdir -p "$(dirname "$user_settings")"
printf '[interface]\nport=COM3\n' > "$user_settings"
before=$(cksum < "$user_settings")
run_script run /ONLINE --protocol 2
[ "$status" = 0 ] || fail "status $status: $out"
[ "$(cat "$record/config" 2>/dev/null)" = "(unset)" ] || fail "the program did not get the user's settings"
[ "$(cat "$record/arguments" 2>/dev/null)" = "/ONLINE" ] || fail "arguments: $(cat "$record/arguments" 2>/dev/null)"
[ ! -e "$repo/build/demo-home" ] || fail "simulators were started"
[ "$(grep -c "" <<< "$out")" = 1 ] && [[ "$out" == *"./build.sh demo"* ]] \
    || fail "not one line naming the demo: $out"

case_name="demo ignores the user's settings and leaves them untouched"
run_script demo /ONLINE
[ "$status" = 0 ] || fail "status $status: $out"
expect_demo_started 1 "/ONLINE"
[ "$(cksum < "$user_settings")" = "$before" ] || fail "the user's settings changed"
expect_no_simulator_left

case_name="run and demo build the program and the simulator only, test builds all; configure once"
rm -f "$work/cmake.log" "$repo/build/CMakeCache.txt" "$repo/build/Makefile"
run_script demo
run_script run
run_script test
builds=$(grep -- '--build' "$work/cmake.log")
configures=$(grep -c -- '-S' "$work/cmake.log")
[ "$configures" = 1 ] || fail "configured $configures times: $(cat "$work/cmake.log")"
[ "$(sed -n 1p <<< "$builds")" = "--build build -j$(nproc) --target tavo-connect tavo-sim" ] \
    || fail "demo builds: $(sed -n 1p <<< "$builds")"
[ "$(sed -n 2p <<< "$builds")" = "--build build -j$(nproc) --target tavo-connect tavo-sim" ] \
    || fail "run builds: $(sed -n 2p <<< "$builds")"
[ "$(sed -n 3p <<< "$builds")" = "--build build -j$(nproc)" ] || fail "test builds: $(sed -n 3p <<< "$builds")"
grep -q "ctest --test-dir build" "$work/xvfb-run.log" 2>/dev/null || fail "test does not run ctest"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
