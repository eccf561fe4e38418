#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tavo Connect developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the built project into a temporary DESTDIR as a user's
# `cmake --install` would, checks the layout and the desktop files with the
# distribution's own validators, starts the installed program and builds the
# Debian package, which Debian's own checker must accept.
#   test_install.sh BUILD_DIR CMAKE CPACK VERSION
set -uo pipefail
build_dir=$1
cmake=$2
cpack=$3
version=$4

work=$(mktemp -d)
root=$work/root
failures=0
program_pid=

cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== cmake --install into a DESTDIR"
if ! DESTDIR=$root "$cmake" --install "$build_dir" --prefix /usr > "$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install failed"
fi

app_id=org.tavoconnect.tavoconnect
expected=(
    usr/bin/tavo-connect
    usr/bin/tavo-sim
    usr/share/tavo-connect/english.txt
    usr/share/tavo-connect/german.txt
    usr/share/tavo-connect/french.txt
    usr/share/tavo-connect/spain.txt
    usr/share/tavo-connect/help_en.html
    usr/share/tavo-connect/help_de.html
    usr/share/tavo-connect/help_fr.html
    usr/share/tavo-connect/help_es.html
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/share/man/man1/tavo-connect.1.gz
    usr/share/man/man1/tavo-sim.1.gz
)
# The program's modules, in its own folder under the library folder.
modules=(libtavo_broker.so libtavo_trendplot.so)
module_dir=$(cd "$root" && find usr/lib* -type d -name tavo-connect 2>/dev/null | head -n 1)
if [ -z "$module_dir" ]; then
    fail "no module folder installed"
else
    for name in "${modules[@]}"; do
        expected+=("$module_dir/$name")
    done
fi
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "$file not installed"
done
# Nothing lands beside the programs, and nothing outside the prefix.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | grep -vxF -f <(printf '%s\n' "${expected[@]}"))
[ -z "$extra" ] || fail "unexpected files installed: $extra"
[ -x "$root/usr/bin/tavo-connect" ] || fail "tavo-connect is not executable"

echo "== large libraries are loaded when first needed"
# Qt Charts and the broker library come with the modules, not with the program.
program_needs=$(readelf -d "$root/usr/bin/tavo-connect" 2>/dev/null | grep NEEDED)
for library in libQt6Charts libmosquitto; do
    grep -q "$library" <<< "$program_needs" && fail "tavo-connect itself links $library"
done
[ -n "$module_dir" ] && { readelf -d "$root/$module_dir/libtavo_trendplot.so" | grep -q libQt6Charts \
    || fail "the plot module does not link Qt Charts"; }
[ -n "$module_dir" ] && { readelf -d "$root/$module_dir/libtavo_broker.so" | grep -q libmosquitto \
    || fail "the broker module does not link the broker library"; }

echo "== desktop entry, metainfo, manual page"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "metainfo invalid"
grep -q "^Icon=$app_id\$" "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry names another icon"
man_text=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/tavo-connect.1.gz" 2> "$work/man.err")
[ -s "$work/man.err" ] && fail "manual page warnings: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION COMMANDS SWITCHES FILES COPYRIGHT; do
    grep -q "^$heading" <<< "$man_text" || fail "manual page lacks $heading"
done
sim_text=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/tavo-sim.1.gz" 2> "$work/man.err")
[ -s "$work/man.err" ] && fail "tavo-sim manual page warnings: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION "MEMORY MODULE" "ONLINE INSTRUMENT" COPYRIGHT; do
    grep -q "^$heading" <<< "$sim_text" || fail "tavo-sim manual page lacks $heading"
done

echo "== one version everywhere: $version"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
grep -q "<release version=\"$version\" date=" "$metainfo" || fail "the metainfo's newest release is not $version"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metainfo names no licence"
grep -q "\"Tavo Connect $version\"" <<< "$(gzip -dc "$root/usr/share/man/man1/tavo-connect.1.gz")" \
    || fail "the manual page names another version"
for program in tavo-connect tavo-sim; do
    first=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version 2>&1 | head -n 1)
    [ "$first" = "$program $version" ] || fail "$program --version says \"$first\""
