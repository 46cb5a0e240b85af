// A setting of the structure analysis changed and committed by a run that then stops (another program holds
// the working database, and the user breaks off at its message): the chart, the table and the report of the
// result before, computed for other settings, are not shown but say that the settings changed; the next
// run shows what a fresh start with the new settings shows. A new class grid leaves the species chosen as it
// is. A run without a result of its settings offers no step to another survey.
#include "ScenarioSupport.h"
#include "foundation/MainWindowControls.h"
#include "foundation/RunMessages.h"
#include "foundation/StructureChoices.h"
#include "platform/VbTypes.h"

#include <functional>

namespace {

QString settingsChanged()
{
    return QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ") + settingsChangedSinceRunText();
}

class StructureSettingsScenario : public Scenario
{
protected:
    // Demo_Bergmischwald, the view over diameter as the menu sets it up.
    void openDiameterView()
    {
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
    }

    // A run with what the panels show, and the table of its result.
    QString runAndShowTable()
    {
        const qsizetype prompts = scriptedDialogs().prompts().size();
        run();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts).join(u'|').toStdString(), "");
        showTable();
        const frmTabelle *table = tableWindow();
        EXPECT_NE(table, nullptr);
        return table ? shownTableText(*table) : QString();
    }

    // What the user asks for next says that the settings changed, and nothing is shown.
    void expectSettingsChanged(const char *what, const std::function<void()> &ask)
    {
        SCOPED_TRACE(what);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox(vbOK);
        ask();
        QCoreApplication::processEvents();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts).join(u'|').toStdString(),
                  settingsChanged().toStdString());
        EXPECT_EQ(chartWindow(), nullptr);
        EXPECT_EQ(tableWindow(), nullptr);
    }

    const ShortLockWait wait {200};
};

TEST_F(StructureSettingsScenario, AResultIsNotShownForSettingsItWasNotComputedFor)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Grundfläche", [this] { click(*w->OptBP, structureParameter::BasalArea); }},
        {"Je Bestand", [this] { click(*w->OptInHektar, areaOption::PerStand); }},
        {"Nach Eingriff", [this] { click(*w->OptnBHDvDf, interventionOption::After); }},
        {"Einzeln, Ta",
         [this] {
             click(*w->OptBArtGruppen, speciesOption::Single);
             choose(*w->CombBArt, QStringLiteral("Ta"));
         }},
        {"BHD-Stufenbreite 2 cm",
         [this] {
             click(*w->OptBHDk, classWidthOption::Typed);
             w->TxtbStuf->setText(QStringLiteral("2"));
         }},
        {"BHD-Kluppschwelle 8 cm",
         [this] {
             click(*w->OptDMin, lowestDiameterOption::Typed);
             w->TxtDMin->setText(QStringLiteral("8"));
         }},
        {"Homogenität", [this] { menuBSA(structureView::Homogeneity); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start with the setting.
        ASSERT_NO_FATAL_FAILURE(openDiameterView());
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_FALSE(HasFatalFailure());
        const QString fresh = runAndShowTable();
        ASSERT_FALSE(fresh.isEmpty());

        // A run, then the setting changed and committed by a run that another program stops.
        ASSERT_NO_FATAL_FAILURE(openDiameterView());
        const QString before = runAndShowTable();
        EXPECT_NE(before, fresh) << "the setting changes the result";
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_FALSE(HasFatalFailure());
        const qsizetype locks = lockMessages().size();
        {
            LockingProgram other(programFile(dbtZEFFileName), LockingProgram::Lock::Exclusive);
            answerTheLock();
            run();
        }
        ASSERT_EQ(lockMessages().size(), locks + 1);
        EXPECT_EQ(tableWindow(), nullptr) << "the table of the result before closes";
        EXPECT_EQ(chartWindow(), nullptr) << "the chart of the result before closes";
        expectSettingsChanged("table", [&] { showTable(); });
        expectSettingsChanged("chart", [&] { showChart(); });
        expectSettingsChanged("report", [&] { w->Toolbar1_ButtonClick(QStringLiteral("Save")); });
        expectSettingsChanged("survey stepped back", [&] { w->Toolbar1_ButtonClick(QStringLiteral("ZR")); });
        expectSettingsChanged("survey stepped on", [&] { w->Toolbar1_ButtonClick(QStringLiteral("VW")); });

        // The next run, the other program gone, computes what a fresh start computes.
        const QString after = runAndShowTable();
        EXPECT_TRUE(firstDifference(after, fresh).isEmpty()) << firstDifference(after, fresh).toStdString();
    }
}

