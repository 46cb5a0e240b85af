// The targets of the equilibrium curve and the procedures that carry target values between the
// target boxes and the working copy.
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "platform/windows/Controls.h"

#include "PanelTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CurveTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setFieldSpecies({"Fi", "Ta", "Bu"});
        w.kBArt = 2;
    }

    // The shown target panel and the species choice ("Gruppen" 1, "Einzeln" 2).
    void panel(resultView::View view, int grouping)
    {
        w.xPlanParameter.iAnsicht = view;
        selectQuietly(w.OptBArtGruppen, grouping);
    }

    std::int16_t add()
    {
        std::int16_t code = -1;
        const std::int16_t returned = w.PLWNTZZielvorgabeAdd(code);
        EXPECT_EQ(code, returned);
        return returned;
    }

    MDIFormZEF w;
    PlwNTZParameter &p = w.xPlanParameter;
};

TEST_F(CurveTargets, TargetRuleForOneSpecies)
{
    struct Case
    {
        resultView::View view;
        const char *typed;
        float stored;
        const char *boxAfter;
        float storedAfter;
        std::int16_t code;
    };
    const Case cases[] = {
        {resultView::SurveyEvaluation, "", 45.0f, "45", 45.0f, 0}, // an empty box shows the stored target
        {resultView::SurveyEvaluation, "", 27.3f, "27,3", 27.3f, 0},
        {resultView::SurveyEvaluation, "", 0.0f, "", 0.0f, 1}, // nothing anywhere
        {resultView::SurveyEvaluation, "50", 45.0f, "50", 50.0f, 0}, // a typed value replaces the stored one
        {resultView::SurveyEvaluation, "50", 0.0f, "50", 50.0f, 0},
        {resultView::SurveyEvaluation, ".", 0.0f, ".", 0.0f, 1}, // no number counts as empty, no error window
        {resultView::SurveyEvaluation, ".", 45.0f, "45", 45.0f, 0},
        // The harvest's empty box is no fault: the species has no target diameter of its own.
        {resultView::HarvestPlan, "", 0.0f, "", 0.0f, 0},
        {resultView::HarvestPlan, "", 38.0f, "38", 38.0f, 0},
        {resultView::HarvestPlan, "41.5", 38.0f, "41.5", 41.5f, 0},
        // A diameter outside 30 to 120 cm is refused and stored nowhere.
        {resultView::HarvestPlan, "25", 38.0f, "25", 38.0f, 3},
        {resultView::HarvestPlan, "120,5", 0.0f, "120,5", 0.0f, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " '" << c.typed << "' " << c.stored);
        if (c.code == 3)
            scriptedDialogs().answerMsgBox();
        panel(c.view, 2);
        CheckBox *check = c.view == resultView::SurveyEvaluation ? w.CheckBHD : w.CheckNTZBHD;
        TextBox *box = c.view == resultView::SurveyEvaluation ? w.TxtZielBHD : w.TxtNTZZBHD;
        check->setValue(CheckBox::Checked);
        box->setText(QString::fromLatin1(c.typed));
        p.ZielBHD(2) = c.stored;

        EXPECT_EQ(add(), c.code);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.boxAfter));
        EXPECT_FLOAT_EQ(p.ZielBHD(2), c.storedAfter);
        EXPECT_FLOAT_EQ(p.ZielBHD(1), 0.0f);
        check->setValue(CheckBox::Unchecked);
    }
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList({QStringLiteral("Zieldurchmesser zu kein ! Erlaubt sind Werte von 30 bis 120 cm."),
                     QStringLiteral("Zieldurchmesser zu groß ! Erlaubt sind Werte von 30 bis 120 cm.")}));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(CurveTargets, ValuesForOneSpeciesOrTheStandAndTheLastMissingBoxWins)
{
    // Curve: a value for the species, or for all species together.
    panel(resultView::SurveyEvaluation, 2);
    w.CheckGV->setValue(CheckBox::Checked);
    p.ZielGV(2) = 12.0f;
    EXPECT_EQ(add(), 0);
    EXPECT_EQ(w.TxtZielGV->text(), QStringLiteral("12"));
    panel(resultView::SurveyEvaluation, 1);
    w.TxtZielGV->setText(QStringLiteral("20"));
    EXPECT_EQ(add(), 0);
    EXPECT_FLOAT_EQ(p.ZielGVSumme, 20.0f);
    EXPECT_FLOAT_EQ(p.ZielGV(1), 0.0f);
    EXPECT_FLOAT_EQ(p.ZielGV(2), 12.0f);

    // Curve, all species: the typed diameter for each; an empty box is missing whatever is stored.
    w.CheckBHD->setValue(CheckBox::Checked);
    w.TxtZielBHD->setText(QStringLiteral("48"));
    EXPECT_EQ(add(), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(p.ZielBHD(i), 48.0f) << i;
    w.TxtZielBHD->setText(QString());
    EXPECT_EQ(add(), 1);
    w.TxtZielGV->setText(QString());
    EXPECT_EQ(add(), 2); // both missing: the later one

    // Harvest: the stand target by the same rule; nothing typed and nothing stored is no target (the run
    // asks for a ticked one).
    panel(resultView::HarvestPlan, 1);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    p.ZielGVSumme = 0.0f;
    EXPECT_EQ(add(), 0);
    EXPECT_FLOAT_EQ(p.ZielGVSumme, 0.0f);
    w.TxtNTZZV->setText(QStringLiteral("300"));
    EXPECT_EQ(add(), 0);
    EXPECT_FLOAT_EQ(p.ZielGVSumme, 300.0f);
    panel(resultView::HarvestPlan, 2);
    w.TxtNTZZV->setText(QString());
    p.ZielGV(2) = 0.0f;
    EXPECT_EQ(add(), 0);
    p.ZielGV(2) = 25.5f;
    EXPECT_EQ(add(), 0);
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("25,5"));
    // A volume beyond a species' 500 m³/ha is refused with its range and stored nowhere.
    scriptedDialogs().answerMsgBox();
    w.TxtNTZZV->setText(QStringLiteral("501"));
    EXPECT_EQ(add(), 4);
    EXPECT_FLOAT_EQ(p.ZielGV(2), 25.5f);
    EXPECT_EQ(scriptedDialogs().prompts().last(),
              QStringLiteral("Zielvorgabe zu groß ! Erlaubt sind Werte von 10 bis 500 m³/ha."));

    // No target panel shown: nothing.
    panel(resultView::None, 2);
    w.TxtNTZZV->setText(QString());
    p.ZielGV(2) = 0.0f;
    EXPECT_EQ(add(), 0);
}

