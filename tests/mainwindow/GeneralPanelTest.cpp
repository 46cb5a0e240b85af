// The general settings panel of the main window, its key filters and the target controls it switches.
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "common/GlobalState.h"
#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"
#include "platform/ProgramInfo.h"
#include "platform/windows/Controls.h"

#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The main window with the harvest panel's target update counted.
class PanelWindow : public MDIFormZEF
{
public:
    void NTZVorgabeUpdate() override { ++targetUpdates; }
    int targetUpdates = 0;
};

QStringList entries(const ComboBox &combo)
{
    QStringList list;
    for (int i = 0; i < combo.listCount(); ++i)
        list << combo.list(i);
    return list;
}

// The captions of the visible unit labels of both target panels.
QStringList visibleUnits(const MDIFormZEF &w)
{
    QStringList shown;
    for (const auto *labels : {&w.LblEinheit, &w.LblNTZ})
        for (int i = 1; i <= 4; ++i)
            if (!(*labels)[i]->isHidden())
                shown << (*labels)[i]->objectName() + QStringLiteral(" ") + (*labels)[i]->text();
    return shown;
}

TEST(GeneralPanel, KeyFiltersOfTheNumberBoxesAndTheSpeciesList)
{
    MDIFormZEF w;
    w.show();
    // Typed "1a.5", then Backspace: the letter is dropped, digits, point and Backspace pass.
    for (QWidget *box :
         std::initializer_list<QWidget *> {w.TxtDMin, w.TxtbStuf, w.CombBArt, w.TxtNTZZBHD, w.TxtNTZZV}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setEnabled(true);
        QTest::keyClicks(box, QStringLiteral("1a.5"));
        QTest::keyClick(box, Qt::Key_Backspace);
        const QString text = box == w.CombBArt ? w.CombBArt->text() : static_cast<TextBox *>(box)->text();
        EXPECT_EQ(text, QStringLiteral("1."));
    }

    // Pasted text passes the filter character by character.
    w.TxtDMin->QLineEdit::setText(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("a1.b"));
    QTest::keyClick(w.TxtDMin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.TxtDMin->text(), QStringLiteral("1."));

    // The filters no control uses: the number keys, and no key at all.
    struct Case
    {
        std::int16_t key;
        bool number;
    };
    for (const Case &c :
         {Case {'7', true}, Case {'.', true}, Case {',', true}, Case {8, true}, Case {'a', false}}) {
        std::int16_t k = c.key;
        w.KeyPressNumFilter(k);
        EXPECT_EQ(k, c.number ? c.key : 0) << c.key;
        for (auto block : {&MDIFormZEF::KeyPressBlock, &MDIFormZEF::KeyPressBlockTxt}) {
            k = c.key;
            (w.*block)(k);
            EXPECT_EQ(k, 0) << c.key;
        }
    }
}

