#!/usr/bin/env bash
# Installs what Vornak needs to build, run and test on Debian 12. Quiet, and
# quick, when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ cpp pkg-config dpkg-dev file
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev fonts-dejavu-core
  binutils-mingw-w64-x86-64 mingw-w64-common
  xvfb xdotool imagemagick xauth time
  ffmpeg strace
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
