#!/usr/bin/env bash
# Installs what Vornak needs on Debian 12: `build` (the default) for
# building and running it, `test` for that and its tests and benchmarks.
# Quiet, and quick, when everything is already there.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ cpp pkg-config
  qt6-base-dev fonts-dejavu-core nlohmann-json3-dev libssl-dev
  binutils-mingw-w64-x86-64 mingw-w64-common
)
test_packages=(
  googletest libgtest-dev libbenchmark-dev qt6-base-private-dev
  dpkg-dev file lintian appstream desktop-file-utils man-db
  xvfb xdotool x11-utils imagemagick xauth time openbox qt6-gtk-platformtheme
  ffmpeg strace bindfs clang-format bash-completion
  sway grim wtype wf-recorder qt6-wayland jq libfuse3-dev fuse3 sshfs openssh-server
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32 g++-mingw-w64-i686-posix wine64 wixl
  mmdebstrap arch-test
)

packages=("${build_packages[@]}")
[ "${1:-build}" = test ] && packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}; install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
# The tests start an OpenSSH server of their own, on the loopback, with a
# key of their own; the system's server is kept from starting (Debian's
# own switch), so installing it opens no port.
if printf '%s\n' "${missing[@]}" | grep -qx openssh-server; then
  $sudo mkdir -p /etc/ssh
  $sudo touch /etc/ssh/sshd_not_to_be_run
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq -o DPkg::Lock::Timeout=600
$sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