done
# A control character in the source is an escape that went wrong (a form feed for "\\fR").
zcat "$root/usr/share/man/man1/tavo-connect.1.gz" | tr -d '\n' | LC_ALL=C grep -q '[[:cntrl:]]' \
    && fail "manual page source holds a control character"
grep -q 'status;' <<< "$man_text" || fail "manual page lost the end of the status topic"

echo "== the installed program uses the installed language module"
# A text only the installed module has: a later line wins over an earlier one.
module=$root/usr/share/tavo-connect/german.txt
printf '0=Tavo Connect installiert\r\n' >> "$module"
mkdir -p "$work/run" "$work/config"
runtime=$work/runtime
mkdir -m 0700 "$runtime"
(cd "$work/run" && exec env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$runtime" \
    "$root/usr/bin/tavo-connect" /DEUTSCH /DEBUG /OFFLINE > "$work/program.log" 2>&1) &
program_pid=$!
trace=$work/run/debug.txt
found=
for _ in $(seq 300); do
    if [ -f "$trace" ] && grep -aq "^0	Tavo Connect installiert" "$trace"; then
        found=yes
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$found" ]; then
    fail "the installed module's text is not in the trace"
    cat "$trace" "$work/program.log" 2>/dev/null | head -40
fi
grep -aqF "Sprachmodul: $module" "$trace" 2>/dev/null || fail "the trace does not name $module"
kill -TERM "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=

echo "== the installed program finds its modules"
# A capture that publishes loads the broker module; a broker that refuses is
# told as such, a module not found would be told instead.
"$root/usr/bin/tavo-sim" online --protocol 1 --interval 100 > "$work/sim.out" 2> "$work/sim.log" &
program_pid=$!
device=
for _ in $(seq 50); do
    device=$(head -n 1 "$work/sim.out" 2>/dev/null)
    [ -n "$device" ] && break
    sleep 0.1
done
if [ -z "$device" ]; then
    fail "the installed simulator did not start: $(cat "$work/sim.log")"
else
    (cd "$work/run" && env XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$runtime" timeout 60 \
        "$root/usr/bin/tavo-connect" capture --port "$device" --protocol 1 --csv "$work/run/values.csv" --count 2 \
        --mqtt 127.0.0.1:1 > "$work/capture.out" 2> "$work/capture.err")
    [ "$(wc -l < "$work/run/values.csv" 2>/dev/null)" = 2 ] || fail "the capture did not write its two values"
    grep -q "cannot be loaded" "$work/capture.err" && fail "the broker module was not found: $(cat "$work/capture.err")"
fi
kill -TERM "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=

echo "== Debian package"
if ! "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack failed"
fi
deb=$(ls "$work"/package/tavo-connect_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    fail "no package built"
else
    echo "built $(basename "$deb")"
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
    for file in "${expected[@]}"; do
        grep -qxF "$file" <<< "$contents" || fail "package lacks $file"
    done
    for file in usr/share/doc/tavo-connect/copyright usr/share/doc/tavo-connect/changelog.Debian.gz \
                usr/share/doc/tavo-connect/NEWS.gz; do
        grep -qxF "$file" <<< "$contents" || fail "package lacks $file"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    repeated=$(tr ',' '\n' <<< "$depends" | awk '{print $1}' | sort | uniq -d)
    [ -z "$repeated" ] || fail "Depends names more than once: $repeated"
    # Computed from the programs' libraries, plus the SVG plugins loaded at run time.
    for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6printsupport6 libqt6charts6 libx11-6 libxtst6 libqt6svg6 libmosquitto1; do
        grep -Eq "(^|, )$library( |,|$)" <<< "$depends" || fail "package does not depend on $library"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = tavo-connect ] || fail "package name"

    echo "== lintian"
    # Errors and warnings fail, and so do the hints about hardening and
    # stripping that are shown as information only.
    lintian -I --pedantic --tag-display-limit 0 --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1
    outcome=$?
    cat "$work/lintian.log"
    case $outcome in
        0) ;;
        2) fail "lintian reports errors or warnings" ;;
        *) fail "lintian did not run (exit $outcome)" ;;
    esac
    if grep -Eq '^I: .*(hardening-no-|binary-has-unneeded-section|unstripped-binary)' "$work/lintian.log"; then
        fail "lintian finds programs without hardening or not stripped"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all install checks passed"
