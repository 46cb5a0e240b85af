// Every view after every kind of run on another field. A run leaves state behind (the species shown, the
// survey stepped to, the per-stand or after-intervention tables, the heights of one species, a species the
// next field lacks); the next field opened in the same session must not meet it. For each case, the
// previous field is opened in a fresh start of the program and run as the case says; then the next field is
// opened and every structure view, the equilibrium curve and the harvest plan are run on it. No case ends
// in the error window; a view either shows its result or ends with a plain message why it has nothing to
// show; and each view tells and shows what the same view tells and shows on that field in a fresh start, and
// stores the same when it shows a result.
//
// Beneath what the views show: right after the next field is opened, the open field (gOpenField) and the
// window's state of it (MDIFormZEF::FieldView) each equal, member by member, those of a fresh start that
// opened the same field, so that nothing of the field before or its runs is left in either; a difference
// names its first member.
//
// The fields: the two demo fields (the selection forest is the field of one survey), the text-imported
// field F1 of tests/fixtures/textimport (three trees of Bu, Fi and Ta in the surveys 2004 and 2009,
// heights too few for a height curve) and the pseudo-field of the company inventory of
// tests/fixtures/inventory/repeated.sql (groups Bu, Fi, sNb and Ta, three inventories).
#include "ImportSupport.h"

#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "platform/ProgramInfo.h"

#include "common/MemberDifference.h"

#include <functional>
#include <map>

namespace {

enum class FieldKind { Mixed, Selection, Text, Inventory };

const QString textFieldKey = QStringLiteral("F1");

// What a view shows after its run.
struct Shown
{
    QString view; // the menu entry the view was chosen by
    QStringList told; // the messages of the run
    bool drawn = false; // the run showed its chart
    QString table; // the table as "Darstellen → Tabelle" shows it, or what it says instead
    QString stored; // the stored curves (the curve view) or plan (the harvest plan)
};

// Every structure view, then the harvest plan.
using Views = std::vector<Shown>;

// The last message of a run that shows nothing says why: the view has nothing to show and why, a view that
// needs two surveys has one, or the trees of a survey give the Lorenz curve no basal area or volume.
bool saysWhyNothingIsShown(const QStringList &told)
{
    if (told.isEmpty())
        return false;
    const QString &last = told.last();
    return last.startsWith(QStringLiteral(" Diese Darstellung hat nichts zu zeigen: "))
        || last == QStringLiteral("Keine Bestandesentwicklung oder Wechselbeziehung - nur eine Aufnahme)")
        || last.startsWith(QStringLiteral("Keine Lorenzkurve für die Aufnahme vom "));
}

class NextFieldScenario : public ImportingScenario
{
protected:
    void SetUp() override
    {
        placeCompanyInventory();
        ASSERT_NO_FATAL_FAILURE(ImportingScenario::SetUp());
        // Each field's messages (missing heights, too few points) are answered with OK.
        scriptedDialogs().setLenientMsgBoxes(true);
        const QString data = folder.file(QStringLiteral("textdaten"));
        ASSERT_TRUE(QDir().mkpath(data));
        for (const QString name : {"felder.txt", "baeume.txt"})
            ASSERT_TRUE(QFile::copy(testFixture(QStringLiteral("textimport/") + name), data + u'/' + name));
        ASSERT_EQ(importTextFiles(data, QStringLiteral("felder.txt"), QStringLiteral("baeume.txt")),
                  QStringLiteral("Import beendet\nNeu in der Datenbank: Felder 2, Aufnahmen 3, Bäume 4"));
        ASSERT_NO_FATAL_FAILURE(importCompanyInventory());
    }

    QString key(FieldKind field) const
    {
        switch (field) {
        case FieldKind::Mixed:
            return mixedForestKey;
        case FieldKind::Selection:
            return selectionForestKey;
        case FieldKind::Text:
            return textFieldKey;
        case FieldKind::Inventory:
            return inventoryKey;
        }
        return {};
    }

    void open(FieldKind field) { openWithEverySpecies(key(field)); }


