// The figures the README gives for the harvest plan ("How the harvest plan is chosen", "The targets of a
// harvest plan"), by its steps: Demo_Plenterwald and Demo_Bergmischwald, 4 cm classes, 5 years, "Je
// Bestand", no targets, in three new starts of the program that begin differently. The figures come from
// this build's plan; a change of what the plan draws or computes shows here, and the README's figures go
// with it.
#include "ScenarioSupport.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"

namespace {

// How a session begins before the plan: the plan at once, first "Über Durchmesser" and the curve, or first
// the same plan "Je Hektar".
enum class Beginning { PlanAtOnce, DiameterViewAndCurve, PlanPerHectareFirst };
constexpr Beginning beginnings[]
    = {Beginning::PlanAtOnce, Beginning::DiameterViewAndCurve, Beginning::PlanPerHectareFirst};

// What the plan's table shows in the README's figures, as shown (German decimal comma).
struct PlanFigures
{
    std::string curveStock; // "V(GGK)" of all species
    std::string firForecast; // "V(Prog.)" of Ta
    std::string harvest; // "V(Nutz.)" of all species
    std::string harvestedStems; // "N(Nutz.)" of all species
    bool operator==(const PlanFigures &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PlanFigures &f)
{
    return out << "V(GGK) " << f.curveStock << ", Ta V(Prog.) " << f.firForecast << ", V(Nutz.) " << f.harvest
               << ", N(Nutz.) " << f.harvestedStems;
}

class PlanFiguresScenario : public Scenario
{
protected:
    // A new start, the field opened with the main species ticked, the beginning, then the plan "Je Bestand";
    // the table it shows.
    QString session(const QString &key, const QStringList &mainSpecies, Beginning beginning)
    {
        scriptedDialogs().setLenientMsgBoxes(true);
        [&] { ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(key, mainSpecies)); }();
        if (beginning == Beginning::DiameterViewAndCurve) {
            menuBSA(structureView::Diameter);
            run();
            menuBSA(structureView::Curve);
            run();
        }
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        if (beginning == Beginning::PlanPerHectareFirst) {
            click(*w->OptInHektar, areaOption::PerHectare);
            run();
        }
        click(*w->OptInHektar, areaOption::PerStand);
        run();
        showTable();
        return tableWindow() ? shownTableText(*tableWindow()) : QString();
    }

    // The figures of the shown table: the row "Sum", and the row below the last row of Ta, its sums.
    static PlanFigures figuresOf(const QString &table)
    {
        const QStringList rows = table.split(u'\n');
        const QStringList header = rows.value(0).split(u'|');
        const auto column = [&](const char *name) { return header.indexOf(QString::fromLatin1(name)); };
        PlanFigures f;
        QString species;
        for (const QString &row : rows.mid(1)) {
            const QStringList cells = row.split(u'|');
            const QString volume = cells.value(column("V")).trimmed();
            if (!cells.value(1).trimmed().isEmpty()) {
                species = cells.value(1).trimmed();
            } else if (cells.value(0) == QLatin1String("Sum")) {
                f.curveStock = cells.value(column("V(GGK)")).trimmed().toStdString();
                f.harvest = cells.value(column("V(Nutz.)")).trimmed().toStdString();
                f.harvestedStems = cells.value(column("N(Nutz.)")).trimmed().toStdString();
            } else if (species == QLatin1String("Ta") && !volume.isEmpty()) {
                f.firForecast = cells.value(column("V(Prog.)")).trimmed().toStdString();
                species.clear();
            }
        }
        return f;
    }
};

// Demo_Plenterwald (one survey): the draws of the simulated transitions and curve move the targets a little
// and the forecast and the harvest more. The same steps give the same figures in every new start.
TEST_F(PlanFiguresScenario, TheSelectionForestGivesTheReadmesFiguresInEachSession)
{
    struct Case
    {
        QStringList mainSpecies;
        PlanFigures sessions[3];
    };
    const Case cases[] = {
        {{"Fi", "Ta", "Bu"},
         {{"169,67", "53,52", "23,58", "23,59"},
          {"169,66", "54,46", "23,17", "23,7"},
          {"169,64", "54,14", "23,97", "16,97"}}},
        // Every species the field dialog offers.
        {{"Bu", "Fi", "sLb", "Ta"},
         {{"178,56", "53,23", "24,75", "20,25"},
          {"178,56", "53,23", "24,25", "22,8"},
          {"178,55", "54,82", "22,48", "18,53"}}},
    };
    for (const Case &c : cases) {
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(c.mainSpecies.join(u',').toStdString() + ", session " + std::to_string(s + 1));
            const QString table = session(selectionForestKey, c.mainSpecies, beginnings[s]);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(figuresOf(table), c.sessions[s]);
            // The same steps in another new start draw the same.
            if (s == 0) {
                EXPECT_EQ(session(selectionForestKey, c.mainSpecies, beginnings[s]), table);
            }
        }
    }
}

// Demo_Bergmischwald (five surveys, transitions measured between them for a plan of up to four periods):
// with Fi, Ta and Bu the three sessions give the same table to the hundredth; with all its species the
// search's draws show in one cell of harvested stems.
TEST_F(PlanFiguresScenario, TheMixedForestDiffersOnlyByTheSearchsDraws)
{
    QString first;
    for (const Beginning beginning : beginnings) {
        SCOPED_TRACE(int(beginning));
        const QString table = session(mixedForestKey, {"Fi", "Ta", "Bu"}, beginning);
        ASSERT_FALSE(HasFatalFailure());
        if (first.isEmpty())
            first = table;
        EXPECT_EQ(table, first);
    }
    const std::string stems[] = {"4,73", "4,73", "4,74"};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s + 1);
        const QString table = session(mixedForestKey, {"BAh", "Bu", "Es", "Fi", "Ta"}, beginnings[s]);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(figuresOf(table).harvestedStems, stems[s]);
        EXPECT_EQ(figuresOf(table).curveStock, "43,9");
    }
}

// A 2 cm plan of Demo_Plenterwald: the field's grid has 37 classes (6 to 78 cm, up to its largest diameter
// of 73,4 cm); its simulated transitions would need more and are computed on 40, which the run says once;
// the stored plan keeps the 37 classes of the grid, the fir's up to 78 cm.
TEST_F(PlanFiguresScenario, ATwoCentimetrePlanOfTheSelectionForestKeepsTheGridsClasses)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(selectionForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
    w->TxtbStuf->setText(QStringLiteral("2"));
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(gBestand.nStuf, 37);
    EXPECT_EQ(gBestand.mBHD(gBestand.nStuf), 78.0);

    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    const qsizetype before = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(scriptedDialogs().prompts().mid(before),
              QStringList {QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !")});
    EXPECT_EQ(workingQueryRows(QStringLiteral(
                  "SELECT KeyBArt, count(*), min(mBHD), max(mBHD) FROM Nutzung GROUP BY KeyBArt")),
              QStringLiteral("'Bu'|24|6|52\n'Fi'|30|6|64\n'Ta'|37|6|78"));
}

} // namespace
