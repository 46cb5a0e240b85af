#!/usr/bin/env bash
# Checks that the code's folders keep their layers: a file includes only its own folder and folders
# below it, and only windows (a */windows/ folder or mainwindow/) include windows. Prints one line per
# include that breaks this and exits 1 if there is any. The README's section on the code's layout
# names the same order.
set -uo pipefail
cd "$(dirname "$0")/.."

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
  if [[ $rel != */* ]]; then
    continue # the program's entry point stands above every layer
  fi
  if [[ -z ${rank[$folder]+x} ]]; then
    echo "$file: Ordner $folder steht in keiner Schicht"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    target_folder=${target%%/*}
    [[ -z ${rank[$target_folder]+x} ]] && continue
    if ((rank[$target_folder] > rank[$folder])); then
      echo "$file:$line: #include \"$target\" zeigt nach oben ($folder < $target_folder)"
      status=1
    elif is_window "$target" && ! is_window "$rel"; then
      echo "$file:$line: #include \"$target\" holt ein Fenster in eine Berechnung"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
exit $status