    // The species one at a time, this one chosen; or, with no species, together.
    void species(const QString &single)
    {
        if (single.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Together));
            return;
        }
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Single));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, single));
    }

    // A run of the view or plan the panel shows, and what it shows.
    Shown runAndShow(bool storesCurve, bool storesPlan)
    {
        Shown shown;
        const qsizetype before = scriptedDialogs().prompts().size();
        run();
        shown.told = scriptedDialogs().prompts().mid(before);
        shown.drawn = chartWindow() != nullptr;
        const qsizetype asked = scriptedDialogs().prompts().size();
        w->mnuDarstellen->member(resultForm::Table)->trigger();
        QCoreApplication::processEvents();
        if (const frmTabelle *table = tableWindow())
            shown.table = table->TxtTitel->text() + u'\n' + shownTableText(*table);
        else
            shown.table = scriptedDialogs().prompts().mid(asked).join(u'|');
        if (storesCurve)
            shown.stored = workingRows(QStringLiteral("Gleichgewichtskurve"));
        if (storesPlan)
            shown.stored = workingRows(QStringLiteral("Nutzung"));
        return shown;
    }

    // Every structure view, the curve and the plan (the species together), in this order.
    Views runEveryView()
    {
        Views views;
        for (const structureView::View view : structureView::all) {
            menuBSA(view);
            views.push_back(runAndShow(view == structureView::Curve, false));
            views.back().view = w->mnuBSA->member(view)->text();
        }
        planning();
        views.push_back(runAndShow(false, true));
        views.back().view = w->mnuNTZPlanung->text();
        return views;
    }

    // Both objects of a field right after its opening.
    struct Opened
    {
        OpenField field;
        MDIFormZEF::FieldView view;
    };

    // What a fresh start shows of each view on the field.
    const Views &fresh(FieldKind field)
    {
        auto found = freshViews.find(field);
        if (found == freshViews.end()) {
            startAgain();
            open(field);
            freshOpened.insert_or_assign(field, Opened {gOpenField, w->fieldView});
            found = freshViews.emplace(field, runEveryView()).first;
        }
        return found->second;
    }

    struct Case
    {
        const char *name;
        FieldKind previous;
        std::function<void()> runs; // on the previous field
        FieldKind next;
    };

    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const Views expected = fresh(c.next);
            startAgain();
            ASSERT_NO_FATAL_FAILURE(open(c.previous));
            ASSERT_NO_FATAL_FAILURE(c.runs());
            ASSERT_NO_FATAL_FAILURE(open(c.next));
            const Opened &opened = freshOpened.at(c.next);
            EXPECT_TRUE(gOpenField == opened.field)
                << "the open field differs from a fresh start's in "
                << memberDifference::firstDifferingMember(gOpenField, opened.field);
            EXPECT_TRUE(w->fieldView == opened.view)
                << "the window's state of the field differs from a fresh start's in "
                << memberDifference::firstDifferingMember(w->fieldView, opened.view);
            const Views views = runEveryView();
            ASSERT_EQ(views.size(), expected.size());
            for (std::size_t i = 0; i < views.size(); ++i) {
                const Shown &v = views[i];
                SCOPED_TRACE(v.view.toStdString());
                if (!v.drawn) {
                    EXPECT_TRUE(saysWhyNothingIsShown(v.told)) << v.told.join(u'|').toStdString();
                }
                EXPECT_EQ(v.told, expected[i].told);
                EXPECT_EQ(v.drawn, expected[i].drawn);
                EXPECT_TRUE(firstDifference(v.table, expected[i].table).isEmpty())
                    << "table: " << firstDifference(v.table, expected[i].table).toStdString();
                // A run that shows nothing stores nothing: the tables keep what the last run stored.
                if (v.drawn) {
                    EXPECT_TRUE(firstDifference(v.stored, expected[i].stored).isEmpty())
                        << "stored: " << firstDifference(v.stored, expected[i].stored).toStdString();
                }
            }
        }
    }

    // A plan of one species or (with none) of the species together, per hectare or per stand, before or
    // after the intervention.
    void plan(const QString &single, int area, int intervention)
    {
        planning();
        ASSERT_NO_FATAL_FAILURE(species(single));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, area));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptnBHDvDf, intervention));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr);
    }

    // A structure view of one species or of the species together.
    void runView(int view, const QString &single, int intervention = interventionOption::Before)
    {
        ASSERT_NO_FATAL_FAILURE(menuBSA(view));
        ASSERT_NO_FATAL_FAILURE(species(single));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptnBHDvDf, intervention));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr);
    }

    FromResetRandomNumbers computations;
    std::map<FieldKind, Views> freshViews;
    std::map<FieldKind, Opened> freshOpened;
};

} // namespace

TEST_F(NextFieldScenario, TheSelectionForestOfOneSurvey)
{
    check({
        {"Nutzungsplanung Einzeln Ta, Je Hektar", FieldKind::Mixed,
         [&] { plan(QStringLiteral("Ta"), areaOption::PerHectare, interventionOption::Before); },
         FieldKind::Selection},
        {"Über Durchmesser Einzeln BAh, Nach Eingriff", FieldKind::Mixed,
         [&] { runView(structureView::Diameter, QStringLiteral("BAh"), interventionOption::After); },
         FieldKind::Selection},
        {"Wechselbeziehung", FieldKind::Inventory, [&] { runView(structureView::Interrelation, {}); },
         FieldKind::Selection},
    });
}

