#!/usr/bin/env bash
# Installs the launcher for the current user, without root, as a portable folder that
# updates itself: the programs and the "portable" marker in ~/.local/lib/<app id>/ (which
# then also holds the user's data and backup), the command linked into ~/.local/bin/, and
# the desktop entry, icons, metadata and manual page under ~/.local/share/.
# Usage: scripts/install-user.sh              installs, or installs again, from build/
#        scripts/install-user.sh --uninstall  removes what the install wrote and nothing
#                                             else: the data and backup stay where they are
set -euo pipefail
umask 022
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
prefix=$HOME/.local

if [ ! -f "$build/build.ninja" ]; then
  BUILD_TARGETS="launcher update" "$root/scripts/build.sh" >/dev/null
fi
ninja -C "$build" -j"${JOBS:-2}" launcher update >/dev/null
# PACKAGE_NAME (the command), APP_ID
. "$build/package.env"
folder=$prefix/lib/$APP_ID
# What the install wrote: "file PATH" and "folder PATH" lines, the folders that it made in
# the order it made them.
manifest=$folder/install-user.manifest

uninstall() {
  [ -f "$manifest" ] || { echo "No user install: $manifest is missing." >&2; exit 1; }
  local kind path folders=()
  while read -r kind path; do
    case $kind in
      file) if [ -f "$path" ] || [ -L "$path" ]; then rm -f "$path"; fi ;;
      folder) folders=("$path" "${folders[@]}") ;;
    esac
  done <"$manifest"
  rm -f "$manifest"
  for path in "${folders[@]}"; do
    [ -d "$path" ] && rmdir --ignore-fail-on-non-empty "$path"
  done
  if [ -d "$folder" ]; then
    echo "Removed the launcher; its data stay in $folder."
  else
    echo "Removed the launcher."
  fi
}

# The command as one argument of a desktop entry's Exec key: quoted, with the characters
# that the quotes do not protect escaped, then the entry's own escape of the backslash.
exec_argument() {
  local text=$1
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//\`/\\\`}
  text=${text//\$/\\\$}
  text=${text//%/%%}
  text=${text//\\/\\\\}
  printf '"%s"' "$text"
}

install_for_user() {
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  local staged=$stage$prefix
  : >"$staged/lib/$APP_ID/portable"
  # The desktop's session may not have ~/.local/bin on its PATH: the entry names the link.
  local entry=$staged/share/applications/$APP_ID.desktop line command
  command=$(exec_argument "$prefix/bin/$PACKAGE_NAME")
  while IFS= read -r line; do
    [[ $line == "Exec=$PACKAGE_NAME"* ]] && line="Exec=$command${line#"Exec=$PACKAGE_NAME"}"
    printf '%s\n' "$line"
  done <"$entry" >"$entry.new"
  mv "$entry.new" "$entry"

  local list=$stage/manifest path
  [ -f "$manifest" ] && grep '^folder ' "$manifest" >"$list" || true
  while IFS= read -r -d '' path; do
    [ -d "$prefix${path#"$staged"}" ] || echo "folder $prefix${path#"$staged"}" >>"$list"
  done < <(find "$staged" -mindepth 1 -type d -print0 | sort -z)
  while IFS= read -r -d '' path; do
    echo "file $prefix${path#"$staged"}" >>"$list"
  done < <(find "$staged" \( -type f -o -type l \) -print0 | sort -z)
  echo "file $manifest" >>"$list"
  # Folders that exist keep their mode (~/.local/share may be private); files are replaced.
  mkdir -p "$prefix"
  tar -C "$staged" -cf - . | tar -C "$prefix" -xf - --no-overwrite-dir
  mv "$list" "$manifest"
  echo "Installed the launcher in $folder; start it with $prefix/bin/$PACKAGE_NAME or from the menu."
}

case ${1:-} in
  --uninstall) uninstall ;;
  "") install_for_user ;;
  *) echo "Usage: $0 [--uninstall]" >&2; exit 2 ;;
esac
