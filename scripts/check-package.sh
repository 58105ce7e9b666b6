#!/bin/sh
# Builds the Debian package in BUILD (default: build), shows its control data and contents, checks
# it with lintian (an error or a warning fails), installs it with apt (which pulls in what it
# depends on) and starts the installed programs: k352-cli and k352-sim print their versions; the
# monitoring service's unit passes systemd's check, its user is in dialout, and its command line
# runs as that user on a simulated meter with a site's configuration file; k352 runs on the
# simulated meter under a virtual display for SECONDS (default 8) without ending on its own. Run
# as root or with sudo at hand.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-8}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
rm -f "$build"/k352_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/k352_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
echo "lintian:"
lintian --fail-on error,warning --display-level ">=warning" "$deb"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$(realpath "$deb")"
cd /tmp
/usr/bin/k352-cli --version
/usr/bin/k352-sim --version

# The service as installed.
unit=/usr/lib/systemd/system/k352-monitor@.service
systemd-analyze verify k352-monitor@check.service
id -nG k352 | grep -qw dialout || { echo "the user k352 is not in dialout" >&2; exit 1; }
site=package-check
work=$(mktemp -d)
/usr/bin/k352-sim > "$work/sim.out" &
sim=$!
trap 'kill $sim 2>/dev/null; $SUDO rm -rf "$work" /etc/k352/$site.conf /var/lib/k352/$site' EXIT
while [ ! -s "$work/sim.out" ]; do sleep 0.2; done
pty=$(head -1 "$work/sim.out")
# As a USB adapter's device is.
$SUDO chgrp dialout "$pty" && $SUDO chmod 660 "$pty"
printf -- '--port %s\n--interval 0.5\n--period 2\n--duration 5\n' "$pty" > "$work/$site.conf"
$SUDO install -m 640 -o root -g k352 "$work/$site.conf" /etc/k352/$site.conf
$SUDO install -d -m 750 -o k352 -g k352 /var/lib/k352/$site
command=$(sed -n 's/^ExecStart=//p' "$unit" | sed "s/%i/$site/g")
# shellcheck disable=SC2086
$SUDO runuser -u k352 -- $command > "$work/periods.out"
grep -q ',stop,' /var/lib/k352/$site/*.events.csv || { echo "the service's run did not stop cleanly" >&2; exit 1; }
[ -s "$work/periods.out" ] || { echo "the service's run wrote no period" >&2; exit 1; }
echo "the service's command ran as k352 on a simulated meter"

# k352 has no end of its own: still running after the timeout (status 124) is the pass.
status=0
xvfb-run -a timeout "$seconds" /usr/bin/k352 --demo --lang en || status=$?
if [ "$status" -ne 124 ]; then
    echo "k352 ended with status $status within $seconds s" >&2
    exit 1
fi
echo "package installed and started: $deb"