TEST_F(NextFieldScenario, TheTextFieldOfThreeTrees)
{
    check({
        {"Nutzungsplanung Einzeln Fi, Je Bestand", FieldKind::Mixed,
         [&] { plan(QStringLiteral("Fi"), areaOption::PerStand, interventionOption::Before); },
         FieldKind::Text},
        {"Nutzungsplanung Gruppen, Je Bestand, auf einer Aufnahme", FieldKind::Selection,
         [&] { plan({}, areaOption::PerStand, interventionOption::Before); }, FieldKind::Text},
    });
}

TEST_F(NextFieldScenario, TheCompanyInventory)
{
    check({
        {"Nutzungsplanung Gruppen, Nach Eingriff, Je Bestand", FieldKind::Mixed,
         [&] { plan({}, areaOption::PerStand, interventionOption::After); }, FieldKind::Inventory},
        {"Homogenität, eine Aufnahme zurück", FieldKind::Mixed,
         [&] {
             runView(structureView::Homogeneity, {});
             w->Toolbar1->click(toolbarPosition::ZR);
             QCoreApplication::processEvents();
             ASSERT_EQ(giAufnAktuell, 4);
         },
         FieldKind::Inventory},
    });
}

TEST_F(NextFieldScenario, TheMixedForest)
{
    check({
        {"Über Kalenderjahr Einzeln sNb", FieldKind::Inventory,
         [&] { runView(structureView::CalendarYear, QStringLiteral("sNb")); }, FieldKind::Mixed},
        {"Gleichgewichtskurve Einzeln sNb", FieldKind::Inventory,
         [&] { runView(structureView::Curve, QStringLiteral("sNb")); }, FieldKind::Mixed},
        {"Höhen über Durchmesser von Ta, auf einer Aufnahme", FieldKind::Selection,
         [&] {
             ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
             ASSERT_NO_FATAL_FAILURE(click(*w->OptBP, structureParameter::Height));
             ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Ta")));
             ASSERT_NO_FATAL_FAILURE(run());
             ASSERT_NE(chartWindow(), nullptr);
         },
         FieldKind::Mixed},
        {"Gleichgewichtskurve Einzeln Ta im Bezug Volumen, ohne Höhenkurven", FieldKind::Text,
         [&] {
             ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
             ASSERT_NO_FATAL_FAILURE(species(QStringLiteral("Ta")));
             ASSERT_NO_FATAL_FAILURE(click(*w->OptGVBezug, stockReference::Volume));
             ASSERT_NO_FATAL_FAILURE(run());
         },
         FieldKind::Mixed},
    });
}

// F1's heights are too few for a height curve of any species: without volumes the structure analysis
// shows nothing, nor does the plan on the volume reference; each says so after the messages of the
// species. The plan on the basal area needs no volumes and is shown.
TEST_F(NextFieldScenario, WithoutVolumesAViewSaysWhyItShowsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(FieldKind::Text));
    const QStringList species
        = {" keine Daten ! (Baumart Bu)", " keine Daten ! (Baumart Fi)", " keine Daten ! (Baumart Ta)"};
    menuBSA(structureView::CalendarYear);
    Shown shown = runAndShow(false, false);
    EXPECT_FALSE(shown.drawn);
    EXPECT_EQ(shown.told,
              QStringList {" zuwenige Daten vorhanden !"} + species
                  + QStringList {" Diese Darstellung hat nichts zu zeigen: Die Strukturanalyse braucht die "
                                 "Volumen jeder Baumart, und ohne Höhenkurve lassen sich die Volumen von Bu, "
                                 "Fi, Ta nicht berechnen."});

    planning();
    ASSERT_TRUE(w->OptGV->value(stockReference::Volume));
    shown = runAndShow(false, true);
    EXPECT_FALSE(shown.drawn);
    EXPECT_EQ(shown.told.first(3), species);
    EXPECT_EQ(
        shown.told.last(),
        " Diese Darstellung hat nichts zu zeigen: Der Nutzungsplan im Bezug Volumen braucht die Volumen "
        "jeder Baumart, und ohne Höhenkurve lassen sich die Volumen von Bu, Fi, Ta nicht berechnen. Im "
        "Bezug Grundfläche braucht er sie nicht.");

    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, stockReference::BasalArea));
    shown = runAndShow(false, true);
    EXPECT_TRUE(shown.drawn);
    EXPECT_FALSE(shown.stored.isEmpty());
}
