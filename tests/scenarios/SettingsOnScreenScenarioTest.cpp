// A setting changed on its panel after "Berechnen" hides the result of that run from every way of showing it
// (the chart, the table, a step through the surveys, "Daten speichern...", a printout) until the setting is
// chosen back, or the run is made again: each way says that the settings changed since, and nothing is
// saved. Chosen back, the result shows again without a run. The cases are those a forester meets: another
// class width over diameter, "Je Bestand", a species alone or a target set for a computed plan, a target the
// run refused, and the curve's or the calendar years' display choices.
#include "ScenarioSupport.h"

#include "charts/windows/FrmSpeichern.h"

#include "foundation/CurveChoices.h"
#include "foundation/MainWindowControls.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"

#include <QDir>
#include <functional>

namespace {

const QString settingsChanged
    = QStringLiteral(" Diese Darstellung hat nichts zu zeigen: Die Einstellungen wurden seit der letzten "
                     "Berechnung geändert. Bitte die Berechnung neu starten.");

class SettingsOnScreenScenario : public Scenario
{
protected:
    void valueTarget(const QString &typed) { harvestTarget(w->CheckNTZGV, w->TxtNTZZV, typed); }
    void diameterTarget(const QString &typed) { harvestTarget(w->CheckNTZBHD, w->TxtNTZZBHD, typed); }

    qsizetype promptsNow() const { return scriptedDialogs().prompts().size(); }
    QStringList toldSince(qsizetype before) const { return scriptedDialogs().prompts().mid(before); }
    static std::string text(const QStringList &told) { return told.join(u'|').toStdString(); }

    // "Daten speichern..." into the test's folder as the user would, when the program offers the dialog.
    void save(const QString &name)
    {
        scriptedDialogs().answerModal([this, name](QWidget &window) {
            auto *dialog = qobject_cast<FrmSpeichern *>(&window);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return 0;
            dialog->Dir1->setPath(folder.path());
            dialog->TxtFilename->setText(name);
            dialog->CommSave_Click();
            return 0;
        });
        w->mnuDatei->member(fileMenu::Save)->trigger();
        QCoreApplication::processEvents();
    }

    // Every way of showing the result says that the settings changed, shows and saves nothing.
    void expectHidden(const QString &name)
    {
        SCOPED_TRACE("after the change: " + name.toStdString());
        qsizetype before = promptsNow();
        scriptedDialogs().answerMsgBox();
        ASSERT_NO_FATAL_FAILURE(showChart());
        EXPECT_EQ(text(toldSince(before)), text({settingsChanged})) << "Ergebnis → Graphik";
        EXPECT_EQ(chartWindow(), nullptr);

        before = promptsNow();
        scriptedDialogs().answerMsgBox();
        ASSERT_NO_FATAL_FAILURE(showTable());
        EXPECT_EQ(text(toldSince(before)), text({settingsChanged})) << "Ergebnis → Tabelle";
        EXPECT_EQ(tableWindow(), nullptr);

        // The table chosen enables "Daten speichern...": it says why and offers no dialog (one offered would
        // fail the test as unexpected).
        before = promptsNow();
        scriptedDialogs().answerMsgBox();
        w->mnuDatei->member(fileMenu::Save)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(text(toldSince(before)), text({settingsChanged})) << "Daten speichern...";

        // Printing has no window to print.
        before = promptsNow();
        w->mnuDatei->member(fileMenu::Print)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(text(toldSince(before)), "") << "Graphik drucken...";
    }

    // The result shows again, chart and table, and is saved.
    void expectShown(const QString &name)
    {
        SCOPED_TRACE("chosen back: " + name.toStdString());
        const qsizetype before = promptsNow();
        ASSERT_NO_FATAL_FAILURE(showChart());
        EXPECT_NE(chartWindow(), nullptr);
        ASSERT_NO_FATAL_FAILURE(showTable());
        EXPECT_NE(tableWindow(), nullptr);
        scriptedDialogs().answerMsgBox();
        save(name + QStringLiteral("_zurueck"));
        EXPECT_TRUE(QFileInfo::exists(folder.file(name + QStringLiteral("_zurueck.txt"))));
        EXPECT_EQ(text(toldSince(before)), " Daten gespeichert !");
    }

