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
# plain reading would miss or rank wrongly: #import, #include_next, the digraph %:, a directive split
# over lines (by a backslash at the end of a line or by a comment), and an include of a file of an
# ending the check does not read (it could hold an include of its own). The files are read as the
# compiler reads them, comments taken out first (but not from a string), so an include behind a comment
# is ranked. A path through a symbolic link, a bare name too, is ranked where it really leads; a source
# that is a link is read where it stands, as the build compiles it.
# A file of the trees with more than one hard link is refused: it would stand in two places at once.
# Prints one line per include that breaks this, per file in a folder of no layer and per file with more
# than one link, and exits 1 if there is any. The README's section on the code's layout names the same order.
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

# The normalised path in the tree (src, tests, bench, tools) with every symbolic link on its way
# resolved, from the top of that tree; fails when it leads out of the tree.
resolve_links() {
  local tree=$1 path=$2 prefix='' part real base IFS=/
  for part in $path; do
    prefix+=${prefix:+/}$part
    if [[ -L $tree/$prefix ]]; then
      real=$(realpath -m -- "$tree/$path") || return 1
      base=$(realpath -m -- "$tree") || return 1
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

# C++ sources and headers by every usual name. Only these are read, so an include of a file of another
# ending is refused: such a file could carry an include past the check.
endings=(cpp cc cxx h hh hpp hxx inc inl ipp tpp)
sources=(-false)
for ending in "${endings[@]}"; do
  sources+=(-o -name "*.$ending")
done
read_ending="\.($(IFS='|'; echo "${endings[*]}"))\$"

roots=()
for root in src tests tools bench; do
  [[ -d $root ]] && roots+=("$root")
done

# The test data (fixtures, the fuzz targets' inputs) holds no sources. A source that is a symbolic link
# is read where it stands, as the build compiles it.
mapfile -t files < <(find "${roots[@]}" \( -path tests/fixtures -o -path tests/fuzz/corpus \) -prune -o \
                       -xtype f \( "${sources[@]}" \) -print | sort)

status=0
declare -A unplaced
for file in "${files[@]}"; do
  if ! place "$file"; then
    unplaced[$file]=1
    echo "$file: Ordner $place_folder steht in keiner Schicht"
    status=1
  fi
done

# One pass over the trees: "file:line:lines:directive" for each directive that names a file, read as the
# compiler reads it. Lines ending in a backslash (blanks may follow it) are joined; comments become a
# blank, a block comment across lines too, so that a directive may follow one on its line or continue
# after one; what a string or character literal holds (a raw string's across lines) opens no comment and
# starts no directive; a header's name after #include is taken as written. "line" is the directive's
# first line, "lines" how many lines its text spans.
directives() {
  awk '
    # Appends text to the directive being read; its last line is the one with its last visible text.
    function add(text) {
      if (!indirective) return
      directive = directive text
      if (text ~ /[^ \t\f\v\r]/) directiveend = last
    }
    function emit(file) {
      gsub(/[\f\v\r]/, " ", directive)
      if (directive ~ /^(#|%:)[ \t]*(include|import)/)
        print file ":" directivestart ":" (directiveend - directivestart + 1) ":" directive
      indirective = 0
    }
    # One line as the joining left it, from physical line first to last; mode 1 is inside a block
    # comment, 2 inside a raw string, and linestart says whether only blanks and comments came before on
    # this line (or before the comment that has spanned lines).
    function scan(file, s,    i, n, p, rest, c, before, word) {
      if (mode == 0) {
        # A line that starts no directive, block comment or raw string leaves nothing open.
        if (s !~ /^[ \t\f\v\r]*(#|%:)|\/\*|R"/) return
        linestart = 1
      } else if (mode == 2) linestart = 0
      n = length(s)
      i = 1
      while (i <= n) {
        if (mode == 1) {
          p = index(substr(s, i), "*/")
          if (!p) break
          i += p + 1
          mode = 0
          continue
        }
        if (mode == 2) {
          p = index(substr(s, i), rawend)
          if (!p) { add(substr(s, i)); break }
          add(substr(s, i, p - 1 + length(rawend)))
          i += p - 1 + length(rawend)
          mode = 0
          continue
        }
        rest = substr(s, i)
        if (linestart) {
          match(rest, /^[ \t\f\v\r]*/)
          i += RLENGTH
          rest = substr(rest, RLENGTH + 1)
          if (rest == "" || substr(rest, 1, 2) == "//") break
          if (substr(rest, 1, 2) == "/*") { mode = 1; i += 2; continue }
          linestart = 0
          if (rest ~ /^(#|%:)/) { indirective = 1; directive = ""; directivestart = first }
        }
        # The hash and the directive'"'"'s name (a comment may stand between), then a header'"'"'s name as written.
        if (indirective && (directive == "" && match(rest, /^(#|%:)[ \t\f\v\r]*[0-9A-Za-z_]*/) ||
            directive ~ /^(#|%:)[ \t\f\v\r]*$/ && match(rest, /^[ \t\f\v\r]*[0-9A-Za-z_]+/) ||
            directive ~ /^(#|%:)[ \t\f\v\r]*(include|include_next|import)[ \t\f\v\r]*$/ &&
            match(rest, /^[ \t\f\v\r]*(<[^>]*>?|"[^"]*"?)/))) {
          add(substr(rest, 1, RLENGTH))
          i += RLENGTH
          continue
        }
        if (!match(rest, /\/[\/*]|["\047]/)) { add(rest); break }
        add(substr(rest, 1, RSTART - 1))
        i += RSTART - 1
        c = substr(rest, RSTART, 1)
        if (c == "/") {
          if (substr(rest, RSTART + 1, 1) != "*") break
          add(" ")
          mode = 1
          i += 2
          continue
        }
        if (c == "\"") {
          # A raw string'"'"'s prefix (u8R at most) is the whole word before the quote.
          before = i > 4 ? substr(s, i - 4, 4) : substr(s, 1, i - 1)
          word = match(before, /[0-9A-Za-z_]+$/) ? substr(before, RSTART) : ""
          if (word ~ /^(u8|u|U|L)?R$/ && match(substr(s, i + 1), /^[^ ()\\\t\f\v\r]*\(/) && RLENGTH <= 17) {
            rawend = ")" substr(s, i + 1, RLENGTH - 1) "\""
            add(substr(s, i, RLENGTH + 1))
            i += RLENGTH + 1
            mode = 2
            continue
          }
          rest = substr(s, i + 1)
          rest = "\"" (match(rest, /^([^"\\]|\\.)*"/) ? substr(rest, 1, RLENGTH) : rest)
          add(rest)
          i += length(rest)
          continue
        }
        # A quote inside a number separates its digits.
        before = substr(s, 1, i - 1)
        word = match(before, /[0-9A-Za-z_.]+$/) ? substr(before, RSTART) : ""
        if (word ~ /^\.?[0-9]/ && match(substr(s, i), /^(\047[0-9A-Za-z_]|[eEpP][-+]|[0-9A-Za-z_.])+/)) {
          add(substr(s, i, RLENGTH))
          i += RLENGTH
          continue
        }
        rest = substr(s, i + 1)
        rest = "\047" (match(rest, /^([^\047\\]|\\.)*\047/) ? substr(rest, 1, RLENGTH) : rest)
        add(rest)
        i += length(rest)
      }
      if (indirective && mode != 1) emit(file)
    }
    # The end of a file: a last line that ends in a backslash is read, a directive still open reported.
    function finish(file) {
      if (lines) scan(file, joined)
      if (indirective) emit(file)
    }
    FNR == 1 {
      if (NR > 1) finish(previous)
      joined = ""
      lines = 0
      mode = 0
      indirective = 0
      sub(/^\357\273\277/, "")
    }
    {
      previous = FILENAME
      if (lines == 0) first = FNR
      last = FNR
      lines++
      if (match($0, /\\[ \t\f\v\r]*$/)) { joined = joined substr($0, 1, RSTART - 1); next }
      scan(FILENAME, joined $0)
      joined = ""
      lines = 0
    }
    END { if (NR) finish(previous) }' "$@"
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
      if [[ ! $target =~ $read_ending ]]; then
        echo "$file:$line: #include $written nennt eine Datei einer Endung, die die Prüfung nicht liest"
        status=1
        continue
      fi
      # A file of the same folder; one found elsewhere on the include path would escape the check.
      if [[ $target != */* ]]; then
        if [[ ! -f ${file%/*}/$target ]]; then
          echo "$file:$line: #include $written liegt nicht im Ordner der Datei"
          status=1
          continue
        fi
        # A symbolic link is ranked where it leads, as a path from the top of the tree is.
        [[ -L ${file%/*}/$target ]] || continue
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
  if [[ $target != */* ]]; then
    tree_dir=${file%%/*}
    normalised=${file#*/}
    if [[ $normalised == */* ]]; then
      normalised=${normalised%/*}/$target
    else
      normalised=$target
    fi
  elif ! is_project_folder "${target%%/*}" "$file" || ! normalise "$target" ||
       ! is_project_folder "${normalised%%/*}" "$file"; then
    echo "$file:$line: #include $written nennt den Pfad nicht ab dem Anfang des Baums"
    status=1
    continue
  else
    tree_of "$normalised"
  fi
  if ! resolve_links "$tree_dir" "$normalised" || ! is_project_folder "${resolved%%/*}" "$file"; then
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

# A file with more than one hard link stands in two places at once, and the check could rank only one.
if ((${#roots[@]})); then
  while IFS= read -r -d '' linked; do
    echo "${linked#* }: ist eine von ${linked%% *} harten Verknüpfungen derselben Datei"
    status=1
  done < <(find "${roots[@]}" -type f -links +1 -printf '%n %p\0' | sort -z -k2)
fi
exit $status
