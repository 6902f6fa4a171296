#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12: system packages (as root) and the
# interface's npm packages (npm ci). Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  nlohmann-json3-dev libsimdjson-dev libexpected-dev libcurl4-openssl-dev libssl-dev libsodium-dev
  minisign
  libspdlog-dev libfmt-dev libhowardhinnant-date-dev libbrotli-dev brotli zlib1g-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev libicu-dev libsecret-1-dev
  xvfb xauth dbus dbus-x11 gnome-keyring chromium
  desktop-file-utils appstream dpkg-dev file binutils x11-utils lintian xdotool iproute2
)
# Node.js and npm come with the machine (a newer npm than Debian's, which the interface's tools
# need); Debian's are the fallback where there are none.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  # With recommends: the web engine needs them (GL drivers, fonts, portals) to draw under Xvfb.
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

if [ -f "$here/ui/package-lock.json" ]; then
  (cd "$here/ui" && npm ci --no-audit --no-fund --loglevel=error)
fi
