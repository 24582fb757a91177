#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments, only those that
# are missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core xdg-utils poppler-utils
          librsvg2-bin dpkg-dev fakeroot desktop-file-utils appstream man-db groff-base shared-mime-info
          xvfb xauth xdotool x11-utils openbox
          tzdata file e2fsprogs dbus-daemon ccache faketime
          libmicrohttpd-dev chromium-headless-shell iproute2)
# Callers may name more (scripts/run-fuzz.sh adds clang and its fuzzer runtime).
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