TEST_F(CurveTargets, HarvestDiametersOfAllSpecies)
{
    panel(resultView::HarvestPlan, 1);
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    // An empty box takes the first stored diameter; later species without one take it too.
    p.ZielBHD(1) = 0.0f;
    p.ZielBHD(2) = 50.0f;
    p.ZielBHD(3) = 0.0f;
    EXPECT_EQ(add(), 0);
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("50"));
    EXPECT_FLOAT_EQ(p.ZielBHD(1), 0.0f);
    EXPECT_FLOAT_EQ(p.ZielBHD(2), 50.0f);
    EXPECT_FLOAT_EQ(p.ZielBHD(3), 50.0f);

    // A typed diameter fills every species without one; stored ones stay.
    w.TxtNTZZBHD->setText(QStringLiteral("40"));
    EXPECT_EQ(add(), 0);
    EXPECT_FLOAT_EQ(p.ZielBHD(1), 40.0f);
    EXPECT_FLOAT_EQ(p.ZielBHD(2), 50.0f);

    // Nothing typed, nothing stored: no target, and no fault until the run.
    w.TxtNTZZBHD->setText(QString());
    for (int i = 1; i <= 3; ++i)
        p.ZielBHD(i) = 0.0f;
    EXPECT_EQ(add(), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(p.ZielBHD(i), 0.0f) << i;
}

TEST_F(CurveTargets, UpdateBeforeAHarvestRun)
{
    panel(resultView::HarvestPlan, 2);
    w.CombBArt->setText(QStringLiteral("Bu"));
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    w.TxtNTZZBHD->setText(QStringLiteral("55"));
    w.TxtNTZZV->setText(QStringLiteral("30"));
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(w.kBArt, 3);
    EXPECT_FLOAT_EQ(p.ZielBHD(3), 55.0f);
    EXPECT_FLOAT_EQ(p.ZielGV(3), 30.0f);
    EXPECT_EQ(p.bZielBHDFest, vbTrue);
    EXPECT_EQ(p.bZielGVFest, vbTrue);

    // The species is matched exactly; all species together take the diameter and the stand value.
    w.CombBArt->setText(QStringLiteral("fi"));
    panel(resultView::HarvestPlan, 1);
    w.TxtNTZZV->setText(QStringLiteral("250"));
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(w.kBArt, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(p.ZielBHD(i), 55.0f) << i;
    EXPECT_FLOAT_EQ(p.ZielGVSumme, 250.0f);

    // An empty ticked box keeps its flag for the run's check; an unticked one clears it.
    w.TxtNTZZBHD->setText(QString());
    w.CheckNTZGV->setValue(CheckBox::Unchecked);
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(p.bZielBHDFest, vbTrue);
    EXPECT_EQ(p.bZielGVFest, vbFalse);
    w.CheckNTZBHD->setValue(CheckBox::Unchecked);
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(p.bZielBHDFest, vbFalse);

    // On the curve panel a stored diameter is kept, a stored value replaced, no flag touched.
    panel(resultView::SurveyEvaluation, 2);
    w.CombBArt->setText(QStringLiteral("Ta"));
    p.ZielBHD(2) = 40.0f;
    p.ZielGV(2) = 10.0f;
    w.CheckBHD->setValue(CheckBox::Checked);
    w.CheckGV->setValue(CheckBox::Checked);
    w.TxtZielBHD->setText(QStringLiteral("60"));
    w.TxtZielGV->setText(QStringLiteral("12"));
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(w.kBArt, 2);
    EXPECT_FLOAT_EQ(p.ZielBHD(2), 40.0f);
    EXPECT_FLOAT_EQ(p.ZielGV(2), 12.0f);
    EXPECT_EQ(p.bZielBHDFest, vbFalse);
}

TEST_F(CurveTargets, SaveButton)
{
    w.TxtZielBHD->setEnabled(true);
    w.TxtZielBHD->setText(QStringLiteral("60"));
    scriptedDialogs().answerMsgBox();
    w.CommPlwkVG->click();
    EXPECT_FLOAT_EQ(p.ZielBHD(2), 60.0f);
    EXPECT_FLOAT_EQ(p.ZielGV(2), 0.0f);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Baumart Ta gespeichert !"}));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);

    // Nothing to store: no message. A box that is no number stores nothing and is named.
    w.TxtZielBHD->setText(QString());
    w.CommPlwkVG->click();
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    w.FrmPLWKurve->show();
    w.TxtZielBHD->setText(QStringLiteral("."));
    scriptedDialogs().answerMsgBox();
    w.CommPlwkVG->click();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 2u);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().back().prompt.startsWith(QStringLiteral("„.“ ist keine Zahl.")));
    EXPECT_FLOAT_EQ(p.ZielBHD(2), 60.0f);
}

