#!/usr/bin/env bash
# Cross-builds for 64-bit Windows what needs no Qt, curl or sodium (base/, the launcher's
# model, the updater's decisions, the Win32 platform pieces) with their tests into
# build-win/ (or $WIN_BUILD_DIR), and runs the tests under Wine with code page 936.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$root/build-win}
# The mingw-w64 compiler (posix threads), Wine, and the locale sources of the test locale.
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 locales
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DLAUNCHER_PORTABLE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_WERROR=ON "$@" >/dev/null
ninja -C "$build" -j"${JOBS:-2}"

# Wine takes its code page (936) from the locale's name, and stores file names in the
# locale's character set, which must therefore exist: it is made in the build tree.
if [ ! -d "$build/locale/zh_CN.GBK" ]; then
  mkdir -p "$build/locale"
  localedef -i zh_CN -f GBK "$build/locale/zh_CN.GBK"
fi
export LOCPATH="$build/locale"
export LC_ALL=zh_CN.GBK LAUNCHER_EXPECT_ACP=936
# A Wine of its own in the build tree, quiet, without a display and without the optional
# runtimes that it would offer to install.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
ctest --test-dir "$build" -j"${JOBS:-2}" --output-on-failure --timeout 300
