#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, or only the
# packages named as arguments. Safe to run again: it asks apt only for what is missing.
# qt6-wayland runs the launcher as a native Wayland client. The KDE Wayland desktop of the
# tests: the compositor KWin (which hosts the global-shortcut daemon), the desktop portal
# with its KDE backend (a Qt 5 program, so Qt 5's Wayland plugin too), a tray watcher, and
# KWin's fake-input protocol for a test program that presses keys.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl-dev qt6-translations-l10n
  qt6-webengine-dev
  libgtest-dev libgmock-dev libbenchmark-dev libinih-dev
  libcurl4-openssl-dev publicsuffix libsodium-dev libssl-dev zlib1g-dev
  libxcb1-dev libx11-dev libx11-xcb-dev libxcb-keysyms1-dev libxcb-xtest0-dev
  xvfb xauth x11-apps xdotool imagemagick dbus-daemon
  fonts-wqy-microhei fontconfig libfontconfig-dev
  adwaita-icon-theme hicolor-icon-theme
  nginx-light 7zip openssl
  liblnk-dev libbfio-dev xdg-utils
  libfluidsynth-dev libfluidsynth3 timgm6mb-soundfont sox
  libfuse3-dev fuse3
  clang libclang-rt-14-dev
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream
  qt6-wayland
  kwin-wayland libkf5globalaccel-bin xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
  haskell-status-notifier-item-utils plasma-wayland-protocols libwayland-dev
)
if (($#)); then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The lists' default font is named "宋体"; map that name to an installed CJK
# font so captions render as text instead of boxes.
conf=/etc/fonts/conf.d/65-launcher-songti.conf
if [ ! -f "$conf" ] && [ -w /etc/fonts/conf.d ]; then
  cat >"$conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>宋体</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="same">
    <family>SimSun</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
XML
  fc-cache -f >/dev/null 2>&1 || true
fi
