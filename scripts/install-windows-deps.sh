#!/usr/bin/env bash
# Installs the Debian 12 packages of the Windows cross build and its test run: the
# mingw-w64 compiler (posix threads), Wine, and the locale sources that the test run makes
# its code page 936 locale from. Safe to run again.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine wine64 locales)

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
