#!/usr/bin/env bash
# The layer check on small trees: each case is a file with its lines (or a few files and links, or a small
# tree built as the build builds it) and the report expected of the check ("" when the tree keeps its
# layers); then the program's own tree passes (sources, tests, tools, benchmarks), and its build given as
# the argument (what it read and what its objects reference).
set -uo pipefail
script="$(dirname "$0")/../../tools/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
# shellcheck source=expectReport.sh
source "$(dirname "$0")/expectReport.sh"
build=()

# ZEF_CASES=K/N runs only the K-th of every N cases (a case is all from one fresh tree to the next), so that
# the cases run as N tests side by side; ZEF_CASES=0 runs none, only the check of the program's own tree.
# Without it everything runs. A case not run still lays out its tree, which costs nothing; only its
# compilations and its checks are left out.
cases=${ZEF_CASES-}
case_number=0
ours() {
  [[ -z $cases ]] || { ((${cases%/*})) && ((case_number % ${cases#*/} == ${cases%/*} % ${cases#*/})); }
}

# A fresh tree with a few headers a file may name, not built.
fresh_tree() {
  ((case_number++))
  rm -rf "${tree:?}"/*
  commands=()
  build=()
  mkdir -p "$tree"/src/{platform/windows,foundation,evaluation,charts/windows,harvest,runs,mainwindow}
  touch "$tree"/src/foundation/Other.h "$tree"/src/charts/Same.h
}

# add FILE CONTENT: FILE in the tree with the lines of CONTENT.
add() {
  local dir=$tree/$1
  dir=${dir%/*}
  [[ -d $dir ]] || mkdir -p "$dir"
  printf '%s\n' "$2" >"$tree/$1"
}

# expect WHAT EXPECTED: the check on the tree reports EXPECTED and fails exactly when it reports anything.
expect() {
  local out status
  ours || return 0
  out=$("$script" "${build[@]}" "$tree")
  status=$?
  expect_report "$1" "$2" "$out" "$status"
}

# check FILE CONTENT EXPECTED: FILE alone in a fresh tree.
check() {
  fresh_tree
  add "$1" "$2"
  expect "$1 with
$2" "$3"
}

# Includes that keep the layers.
check src/foundation/Fine.cpp '#include "platform/Arrays.h"
#include "foundation/Other.h"
#include "Other.h"
#include <QString>
#include <gtest/gtest.h>' ''
check src/charts/windows/Window.cpp '#include "platform/windows/Controls.h"
#include "charts/windows/frmOlectra.h"
#include <QtWidgets/QWidget>' ''
check src/mainwindow/Top.cpp '#include "runs/CurveRun.h"
#include "foundation/windows/ErrPtnr.h"' ''
check src/main.cpp '#include <QString>
#include "mainwindow/MDIFormZEF.h"' ''
# A path that leaves its folder and comes back is ranked where it ends.
check src/charts/Back.cpp '#include "harvest/../charts/Same.h"
#include "charts//./Same.h"' ''

# Up the order, into a window, into no layer.
check src/charts/Up.cpp '// a note
#  include "harvest/PlanRecords.h"' \
  'src/charts/Up.cpp:2: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)'
check src/runs/Top.cpp '#include "mainwindow/MDIFormZEF.h"' \
  'src/runs/Top.cpp:1: #include "mainwindow/MDIFormZEF.h" zeigt nach oben (runs < mainwindow)'
check src/harvest/Window.h '#include "charts/ChartSeries.h"
#include "charts/windows/frmOlectra.h"' \
  'src/harvest/Window.h:2: #include "charts/windows/frmOlectra.h" holt ein Fenster in eine Berechnung'
check src/harvest/Chart.cpp '#include <QString>
#include <QtCharts/QChart>
#include <QtWidgets>' \
  'src/harvest/Chart.cpp:2: #include <QtCharts/QChart> holt ein Fenster in eine Berechnung
src/harvest/Chart.cpp:3: #include <QtWidgets> holt ein Fenster in eine Berechnung'
check src/extra/New.cpp '' 'src/extra/New.cpp: Ordner extra steht in keiner Schicht'
# A header of another ending is checked as well.
check src/charts/Sneaky.inl '#include "harvest/PlanRecords.h"' \
  'src/charts/Sneaky.inl:1: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)'

# Forms that would pass a check of the path's first folder: each is normalised or refused.
check src/charts/Relative.cpp '#include "../harvest/PlanRecords.h"
#include "windows/frmOlectra.h"
#include "./Same.h"
#include "../../src/harvest/PlanRecords.h"' \
  'src/charts/Relative.cpp:1: #include "../harvest/PlanRecords.h" nennt den Pfad nicht ab dem Anfang des Baums
src/charts/Relative.cpp:2: #include "windows/frmOlectra.h" nennt den Pfad nicht ab dem Anfang des Baums
src/charts/Relative.cpp:3: #include "./Same.h" nennt den Pfad nicht ab dem Anfang des Baums
src/charts/Relative.cpp:4: #include "../../src/harvest/PlanRecords.h" nennt den Pfad nicht ab dem Anfang des Baums'
check src/charts/Detour.cpp '#include "evaluation/../harvest/PlanRecords.h"
#include "charts/../charts/windows/frmOlectra.h"
#include "charts/../../harvest/PlanRecords.h"' \
  'src/charts/Detour.cpp:1: #include "evaluation/../harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Detour.cpp:2: #include "charts/../charts/windows/frmOlectra.h" holt ein Fenster in eine Berechnung
src/charts/Detour.cpp:3: #include "charts/../../harvest/PlanRecords.h" nennt den Pfad nicht ab dem Anfang des Baums'
check src/charts/Angle.cpp '#include <harvest/PlanRecords.h>
#include <charts/Same.h>
#include <../src/harvest/PlanRecords.h>' \
  'src/charts/Angle.cpp:1: #include <harvest/PlanRecords.h> nennt einen Header des Programms in spitzen Klammern
src/charts/Angle.cpp:2: #include <charts/Same.h> nennt einen Header des Programms in spitzen Klammern
src/charts/Angle.cpp:3: #include <../src/harvest/PlanRecords.h> nennt einen Header des Programms in spitzen Klammern'
check src/charts/Macro.cpp '#define WINDOW "charts/windows/frmOlectra.h"
#include WINDOW' \
  'src/charts/Macro.cpp:2: #include WINDOW nennt den Header nicht in Anführungszeichen oder spitzen Klammern'
# Other spellings of an include: each is refused, a split one under its first line.
check src/charts/Spelling.cpp '#import "harvest/PlanRecords.h"
%:include "harvest/PlanRecords.h"
 %: include "charts/Same.h"
#include_next <QString>' \
  'src/charts/Spelling.cpp:1: #import "harvest/PlanRecords.h" ist kein schlichtes #include
src/charts/Spelling.cpp:2: %:include "harvest/PlanRecords.h" ist kein schlichtes #include
src/charts/Spelling.cpp:3: %: include "charts/Same.h" ist kein schlichtes #include
src/charts/Spelling.cpp:4: #include_next <QString> ist kein schlichtes #include'
check src/charts/Split.cpp '#include "charts/Same.h"
#inc\
lude "harvest/PlanRecords.h"
#include \
  "charts/Same.h"
// a comment that goes on \
#include "harvest/PlanRecords.h"' \
  'src/charts/Split.cpp:2: #include "harvest/PlanRecords.h" ist über 2 Zeilen verteilt
src/charts/Split.cpp:4: #include   "charts/Same.h" ist über 2 Zeilen verteilt'

# The compiler's reading of a line before the directive: a byte-order mark, any blank, a backslash with
# blanks after it still joins, a last line may end in one.
check src/charts/Blanks.cpp $'\xef\xbb\xbf#include "harvest/PlanRecords.h"
\f#\vinclude "harvest/PlanRecords.h"
#inc\\ \t
lude "harvest/PlanRecords.h"
#include "harvest/PlanRecords.h" \\' \
  'src/charts/Blanks.cpp:1: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Blanks.cpp:2: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Blanks.cpp:3: #include "harvest/PlanRecords.h" ist über 2 Zeilen verteilt
src/charts/Blanks.cpp:5: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)'

# Comments are taken out first: an include after or around one is ranked, one inside one is not there,
# and a directive that a comment carries onto the next line is split.
check src/charts/Comment.cpp '/* c */ #include "harvest/PlanRecords.h"
/* a note
   over lines */ #include "harvest/PlanRecords.h"
# /* c */ include "harvest/PlanRecords.h"
#include /* c */ "harvest/PlanRecords.h" // c
/* #include "harvest/PlanRecords.h"
#include "harvest/PlanRecords.h" */
#include "charts/Same.h" /* a note
   over lines */
#include /* a note
   over lines */ "harvest/PlanRecords.h"' \
  'src/charts/Comment.cpp:1: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Comment.cpp:3: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Comment.cpp:4: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Comment.cpp:5: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Comment.cpp:10: #include   "harvest/PlanRecords.h" ist über 2 Zeilen verteilt'

# What a literal holds opens no comment, and a raw string's lines hold no directive.
check src/charts/Literal.cpp $'const char *open = "/*";
#include "harvest/PlanRecords.h"
const char quote = \'"\', *also = "/*";
#include "harvest/PlanRecords.h"
const char *escaped = "\\"/*";
#include "harvest/PlanRecords.h"
const int big = 1\'000, pair = \'/*\';
#include "harvest/PlanRecords.h"
const char *raw = R"(" /* )", *prefixed = u8R"x(" /* )x";
#include "harvest/PlanRecords.h"
const char *text = R"x(
#include "harvest/PlanRecords.h"
)x";
#include <QtWidgets//QWidget>
// */' \
  'src/charts/Literal.cpp:2: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Literal.cpp:4: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Literal.cpp:6: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Literal.cpp:8: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Literal.cpp:10: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Literal.cpp:14: #include <QtWidgets//QWidget> holt ein Fenster in eine Berechnung'

# The check reads files of the listed endings only, so an include of any other file is refused: it could
# carry an include past the check.
fresh_tree
add src/charts/Table.def '#include "harvest/PlanRecords.h"'
add src/charts/Tables.cpp '#include "charts/Table.def"
#include "Table.def"
#include "charts/Same.H"
#include "charts/Same"
#include <QString>'
expect "includes of other endings" 'src/charts/Tables.cpp:1: #include "charts/Table.def" nennt eine Datei einer Endung, die die Prüfung nicht liest
src/charts/Tables.cpp:2: #include "Table.def" nennt eine Datei einer Endung, die die Prüfung nicht liest
src/charts/Tables.cpp:3: #include "charts/Same.H" nennt eine Datei einer Endung, die die Prüfung nicht liest
src/charts/Tables.cpp:4: #include "charts/Same" nennt eine Datei einer Endung, die die Prüfung nicht liest'

# A path through a symbolic link is ranked where it leads, a bare name too; one that leads out of the tree
# is refused. A source that is a link is read where it stands, since the build compiles it there.
fresh_tree
mkdir -p "$tree"/outside
touch "$tree"/src/harvest/PlanRecords.h "$tree"/outside/Far.h
ln -s ../harvest "$tree"/src/charts/plans
ln -s ../../outside "$tree"/src/charts/far
ln -s ../charts "$tree"/src/harvest/shown
ln -s ../harvest/PlanRecords.h "$tree"/src/charts/Plans.h
ln -s ../../outside/Far.h "$tree"/src/charts/Far.h
ln -s ../charts/Same.h "$tree"/src/harvest/Same.h
ln -s ../../outside/Window.cpp "$tree"/src/charts/Linked.cpp
add src/charts/Link.cpp '#include "charts/plans/PlanRecords.h"
#include "charts/far/Far.h"
#include "Plans.h"
#include "Far.h"'
add src/harvest/Down.cpp '#include "harvest/shown/Same.h"
#include "Same.h"'
add outside/Window.cpp '#include "charts/windows/frmOlectra.h"'
expect "the symbolic links" 'src/charts/Link.cpp:1: #include "charts/plans/PlanRecords.h" zeigt nach oben (charts < harvest)
src/charts/Link.cpp:2: #include "charts/far/Far.h" führt über einen Verweis aus dem Baum
src/charts/Link.cpp:3: #include "Plans.h" zeigt nach oben (charts < harvest)
src/charts/Link.cpp:4: #include "Far.h" führt über einen Verweis aus dem Baum
src/charts/Linked.cpp:1: #include "charts/windows/frmOlectra.h" holt ein Fenster in eine Berechnung'

# A name without a folder that is not beside the file is found elsewhere on the include path.
check src/charts/Elsewhere.cpp '#include "Same.h"
#include "PlanRecords.h"' \
  'src/charts/Elsewhere.cpp:2: #include "PlanRecords.h" liegt nicht im Ordner der Datei'

# The tests keep the layers of the code they test; their support, the fuzz targets, tools/ and the
# benchmarks' support stand above the computations without windows; the scenarios and benchmarks above all.
check tests/harvest/PlanTest.cpp '#include "common/TestSupport.h"
#include "harvest/PlanRecords.h"
#include "evaluation/Other.h"
#include "mainwindow/MDIFormZEF.h"
#include "harvest/windows/FrmPlan.h"
#include "common/windows/ScriptedWindowDialogs.h"' \
  'tests/harvest/PlanTest.cpp:4: #include "mainwindow/MDIFormZEF.h" zeigt nach oben (harvest < mainwindow)
tests/harvest/PlanTest.cpp:5: #include "harvest/windows/FrmPlan.h" holt ein Fenster in eine Berechnung
tests/harvest/PlanTest.cpp:6: #include "common/windows/ScriptedWindowDialogs.h" holt ein Fenster in eine Berechnung'
check tests/harvest/windows/FrmPlanTest.cpp '#include "common/windows/ScriptedWindowDialogs.h"
#include "charts/windows/frmOlectra.h"
#include "runs/PlanRun.h"' \
  'tests/harvest/windows/FrmPlanTest.cpp:3: #include "runs/PlanRun.h" zeigt nach oben (harvest < runs)'
check tests/common/GlobalState.cpp '#include "runs/PlanRun.h"
#include "mainwindow/ProgramWindows.h"' \
  'tests/common/GlobalState.cpp:2: #include "mainwindow/ProgramWindows.h" holt ein Fenster in eine Berechnung'
check tests/common/windows/WindowTestMain.cpp '#include "mainwindow/ProgramWindows.h"' ''
check tests/scenarios/Scenario.cpp '#include "mainwindow/MDIFormZEF.h"
#include "support/BenchSupport.h"' \
  'tests/scenarios/Scenario.cpp:2: #include "support/BenchSupport.h" nennt den Pfad nicht ab dem Anfang des Baums'
check tests/fuzz/Fuzz.cpp '#include "platform/windows/Controls.h"' \
  'tests/fuzz/Fuzz.cpp:1: #include "platform/windows/Controls.h" holt ein Fenster in eine Berechnung'
check tests/demo/DemoTest.cpp '' 'tests/demo/DemoTest.cpp: Ordner demo steht in keiner Schicht'
check tools/makeDemo.cpp '#include "runs/PlanRun.h"
#include <QtWidgets/QWidget>' \
  'tools/makeDemo.cpp:2: #include <QtWidgets/QWidget> holt ein Fenster in eine Berechnung'
check bench/support/BenchSupport.h '#include "charts/windows/frmOlectra.h"' \
  'bench/support/BenchSupport.h:1: #include "charts/windows/frmOlectra.h" holt ein Fenster in eine Berechnung'
check bench/steps.cpp '#include "support/BenchSupport.h"
#include "mainwindow/MDIFormZEF.h"
#include "common/TestSupport.h"' \
  'bench/steps.cpp:3: #include "common/TestSupport.h" nennt den Pfad nicht ab dem Anfang des Baums'

# What the compiler read and what the objects reference: small trees built as the build builds them.
# unit [--to OUTPUT] [--listed] SOURCE FLAGS...: compiles SOURCE of the tree in its build folder (unless
# only listed), the dependency list beside the object as the generator writes it, and lists the command
# in compile_commands.json as CMake does (one key a line).
compiler=${CXX:-c++}
unit() {
  local output='' listed='' source command entry
  if [[ $1 == --to ]]; then
    output=$2
    shift 2
  fi
  if [[ $1 == --listed ]]; then
    listed=1
    shift
  fi
  source=$1
  shift
  [[ -n $output ]] || output=objects/${source%.*}.o
  ours || return 0
  mkdir -p "$tree/build/${output%/*}"
  command=("$compiler" -std=c++20 "$@" -I"$tree/src" -o "$output" -c "$tree/$source")
  if [[ -z $listed ]] && ! (cd "$tree/build" && "${command[@]}" -MD -MT "$output" -MF "$output.d"); then
    echo "FAILED: $source does not compile"
    failures=1
  fi
  entry="{
  \"directory\": \"$tree/build\",
  \"command\": \"${command[*]}\",
  \"file\": \"$tree/$source\"
}"
  [[ " ${commands[*]} " == *" $entry "* ]] || commands+=("$entry")
  (IFS=,; printf '[\n%s\n]\n' "${commands[*]}") >"$tree/build/compile_commands.json"
  build=(--build "$tree/build")
}

