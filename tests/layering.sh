#!/usr/bin/env bash
# Checks which folders of the source tree may include which.
# Usage: layering.sh <source root>. Exits 1 when any rule is broken.
set -u
cd "${1:-.}" || exit 2
status=0

# Every include of the program folders, one per line as: file:line: "target" or <target>.
all=$(grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*[<"]' \
        base platform launcher updater 2>/dev/null |
      sed -nE 's/^([^:]+:[0-9]+):\s*#\s*include\s*([<"][^>"]*[>"]).*/\1: \2/p')

# rule MESSAGE FILES INCLUDES [ALLOWED_FILES]: fails with MESSAGE when a file whose path
# matches the regex FILES (and not ALLOWED_FILES) has an include matching INCLUDES.
rule() {
  local hits
  hits=$(grep -E "^($2)[^:]*:[0-9]+: ($3)" <<<"$all")
  [ -n "${4:-}" ] && hits=$(grep -vE "^($4)" <<<"$hits")
  if [ -n "$hits" ]; then
    printf '%s:\n' "$1"
    sed 's/^/  /' <<<"$hits"
    echo
    status=1
  fi
}

# 1. base/ is platform-neutral.
rule "base/ must not include Qt or OS headers" 'base/' \
  '[<"](Q[A-Za-z]*|qt[a-z]*/|unistd|fcntl|windows|sys/|dirent|pthread|curl/|sodium|xcb/|X11/)'

# 2. platform/ serves the programs and knows nothing of them.
rule "platform/ must not include the programs (launcher/, updater/)" 'platform/' '"(launcher|updater)/'

# 2b. platform/ is two libraries: the OS services and, above them, the services that show or
# need a screen (platform/CMakeLists.txt lists their sources as gui_sources). Neither the OS
# services nor the launcher's model may include the latter.
gui=$(sed -n '/^set(gui_sources/,/)/p' platform/CMakeLists.txt 2>/dev/null |
      grep -oE '[a-z0-9_/]+\.cpp' | sed -E 's#^linux/##; s#\.cpp$##' | sort -u | paste -sd'|')
if [ -n "$gui" ]; then
  rule "platform/'s OS services must not include its GUI services" 'platform/' \
    "\"platform/(linux/)?($gui)\\.h\"" "platform/(linux/)?($gui)\\.(h|cpp):"
  rule "launcher/core/ must not include platform/'s GUI services" 'launcher/core/' \
    "\"platform/(linux/)?($gui)\\.h\""
fi

# 3. The launcher's model stays free of widgets: every header of the installed Qt Widgets
# module is refused, or a fixed list of the common ones when that module is not found.
widgets_dir=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null)/QtWidgets
[ -d "$widgets_dir" ] || widgets_dir=/usr/include/x86_64-linux-gnu/qt6/QtWidgets
if [ -d "$widgets_dir" ]; then
  widgets=$(find "$widgets_dir" -maxdepth 1 -type f -printf '%f\n' | sed 's/\./\\./g' | paste -sd'|')
else
  widgets='QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QTreeWidget|QLabel|QTextEdit|'
  widgets+='QProgressBar|QMenu|QSystemTrayIcon|QAbstractItemView|QStyledItemDelegate|QHeaderView|'
  widgets+='QPushButton|QListWidget|QTreeView|QListView|QLineEdit|QComboBox|QCheckBox|QLayout|'
  widgets+='QVBoxLayout|QHBoxLayout|QBoxLayout|QGridLayout|QScrollArea|QStyle|QFileDialog|QToolTip'
fi
rule "launcher/core/ must not include widget headers" 'launcher/core/' "<(QtWidgets(/[^>]*)?|$widgets)>"
rule "launcher/core/ must not include launcher/app/ or the rooms (items, shell, web)" \
  'launcher/core/' '"launcher/(app|items|shell|web)/'

# 4. The rooms stand side by side under launcher/app/; launcher/ui/ serves them all.
for room in items shell web; do
  others=$(printf '%s\n' items shell web | grep -vx "$room" | paste -sd'|')
  rule "launcher/$room/ must not include launcher/app/ or another room" \
    "launcher/$room/" "\"launcher/(app|$others)/"
done
rule "launcher/ui/ must not include launcher/app/ or the rooms" 'launcher/ui/' '"launcher/(app|items|shell|web)/'
rule "only launcher/app/ may include launcher/app/" '' '"launcher/app/' 'launcher/app/'

# 5. The update program stands apart from the launcher.
rule "updater/ must not include launcher/" 'updater/' '"launcher/'

# 6. No circle between folders. An edge goes from the folder of a file to the folder of
# a file it includes; a depth-first walk reports each edge that leads back into the walk.
sed -nE 's#^(([^:]*)/[^/:]*):([0-9]+): "((.*)/[^/"]*)"$#\2 \5 \1:\3: "\4"#p' <<<"$all" |
  awk '$1 != $2' | sort |
  awk '
    { if (!(($1, $2) in line)) { line[$1, $2] = $3 " " $4; next_of[$1, ++outs[$1]] = $2 }
      if (!($1 in known)) { known[$1] = 1; folders[++n] = $1 } }
    function walk(f,   i, g, j, k) {
      state[f] = 1; path[++depth] = f
      for (i = 1; i <= outs[f]; i++) {
        g = next_of[f, i]
        if (state[g] == 1) {
          for (j = depth; path[j] != g; j--) {}
          text = g; for (k = j + 1; k <= depth; k++) text = text " -> " path[k]
          print "folders include each other in a circle: " text " -> " g
          for (k = j; k < depth; k++) print "  " line[path[k], path[k + 1]]
          print "  " line[f, g] "\n"
          found = 1
        } else if (!state[g]) walk(g)
      }
      depth--; state[f] = 2
    }
    END { for (i = 1; i <= n; i++) if (!state[folders[i]]) walk(folders[i]); exit found }
  ' || status=1

exit $status
