// The names of the diameter classes in one session: with the lowest class at 7,5 cm the classes lie at 7,5,
// 9,5 ... cm, and every table, chart and report of the structure view, the curve and the harvest plan names
// them by the whole centimetre, 8, 10 ..., as the stand tables store them.
#include "ScenarioSupport.h"

#include "charts/windows/FrmSpeichern.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"
#include "platform/windows/Controls.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

using Names = std::vector<double>;

// A shown class name as a number: a comma or a point as the decimal separator; not a number when it is none.
double nameValue(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

// The distinct names of a list, ascending.
Names distinct(Names names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

class ClassNamesScenario : public Scenario
{
protected:
    // The column of a class diameter in the shown table, row by row over the class rows (those with a
    // number in column 0).
    Names tableNames(int column)
    {
        Names names;
        const frmTabelle *table = tableWindow();
        if (!table) {
            ADD_FAILURE() << "no table";
            return names;
        }
        for (int r = 1; r < table->MSFlexGrid1->rowCount(); ++r)
            if (!table->cellText(r, 0).trimmed().isEmpty() && !table->cellText(r, column).trimmed().isEmpty())
                names.push_back(nameValue(table->cellText(r, column)));
        return names;
    }

    // The x axis's labels of the shown chart and the x values of its first bar series.
    std::pair<Names, Names> chartNames()
    {
        const frmOlectra *chart = chartWindow();
        if (!chart) {
            ADD_FAILURE() << "no chart";
            return {};
        }
        Names labels;
        Names bars;
        for (const ValueLabel &label : chart->Chart2D1.axisX.valueLabels) {
            EXPECT_EQ(nameValue(label.text), label.value) << label.text.toStdString();
            labels.push_back(nameValue(label.text));
        }
        const ChartData &data = chart->Chart2D1.group(1).data;
        for (int p = 1; p <= data.numPoints(1); ++p)
            if (data.x(1, p) && *data.x(1, p) > 0)
                bars.push_back(*data.x(1, p));
        return {labels, bars};
    }

    // "Daten speichern..." of the shown results, the shown survey or period; the item of each data line
    // that names the class.
    Names reportNames(const QString &name, int item)
    {
        scriptedDialogs().answerModal([&](QWidget &window) {
            auto *save = qobject_cast<FrmSpeichern *>(&window);
            EXPECT_NE(save, nullptr);
            if (!save)
                return 0;
            save->Dir1->setPath(folder.path());
            save->TxtFilename->setText(name);
            save->CommSave_Click();
            return 0;
        });
        scriptedDialogs().answerMsgBox();
        w->mnuDatei->member(fileMenu::Save)->trigger();
        QCoreApplication::processEvents();
        QFile file(folder.file(name + QStringLiteral(".txt")));
        Names names;
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no report " << name.toStdString();
            return names;
        }
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        for (const QString &line : lines.mid(1)) {
            const QStringList items = line.split(u' ', Qt::SkipEmptyParts);
            if (items.size() > item)
                names.push_back(nameValue(items.at(item)));
        }
        return names;
    }

    // The chart's data saved into a text file: the first cell of each row below the header.
    Names chartDataNames(const QString &name)
    {
        const QString path = folder.file(name + QStringLiteral(".txt"));
        scriptedDialogs().answerSaveFile(path);
        chartWindow()->pbtTextdatei_Click();
        QFile file(path);
        Names names;
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no chart data " << name.toStdString();
            return names;
        }
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        const qsizetype header = lines.indexOf(QRegularExpression(QStringLiteral("^x-Werte\t.*")));
        EXPECT_GE(header, 0);
        for (const QString &line : lines.mid(header + 1))
            if (!line.isEmpty())
                names.push_back(nameValue(line.section(u'\t', 0, 0)));
        return names;
    }
};

