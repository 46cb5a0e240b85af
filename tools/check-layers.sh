#!/usr/bin/env bash
# Checks that the code's folders keep their layers: a file includes only its own folder and folders
# below it, and only windows (a */windows/ folder or mainwindow/) include windows or Qt's widget
# modules. The tests keep the layers of the code they test (tests/<folder>/ stands where src/<folder>/
# does); the tests' support (tests/common/, its windows in tests/common/windows/), the fuzz targets,
# tools/ and bench/support/ stand above every computation and include no window; the program's entry
# point, the scenarios and the benchmarks stand above everything.
# Every include of the program's headers names the path from the top of its tree ("harvest/Plan.h") or
# a file beside the including one ("Plan.h"); a path is normalised before it is ranked, and a path
# relative to the including file ("../harvest/…", "windows/…"), one in angle brackets or one named by a
# macro is refused, since each can reach past the check. So are the other spellings of an include that a
# plain reading would miss or rank wrongly: #import, #include_next, the digraph %:, a directive split by
# a backslash at the end of a line, and a path through a symbolic link (it is ranked where it really
# leads).
# Prints one line per include that breaks this and per file in a folder of no layer, and exits 1 if
# there is any. The README's section on the code's layout names the same order.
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
top=${#layers[@]}

# As CMakeLists.txt sorts the sources into zefwindows.
is_window() { [[ $1 == mainwindow/* || $1 =~ ^[^/]+/windows/ ]]; }

# The place of a file: place_rank (its layer, or $top above them all) and place_window (1 when it may
# include windows). Fails for a file in a folder of no layer, naming the folder in place_folder.
place() {
  local file=$1 rel
  place_window=0
  case $file in
    tests/common/*)
      place_rank=$top
      is_window "${file#tests/}" && place_window=1
      ;;
    tests/scenarios/*) place_rank=$top place_window=1 ;;
    tests/fuzz/*) place_rank=$top ;;
    src/*/* | tests/*/*)
      # tests/<folder>/ stands where src/<folder>/ does.
      rel=${file#*/}
      place_folder=${rel%%/*}
      [[ -n ${rank[$place_folder]+x} ]] || return 1
      place_rank=${rank[$place_folder]}
      is_window "$rel" && place_window=1
      ;;
    src/*) place_rank=$top place_window=1 ;;
    tools/*) place_rank=$top ;;
    bench/support/*) place_rank=$top ;;
    bench/*) place_rank=$top place_window=1 ;;
    *)
      place_folder=${file%%/*}
      return 1
      ;;
  esac
  return 0
}

# The path with "." and "x/.." taken out; fails when it climbs above its start.
normalise() {
  local part parts=() IFS=/
  for part in $1; do
    case $part in
      '' | .) ;;
      ..)
        ((${#parts[@]})) || return 1
        unset 'parts[-1]'
        ;;
      *) parts+=("$part") ;;
    esac
  done
  normalised="${parts[*]}"
}

# The tree a path from the top of a tree is found in: src/, or tests/ and bench/ for their support.
tree_of() {
  case $1 in
    common/*) tree_dir=tests ;;
    support/*) tree_dir=bench ;;
    *) tree_dir=src ;;
  esac
}

# The normalised path with every symbolic link on its way resolved, from the top of its tree; fails when
# it leads out of that tree.
resolve_links() {
  local path=$1 prefix='' part real base IFS=/
  tree_of "$path"
  for part in $path; do
    prefix+=${prefix:+/}$part
    if [[ -L $tree_dir/$prefix ]]; then
      real=$(realpath -m -- "$tree_dir/$path") || return 1
      base=$(realpath -m -- "$tree_dir") || return 1
      [[ $real == "$base"/* ]] || return 1
      resolved=${real#"$base"/}
      return 0
    fi
  done
  resolved=$path
}

# A folder at the top of the trees the program's headers are included from: a layer, and for the
# tests and benchmarks their support.
is_project_folder() {
  [[ -n ${rank[$1]+x} || ($1 == common && $2 == tests/*) || ($1 == support && $2 == bench/*) ]]
}

# C++ sources and headers by every usual name: a file of another ending could still be included.
sources=(-name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.h' -o -name '*.hh' -o -name '*.hpp'
         -o -name '*.hxx' -o -name '*.inc' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tpp')

roots=()
for root in src tests tools bench; do
  [[ -d $root ]] && roots+=("$root")
done

# The test data (fixtures, the fuzz targets' inputs) holds no sources.
mapfile -t files < <(find "${roots[@]}" \( -path tests/fixtures -o -path tests/fuzz/corpus \) -prune -o \
                       -type f \( "${sources[@]}" \) -print | sort)

status=0
declare -A unplaced
for file in "${files[@]}"; do
  if ! place "$file"; then
    unplaced[$file]=1
    echo "$file: Ordner $place_folder steht in keiner Schicht"
    status=1
  fi
done

# One pass over the trees: "file:line:lines:directive" for each directive that names a file, its lines
# joined where one ends in a backslash.
directives() {
  awk '
    FNR == 1 { joined = ""; lines = 0 }
    {
      if (lines == 0) start = FNR
      text = $0
      lines++
      if (text ~ /\\$/) { joined = joined substr(text, 1, length(text) - 1); next }
      joined = joined text
      if (joined ~ /^[ \t]*(#|%:)[ \t]*(include|import)/)
        print FILENAME ":" start ":" lines ":" joined
      joined = ""; lines = 0
    }' "$@"
}

plain_include='^#[[:space:]]*include[[:space:]"<]'
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  rest=${rest#*:}
  lines=${rest%%:*}
  directive=${rest#*:}
  [[ -n ${unplaced[$file]+x} ]] && continue
  place "$file"
  trimmed=${directive#"${directive%%[!$' \t']*}"}
  if ((lines > 1)); then
    echo "$file:$line: ${trimmed} ist über $lines Zeilen verteilt"
    status=1
    continue
  fi
  if [[ ! $trimmed =~ $plain_include ]]; then
    echo "$file:$line: ${trimmed} ist kein schlichtes #include"
    status=1
    continue
  fi
  directive=${directive#*include}
  directive=${directive#"${directive%%[!$' \t']*}"}
  case $directive in
    \"*)
      target=${directive#\"}
      target=${target%%\"*}
      written="\"$target\""
      # A file of the same folder; one found elsewhere on the include path would escape the check.
      if [[ $target != */* ]]; then
        if [[ ! -f ${file%/*}/$target ]]; then
          echo "$file:$line: #include $written liegt nicht im Ordner der Datei"
          status=1
        fi
        continue
      fi
      ;;
    \<*)
      target=${directive#<}
      target=${target%%>*}
      written="<$target>"
      # A module-qualified include (<QtWidgets/QWidget>) would still find its header in a computation,
      # which builds without Qt Widgets, Charts and PrintSupport.
      if ((!place_window)) && [[ $target =~ ^(QtWidgets|QtCharts|QtPrintSupport)(/|$) ]]; then
        echo "$file:$line: #include $written holt ein Fenster in eine Berechnung"
        status=1
      elif ! normalise "$target" || is_project_folder "${normalised%%/*}" "$file"; then
        echo "$file:$line: #include $written nennt einen Header des Programms in spitzen Klammern"
        status=1
      fi
      continue
      ;;
    *)
      # A header named by a macro escapes every rule above.
      echo "$file:$line: #include $directive nennt den Header nicht in Anführungszeichen oder spitzen Klammern"
      status=1
      continue
      ;;
  esac
  if ! is_project_folder "${target%%/*}" "$file" || ! normalise "$target" ||
     ! is_project_folder "${normalised%%/*}" "$file"; then
    echo "$file:$line: #include $written nennt den Pfad nicht ab dem Anfang des Baums"
    status=1
    continue
  fi
  if ! resolve_links "$normalised" || ! is_project_folder "${resolved%%/*}" "$file"; then
    echo "$file:$line: #include $written führt über einen Verweis aus dem Baum"
    status=1
    continue
  fi
  normalised=$resolved
  folder=${normalised%%/*}
  if [[ -n ${rank[$folder]+x} ]] && ((rank[$folder] > place_rank)); then
    echo "$file:$line: #include $written zeigt nach oben ($place_folder < $folder)"
    status=1
  elif is_window "$normalised" && ((!place_window)); then
    echo "$file:$line: #include $written holt ein Fenster in eine Berechnung"
    status=1
  fi
done < <(((${#files[@]})) && directives "${files[@]}" | sort -t: -k1,1 -k2,2n)
exit $status