    struct Case
    {
        const char *name;
        const QString &field;
        std::function<void()> setUp; // the panel and its settings before the run
        std::function<void()> change; // a setting changed after it
        std::function<void()> back; // the setting chosen back
    };

    void play(const Case &c)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_NO_FATAL_FAILURE(openField(c.field, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(c.setUp());
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr) << scriptedDialogs().prompts().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_NO_FATAL_FAILURE(expectHidden(QString::fromLatin1(c.name)));
        ASSERT_NO_FATAL_FAILURE(c.back());
        ASSERT_NO_FATAL_FAILURE(expectShown(QString::fromLatin1(c.name)));
    }
};

TEST_F(SettingsOnScreenScenario, AChangedSettingHidesTheResultUntilItIsChosenBack)
{
    const auto overDiameter = [this] { ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter)); };
    const auto plan = [this] { ASSERT_NO_FATAL_FAILURE(planning()); };
    const Case cases[] = {
        {"Stufenbreite", mixedForestKey, overDiameter,
         [this] {
             selectOption(*w->OptBHDk, classWidthOption::Typed);
             w->TxtbStuf->setText(QStringLiteral("2"));
         },
         [this] { selectOption(*w->OptBHDk, classWidthOption::Fixed); }},
        {"Je Bestand", mixedForestKey, plan, [this] { selectOption(*w->OptInHektar, areaOption::PerStand); },
         [this] { selectOption(*w->OptInHektar, areaOption::PerHectare); }},
        {"Einzeln", mixedForestKey, plan,
         [this] {
             selectOption(*w->OptBArtGruppen, speciesOption::Single);
             choose(*w->CombBArt, w->CombBArt->itemText(0));
         },
         [this] { selectOption(*w->OptBArtGruppen, speciesOption::Together); }},
        {"Zieldurchmesser", mixedForestKey, plan, [this] { diameterTarget(QStringLiteral("50")); },
         [this] { diameterTarget({}); }},
        {"Planungszeitraum", mixedForestKey, plan, [this] { choose(*w->CombzRaum, QStringLiteral("10")); },
         [this] { choose(*w->CombzRaum, QStringLiteral("5")); }},
        {"prozentual", mixedForestKey,
         [this] { ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::CalendarYear)); },
         [this] { selectOption(*w->optdStufScale, classScale::Percent); },
         [this] { selectOption(*w->optdStufScale, classScale::Absolute); }},
        {"Volumen", mixedForestKey, [this] { ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve)); },
         [this] { selectOption(*w->OptMerkmal, curveQuantity::Volume); },
         [this] { selectOption(*w->OptMerkmal, curveQuantity::TreeCount); }},
    };
    for (const Case &c : cases)
        ASSERT_NO_FATAL_FAILURE(play(c));
}

// A target the run refuses ("Zielvorgabe zu klein !") leaves the plan before it hidden: the target on screen
// is none the plan was computed for. Unticked again, the plan shows.
TEST_F(SettingsOnScreenScenario, ARefusedTargetHidesThePlanBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(openField(selectionForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(planning());
    selectOption(*w->OptGV, stockReference::Volume);
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NE(chartWindow(), nullptr);

    valueTarget(QStringLiteral("1"));
    const qsizetype before = promptsNow();
    scriptedDialogs().answerMsgBox();
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_EQ(toldSince(before).size(), 1);
    EXPECT_TRUE(toldSince(before).first().startsWith(QStringLiteral("Zielvorgabe zu klein !")))
        << toldSince(before).first().toStdString();
    EXPECT_EQ(chartWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectHidden(QStringLiteral("abgelehnt")));

    valueTarget({});
    ASSERT_NO_FATAL_FAILURE(expectShown(QStringLiteral("abgelehnt")));
}

} // namespace