// A new class grid (width or lowest diameter) and one species chosen: the run computes the species on screen,
// its first run as every later one, and the panel keeps "Einzeln".
TEST_F(StructureSettingsScenario, ANewClassGridKeepsTheSpeciesChosen)
{
    struct Case
    {
        const char *name;
        int view;
        const char *species;
        std::function<void()> grid;
    };
    const Case cases[] = {
        {"über Durchmesser, 5 cm, Bu", structureView::Diameter, "Bu",
         [this] {
             click(*w->OptBHDk, classWidthOption::Typed);
             w->TxtbStuf->setText(QStringLiteral("5"));
         }},
        {"Homogenität, Kluppschwelle 8 cm, Fi", structureView::Homogeneity, "Fi",
         [this] {
             click(*w->OptDMin, lowestDiameterOption::Typed);
             w->TxtDMin->setText(QStringLiteral("8"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(c.view));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Single));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QString::fromLatin1(c.species)));
        ASSERT_NO_FATAL_FAILURE(c.grid());
        const QString first = runAndShowTable();
        EXPECT_EQ(gProgSet.bBArtGruppen, vbFalse);
        EXPECT_EQ(gProgSet.sBArt, QString::fromLatin1(c.species));
        EXPECT_TRUE(w->OptBArtGruppen->value(speciesOption::Single));
        // The same settings once more: computed anew only if the first run committed other ones.
        const QString second = runAndShowTable();
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(firstDifference(first, second).isEmpty()) << firstDifference(first, second).toStdString();
    }
}

// A run that ends without a result of the settings it committed offers no step to another survey: the keys
// do not stay as the run before left them, and "Einzeln" chosen afterwards does not switch them on.
TEST_F(StructureSettingsScenario, NoSurveyStepWithoutAResultOfTheCommittedSettings)
{
    struct Case
    {
        const char *name;
        QString field;
        std::function<void()> change;
        const char *told;
    };
    const Case cases[] = {
        {"Wechselbeziehung, one survey", selectionForestKey,
         [this] { menuBSA(structureView::Interrelation); },
         "Keine Bestandesentwicklung oder Wechselbeziehung - nur eine Aufnahme)"},
        {"a class width refused after the commit", mixedForestKey,
         [this] {
             click(*w->OptBHDk, classWidthOption::Typed);
             w->TxtbStuf->setText(QStringLiteral("1"));
         },
         "BHD-Stufenbreite zu klein !"},
    };
    const auto steps = [this] {
        return std::pair {w->Toolbar1->buttonEnabled(toolbarPosition::ZR),
                          w->Toolbar1->buttonEnabled(toolbarPosition::VW)};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(c.field, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Homogeneity));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_EQ(steps(), std::pair(true, true)) << "the homogeneity is stepped through the surveys";

        ASSERT_NO_FATAL_FAILURE(c.change());
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox(vbOK);
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_TRUE(scriptedDialogs().prompts().mid(prompts).join(u'|').startsWith(QString::fromUtf8(c.told)))
            << scriptedDialogs().prompts().mid(prompts).join(u'|').toStdString();
        EXPECT_EQ(steps(), std::pair(false, false));
        if (w->OptAufanhme->member(surveyRangeOption::Single)->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Single));
            EXPECT_EQ(steps(), std::pair(false, false)) << "after \"Einzeln\"";
        }
    }
}

} // namespace
