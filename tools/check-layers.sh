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
# Given a build folder (--build BUILD), the check ranks what the compiler read as well, by the same rules:
# for each unit of BUILD/compile_commands.json every file of the trees in its dependency list (with the
# headers of the precompiled header it was built with), resolved to where it really lies; and what the
# objects reference: a symbol that objects of src/ or tests/ define is referred to only from an object
# that may reach one of them, so that no declaration written by hand reaches past the includes; nor does a
# weak definition in src/ give way to one of an object it may not reach, which the linker would take
# instead (what a header defines, which compilers define weakly in a COMDAT group of every object that
# uses it, is the same definition everywhere and passes, unless two headers define the name: then no file
# that every object defining it read spells it). An object whose symbols it cannot read (one of -flto) is
# refused. In src/ the C library's functions that compute a series (exp, log, log10, pow, cos, cexp … in
# each form; tools/library-math.sh classes every function of the library) are called through cleanMath
# only (platform/VectorState.h), which clears the vector registers' upper halves first: a unit whose object
# calls one is compiled once more without optimising or inlining, where each call stands in the function
# that makes it. A unit the build has not built is left out; one older than what it read is refused.
# Prints one line per include, file, read, reference or definition that breaks this, and exits 1 if there
# is any. The README's section on the code's layout names the same order.
# The source tree is the one beside this script, or the folder given (which holds src/).
set -uo pipefail
build=''
if [[ ${1-} == --build ]]; then
  build=${2-}
  shift 2 || exit 1
fi
build_dir=$(realpath -m -- "${build:-.}")
script_dir=$(cd "$(dirname "$0")" && pwd) || exit 1
cd "${1:-$script_dir/..}" || exit 1

# A step of the check that fails itself (an error of one of its awk programs, a tool that breaks off)
# leaves unjudged what it did not read, and what it did not report would pass. So every such failure is
# noted, in whichever of the check's processes it happens, and the check fails naming it: it never passes
# without having read everything.
step_failures=$(mktemp) || exit 1
# shellcheck disable=SC2064
trap "rm -f '$step_failures'" EXIT
failed_step() {
  (($2 == 0)) || printf '%s: ein Schritt der Prüfung ist fehlgeschlagen (%s, Status %s); die Prüfung ist unvollständig\n' \
    "$0" "$1" "$2" >>"$step_failures"
  return "$2"
}
awk() { command awk "$@"; failed_step awk $?; }
sort() { command sort "$@"; failed_step sort $?; }
cut() { command cut "$@"; failed_step cut $?; }
c++filt() { command c++filt "$@"; failed_step c++filt $?; }
# The check's status, with what failed of its own steps reported and counted as a failure.
finish() {
  local status=$1
  if [[ -s $step_failures ]]; then
    command sort -u "$step_failures"
    status=1
  fi
  exit "$status"
}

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

# The sources' includes and files, by the rules above; prints each that breaks one and fails if any does.
check_sources() {
  local status=0
  declare -A unplaced
  for file in "${files[@]}"; do
    if ! place "$file"; then
      unplaced[$file]=1
      echo "$file: Ordner $place_folder steht in keiner Schicht"
      status=1
    fi
  done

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

  return $status
}

# What the build read and what its objects reference.

