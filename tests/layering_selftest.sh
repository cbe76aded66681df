#!/usr/bin/env bash
# Runs layering.sh on small made-up trees: a clean one must pass, and each wrong include
# below must make it fail with the message of the rule it breaks.
set -u
check=$(cd "$(dirname "$0")" && pwd)/layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# put TREE FILE INCLUDE...: writes FILE under TREE holding the given include lines.
put() {
  mkdir -p "$(dirname "$1/$2")"
  printf '%s\n' "${@:3}" >>"$1/$2"
}

clean=$work/clean
put "$clean" base/a.h '#include <string>'
put "$clean" platform/p.h '#include "base/a.h"' '#include <QString>'
put "$clean" platform/linux/l.h '#include "platform/p.h"' '#include <unistd.h>'
put "$clean" platform/g.h '#include "platform/p.h"' '#include <QWidget>'
put "$clean" platform/g.cpp '#include "platform/g.h"'
put "$clean" platform/CMakeLists.txt 'set(gui_sources' '    g.cpp)'
put "$clean" launcher/core/c.h '#include "platform/p.h"' '#include <QObject>'
put "$clean" launcher/ui/u.h '#include "launcher/core/c.h"' '#include <QWidget>'
put "$clean" launcher/items/i.h '#include "launcher/ui/u.h"' '#include <QTreeWidget>'
put "$clean" launcher/shell/s.h '#include "launcher/core/c.h"'
put "$clean" launcher/web/v.h '#include "launcher/ui/u.h"'
put "$clean" launcher/app/w.cpp '#include "launcher/items/i.h"' '#include "launcher/shell/s.h"'
put "$clean" launcher/app/main.cpp '#include "launcher/app/w.h"'
put "$clean" updater/x.cpp '#include "platform/linux/l.h"' '#include <QApplication>'
put "$clean" tests/t.cpp '#include "launcher/app/w.h"'

if ! out=$("$check" "$clean" 2>&1); then
  printf 'FAIL: the clean tree was refused:\n%s\n' "$out"
  failed=1
fi

# file | wrong include | expected text of the failure (\n for a line break)
cases=(
  'base/b.cpp|  #  include <QString>|base/ must not include Qt or OS headers:\n  base/b.cpp:1: <QString>'
  'base/b.cpp|#include <sys/stat.h>|base/ must not include Qt or OS headers'
  'platform/linux/m.cpp|#include "updater/x.h"|platform/ must not include the programs'
  'platform/linux/m.cpp|#include "platform/g.h"|platform/'"'"'s OS services must not include its GUI services:\n  platform/linux/m.cpp:1: "platform/g.h"'
  'launcher/core/d.cpp|#include "platform/g.h"|launcher/core/ must not include platform/'"'"'s GUI services'
  'launcher/core/d.cpp|#include <QSplitter>|launcher/core/ must not include widget headers'
  'launcher/core/d.cpp|#include <QtWidgets/QLabel>|launcher/core/ must not include widget headers'
  'launcher/core/d.cpp|#include "launcher/web/v.h"|launcher/core/ must not include launcher/app/ or the rooms'
  'launcher/items/j.cpp|#include "launcher/shell/s.h"|launcher/items/ must not include launcher/app/ or another room'
  'launcher/web/v.cpp|#include "launcher/app/w.h"|launcher/web/ must not include launcher/app/ or another room'
  'launcher/ui/u.cpp|#include "launcher/items/i.h"|launcher/ui/ must not include launcher/app/ or the rooms'
  'launcher/tools/t.cpp|#include "launcher/app/w.h"|only launcher/app/ may include launcher/app/'
  'updater/y.cpp|#include "launcher/core/c.h"|updater/ must not include launcher/'
  'base/b.cpp|#include "platform/linux/l.h"|circle: base -> platform/linux -> platform -> base\n  base/b.cpp:1: "platform/linux/l.h"\n  platform/linux/l.h:1: "platform/p.h"\n  platform/p.h:1: "base/a.h"'
)
for row in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$row"
  tree=$work/case
  rm -rf "$tree" && cp -r "$clean" "$tree"
  put "$tree" "$file" "$include"
  out=$("$check" "$tree" 2>&1)
  if [ $? -ne 1 ] || [[ $out != *"$(printf '%b' "$expected")"* ]]; then
    printf 'FAIL: %s: %s\n  expected: %b\n  got:\n%s\n' "$file" "$include" "$expected" "$out"
    failed=1
  fi
done
exit $failed
