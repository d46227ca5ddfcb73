#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need.
# Runs apt-get only for what is missing; uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libglfw3-dev libglew-dev libassimp-dev libglm-dev libgtest-dev
  xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils imagemagick
  clang libclang-rt-14-dev
  libstb-dev fonts-dejavu-core
  libopenal-dev libsndfile1-dev sox
  dpkg-dev desktop-file-utils man-db
  libenet-dev iproute2
  libtomlplusplus-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
