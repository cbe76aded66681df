#!/usr/bin/env bash
# Builds the Debian package of the launcher with one command and prints its path.
# The build tree's install rules put everything under /usr in a staging folder; the programs
# are stripped as Debian's tools strip them, Debian's documents and the control file are
# added, and dpkg-deb packs the folder.
# Depends: the libraries that dpkg-shlibdeps finds the programs linked with, the two that
# they open at their first use (libcurl for HTTP, liblnk for shortcut files), plus the
# programs the launcher runs (7-Zip for the updater's link, xdg-utils for opening files).
# Usage: scripts/package.sh [output folder]   (default: the build folder)
set -euo pipefail
umask 022
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$build}")

"$root/scripts/install-deps.sh"
if [ -f "$build/build.ninja" ]; then
  ninja -C "$build" -j"${JOBS:-2}" launcher update >/dev/null
else
  BUILD_TARGETS="launcher update" "$root/scripts/build.sh" >/dev/null
fi
# PACKAGE_NAME, PACKAGE_VERSION, APP_ID
. "$build/package.env"
changelog=$root/packaging/debian/changelog
if [ "$(dpkg-parsechangelog -l "$changelog" -S Version)" != "$PACKAGE_VERSION" ]; then
  echo "packaging/debian/changelog has no entry for version $PACKAGE_VERSION" >&2
  exit 1
fi

# The layout of a source package's build, as dpkg-shlibdeps expects it: the package's tree
# in debian/<package>/ with its DEBIAN folder, the package named in debian/control.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tree=$stage/debian/$PACKAGE_NAME
mkdir -p "$tree/DEBIAN"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$PACKAGE_NAME" "$PACKAGE_NAME" \
  >"$stage/debian/control"
DESTDIR=$tree cmake --install "$build" --prefix /usr >/dev/null
mapfile -t programs < <(find "$tree/usr/lib/$APP_ID" -type f \( -perm -u+x -o -name '*.so' \))
strip --remove-section=.comment --remove-section=.note --strip-unneeded "${programs[@]}"
shlibs=$(cd "$stage" && dpkg-shlibdeps -O "${programs[@]}")
shlibs=${shlibs#shlibs:Depends=}

doc=$tree/usr/share/doc/$PACKAGE_NAME
install -d "$doc" "$tree/usr/share/lintian/overrides"
install -m 644 "$root/packaging/debian/copyright" "$doc/copyright"
gzip -9n <"$changelog" >"$doc/changelog.gz"
gzip -9n "$tree/usr/share/man/man1/$PACKAGE_NAME.1"
install -m 644 "$root/packaging/debian/lintian-overrides" \
  "$tree/usr/share/lintian/overrides/$PACKAGE_NAME"

cat >"$tree/DEBIAN/control" <<CONTROL
Package: $PACKAGE_NAME
Version: $PACKAGE_VERSION
Architecture: $(dpkg --print-architecture)
Maintainer: Olvadi II maintainers <olvadi-support@example.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Depends: $shlibs, libcurl4, liblnk1, 7zip, xdg-utils
Recommends: fonts-wqy-microhei, timgm6mb-soundfont, libfluidsynth3, qt6-translations-l10n
Suggests: qt6-wayland
Section: utils
Priority: optional
Description: quick-launch manager with launch items sorted into categories
 Olvadi II keeps programs, documents, folders and shortcuts sorted into
 named categories. Files dropped on its window become launch items; a tray
 icon, an optional global hotkey and the command's --toggle option show and
 hide the window.
 .
 Each user keeps their own items, settings and backup under ~/.local/share.
 The package manager updates the program.
CONTROL
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

mkdir -p "$out"
deb=$out/${PACKAGE_NAME}_${PACKAGE_VERSION}_$(dpkg --print-architecture).deb
dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
echo "$deb"
