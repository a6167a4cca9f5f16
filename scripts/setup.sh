#!/usr/bin/env bash
# Installs the Debian 12 packages ballbox needs to build, run and test, and the two
# locales the tests use. Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
    qt6-charts-dev
    libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libbenchmark-dev
    xvfb xauth libx11-dev libxtst-dev
    locales fonts-wine
    clang libclang-rt-14-dev
    dpkg-dev file desktop-file-utils librsvg2-bin lintian
    appstream man-db groff-base
    openbox
    libxcb1-dev
    libegl-dev libegl-mesa0
    libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "ballbox setup: '$*' needs root; run it as root or install sudo." >&2
        exit 1
    fi
}

if [ "${#missing[@]}" -gt 0 ]; then
    echo "ballbox setup: installing ${missing[*]}"
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "ballbox setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        exit 1
    fi
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under a comma locale and a point locale.
need_locales=()
for wanted in ru_RU.UTF-8 en_US.UTF-8; do
    normalized=$(echo "$wanted" | tr '[:upper:]' '[:lower:]' | tr -d '-')
    if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d '-' | grep -qx "$normalized"; then
        need_locales+=("$wanted")
    fi
done
if [ "${#need_locales[@]}" -gt 0 ]; then
    echo "ballbox setup: generating locales ${need_locales[*]}"
    for wanted in "${need_locales[@]}"; do
        as_root sed -i "s/^# *\(${wanted} UTF-8\)/\1/" /etc/locale.gen
        grep -q "^${wanted} UTF-8" /etc/locale.gen || echo "${wanted} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen >/dev/null
fi