// Numbers typed into the number boxes are read as the user means them on every desktop (the test runs
// under a German, a US and the C locale, each as the program takes it): the comma and the point are both
// the decimal separator. A box keeps every separator typed, and one whose text is no number is refused
// with a message that names the text, storing nothing. (Before, a comma was dropped on an English
// desktop: "45,5" became 455 without a word, and a second separator vanished as it was typed.)
TEST(GeneralPanel, TypedNumbersAreReadAsTypedOnEveryDesktop)
{
    QLocale::setDefault(programLocaleFor(QLocale::system()));
    struct Case
    {
        const char *typed;
        std::optional<float> stored; // the value the program takes; none when the text is refused
    };
    struct Box
    {
        const char *name;
        std::vector<Case> cases;
    };
    const Box boxes[] = {
        // The lowest diameter, a single.
        {"TxtDMin", {{"6,5", 6.5f}, {"6.5", 6.5f}, {"6,5,2", {}}, {"6.5,2", {}}}},
        // The class width, a whole number: halves go to the even one.
        {"TxtbStuf", {{"4,5", 4.0f}, {"5,5", 6.0f}, {"3,", 3.0f}, {"1.234,5", {}}}},
        // The harvest targets of the first species: diameter (whole centimetres) and volume (within the
        // 10 to 500 m³/ha a species' target may take).
        {"TxtNTZZBHD", {{"52,5", 52.0f}, {"52.5", 52.0f}, {"52,5,1", {}}}},
        {"TxtNTZZV", {{"45,5", 45.5f}, {"45.5", 45.5f}, {"250,5", 250.5f}, {"1.234,5", {}}, {"1.5.", {}}}},
    };
    for (const Box &box : boxes)
        for (const Case &c : box.cases) {
            SCOPED_TRACE(std::string(box.name) + " " + c.typed);
            resetGlobalState();
            setFieldSpecies({QStringLiteral("Fi")});
            MDIFormZEF w;
            w.show();
            auto *edit = w.PicEinstellen->findChild<TextBox *>(QString::fromLatin1(box.name));
            ASSERT_NE(edit, nullptr);
            // The box's panel shown, as when the user types there.
            for (QWidget *p = edit; p && p != &w; p = p->parentWidget())
                p->setVisible(true);
            w.OptDMin->setValue(lowestDiameterOption::Typed, true);
            w.OptBHDk->setValue(classWidthOption::Typed, true);
            w.TxtDMin->setText(QStringLiteral("6"));
            w.TxtbStuf->setText(QStringLiteral("4"));
            edit->setText(QString());
            edit->setEnabled(true);
            const QString typed = QString::fromLatin1(c.typed);
            QTest::keyClicks(edit, typed);
            EXPECT_EQ(edit->text(), typed);
            const size_t before = scriptedDialogs().msgBoxes().size();
            if (!c.stored)
                scriptedDialogs().answerMsgBox();
            if (edit == w.TxtDMin || edit == w.TxtbStuf) {
                std::int16_t ErrIn = 0;
                w.GenParameterCheck(ErrIn);
                EXPECT_EQ(ErrIn, c.stored ? 0 : 1);
                if (c.stored) {
                    EXPECT_FLOAT_EQ(edit == w.TxtDMin ? w.xProgSet.DMin : float(w.xProgSet.BHDk), *c.stored);
                }
            } else {
                // The first species shown on its own.
                w.OptBArtGruppen->setValue(speciesOption::Single, true);
                w.CommNTZVG_Click();
                EXPECT_FLOAT_EQ(edit == w.TxtNTZZBHD ? w.xPlanParameter.ZielBHD(1)
                                                     : w.xPlanParameter.ZielGV(1),
                                c.stored.value_or(0.0f));
            }
            ASSERT_EQ(scriptedDialogs().msgBoxes().size(), before + (c.stored ? 0u : 1u));
            if (!c.stored) {
                EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt, typedNumberFault(typed));
            }
        }
}

TEST(GeneralPanel, TargetControlsStartAsTheirPanelsGiveThem)
{
    MDIFormZEF w;
    EXPECT_EQ(w.OptGVBezug->selectedIndex(), stockReference::BasalArea);
    EXPECT_EQ(w.OptGVBezug->member(stockReference::Volume)->text(), QStringLiteral("Volumen"));
    EXPECT_EQ(w.OptGV->selectedIndex(), stockReference::Volume);
    EXPECT_EQ(w.OptGV->member(stockReference::BasalArea)->text(), QStringLiteral("Grundfläche"));
    EXPECT_EQ(w.CheckNTZBHD->value(), 0);
    EXPECT_EQ(w.CheckNTZGV->value(), 0);
    EXPECT_TRUE(w.TxtNTZZBHD->text().isEmpty());
    EXPECT_TRUE(w.TxtNTZZV->text().isEmpty());
    EXPECT_EQ(w.Frame9->parentWidget(), w.FrmPLWKurve);
    EXPECT_EQ(w.FrmeZielvorgabe->parentWidget(), w.FrmNutzung);
    const QStringList units = {"(m²/ha)", "(m²)", "(m³/ha)", "(m³)"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.LblEinheit[i]->text(), units[i - 1]);
        EXPECT_EQ(w.LblNTZ[i]->text(), units[i - 1]);
    }
    // One unit per panel, matching its reference per hectare.
    EXPECT_EQ(visibleUnits(w), QStringList({"LblEinheit_1 (m²/ha)", "LblNTZ_3 (m³/ha)"}));
}

TEST(GeneralPanel, AnyValueEnablesItsBoxAndTheFixedValueEmptiesIt)
{
    MDIFormZEF w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    struct Case
    {
        OptionArray *options;
        std::int16_t typed, fixed; // "Beliebig", "6 cm" / "4 cm"
        TextBox *box;
    };
    for (const Case &c :
         {Case {w.OptDMin, lowestDiameterOption::Typed, lowestDiameterOption::Fixed, w.TxtDMin},
          Case {w.OptBHDk, classWidthOption::Typed, classWidthOption::Fixed, w.TxtbStuf}}) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_FALSE(c.box->isEnabled());
        QTest::mouseClick(c.options->member(c.typed), Qt::LeftButton);
        EXPECT_TRUE(c.box->isEnabled());
        EXPECT_TRUE(c.box->hasFocus());
        QTest::keyClicks(c.box, QStringLiteral("8"));
        c.options->setValue(c.fixed, true);
        EXPECT_TRUE(c.box->text().isEmpty());
        EXPECT_FALSE(c.box->isEnabled());
    }
}