# The place of a file of the trees, for the reading below: "P path rank window tree support label"
# (support is 1 for the tests' and the benchmarks' support, which their own tree's files may use
# whatever their rank), or "P path -" for one in a folder of no layer.
describe() {
  local path=$1 support=0 label
  if ! place "$path"; then
    printf 'P\t%s\t-\n' "$path"
    return
  fi
  [[ $path == tests/common/* || $path == bench/support/* ]] && support=1
  if ((place_rank < top)); then
    label=${layers[$place_rank]}
  else
    label=${path%/*}
  fi
  printf 'P\t%s\t%s\t%s\t%s\t%s\t%s\n' "$path" "$place_rank" "$place_window" "${path%%/*}" "$support" "$label"
}

# Why a file that the unit "user" read or links to may not be read or linked by it, or "" (both places
# known from the P lines).
# shellcheck disable=SC2016
judge_awk='
function judge(user, used) {
  if (rank[used] == "-") return "das in keinem Ordner einer Schicht steht"
  if (tree[used] != "src" && tree[used] != tree[user])
    return tree[user] == "src" ? "das nicht in src/ steht" : "das weder in src/ noch in " tree[user] "/ steht"
  if (window[used] && !window[user]) return "holt ein Fenster in eine Berechnung"
  if (!(support[used] && tree[used] == tree[user]) && rank[used] + 0 > rank[user] + 0)
    return "zeigt nach oben (" label[user] " < " label[used] ")"
  return ""
}
function places() {
  if ($3 == "-") { rank[$2] = "-"; return }
  rank[$2] = $3; window[$2] = $4; tree[$2] = $5; support[$2] = $6; label[$2] = $7
}'

# The C library's functions that src/ calls through cleanMath only: those that compute a series, which pay
# for the upper halves in use, as tools/library-math.sh classes them, in every form the library exports
# (double, float, long double and _FloatN, the finite-only aliases, the vector forms), and their std:: forms
# (the length of the name before it). Its rounding (floor, round, lround, nearbyint …), sqrt and the other
# exact functions are an instruction or a few, as the program's own arithmetic around them, which runs with
# the registers as they are (the compiler makes sqrt the instruction itself and calls the library only to
# report a negative argument).
# shellcheck source=tools/library-math.sh
source "$script_dir/library-math.sh" || exit 1
math_names=$(math_pattern "${math_series[@]}")
math_std=$(for name in "${math_series[@]}"; do printf '%s%s|' "${#name}" "$name"; done)
math_std="^_ZSt(${math_std%|})"

# The build's units and what their objects reference and define, read first so that the units to
# compile once more (below) can start at once: per unit its directory, command and place in the trees
# (entry_dir, entry_command, entry_unit by its number), $work/manifest and $work/symbols.
read_build() {
  local commands=$build_dir/compile_commands.json i k dir file command output depfile rel forced arg magic
  local -a entries args objects=() unreadable=()
  if [[ ! -f $commands ]]; then
    echo "$build: compile_commands.json fehlt (erst konfigurieren)"
    return 1
  fi

  # Each unit's directory, source and command, read as CMake writes the file (one key a line).
  awk '
    function unescape(t,   out, c) {
      out = ""
      while (match(t, /\\./)) {
        c = substr(t, RSTART + 1, 1)
        out = out substr(t, 1, RSTART - 1) (c == "n" ? "\n" : c == "t" ? "\t" : c)
        t = substr(t, RSTART + 2)
      }
      return out t
    }
    match($0, /^[ \t]*"(directory|command|file)"[ \t]*:[ \t]*"/) {
      key = $0
      sub(/^[ \t]*"/, "", key)
      sub(/".*/, "", key)
      value = substr($0, RLENGTH + 1)
      sub(/"[ \t]*,?[ \t]*$/, "", value)
      entry[key] = unescape(value)
    }
    /^[ \t]*}/ {
      print entry["directory"] "\t" entry["file"] "\t" entry["command"]
      split("", entry)
    }' "$commands" >"$work/entries"
  mapfile -t entries <"$work/entries"

  # The manifest: per unit its place in the trees (if it has one), source, object, dependency list (the
  # generator writes it beside the object unless the command names it) and forced includes (a
  # precompiled header among them), each path from the root of the file system.
  set -f
  for i in "${!entries[@]}"; do
    dir=${entries[i]%%$'\t'*}
    command=${entries[i]#*$'\t'}
    file=${command%%$'\t'*}
    command=${command#*$'\t'}
    entry_dir[i]=$dir
    entry_command[i]=$command
    # The command as the build runs it (no name in it is expanded).
    eval "args=($command)"
    [[ $file == /* ]] || file=$dir/$file
    output='' depfile='' forced=''
    for ((k = 0; k < ${#args[@]}; k++)); do
      case ${args[k]} in
        -o) output=${args[++k]-} ;;
        -MF) depfile=${args[++k]-} ;;
        -include | -include-pch | -imacros)
          [[ ${args[k + 1]-} == -Xclang ]] && ((k++))
          arg=${args[++k]-}
          [[ $arg == /* ]] || arg=$dir/$arg
          forced+=$arg$'\037'
          ;;
      esac
    done
    [[ -z $output || $output == /* ]] || output=$dir/$output
    [[ -n $depfile ]] || depfile=$output.d
    [[ $depfile == /* ]] || depfile=$dir/$depfile
    rel=''
    if [[ $file == "$root"/* ]]; then
      rel=${file#"$root"/}
    elif [[ $file == "$root_real"/* ]]; then
      rel=${file#"$root_real"/}
    fi
    case $rel in
      src/* | tests/* | tools/* | bench/*)
        if [[ -n $output && -f $output ]]; then
          # An object that is no ELF file (LLVM's bitcode of -flto) names no symbols readelf can read.
          magic=''
          LC_ALL=C IFS= read -r -N 4 magic <"$output"
          if [[ $magic == $'\x7fELF' ]]; then
            objects+=("$output")
          else
            unreadable+=("$output")
          fi
        fi
        ;;
      *) rel='' ;;
    esac
    entry_unit[i]=$rel
    printf 'E\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$i" "$rel" "$file" "$output" "$depfile" "$forced" "$dir"
  done >"$work/manifest"
  set +f

  # What the objects of the trees reference and define, from their symbol tables and section groups:
  # "object symbol kind" with the kind U (referenced), S (defined), W (defined weakly, on its own) or C
  # (defined in a COMDAT group, as a compiler defines what a header holds in every object that uses it:
  # inline functions, templates, vtables, typeinfo, static locals and their guards); "object - L" for an
  # object whose symbols cannot be read: one that is no ELF file, or GCC's of -flto, which holds only the
  # intermediate code for the link and a marker (__gnu_lto_slim) in its symbol table.
  for output in "${unreadable[@]}"; do
    printf '%s\t-\tL\n' "$output"
  done >"$work/symbols"
  ((${#objects[@]})) || return 0
  readelf -W -s -g -- "${objects[@]}" 2>"$work/readelf" | awk -v only="${objects[0]}" '
    # (readelf names each file only when it reads more than one.)
    BEGIN { object = only }
    $1 ~ /^[0-9]+:$/ && $NF == "__gnu_lto_slim" { print object "\t-\tL"; next }
    $1 ~ /^[0-9]+:$/ {
      if (NF >= 8 && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE")) {
        section = $(NF - 1)
        kind = section == "UND" ? "U" : section in grouped ? "C" : $5 == "GLOBAL" ? "S" : "W"
        print object "\t" $NF "\t" kind
      }
      next
    }
    /^File: / { object = substr($0, 7); split("", grouped); next }
    /^COMDAT group section / { members = 1; next }
    /^[^ ]/ { members = 0; next }
    members && /^ *\[ *[0-9]+\]/ {
      section = $0
      gsub(/^ *\[ *|\].*$/, "", section)
      grouped[section] = 1
    }' >>"$work/symbols"
  return 0
}

# The C library's functions above are called in src/ through cleanMath only. Each unit of src/ whose
# object calls one is compiled once more without optimising or inlining, where a call stands in the
# function that makes it: only cleanMath's functions and the std:: forms they call may make one. (Nor
# with the build's precompiled header, built for other options, nor with debug information or the
# sanitizers' checks, which call none of them: at -O0 they cost a unit with large functions six times
# as long.) As that takes longest, it runs beside
# the rest of the check, on all cores, the units that read the most first: "object line" in $work/calls
# for each call it finds (or a unit that does not compile so), "object key" in $work/clean for each
# unit found clean. A unit found clean is noted in the build folder with its object's time, its command
# and the functions looked for, and not compiled again while all stay the same.
compile_calls() {
  local i k key unit output stamp jobs
  local -a args again
  local -A noted caller
  : >"$work/calls"
  : >"$work/clean"
  : >"$work/assembly"
  if [[ -f $calls_noted ]]; then
    while IFS= read -r key; do noted[$key]=1; done <"$calls_noted"
  fi
  # The units of src/ whose objects call one: "length number object" with the length of the unit's
  # dependency list.
  awk -F '\t' -v math="$math_names" -v std="$math_std" '
    FILENAME == ARGV[1] {
      if ($3 ~ /^src\// && $5 != "") entry[$5] = $2 "\t" $6
      next
    }
    $3 == "U" && $1 in entry && ($2 ~ math || $2 ~ std) && !($1 in seen) {
      seen[$1] = 1
      split(entry[$1], e, "\t")
      size = 0
      while ((getline line < e[2]) > 0) size += length(line)
      close(e[2])
      print size "\t" e[1] "\t" $1
    }' "$work/manifest" "$work/symbols" >"$work/callers"
  while IFS=$'\t' read -r _ i output; do caller[$output]=$i; done <"$work/callers"
  jobs=$(nproc 2>/dev/null || echo 2)
  # Each compilation starts as soon as it is written down.
  set -f
  while IFS=$'\t' read -r output stamp; do
    i=${caller[$output]}
    unit=${entry_unit[i]}
    key=$math_names$'\t'$output$'\t'$stamp$'\t'${entry_command[i]}
    if [[ -n ${noted[$key]+x} ]]; then
      printf '%s\t%s\n' "$output" "$key" >>"$work/clean"
      continue
    fi
    eval "args=(${entry_command[i]})"
    again=()
    for ((k = 0; k < ${#args[@]}; k++)); do
      case ${args[k]} in
        -o | -MF | -MT | -MQ | -include-pch) ((k++)) ;;
        -c | -MD | -MMD) ;;
        -Xclang) [[ ${args[k + 1]-} == -include-pch ]] && ((k += 3)) || again+=(-Xclang) ;;
        *) again+=("${args[k]}") ;;
      esac
    done
    again+=(-O0 -fno-inline -g0 -fno-sanitize=all -S -o "$work/$i.s")
    printf 'cd %q && %s 2>%q || { rm -f %q; printf "%%s\\t%%s\\n" %q %q >>%q; }\n' "${entry_dir[i]}" \
      "$(printf '%q ' "${again[@]}")" "$work/$i.err" "$work/$i.s" "$output" \
      "$unit: lässt sich ohne Optimierung nicht übersetzen" "$work/calls" >"$work/$i.sh"
    printf '%s\t%s\t%s\t%s\n' "$work/$i.s" "$output" "$unit" "$key" >>"$work/assembly"
    printf '%s\n' "$work/$i.sh"
  done < <(sort -t $'\t' -k1,1rn "$work/callers" | cut -f3 | xargs -r -d '\n' stat -c $'%n\t%.9Y' --) |
    xargs -r -d '\n' -P "$jobs" -n 1 bash
  set +f
  mapfile -t assembly < <(cut -f1 "$work/assembly" | while IFS= read -r s; do [[ -f $s ]] && echo "$s"; done)
  ((${#assembly[@]})) || return 0
  awk -v math="$math_names" -v std="$math_std" -v clean="$work/clean" '
    FNR == NR { object[$1] = $2; unit[$1] = $3; key[$1] = substr($0, length($1) + length($2) + length($3) + 4); next }
    FNR == 1 { done(); file = FILENAME; calls = 0; function_name = "" }
    function done() { if (file != "" && !calls) print object[file] "\t" key[file] >> clean }
    { sub(/[ \t]#.*/, "") }
    # A label of a function or of data (not a local one).
    /^[A-Za-z_$"][^ \t:]*:/ {
      function_name = substr($0, 1, index($0, ":") - 1)
      gsub(/"/, "", function_name)
      next
    }
    # An instruction, or data that holds an address.
    !/^[ \t]/ || /^[ \t]*\./ && !/^[ \t]*\.(quad|long|8byte|4byte|dc\.a|word|int)[ \t]/ { next }
    {
      count = split($0, word, /[^A-Za-z0-9_.$@]+/)
      for (k = 1; k <= count; k++) {
        called = word[k]
        sub(/@.*/, "", called)
        if (called !~ math && called !~ std) continue
        if (function_name ~ /^_ZN9cleanMath[0-9]+[0-9a-z]+I/ || function_name ~ std) continue
        if (called ~ std) {
          match(called, /^_ZSt[0-9]+/)
          called = substr(called, RLENGTH + 1, substr(called, 5, RLENGTH - 4) + 0)
        }
        print object[file] "\t" unit[file] ": " function_name " ruft " called " der C-Bibliothek, nicht über cleanMath"
        calls++
      }
    }
    END { done() }' FS='\t' "$work/assembly" FS=' ' "${assembly[@]}" >>"$work/calls"
}

# What the build read, and what its objects reference and define; fails if any of it breaks the layers.
check_build() {
  : >"$work/objects"
  : >"$work/readfiles"
  : >"$work/readpaths"

  # Every file each unit read, from its dependency list: "D unit path" with the path's number in
  # $work/paths (its line), "S unit source object" with theirs, "X unit" for a unit without a list. A
  # forced include and what it names in quotes count as read as well: the list leaves out a precompiled
  # header's, and one that the build generates (CMake's list of a target's precompiled headers) may have
  # changed without a newer time. Ninja keeps the lists in its log and removes their files.
  : >"$work/ninja"
  if [[ -f $build_dir/.ninja_deps ]] && command -v ninja >/dev/null; then
    ninja -C "$build_dir" -t deps >"$work/ninja" 2>/dev/null
  fi
  awk -F '\t' -v paths="$work/paths" -v ninja="$work/ninja" '
    # Ninja'"'"'s lists by target, from the build folder: only those as new as their targets.
    FILENAME == ninja {
      if (/^[^ \t]/) {
        target = $0
        sub(/: #deps .*/, "", target)
        valid = $0 ~ /\(VALID\)$/
      } else if (valid && sub(/^    /, "")) {
        listed[target, ++lists[target]] = $0
      }
      next
    }
    function number(path) {
      if (!(path in id)) {
        id[path] = ++ids
        print path > paths
      }
      return id[path]
    }
    {
      unit = $2
      depfile = $6
      dir = $8
      print "S\t" unit "\t" number($4) "\t" ($5 == "" ? 0 : number($5))
      count = split($7, forced, "\037")
      for (k = 1; k <= count; k++) {
        if (forced[k] == "" || forced[k] ~ /\.(pch|gch)$/ || (getline line < forced[k]) <= 0) continue
        print "D\t" unit "\t" number(forced[k])
        do {
          if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
            named = substr(line, RSTART, RLENGTH)
            sub(/^[^"]*"/, "", named)
            sub(/"$/, "", named)
            # (One not beside it is found on the include path, as the dependency list shows.)
            if (named !~ /^\//) named = substr(forced[k], 1, match(forced[k], /[^\/]*$/) - 1) named
            if ((getline ignored < named) >= 0) {
              close(named)
              print "D\t" unit "\t" number(named)
            }
          }
        } while ((getline line < forced[k]) > 0)
        close(forced[k])
      }
      text = ""
      while ((getline line < depfile) > 0)
        text = text line "\n"
      close(depfile)
      if (text == "") {
        target = substr($5, 1, length(dir) + 1) == dir "/" ? substr($5, length(dir) + 2) : $5
        if (!(target in lists)) {
          print "X\t" unit
          next
        }
        for (k = 1; k <= lists[target]; k++)
          print "D\t" unit "\t" number(listed[target, k] ~ /^\// ? listed[target, k] : dir "/" listed[target, k])
        next
      }
      # Make'"'"'s syntax: lines joined at a backslash, blanks in a name escaped, a dollar doubled.
      gsub(/\\\n/, " ", text)
      gsub(/\\ /, "\001", text)
      gsub(/\\#/, "#", text)
      gsub(/\$\$/, "$", text)
      rules = split(text, rule, "\n")
      for (r = 1; r <= rules; r++) {
        if (!match(rule[r], /:([ \t]|$)/)) continue
        names = split(substr(rule[r], RSTART + 1), name, /[ \t]+/)
        for (k = 1; k <= names; k++) {
          if (name[k] == "") continue
          gsub(/\001/, " ", name[k])
          print "D\t" unit "\t" number(name[k] ~ /^\// ? name[k] : dir "/" name[k])
        }
      }
    }' "$work/ninja" "$work/manifest" >"$work/read"

  # Where each path really leads ("R number path"), when that was last written ("M path time"), and the
  # places of the files of the trees among them and of the units.
  xargs -r -d '\n' realpath -m -- <"$work/paths" | awk '{ print "R\t" NR "\t" $0 }' >"$work/resolved"
  cut -f3 "$work/resolved" | sort -u | xargs -r -d '\n' stat -c $'M\t%n\t%.9Y' -- 2>/dev/null >"$work/times"
  awk -F '\t' -v root="$root_real/" '
    $1 == "E" && $3 != "" { print $3 }
    $1 == "R" && index($3, root) == 1 && substr($3, length(root) + 1) ~ /^(src|tests|tools|bench)\// {
      print substr($3, length(root) + 1)
    }' "$work/manifest" "$work/resolved" | sort -u >"$work/placed"
  while IFS= read -r path; do describe "$path"; done <"$work/placed" >"$work/places"

  # Each unit of the trees, if its object is as new as all it read (the precompiled headers it was built
  # with and theirs too): every file of the trees it read, ranked against its place.
  cat "$work/places" "$work/times" "$work/resolved" "$work/manifest" "$work/read" | awk -F '\t' \
    -v root="$root_real/" -v objects="$work/objects" -v readfiles="$work/readfiles" \
    -v readpaths="$work/readpaths" -v build="$build" \
    "$judge_awk"'
    $1 == "P" { places(); next }
    $1 == "M" { mtime[$2] = $3; next }
    # Per number the path from the top of the source tree ("" outside its trees), the path to show and
    # the time ("" for a file that is not there).
    $1 == "R" {
      shown[$2] = $3
      if (index($3, root) == 1 && substr($3, length(root) + 1) ~ /^(src|tests|tools|bench)\//)
        shown[$2] = treepath[$2] = substr($3, length(root) + 1)
      time[$2] = $3 in mtime ? mtime[$3] : ""
      next
    }
    $1 == "E" {
      units[++n] = $2; rel[$2] = $3; forced[$2] = $7; object[$2] = $5
      if ($5 != "") made[$5] = $2
      next
    }
    $1 == "S" { source[$2] = $3; output[$2] = $4; next }
    $1 == "D" { dep[$2, ++deps[$2]] = $3; next }
    $1 == "X" { nodeps[$2] = 1; next }
    # Whether unit j was built with its dependency list and is no older than what it read, nor than the
    # unit of time t; else why.
    function fresh(j, t,   built, k, r) {
      built = output[j]
      if (time[built] == "") { why = "gebaut ohne " shown[built]; return 0 }
      if (nodeps[j] || !(j in deps)) { why = "ohne die Liste der gelesenen Dateien"; return 0 }
      if (time[built] + 0 > t + 0) { why = "älter als " shown[built]; return 0 }
      for (k = 1; k <= deps[j]; k++) {
        r = dep[j, k]
        if (time[r] == "") {
          why = "las " shown[r] ", das fehlt"
          return 0
        }
        if (time[r] + 0 > time[built] + 0 || time[r] + 0 > t + 0) {
          why = "älter als " shown[r]
          return 0
        }
      }
      return 1
    }
    END {
      for (e = 1; e <= n; e++) {
        i = units[e]
        u = rel[i]
        if (u == "" || rank[u] == "-") continue
        # The units of the precompiled headers among its forced includes.
        with = i
        count = split(forced[i], f, "\037")
        for (k = 1; k <= count; k++) {
          if (f[k] == "") continue
          if (f[k] in made) with = with " " made[f[k]]
          if ((f[k] ".gch") in made) with = with " " made[f[k] ".gch"]
          if ((f[k] ".pch") in made) with = with " " made[f[k] ".pch"]
        }
        count = split(with, w, " ")
        # A unit the build has not built is in none of its programs.
        t = time[output[i]]
        if (t == "") continue
        units_built++
        ok = 1
        for (k = 1; k <= count && ok; k++)
          ok = fresh(w[k], t)
        # Its own source stands in its list (else the list is not its own).
        own = shown[source[i]]
        if (ok) {
          ok = 0
          for (k = 1; k <= deps[i]; k++)
            if (shown[dep[i, k]] == own) ok = 1
          if (!ok) why = "ohne die Liste der gelesenen Dateien"
        }
        if (!ok) {
          print u ": " why " (erst bauen)"
          continue
        }
        print "O\t" object[i] "\t" u "\t" t > objects
        # Every file a unit of src/ read, for the names its object defines in groups: "unit numbers numbers"
        # with the numbers of the files of the trees and of the others, each framed by blanks, and "number
        # path" for each file once.
        listing = u ~ /^src\//
        if (listing) {
          split("", listed)
          intrees = others = 0
        }
        for (k = 1; k <= count; k++) {
          j = w[k]
          for (d = 1; d <= deps[j]; d++) {
            if (listing) {
              p = shown[dep[j, d]]
              if (!(p in numbered)) {
                numbered[p] = ++numbers
                print numbers "\t" p > readpaths
              }
              if (!(numbered[p] in listed)) {
                listed[numbered[p]] = 1
                if (treepath[dep[j, d]] != "") intree[++intrees] = numbered[p]
                else other[++others] = numbered[p]
              }
            }
            p = treepath[dep[j, d]]
            if (p == "" || p == own || (u, p) in seen) continue
            seen[u, p] = 1
            reason = judge(u, p)
            if (reason != "") print u ": liest " p ", " reason
          }
        }
        if (listing) {
          printf "%s\t", u > readfiles
          for (k = 1; k <= intrees; k++) printf " %s", intree[k] > readfiles
          printf " \t" > readfiles
          for (k = 1; k <= others; k++) printf " %s", other[k] > readfiles
          print " " > readfiles
        }
      }
      if (!units_built) print build ": nichts gebaut (erst bauen)"
    }' >"$work/report"

  # Each symbol that an object refers to and objects of src/ or tests/ define is defined by at least one
  # that the referring object may reach. A weak definition in src/, on its own or in a group, gives way to
  # another of the same name that is not weak or that the linker meets first: none may come from an
  # object that the weak one's may not reach, unless both stand in a group (the same definition from the
  # same header, which the linker keeps once). But two headers may define one name, each for its own
  # layer, and the linker keeps one body for all: a name that objects of src/ define in groups only,
  # where one may not reach another, is one definition only if a file that each of them read spells every
  # part of its name (the function, its classes and namespaces) that a file of src/ spells; the standard
  # library's names aside, which the program does not define, and a word no file of src/ spells, which a
  # library's macro makes.
  [[ -s $work/objects ]] && awk -F '\t' -v names="$work/names" -v words="$work/words" "$judge_awk"'
    FILENAME == ARGV[1] { places(); next }
    FILENAME == ARGV[2] { unit[$2] = $3; next }
    FILENAME == ARGV[3] { filepath[$1] = $2; next }
    # Per unit of src/ the numbers of the files it read, framed by blanks: those of the trees (1) and the
    # others (0).
    FILENAME == ARGV[4] {
      readlist[$1, 1] = readlist[$1, 1] $2
      readlist[$1, 0] = readlist[$1, 0] $3
      nfiles[$1, 1] += split($2, listed, " ")
      nfiles[$1, 0] += split($3, listed, " ")
      next
    }
    !($1 in unit) { next }
    { u = unit[$1] }
    $3 == "L" {
      print u ": sein Objekt nennt keine Symbole, die die Prüfung lesen kann (ohne -flto bauen)"
      next
    }
    $3 == "U" {
      if ((u, $2) in seen) next
      seen[u, $2] = 1
      user[++refs] = u
      name[refs] = $2
      next
    }
    # Each definition once per unit and kind.
    (u, $2, $3) in defined { next }
    {
      defined[u, $2, $3] = 1
      if (tree[u] == "src" || tree[u] == "tests") definers[$2] = definers[$2] " " u
      definitions[$2] = definitions[$2] " " $3 u
      if ($3 != "C") alone[$2] = 1
      else if (tree[u] == "src") shared[$2] = 1
    }
    END {
      for (k = 1; k <= refs; k++) {
        if (!(name[k] in definers)) continue
        count = split(definers[name[k]], by, " ")
        reason = ""
        for (d = 1; d <= count; d++) {
          why = judge(user[k], by[d])
          if (why == "") { reason = ""; break }
          if (reason == "") { reason = why; first = by[d] }
        }
        if (reason != "") print user[k] ": verweist auf " name[k] ", das " first " definiert, " reason
      }
      # Only a symbol that a group of src/ or a weak definition holds and one outside a group too.
      for (symbol in alone) {
        if (!(symbol in shared) && index(definitions[symbol], " W") == 0) continue
        count = split(definitions[symbol], by, " ")
        for (w = 1; w <= count; w++) {
          weak = substr(by[w], 1, 1)
          lower = substr(by[w], 2)
          if (weak == "S" || tree[lower] != "src") continue
          for (d = 1; d <= count; d++) {
            other = substr(by[d], 2)
            if (weak == "C" && substr(by[d], 1, 1) == "C" || other == lower) continue
            why = judge(lower, other)
            if (why == "") continue
            print lower ": definiert " symbol " schwach, das " other " ersetzt, " why
            break
          }
        }
      }
      # The names defined in groups only, by objects of src/ of which the lowest may not reach the highest
      # (or a computation a window): "lowest highest" by name, and the objects of src/ that define it.
      for (symbol in shared) {
        if (symbol in alone) continue
        count = split(definitions[symbol], by, " ")
        lowest = highest = plain = windowed = ""
        members[symbol] = ""
        for (d = 1; d <= count; d++) {
          u = substr(by[d], 2)
          if (tree[u] != "src" || rank[u] == "-") continue
          members[symbol] = members[symbol] " " u
          if (lowest == "" || rank[u] + 0 < rank[lowest] + 0) lowest = u
          if (highest == "" || rank[u] + 0 > rank[highest] + 0) highest = u
          if (window[u]) windowed = u
          else plain = u
        }
        if (rank[highest] + 0 == rank[lowest] + 0) {
          if (windowed == "" || plain == "") continue
          lowest = plain
          highest = windowed
        }
        pair[symbol] = lowest " " highest
        asked[++asking] = symbol
        print symbol | ("c++filt >" names)
      }
      if (!asking) exit
      close("c++filt >" names)
      for (a = 1; (getline line < names) > 0; a++) demangled[a] = line
      # The files of the trees first (each read whole, once): the first part of each name that none of
      # them spells.
      RS = "\001"
      for (a = 1; a <= asking; a++) {
        parts = nameparts(demangled[a])
        members_of(asked[a])
        for (k = parts; k >= 1; k--) {
          if (spelt(part[k], 1)) continue
          unspelt[a] = part[k]
          nunspelt++
          if (!(part[k] in ours)) {
            ours[part[k]] = 0
            print part[k] > words
          }
          break
        }
      }
      if (!nunspelt) exit
      close(words)
      # Of those words, the ones a file of src/ spells (one that none spells is made by a macro of a
      # library), and of their names those that no other file that every member read spells.
      RS = "\n"
      spelling_src = "grep -rhowF -f " words " src"
      while ((spelling_src | getline line) > 0) ours[line] = 1
      close(spelling_src)
      RS = "\001"
      for (a in unspelt) {
        if (!ours[unspelt[a]]) continue
        members_of(asked[a])
        if (spelt(unspelt[a], 0)) continue
        split(pair[asked[a]], two, " ")
        print two[1] ": definiert " asked[a] " in einer Gruppe wie " two[2] ", doch keine Datei, die jedes " \
              "Objekt mit dieser Definition las, nennt " unspelt[a] ": zwei Header definieren es, " \
              judge(two[1], two[2])
      }
    }
    function members_of(symbol) {
      nmembers = split(members[symbol], member, " ")
      split("", common)
    }
    # The parts of a demangled name that its definition spells into part[1 ..]: the namespaces and classes
    # and the function or variable itself (a special member by its class); how many, or -1 for a name of
    # the standard library.
    function nameparts(name,   before, n, k, word, pieces, piece) {
      # What the compiler adds a symbol for (vtable for, guard variable for, thunk to …).
      while (match(name, /^[A-Za-z -]+ (for|to) /)) name = substr(name, RLENGTH + 1)
      gsub(/\[abi:[^]]*\]|\[clone [^]]*\]/, "", name)
      # An operator by its class, so that its brackets pair with none; an arrow within is a dot.
      gsub(/operator *(\(\)|\[\]|<=>|<<=|>>=|<<|>>|->\*|->|<=|>=|&&|\|\||\+\+|--|[-+*\/%^&|~!=<>,]=?)/, \
           "operator", name)
      gsub(/operator +(new|delete) *(\[\])?|operator +[A-Za-z_][^()]*/, "operator", name)
      gsub(/->/, ".", name)
      # Template arguments and parameters out, the innermost first; lambdas and unnamed types kept as {}.
      do {
        before = name
        gsub(/<[^<>]*>/, "", name)
        gsub(/\([^()]*\)/, "", name)
        gsub(/\{[^{}]*\}/, "{}", name)
      } while (name != before)
      # The qualifiers after the parameters, and the return type before the name.
      sub(/( +(const|volatile|&|&&|noexcept))+ *$/, "", name)
      sub(/ +$/, "", name)
      sub(/.* /, "", name)
      pieces = split(name, piece, "::")
      if (piece[1] == "std" || piece[1] == "__gnu_cxx") return -1
      n = 0
      for (k = 1; k <= pieces; k++) {
        word = piece[k]
        sub(/^~/, "", word)
        if (word ~ /^[A-Za-z_][A-Za-z0-9_]*$/ && word != "operator") part[++n] = word
      }
      return n
    }
    # Whether a file of the trees (trees 1) or another that every member read spells the word, trying
    # those of the member that read the fewest; "common" keeps for the name which files every member read.
    function spelt(word, trees,   fewest, k, m, f, ok, n, list) {
      fewest = member[1]
      for (m = 2; m <= nmembers; m++)
        if (nfiles[member[m], trees] < nfiles[fewest, trees]) fewest = member[m]
      n = split(readlist[fewest, trees], list, " ")
      for (k = 1; k <= n; k++) {
        f = list[k]
        if (!(f in common)) {
          ok = 1
          for (m = 1; m <= nmembers && ok; m++)
            ok = index(readlist[member[m], trees], " " f " ") > 0
          common[f] = ok
        }
        if (common[f] && spells(f, word)) return 1
      }
      return 0
    }
    # Whether the file (by its number) holds the word as a whole.
    function spells(f, word,   whole) {
      if ((f, word) in spelling) return spelling[f, word]
      if (!(f in text)) {
        text[f] = ""
        if ((getline whole < filepath[f]) > 0) text[f] = whole
        close(filepath[f])
      }
      return spelling[f, word] = index(text[f], word) &&
                                 text[f] ~ ("(^|[^A-Za-z0-9_])" word "([^A-Za-z0-9_]|$)")
    }' "$work/places" "$work/objects" "$work/readpaths" "$work/readfiles" "$work/symbols" \
    >>"$work/report"
  [[ -s $work/readelf ]] && cat "$work/readelf" >>"$work/report"

  # The units compiled once more: what they showed of the objects found up to date, which are noted when
  # clean.
  wait "$compiling"
  awk -F '\t' 'FILENAME == ARGV[1] { fresh[$2] = 1; next } $1 in fresh { print $2 }' \
    "$work/objects" "$work/calls" >>"$work/report"
  awk -F '\t' 'FILENAME == ARGV[1] { fresh[$2] = 1; next } $1 in fresh { print substr($0, length($1) + 2) }' \
    "$work/objects" "$work/clean" >"$calls_noted.new" && mv -f "$calls_noted.new" "$calls_noted"

  c++filt <"$work/report" | LC_ALL=C sort -u >"$work/shown"
  cat "$work/shown"
  [[ ! -s $work/shown ]]
}

if [[ -z $build ]]; then
  check_sources
  finish $?
fi

work=$(mktemp -d) || exit 1
# shellcheck disable=SC2064
trap "rm -rf '$work' '$step_failures'" EXIT
root=$PWD
root_real=$(pwd -P)
calls_noted=$build_dir/layer-check-calls.txt
entry_dir=() entry_command=() entry_unit=()
# The sources and the build are read side by side, and the units compiled once more beside both.
check_sources >"$work/sources" &
reading=$!
status=0
if read_build >"$work/build"; then
  compile_calls &
  compiling=$!
  check_build >>"$work/build" || status=1
else
  status=1
fi
wait "$reading" || status=1
cat "$work/sources" "$work/build"
finish $status
