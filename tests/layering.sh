#!/usr/bin/env bash
# base/ holds platform-neutral rules: it may include neither Qt nor OS headers.
set -u
root=${1:-.}
hits=$(grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]*|qt[a-z]*/|unistd|fcntl|windows|sys/|dirent|pthread|curl/|sodium|xcb/|X11/)' "$root"/base/*.h "$root"/base/*.cpp 2>/dev/null)
if [ -n "$hits" ]; then
  echo "base/ must not include Qt or OS headers:"
  echo "$hits"
  exit 1
fi
# platform/ interfaces know nothing of the programs above them.
hits=$(grep -nE '^\s*#\s*include\s*"(launcher|updater)/' "$root"/platform/*.h "$root"/platform/*.cpp "$root"/platform/linux/* 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform/ must not include the programs:"
  echo "$hits"
  exit 1
fi
exit 0
