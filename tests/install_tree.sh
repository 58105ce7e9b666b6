#!/bin/sh
# Installs the build into a temporary prefix and checks the installed tree: the programs, the
# desktop entry, icons, file types, AppStream metadata, man pages, completion, manual and the
# monitoring service; the desktop entry, the metadata and the service unit pass their validators;
# the file types resolve by name and content, and a network capture named .cap stays one.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "install_tree: $*" >&2; exit 1; }
for f in bin/k352 bin/k352-cli bin/k352-sim \
         share/applications/k352.desktop \
         share/icons/hicolor/48x48/apps/k352.png share/icons/hicolor/128x128/apps/k352.png \
         share/icons/hicolor/256x256/apps/k352.png share/icons/hicolor/scalable/apps/k352.svg \
         share/mime/packages/k352.xml share/metainfo/io.github.k352_4.k352.metainfo.xml \
         share/man/man1/k352.1.gz share/man/man1/k352-cli.1.gz share/man/man1/k352-sim.1.gz \
         share/bash-completion/completions/k352-cli \
         share/doc/k352/copyright share/doc/k352/changelog.gz share/doc/k352/examples/monitor.conf \
         share/doc/k352/manual/k352_4-manual-de.html share/doc/k352/manual/k352_4-manual-en.html \
         "lib/systemd/system/k352-monitor@.service"; do
    [ -s "$prefix/$f" ] || fail "missing or empty: $f"
done
[ -x "$prefix/bin/k352-cli" ] || fail "k352-cli is not executable"
"$prefix/bin/k352-cli" --help | grep -q "Usage: k352-cli" || fail "the installed k352-cli does not run"
grep -q '^Exec=k352 %F$' "$prefix/share/applications/k352.desktop" || fail "desktop entry: Exec"
for page in k352 k352-cli k352-sim; do
    warnings=$(man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
done
man -l "$prefix/share/man/man1/k352-cli.1.gz" 2>/dev/null | grep -q "k352-monitor@NAME" || fail "k352-cli(1) lacks the service"
"$prefix/bin/k352-cli" monitor --help | grep -q "^Usage: k352-cli .* monitor --out DIR" || fail "k352-cli monitor --help"
# One exit code for a usage error in all three programs, the reason on standard error led by the
# program's name, nothing on standard output.
errors=$(mktemp)
for prog in k352 k352-cli k352-sim; do
    status=0
    # Without any display: a usage error needs none.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$prog" --frob 2> "$errors") || status=$?
    [ "$status" -eq 1 ] || fail "$prog --frob: exit $status, not 1"
    [ -z "$out" ] || fail "$prog --frob wrote to standard output"
    grep -q "^$prog: " "$errors" || fail "$prog --frob: no message led by '$prog: '"
done
rm -f "$errors"

# The service unit, with the program where this tree has it: systemd's own check of every key,
# the user and the command (the man page is checked once the package is installed).
units=$(mktemp -d)
sed "s|^ExecStart=/usr/bin/k352-cli|ExecStart=$prefix/bin/k352-cli|" "$prefix/lib/systemd/system/k352-monitor@.service" \
    > "$units/k352-monitor@garden.service"
grep -q "^ExecStart=$prefix/bin/k352-cli monitor --config /etc/k352/%i.conf --out /var/lib/k352/%i$" \
    "$units/k352-monitor@garden.service" || fail "the unit does not run k352-cli monitor as expected"
systemd-analyze verify --man=no "$units/k352-monitor@garden.service" || fail "systemd-analyze verify"
# ProtectClock= and PrivateDevices= restrict the devices, which shuts the service out of the adapter.
! grep -qE '^(PrivateDevices|ProtectClock|DeviceAllow|DevicePolicy)=' "$units/k352-monitor@garden.service" \
    || fail "the unit keeps the service from the serial adapters"
rm -rf "$units"
for side in 48 128 256; do
    file "$prefix/share/icons/hicolor/${side}x${side}/apps/k352.png" | grep -q "$side x $side" \
        || fail "icon $side is not ${side} px"
done

desktop-file-validate "$prefix/share/applications/k352.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.k352_4.k352.metainfo.xml" > /dev/null \
    || fail "appstreamcli validate"
bash -n "$prefix/share/bash-completion/completions/k352-cli" || fail "completion script"

# File types: by name, and a graph file by its content under another name.
update-mime-database "$prefix/share/mime" > /dev/null 2>&1 || fail "update-mime-database"
grep -q "application/x-k352-collection" "$prefix/share/mime/globs2" || fail "no .rec glob"
grep -q "application/x-k352-graph" "$prefix/share/mime/magic" || fail "no graph magic"
grep -q "application/x-k352-capture" "$prefix/share/mime/globs2" || fail "no .cap glob"
# Two files named .cap: a network capture (pcap's magic) and a capture file of the single values.
files=$(mktemp -d)
printf '\324\303\262\241\002\000\004\000' > "$files/network.cap"
printf '94.5\t30 Nov 2026\t09:05:30\tdBA\tFAST\t\r\n' > "$files/values.cap"
type_of() { XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
[ "$(type_of "$files/values.cap")" = application/x-k352-capture ] || fail "a capture file is $(type_of "$files/values.cap")"
[ "$(type_of "$files/network.cap")" = application/vnd.tcpdump.pcap ] || fail "a network capture is $(type_of "$files/network.cap")"
rm -rf "$files"
echo "install_tree: ok"