TEST(GeneralPanel, SpeciesSingleOrTogether)
{
    PanelWindow w;
    setFieldSpecies({"Fi", "Ta", "Bu"});
    w.xPlanParameter.iAnsicht = resultView::HarvestPlan;
    w.TxtNTZZBHD->setText(QStringLiteral("45"));
    w.TxtNTZZV->setText(QStringLiteral("30"));
    w.CheckNTZBHD->setEnabled(false);
    w.kBArt = 3;

    w.OptBArtGruppen->setValue(speciesOption::Single, true); // "Einzeln"
    EXPECT_EQ(entries(*w.CombBArt), QStringList({"Fi", "Ta", "Bu"}));
    EXPECT_EQ(w.CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_TRUE(w.CombBArt->isEnabled());
    EXPECT_EQ(w.kBArt, 1);
    EXPECT_TRUE(w.TxtNTZZBHD->text().isEmpty());
    EXPECT_TRUE(w.TxtNTZZV->text().isEmpty());
    EXPECT_TRUE(w.CheckNTZBHD->isEnabled());
    EXPECT_EQ(w.xProgSet.bBArtGruppen, vbFalse);
    EXPECT_EQ(w.xPlanParameter.bZielAnteil, vbFalse);
    EXPECT_EQ(w.targetUpdates, 1);

    // Another species from the list shows its targets; only the harvest panel has them.
    w.CombBArt->setListIndex(1);
    EXPECT_EQ(w.targetUpdates, 2);
    w.xPlanParameter.iAnsicht = resultView::SurveyEvaluation;
    w.CombBArt->setListIndex(2);
    EXPECT_EQ(w.targetUpdates, 2);

    w.OptBArtGruppen->setValue(speciesOption::Together, true); // "Gruppen"
    EXPECT_TRUE(w.CombBArt->text().isEmpty());
    EXPECT_EQ(w.CombBArt->listCount(), 3);
    EXPECT_FALSE(w.CombBArt->isEnabled());
    EXPECT_EQ(w.xProgSet.bBArtGruppen, vbTrue);
    EXPECT_EQ(w.xPlanParameter.bZielAnteil, vbTrue);
    EXPECT_EQ(w.targetUpdates, 2);

    // Opening a field brings back the defaults: species together, the list not in use.
    w.OptBArtGruppen->setValue(speciesOption::Single, true);
    ProgSetDefault();
    ProgSetToForm();
    EXPECT_EQ(w.OptBArtGruppen->selectedIndex(), speciesOption::Together);
    EXPECT_FALSE(w.CombBArt->isEnabled());
    EXPECT_TRUE(w.CombBArt->text().isEmpty());
}

TEST(GeneralPanel, FieldWithoutSpeciesOffersNone)
{
    PanelWindow w;
    gBestand.nBArt = 0;
    gBestand.KeyBArt(1) = QStringLiteral("Fi"); // left from an earlier field
    w.kBArt = 2;
    w.OptBArtGruppen->setValue(speciesOption::Single, true);
    EXPECT_EQ(w.CombBArt->listCount(), 0);
    EXPECT_TRUE(w.CombBArt->text().isEmpty());
    EXPECT_EQ(w.kBArt, 2);
    EXPECT_EQ(w.targetUpdates, 0);
}

TEST(GeneralPanel, UnitLabelsFollowTheReferenceAreaInTheShownTargetPanel)
{
    struct Case
    {
        const char *name;
        resultView::View iAnsicht;
        int reference; // OptGV for harvest targets, OptGVBezug for curve targets
        int area; // OptInHektar chosen
        QStringList shown;
    };
    const Case cases[] = {
        {"harvest, basal area per hectare",
         resultView::HarvestPlan,
         stockReference::BasalArea,
         areaOption::PerHectare,
         {"LblNTZ_1 (m²/ha)"}},
        {"harvest, basal area per stand",
         resultView::HarvestPlan,
         stockReference::BasalArea,
         areaOption::PerStand,
         {"LblNTZ_2 (m²)"}},
        {"harvest, volume per stand",
         resultView::HarvestPlan,
         stockReference::Volume,
         areaOption::PerStand,
         {"LblNTZ_4 (m³)"}},
        {"curve, volume per hectare",
         resultView::SurveyEvaluation,
         stockReference::Volume,
         areaOption::PerHectare,
         {"LblEinheit_3 (m³/ha)"}},
        {"curve, volume per stand",
         resultView::SurveyEvaluation,
         stockReference::Volume,
         areaOption::PerStand,
         {"LblEinheit_4 (m³)"}},
        {"curve, basal area per stand",
         resultView::SurveyEvaluation,
         stockReference::BasalArea,
         areaOption::PerStand,
         {"LblEinheit_2 (m²)"}},
        {"no target panel", resultView::None, stockReference::BasalArea, areaOption::PerStand, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MDIFormZEF w;
        w.xPlanParameter.iAnsicht = c.iAnsicht;
        (c.iAnsicht == resultView::SurveyEvaluation ? w.OptGVBezug : w.OptGV)->setValue(c.reference, true);
        w.OptInHektar->setValue(3 - c.area, true);
        w.OptInHektar->setValue(c.area, true);
        EXPECT_EQ(visibleUnits(w), c.shown);
    }
}

TEST(GeneralPanel, HarvestUnitLabelOfTheHarvestPanelKey)
{
    struct Case
    {
        int area;
        int reference;
        QString shown;
    };
    for (const Case &c : {Case {1, 2, "LblNTZ_3 (m³/ha)"}, Case {2, 1, "LblNTZ_2 (m²)"}}) {
        MDIFormZEF w;
        w.LblNTZ[3]->hide();
        w.OptInHektar->setValue(c.area, true);
        w.OptGV->setValue(c.reference, true);
        w.showHarvestUnitLabel();
        EXPECT_TRUE(visibleUnits(w).contains(c.shown)) << c.shown.toStdString();
    }
    // Neither reference chosen: no label changes.
    MDIFormZEF w;
    w.OptGV->setValue(stockReference::Volume, false);
    w.LblNTZ[3]->hide();
    w.showHarvestUnitLabel();
    EXPECT_EQ(visibleUnits(w), QStringList({"LblEinheit_1 (m²/ha)"}));
}

TEST(GeneralPanel, SpeciesKeysCompareInLowerCase)
{
    MDIFormZEF w;
    setFieldSpecies({"Fi", "Ta", "Bu", "Ahorn-Ä"});
    EXPECT_EQ(w.sBArtGet(QStringLiteral("fi")), 1);
    EXPECT_EQ(w.sBArtGet(QStringLiteral("BU")), 3);
    EXPECT_EQ(w.sBArtGet(QStringLiteral("ahorn-ä")), 4);
    EXPECT_EQ(w.sBArtGet(QStringLiteral("Ki")), 0);
    EXPECT_EQ(w.sBArtGet(QString()), 0);
}

TEST(GeneralPanel, HarvestChoiceWithoutControlEmptiesTheTargetBoxes)
{
    MDIFormZEF w;
    for (std::int16_t index : {2, 1}) {
        w.TxtNTZZBHD->setText(QStringLiteral("50"));
        w.TxtNTZZV->setText(QStringLiteral("25"));
        w.OptNTZWahl_Click(index);
        EXPECT_EQ(w.TxtNTZZBHD->text().isEmpty(), index == 1);
        EXPECT_EQ(w.TxtNTZZV->text().isEmpty(), index == 1);
    }
}

// The two empty procedures leave the run's records and the panel as they were.
TEST(GeneralPanel, EmptyProceduresChangeNothing)
{
    MDIFormZEF w;
    w.TxtDMin->setText(QStringLiteral("12"));
    gProgSet.BHDk = 4;
    const GenProgamControlSet settings = gProgSet;
    const BestandStruktur choices = gAnalyseWahl;
    const StatusFlags flags = gStatusFlags;
    w.EmptyProc1Arg(1);
    w.EmptyProc3Args(1, 2, 3);
    EXPECT_TRUE(gProgSet == settings);
    EXPECT_TRUE(gAnalyseWahl == choices);
    EXPECT_TRUE(gStatusFlags == flags);
    EXPECT_EQ(w.TxtDMin->text(), QStringLiteral("12"));
}

} // namespace