// Demo_Bergmischwald, "BHD-Kluppschwelle" 7,5 and "BHD-Stufenbreiten" 2,5 (taken as 2 cm): the grid's
// classes lie at 7,5, 9,5, 11,5 ... cm. The structure view "Über Durchmesser", the curve and the plan "Je
// Bestand" each name them 8, 10, 12 ... in their chart, their table and their report; the table and the
// report of a view name the same classes row for row.
TEST_F(ClassNamesScenario, EveryViewAndReportOfOneSessionNamesAClassTheSameWay)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptDMin, lowestDiameterOption::Typed));
    w->TxtDMin->setText(QStringLiteral("7,5"));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
    w->TxtbStuf->setText(QStringLiteral("2,5"));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_EQ(gBestand.StufBreite, 2);
    ASSERT_EQ(gBestand.mBHD(1), 7.5);

    std::map<std::string, Names> shown;
    const auto chart = [&](const std::string &view) {
        const auto [labels, bars] = chartNames();
        shown[view + " chart's labels"] = labels;
        shown[view + " chart's bars"] = bars;
    };

    chart("structure");
    shown["structure chart's data"] = chartDataNames(QStringLiteral("struktur-grafik"));
    ASSERT_NO_FATAL_FAILURE(showTable());
    shown["structure table"] = tableNames(1);
    shown["structure report"] = reportNames(QStringLiteral("struktur"), 0);
    EXPECT_EQ(shown["structure report"], shown["structure table"]);

    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NO_FATAL_FAILURE(showChart());
    chart("curve");
    ASSERT_NO_FATAL_FAILURE(showTable());
    shown["curve table"] = tableNames(2);
    shown["curve report"] = reportNames(QStringLiteral("kurve"), 2);
    EXPECT_EQ(shown["curve report"], shown["curve table"]);

    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, areaOption::PerStand));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NO_FATAL_FAILURE(showChart());
    chart("plan");
    shown["plan chart's data"] = chartDataNames(QStringLiteral("plan-grafik"));
    ASSERT_NO_FATAL_FAILURE(showTable());
    shown["plan table"] = tableNames(2);
    shown["plan report"] = reportNames(QStringLiteral("plan"), 2);
    EXPECT_EQ(shown["plan report"], shown["plan table"]);

    // The plan evaluation window, on the same period.
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto *evaluation = qobject_cast<FrmBenutzerNTZEvaluate *>(&window);
        EXPECT_NE(evaluation, nullptr);
        if (!evaluation)
            return 0;
        Names &names = shown["plan evaluation table"];
        for (int r = 1; r <= evaluation->nTblZeilen; ++r)
            names.push_back(nameValue(evaluation->TblDat(2, r)));
        Names &bars = shown["plan evaluation chart's bars"];
        const ChartData &data = evaluation->Chart2D2.group(1).data;
        for (int p = 1; p <= data.numPoints(1); ++p)
            if (data.x(1, p) && *data.x(1, p) > 0)
                bars.push_back(*data.x(1, p));
        return 0;
    });
    w->ComUserNTZ_Click();
    EXPECT_EQ(shown["plan evaluation table"], shown["plan table"]);

    // Each shows the grid's classes from the first on by their names.
    for (const auto &[view, names] : shown) {
        SCOPED_TRACE(view);
        const Names classes = distinct(names);
        ASSERT_GE(classes.size(), 4u);
        Names expected;
        for (size_t k = 0; k < classes.size(); ++k)
            expected.push_back(8.0 + 2.0 * double(k));
        EXPECT_EQ(classes, expected);
    }

    // The stored columns keep what they held: the stand tables the names, the plan the mid diameters.
    EXPECT_EQ(workingQueryRows(QStringLiteral("SELECT min(mBHD), max((mBHD - 8) % 2) FROM Bestand")),
              QStringLiteral("8|0"));
    EXPECT_EQ(workingQueryRows(QStringLiteral("SELECT CAST(min(mBHD) * 10 AS INTEGER), "
                                              "sum(mBHD - CAST(mBHD AS INTEGER) <> 0.5) FROM Nutzung")),
              QStringLiteral("75|0"));
}

} // namespace
