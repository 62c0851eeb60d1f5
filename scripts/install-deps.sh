#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing
# when every one is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libjpeg-dev libharfbuzz-dev libfreetype-dev zlib1g-dev
  libqpdf-dev libtiff-dev libssl-dev libgsf-1-dev libpcre3-dev libtinyxml-dev
  libpng-dev libzip-dev libgtest-dev libgmock-dev
  qpdf poppler-utils mupdf-tools libtiff-tools libxml2-utils python3
  zbar-tools zxing-cpp-tools
  # msgconvert, the message-file oracle; it needs the address parser that
  # its package only recommends.
  libemail-outlook-message-perl libemail-address-perl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