# harvest_tree [LINE]: a harvest header and its source, built, and an evaluation file of LINE that calls
# the harvest function.
harvest_tree() {
  fresh_tree
  add src/harvest/HarvestTargets.h '#pragma once
int harvestTarget();'
  add src/harvest/HarvestTargets.cpp '#include "harvest/HarvestTargets.h"
int harvestTarget() { return 3; }'
  unit src/harvest/HarvestTargets.cpp
  (($#)) && add src/evaluation/Eval.cpp "$1
int evaluated() { return harvestTarget(); }"
}
read_upward='src/evaluation/Eval.cpp: liest src/harvest/HarvestTargets.h, zeigt nach oben (evaluation < harvest)'
linked_upward='src/evaluation/Eval.cpp: verweist auf harvestTarget(), das src/harvest/HarvestTargets.cpp definiert, zeigt nach oben (evaluation < harvest)'

# Each way past the includes' spelling: what the compiler read is ranked, what the object references too.
harvest_tree '#include "evaluation/Targets.h"'
add build/generated/evaluation/Targets.h '#include "harvest/HarvestTargets.h"'
unit src/evaluation/Eval.cpp -I"$tree/build/generated"
expect "a generated header ahead of src/ that includes a higher one" "$read_upward
$linked_upward"
harvest_tree '#include <HarvestTargets.h>'
unit src/evaluation/Eval.cpp -I"$tree/src/harvest"
expect "a higher folder on the include path" "$read_upward
$linked_upward"
harvest_tree '#include "evaluation/PlanTargets.h"'
add src/harvest/shadow/evaluation/PlanTargets.h '#include "harvest/HarvestTargets.h"'
unit src/evaluation/Eval.cpp -I"$tree/src/harvest/shadow"
expect "an include folder inside a higher layer" "$read_upward
src/evaluation/Eval.cpp: liest src/harvest/shadow/evaluation/PlanTargets.h, zeigt nach oben (evaluation < harvest)
$linked_upward"
harvest_tree '// no include'
unit src/evaluation/Eval.cpp -include harvest/HarvestTargets.h
expect "a forced include" "$read_upward
$linked_upward"
# The headers of a precompiled header, which the compiler's list of what a file read leaves out, count as
# forced includes of each file built with it: the standard library's and Qt's headers pass.
harvest_tree '// no include'
add build/low/cmake_pch.hxx "#include <cstddef>
#include \"$tree/src/harvest/HarvestTargets.h\""
add build/low/cmake_pch.hxx.cxx '/* generated */'
add build/core/cmake_pch.hxx '#include <cstddef>'
add build/core/cmake_pch.hxx.cxx '/* generated */'
unit --to low/cmake_pch.hxx.gch build/low/cmake_pch.hxx.cxx -x c++-header -include "$tree/build/low/cmake_pch.hxx"
unit --to core/cmake_pch.hxx.gch build/core/cmake_pch.hxx.cxx -x c++-header \
  -include "$tree/build/core/cmake_pch.hxx"
unit src/evaluation/Eval.cpp -Winvalid-pch -include "$tree/build/low/cmake_pch.hxx"
add src/platform/Low.cpp 'int low() { return 1; }'
unit src/platform/Low.cpp -Winvalid-pch -include "$tree/build/core/cmake_pch.hxx"
expect "a higher header in a precompiled header" "$read_upward
$linked_upward"
# CMake writes a changed list of precompiled headers without a newer time, so a build can hold a
# precompiled header of the list before: the list counts as read.
harvest_tree 'int harvestTarget();'
add build/low/cmake_pch.hxx '#include <cstddef>'
add build/low/cmake_pch.hxx.cxx '/* generated */'
unit --to low/cmake_pch.hxx.gch build/low/cmake_pch.hxx.cxx -x c++-header -include "$tree/build/low/cmake_pch.hxx"
unit src/evaluation/Eval.cpp -Winvalid-pch -include "$tree/build/low/cmake_pch.hxx"
touch -r "$tree"/build/low/cmake_pch.hxx "$tree"/build/low/written
add build/low/cmake_pch.hxx "#include <cstddef>
#include \"$tree/src/harvest/HarvestTargets.h\""
touch -r "$tree"/build/low/written "$tree"/build/low/cmake_pch.hxx
expect "a changed list of precompiled headers" "$read_upward
$linked_upward"
# A hard link looks the same from either of its places: a source has one link.
fresh_tree
add src/harvest/HarvestTargets.h 'int harvestTarget();'
ln "$tree"/src/harvest/HarvestTargets.h "$tree"/src/evaluation/PlanTargets.h
add src/evaluation/Eval.cpp '#include "evaluation/PlanTargets.h"'
expect "a hard link of a higher header" 'src/evaluation/PlanTargets.h: ist eine von 2 harten Verknüpfungen derselben Datei
src/harvest/HarvestTargets.h: ist eine von 2 harten Verknüpfungen derselben Datei'
harvest_tree 'int harvestTarget();'
unit src/evaluation/Eval.cpp
expect "a declaration of a higher function" "$linked_upward"
# A computation reaches a window only through an interface.
fresh_tree
add src/charts/windows/ChartWindow.cpp 'void showChart() {}'
add src/charts/Chart.cpp 'void showChart();
void draw() { showChart(); }'
unit src/charts/windows/ChartWindow.cpp
unit src/charts/Chart.cpp
expect "a computation that calls a window" \
  'src/charts/Chart.cpp: verweist auf showChart(), das src/charts/windows/ChartWindow.cpp definiert, holt ein Fenster in eine Berechnung'
# A weak definition in src/ that an object it may not reach defines as well: the linker takes the other
# one, so the lower code runs the higher. What the compiler itself defines weakly in every object that
# uses a header (inline functions, templates, vtables, typeinfo, static locals and their guards, inline
# and template variables) is shared by the objects alike and passes. Built with each compiler at hand.
compilers=("$compiler")
command -v clang++ >/dev/null && [[ $compiler != *clang* ]] && compilers+=(clang++)
for compiler in "${compilers[@]}"; do
  fresh_tree
  add src/evaluation/Shared.h '#pragma once
inline int sharedRule(int x) { return x * 3; }
template<typename T> T twice(T x) { return x + x; }
struct Rule {
    virtual ~Rule() = default;
    virtual int apply() const { return sharedRule(2); }
};
inline int &counter() { static int count = sharedRule(1); return count; }
template<typename T> struct Table {
    static inline T first{};
    static T second;
};
template<typename T> T Table<T>::second = T(3);
inline int limit = 5;
inline thread_local int perThread = 7;
inline int useShared()
{
    Rule rule;
    const Rule &used = rule;
    return used.apply() + twice(2) + int(twice(2.0)) + counter() + Table<int>::first + Table<int>::second +
           limit + perThread + (dynamic_cast<const Rule *>(&used) != nullptr);
}'
  add src/evaluation/Rules.h '#pragma once
inline int harvestRule() { return 1; }'
  # One name that a header of each layer defines for its own: the linker keeps one body for both.
  add src/evaluation/Steps.h '#pragma once
inline int stepRule() { return 1; }'
  add src/harvest/Steps.h '#pragma once
int byHarvest();
inline int stepRule() { return byHarvest(); }'
  add src/evaluation/Defaults.cpp '#include "evaluation/Rules.h"
#include "evaluation/Shared.h"
#include "evaluation/Steps.h"
#define DEFAULT(name) __attribute__((weak)) int name() { return 0; }
DEFAULT(byHarvest) DEFAULT(byHarvestWeakly) DEFAULT(byWindow) DEFAULT(byTest) DEFAULT(byEvaluation)
DEFAULT(byNumerics)
__attribute__((weak)) int harvestLimit = 1;
int evaluated()
{
    return byHarvest() + byHarvestWeakly() + byWindow() + byTest() + byEvaluation() + byNumerics() +
           harvestLimit + harvestRule() + useShared() + stepRule();
}'
  add src/harvest/Targets.cpp '#include "evaluation/Shared.h"
#include "harvest/Steps.h"
int byHarvest() { return 3; }
__attribute__((weak)) int byHarvestWeakly() { return 3; }
int harvestLimit = 3;
int harvestRule() { return 2; }
int harvested() { return useShared() + stepRule(); }'
  add src/evaluation/windows/Targets.cpp 'int byWindow() { return 3; }'
  add tests/evaluation/DefaultsTest.cpp 'int byTest() { return 3; }'
  # Code of its own layer or below may replace it.
  add src/evaluation/Targets.cpp '__attribute__((weak)) int byEvaluation() { return 3; }'
  add src/numerics/Targets.cpp 'int byNumerics() { return 3; }'
  for source in src/evaluation/Defaults.cpp src/harvest/Targets.cpp src/evaluation/windows/Targets.cpp \
                tests/evaluation/DefaultsTest.cpp src/evaluation/Targets.cpp src/numerics/Targets.cpp; do
    unit "$source"
  done
  expect "$compiler: weak definitions that higher objects replace" \
    'src/evaluation/Defaults.cpp: definiert byHarvest() schwach, das src/harvest/Targets.cpp ersetzt, zeigt nach oben (evaluation < harvest)
src/evaluation/Defaults.cpp: definiert byHarvestWeakly() schwach, das src/harvest/Targets.cpp ersetzt, zeigt nach oben (evaluation < harvest)
src/evaluation/Defaults.cpp: definiert byTest() schwach, das tests/evaluation/DefaultsTest.cpp ersetzt, das nicht in src/ steht
src/evaluation/Defaults.cpp: definiert byWindow() schwach, das src/evaluation/windows/Targets.cpp ersetzt, holt ein Fenster in eine Berechnung
src/evaluation/Defaults.cpp: definiert harvestLimit schwach, das src/harvest/Targets.cpp ersetzt, zeigt nach oben (evaluation < harvest)
src/evaluation/Defaults.cpp: definiert harvestRule() schwach, das src/harvest/Targets.cpp ersetzt, zeigt nach oben (evaluation < harvest)
src/evaluation/Defaults.cpp: definiert stepRule() in einer Gruppe wie src/harvest/Targets.cpp, doch keine Datei, die jedes Objekt mit dieser Definition las, nennt stepRule: zwei Header definieren es, zeigt nach oben (evaluation < harvest)'

  # An object of -flto holds no symbols the check can read (GCC's only a marker, clang's is bitcode): it is
  # refused, not read as one that references nothing.
  harvest_tree 'int harvestTarget();'
  unit src/evaluation/Eval.cpp -flto
  expect "$compiler: an object of -flto" \
    'src/evaluation/Eval.cpp: sein Objekt nennt keine Symbole, die die Prüfung lesen kann (ohne -flto bauen)'
done
compiler=${compilers[0]}

# The same reading passes a tree that keeps its layers.
harvest_tree
add src/runs/Run.cpp '#include "harvest/HarvestTargets.h"
#include "foundation/Other.h"
int run() { return harvestTarget(); }'
unit src/runs/Run.cpp
expect "a higher file that reads and calls a lower one" ''

# A step of the check that fails itself (here an awk that breaks on one of the check's programs: the one
# that judges the objects' symbols, or the one that reads the directives of the sources) fails the check,
# naming the step, instead of passing what that step did not judge.
breaking=$(mktemp -d)
real_awk=$(command -v awk)
printf '#!/usr/bin/env bash\nfor arg; do [[ $arg == *"$BREAK_AT"* ]] && exit 2; done\nexec %q "$@"\n' \
  "$real_awk" >"$breaking/awk"
chmod +x "$breaking/awk"
step_failed="$script: ein Schritt der Prüfung ist fehlgeschlagen (awk, Status 2); die Prüfung ist unvollständig"
PATH="$breaking:$PATH" BREAK_AT='function spells(' expect "an awk program of the build's reading that fails" \
  "$step_failed"
saved_build=("${build[@]}")
build=()
PATH="$breaking:$PATH" BREAK_AT='function emit(' expect "an awk program of the sources' reading that fails" \
  "$step_failed"
build=("${saved_build[@]}")
rm -rf "$breaking"

# The C library's functions that compute a series (exp, log, log10, pow, cos …) go through cleanMath in src/,
# however the call is spelt and whatever the build adds (here the sanitizers); elsewhere (the tests) they
# need not. Its rounding and sqrt need not either.
fresh_tree
mkdir -p "$tree"/src/numerics "$tree"/tests/numerics
cp "$(dirname "$0")"/../../src/platform/VectorState.h "$tree"/src/platform/
add src/numerics/Fit.cpp '#include "platform/VectorState.h"
double fit(double x, float y)
{
    return cleanMath::exp(x) * cleanMath::pow(x, 0.3) + cleanMath::log(y) + cleanMath::log10(x) * cleanMath::cos(y);
}'
add src/numerics/Growth.cpp '#include <cmath>
#define JOIN(a, b) a##b
static double rate(double x) { return JOIN(std::ex, p)(x); }
double grow(double x, float y)
{
    return rate(x) + std::pow(x, 0.3) + logf(y) + std::log10(x) * std::cos(y) + std::sqrt(x) + std::floor(y);
}'
add tests/numerics/FitTest.cpp '#include <cmath>
double expected(double x) { return std::exp(x); }'
unit src/numerics/Fit.cpp
unit src/numerics/Growth.cpp -g -fsanitize=address,undefined
unit tests/numerics/FitTest.cpp
growth_calls='src/numerics/Growth.cpp: grow(double, float) ruft cos der C-Bibliothek, nicht über cleanMath
src/numerics/Growth.cpp: grow(double, float) ruft log10 der C-Bibliothek, nicht über cleanMath
src/numerics/Growth.cpp: grow(double, float) ruft logf der C-Bibliothek, nicht über cleanMath
src/numerics/Growth.cpp: grow(double, float) ruft pow der C-Bibliothek, nicht über cleanMath
src/numerics/Growth.cpp: rate(double) ruft exp der C-Bibliothek, nicht über cleanMath'
expect "calls of the library's mathematics" "$growth_calls"
# A unit found clean is not compiled again until its object changes.
add src/numerics/Fit.cpp '#include <cmath>
double fit(double x) { return std::exp(x); }'
unit src/numerics/Fit.cpp
expect "a call of exp in a unit found clean before" "src/numerics/Fit.cpp: fit(double) ruft exp der C-Bibliothek, nicht über cleanMath
$growth_calls"
# A unit compiled once more and found clean is noted beside those noted before, not in their place.
add src/numerics/Fit.cpp '#include "platform/VectorState.h"
double fit(double x) { return cleanMath::exp(x); }'
unit src/numerics/Fit.cpp
add src/numerics/Decay.cpp '#include "platform/VectorState.h"
double decay(double x) { return cleanMath::exp(-x); }'
unit src/numerics/Decay.cpp
expect "a unit of cleanMath's calls" "$growth_calls"
add src/numerics/Decay.cpp '#include "platform/VectorState.h"
double decay(double x) { return cleanMath::exp(-2.0 * x); }'
unit src/numerics/Decay.cpp
expect "another unit of cleanMath's calls after it" "$growth_calls"
if ours; then
  noted=$(cut -f2 "$tree/build/layer-check-calls.txt" 2>/dev/null | sed "s|^$tree/build/||" | LC_ALL=C sort |
    tr '\n' ' ')
  [[ $noted == "objects/src/numerics/Decay.o objects/src/numerics/Fit.o " ]] ||
    { echo "FAILED: the units found clean are not all noted: $noted"; failures=1; }
fi

# Every function of the library that computes a series is one of them: the complex ones, the other forms
# (_FloatN, the finite-only aliases) and the vector forms of a loop the compiler vectorised too. The exact
# ones (rounding, scaling, remainders) are not.
fresh_tree
mkdir -p "$tree"/src/numerics
add src/numerics/Waves.cpp '#include <cmath>
extern "C" double __exp_finite(double);
extern "C" __complex__ double cexp(__complex__ double);
extern "C" __complex__ double cpow(__complex__ double, __complex__ double);
__complex__ double wave(__complex__ double z, double x)
{
    return cexp(z) * cpow(z, z) + std::ldexp(x, 3) + std::fmod(x, 3.0) + __real__ z;
}
_Float128 wide(_Float128 x) { return expf128(x) + fabsf128(x); }
double bounded(double x, int *e) { return __exp_finite(x) + std::remainder(x, 2.0) + std::frexp(x, e); }'
add src/numerics/Vectors.cpp '#include <cmath>
void grow(double *x)
{
#pragma omp simd
    for (int i = 0; i < 8; ++i)
        x[i] = std::exp(x[i]);
}'
unit src/numerics/Waves.cpp -O2
unit src/numerics/Vectors.cpp -O3 -ffast-math -fopenmp
expect "calls of the library's other forms of a series" \
  'src/numerics/Vectors.cpp: grow(double*) ruft exp der C-Bibliothek, nicht über cleanMath
src/numerics/Waves.cpp: bounded(double, int*) ruft __exp_finite der C-Bibliothek, nicht über cleanMath
src/numerics/Waves.cpp: wave(double _Complex, double) ruft cexp der C-Bibliothek, nicht über cleanMath
src/numerics/Waves.cpp: wave(double _Complex, double) ruft cpow der C-Bibliothek, nicht über cleanMath
src/numerics/Waves.cpp: wide(__float128) ruft expf128 der C-Bibliothek, nicht über cleanMath'

# Every function that the C library's mathematics exports (libm, and the vector forms of libmvec where the
# library has them) is classed once, as a series or as exact (tools/library-math.sh): one the library adds
# fails here until it is classed, so that no series passes the check unnamed.
# shellcheck source=tools/library-math.sh
source "$(dirname "$0")"/../../tools/library-math.sh
for library in libm.so.6 libmvec.so.1; do
  path=$("$compiler" -print-file-name="$library")
  if [[ $path != /* ]]; then
    [[ $library == libm.so.6 ]] && echo "FAILED: $compiler finds no $library" && failures=1
    continue
  fi
  unclassed=$(nm -D --defined-only "$path" | awk -v series="$(math_pattern "${math_series[@]}")" \
    -v exact="$(math_pattern "${math_exact[@]}")" '
    $2 ~ /^[TWi]$/ {
      sub(/@.*/, "", $3)
      if (($3 ~ series) + ($3 ~ exact) != 1) print $3 ($3 ~ series ? " (in both classes)" : "")
    }
    END { if (NR == 0) print "(no symbols read)" }')
  if [[ -n $unclassed ]]; then
    echo "FAILED: functions of $path classed as neither series nor exact, or as both:
$unclassed"
    failures=1
  fi
done

# Only an up-to-date build tells what the compiler read, or which functions call exp, log or pow; a unit
# it has not built is in none of its programs.
harvest_tree
add src/runs/Run.cpp '#include "harvest/HarvestTargets.h"'
unit src/runs/Run.cpp
touch -d '+1 hour' "$tree"/src/harvest/HarvestTargets.h
add src/numerics/Growth.cpp '#include <cmath>
double grow(double x) { return std::exp(x); }'
unit src/numerics/Growth.cpp
touch -d '+1 hour' "$tree"/src/numerics/Growth.cpp
rm -f "$tree"/build/objects/src/harvest/HarvestTargets.o.d
add src/evaluation/Late.cpp 'int late() { return 0; }'
unit src/evaluation/Late.cpp
add src/evaluation/Never.cpp 'int never() { return 0; }'
unit --listed src/evaluation/Never.cpp
expect "a build older than its sources" 'src/harvest/HarvestTargets.cpp: ohne die Liste der gelesenen Dateien (erst bauen)
src/numerics/Growth.cpp: älter als src/numerics/Growth.cpp (erst bauen)
src/runs/Run.cpp: älter als src/harvest/HarvestTargets.h (erst bauen)'
fresh_tree
build=(--build "$tree/build")
expect "no build" "$tree/build: compile_commands.json fehlt (erst konfigurieren)"
unit --listed src/evaluation/Never.cpp
expect "nothing built" "$tree/build: nichts gebaut (erst bauen)"

# The program's own tree, and its build when the build folder is given.
if [[ -z $cases || $cases == 0 ]]; then
  out=$("$script" ${1:+--build "$1"}) || {
    echo "FAILED: the program's sources break their layers:
$out"
    failures=1
  }
fi
((failures)) && exit 1
echo "passed"
