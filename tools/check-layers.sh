#!/usr/bin/env bash
# Checks that the code's folders keep their layers: a file includes only its own folder and folders
# below it, and only windows (a */windows/ folder or mainwindow/) include windows or Qt's widget
# modules. Prints one line per include that breaks this and per file in a folder of no layer, and
# exits 1 if there is any. The README's section on the code's layout names the same order.
# The source tree is the one beside this script, or the folder given (which holds src/).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1

# Bottom to top. A topic's windows/ folder stands on its topic's layer.
layers=(platform foundation numerics database evaluation inventory import equilibrium charts simulation
        harvest runs mainwindow)

declare -A rank
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
done

is_window() { [[ $1 == mainwindow/* || $1 == */windows/* ]]; }

status=0
while IFS= read -r file; do
  rel=${file#src/}
  folder=${rel%%/*}
  if [[ $rel == */* && -z ${rank[$folder]+x} ]]; then
    echo "$file: Ordner $folder steht in keiner Schicht"
    status=1
  fi
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# One grep over the tree: "file:line:#include "folder/...""; the program's entry point (src/main.cpp)
# stands above every layer.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=${rest#*\"}
  target=${target%%\"*}
  rel=${file#src/}
  folder=${rel%%/*}
  target_folder=${target%%/*}
  [[ $rel != */* || -z ${rank[$folder]+x} || -z ${rank[$target_folder]+x} ]] && continue
  if ((rank[$target_folder] > rank[$folder])); then
    echo "$file:$line: #include \"$target\" zeigt nach oben ($folder < $target_folder)"
    status=1
  elif is_window "$target" && ! is_window "$rel"; then
    echo "$file:$line: #include \"$target\" holt ein Fenster in eine Berechnung"
    status=1
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' src |
         sort -t: -k1,1 -k2,2n)

# The computations build without Qt Widgets, Charts and PrintSupport; a module-qualified include
# (<QtWidgets/QWidget>) would still find its header, so it is refused here.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  rel=${file#src/}
  [[ $rel != */* ]] || is_window "$rel" && continue
  header=${rest#*<}
  echo "$file:$line: #include <${header%%>*}> holt ein Fenster in eine Berechnung"
  status=1
done < <(grep -rnE --include='*.cpp' --include='*.h' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QtCharts|QtPrintSupport)[/>]' src |
         sort -t: -k1,1 -k2,2n)
exit $status
