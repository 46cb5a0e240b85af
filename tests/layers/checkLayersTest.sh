#!/usr/bin/env bash
# The layer check on a small tree: an include down or within a folder passes, one up the order or into
# a window from a computation is reported with its file and line; and the program's own tree passes.
set -uo pipefail
script="$(dirname "$0")/../../tools/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$tree"/src/{platform/windows,foundation,charts/windows,harvest,runs,mainwindow}
printf '#include "platform/Arrays.h"\n#include "foundation/Other.h"\n' >"$tree/src/foundation/Fine.cpp"
printf '#include "platform/windows/Controls.h"\n#include "charts/windows/frmOlectra.h"\n' \
  >"$tree/src/charts/windows/Window.cpp"
printf '#include "runs/CurveRun.h"\n#include "foundation/windows/ErrPtnr.h"\n' >"$tree/src/mainwindow/Top.cpp"
printf '#include <QString>\n#include "harvest/Targets.h"\n' >"$tree/src/main.cpp"
out=$("$script" "$tree") || fail "a tree that keeps its layers is refused: $out"

printf '// a note\n#include "harvest/PlanRecords.h"\n' >"$tree/src/charts/Up.cpp"
printf '#include "charts/ChartSeries.h"\n#include "charts/windows/frmOlectra.h"\n' >"$tree/src/harvest/Window.h"
printf '#include "mainwindow/MDIFormZEF.h"\n' >"$tree/src/runs/Top.cpp"
printf '#include <QString>\n#include <QtCharts/QChart>\n' >"$tree/src/harvest/Chart.cpp"
printf '#include <QtWidgets/QWidget>\n' >"$tree/src/charts/windows/Fine.cpp"
mkdir -p "$tree/src/extra" && printf '\n' >"$tree/src/extra/New.cpp"
out=$("$script" "$tree") && fail "violations pass"
expected='src/extra/New.cpp: Ordner extra steht in keiner Schicht
src/charts/Up.cpp:2: #include "harvest/PlanRecords.h" zeigt nach oben (charts < harvest)
src/harvest/Window.h:2: #include "charts/windows/frmOlectra.h" holt ein Fenster in eine Berechnung
src/runs/Top.cpp:1: #include "mainwindow/MDIFormZEF.h" zeigt nach oben (runs < mainwindow)
src/harvest/Chart.cpp:2: #include <QtCharts/QChart> holt ein Fenster in eine Berechnung'
[ "$out" == "$expected" ] || fail "reported:
$out
expected:
$expected"

out=$("$script") || fail "the program's sources break their layers:
$out"
echo "passed"