TEST_F(CurveTargets, CheckBoxesReferenceAndKeys)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.FrmPLWKurve->show();
    struct Case
    {
        CheckBox *check;
        TextBox *box;
    };
    for (const Case &c : {Case {w.CheckBHD, w.TxtZielBHD}, Case {w.CheckGV, w.TxtZielGV}}) {
        SCOPED_TRACE(c.check->objectName().toStdString());
        EXPECT_FALSE(c.box->isEnabled());
        QTest::mouseClick(c.check, Qt::LeftButton, {}, QPoint(5, c.check->height() / 2));
        EXPECT_TRUE(c.box->isEnabled());
        EXPECT_TRUE(c.box->hasFocus());
        QTest::keyClicks(c.box, QStringLiteral("4a5,."));
        EXPECT_EQ(c.box->text(), QStringLiteral("45,.")) << "no separator is dropped";
        c.check->setValue(CheckBox::Unchecked);
        EXPECT_TRUE(c.box->text().isEmpty());
        EXPECT_FALSE(c.box->isEnabled());
    }
    const QString trace = callTrace().join(u'\n');
    for (const char *name :
         {"CheckBHD_Click()", "CheckGV_Click()", "TxtZielBHD_Change()", "TxtZielGV_Change()"})
        EXPECT_TRUE(trace.contains(QStringLiteral("[MDIFormZEF] Private Sub ") + QLatin1String(name)))
            << name;

    struct Reference
    {
        int area; // OptInHektar
        int reference;
        const char *caption;
        int label;
    };
    for (const Reference &r :
         {Reference {areaOption::PerHectare, stockReference::Volume, "Zielvolumen:", 3},
          Reference {areaOption::PerStand, stockReference::Volume, "Zielvolumen:", 4},
          Reference {areaOption::PerStand, stockReference::BasalArea, "Zielgrundfläche:", 2},
          Reference {areaOption::PerHectare, stockReference::BasalArea, "Zielgrundfläche:", 1}}) {
        selectQuietly(w.OptInHektar, r.area);
        selectQuietly(w.OptGVBezug, 3 - r.reference);
        w.OptGVBezug->setValue(r.reference, true);
        EXPECT_EQ(p.gwBezug, r.reference);
        EXPECT_EQ(w.CheckGV->text(), QString::fromUtf8(r.caption));
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(!w.LblEinheit[i]->isHidden(), i == r.label) << r.area << r.reference << " label " << i;
    }
}

TEST_F(CurveTargets, ProceduresNoControlRuns)
{
    // The curve settings with the boxes in use as the check boxes say.
    w.CheckBHD->setValue(CheckBox::Checked);
    w.OptzInfo->setValue(comparisonSeries::LeavingTrees, true);
    w.PlwEinstellenZeigen();
    EXPECT_TRUE(w.FramePLWEinstellen->isVisibleTo(w.PicEinstellen->widget()));
    EXPECT_TRUE(w.FramePlw->isVisibleTo(w.FramePLWEinstellen));
    EXPECT_TRUE(w.TxtZielBHD->isEnabled());
    EXPECT_FALSE(w.TxtZielGV->isEnabled());
    EXPECT_TRUE(w.FrameNTZArt->isEnabled());

    // Every species' curve targets cleared, the first species the target.
    w.TxtZielBHD->setText(QStringLiteral("44"));
    for (int i = 1; i <= 3; ++i) {
        p.ZielBHD(i) = 40.0f;
        p.ZielGV(i) = 20.0f;
    }
    w.OptBArt_Click(1);
    EXPECT_EQ(w.CheckBHD->value(), 0);
    EXPECT_TRUE(w.TxtZielBHD->text().isEmpty());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(p.ZielBHD(i), 0.0f);
        EXPECT_FLOAT_EQ(p.ZielGV(i), 0.0f);
    }
    EXPECT_EQ(w.kBArt, 1);
}

} // namespace
