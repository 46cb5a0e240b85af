// The general settings panel ("Grundeinstellung") and the key filters of the main window. The handlers
// only switch controls and keep the species list and the unit labels of the target panels in step;
// the values are read and checked at the next run.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "database/ModdbManag.h"
#include "foundation/ErrorTrap.h"
#include "platform/windows/Controls.h"

#include <QLabel>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");

// Hides the unit labels of a target panel.
void hideUnitLabels(FixedArray<QLabel *, unitLabelCount> &labels)
{
    for (int i = 1; i <= unitLabelCount; ++i)
        labels[i]->hide();
}

// The unit label for a reference (OptGV or OptGVBezug: 1 basal area, 2 volume) and a reference area
// (OptInHektar: 1 per hectare, 2 per stand): 1 "(m²/ha)", 2 "(m²)", 3 "(m³/ha)", 4 "(m³)"; 0 when
// either choice is missing.
int unitLabelIndex(int reference, int area)
{
    if (area != areaOption::PerHectare && area != areaOption::PerStand)
        return 0;
    switch (stockReference::Reference(reference)) {
    case stockReference::BasalArea:
        return area;
    case stockReference::Volume:
        return 2 + area;
    case stockReference::None:
        break;
    }
    return 0;
}

} // namespace

void MDIFormZEF::wireGeneralPanel()
{
    OptDMin->onClick([this](std::int16_t index) { OptDMin_Click(index); });
    OptBHDk->onClick([this](std::int16_t index) { OptBHDk_Click(index); });
    OptBArtGruppen->onClick([this](std::int16_t index) { OptBArtGruppen_Click(index); });
    OptInHektar->onClick([this](std::int16_t index) { OptInHektar_Click(index); });
    CombBArt->onClick([this] { CombBArt_Click(); });

    TxtDMin->onKeyPress([this](std::int16_t &KeyAscii) { TxtDMin_KeyPress(KeyAscii); });
    TxtbStuf->onKeyPress([this](std::int16_t &KeyAscii) { TxtbStuf_KeyPress(KeyAscii); });
    CombBArt->onKeyPress([this](std::int16_t &KeyAscii) { CombBArt_KeyPress(KeyAscii); });
    TxtNTZZBHD->onKeyPress([this](std::int16_t &KeyAscii) { TxtNTZZBHD_KeyPress(KeyAscii); });
    TxtNTZZV->onKeyPress([this](std::int16_t &KeyAscii) { TxtNTZZV_KeyPress(KeyAscii); });
}

void MDIFormZEF::OptDMin_Click(std::int16_t Index)
{
    if (Index == lowestDiameterOption::Typed) {
        TxtDMin->setEnabled(true);
        TxtDMin->setFocus();
    } else if (Index == lowestDiameterOption::Fixed) {
        TxtDMin->setText(QString());
        TxtDMin->setEnabled(false);
    }
}

void MDIFormZEF::OptBHDk_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptBHDk_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptBHDk_Click(Index As Integer)"));
    if (Index == classWidthOption::Typed) {
        trap.run({[&] { TxtbStuf->setEnabled(true); }, [&] { TxtbStuf->setFocus(); }});
    } else if (Index == classWidthOption::Fixed) {
        trap.run({[&] { TxtbStuf->setText(QString()); }, [&] { TxtbStuf->setEnabled(false); }});
    }
}

void MDIFormZEF::OptBArtGruppen_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptBArtGruppen_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptBArtGruppen_Click(Index As Integer)"));
    if (!trap.step([&] {
            fillSpeciesBox();
            CombBArt->setText(QString());
        }))
        return;
    if (!trap.step([&] {
            if (!resultView::showsHarvestPlan(xPlanParameter.iAnsicht))
                return;
            TxtNTZZBHD->setText(QString());
            TxtNTZZV->setText(QString());
            if (!planIsCurrent()) {
                CheckNTZBHD->setEnabled(true);
                CheckNTZGV->setEnabled(true);
            }
        }))
        return;
    if (Index == speciesOption::Together) {
        if (!trap.step([&] {
                CombBArt->setEnabled(false);
                xProgSet.bBArtGruppen = vbTrue;
                xPlanParameter.bZielAnteil = vbTrue;
            }))
            return;
    } else if (Index == speciesOption::Single) {
        if (!trap.step([&] {
                CheckNTZBHD->setEnabled(true);
                CheckNTZGV->setEnabled(true);
                CombBArt->setEnabled(true);
                // A field without species offers none; the target species then stays as it was.
                if (gBestand.nBArt >= 1 && !gBestand.KeyBArt(1).isEmpty()) {
                    CombBArt->setText(gBestand.KeyBArt(1));
                    kBArt = sBArtGet(CombBArt->text());
                }
                xProgSet.bBArtGruppen = vbFalse;
                xPlanParameter.bZielAnteil = vbFalse;
            }))
            return;
    }
    trap.step([&] {
        if (resultView::showsHarvestPlan(xPlanParameter.iAnsicht))
            NTZVorgabeUpdate();
    });
}

void MDIFormZEF::selectGeneralOptions(const GenOptionChoice &choice)
{
    // Each selection runs its click handler; they run in the order the settings are read.
    const std::pair<OptionArray *, int> selections[] = {{OptDMin, choice.OptDMin},
                                                        {OptBHDk, choice.OptBHDk},
                                                        {OptBArtGruppen, choice.OptBArtGruppen},
                                                        {OptnBHDvDf, choice.OptnBHDvDf},
                                                        {OptInHektar, choice.OptInHektar}};
    for (const auto &[options, element] : selections)
        if (element != 0)
            options->setValue(element, true);
}

void MDIFormZEF::CombBArt_Click()
{
    Trap trap(moduleName, QStringLiteral("CombBArt_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub CombBArt_Click()"));
    trap.step([&] {
        if (resultView::showsHarvestPlan(xPlanParameter.iAnsicht))
            NTZVorgabeUpdate();
    });
}

void MDIFormZEF::OptInHektar_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptInHektar_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptInHektar_Click(Index As Integer)"));
    if (!trap.step([&] {
            hideUnitLabels(LblNTZ);
            hideUnitLabels(LblEinheit);
        }))
        return;
    if (!trap.step([&] {
            // The labels of the target panel in view: the curve's (1) or the harvest's (2).
            switch (xPlanParameter.iAnsicht) {
            case resultView::SurveyEvaluation:
                if (const int label = unitLabelIndex(OptGVBezug->selectedIndex(), Index))
                    LblEinheit[label]->show();
                break;
            case resultView::HarvestPlan:
                if (const int label = unitLabelIndex(OptGV->selectedIndex(), Index))
                    LblNTZ[label]->show();
                break;
            case resultView::None:
                break;
            }
        }))
        return;
    trap.step([&] {
        // A value target typed per hectare is no value per stand, nor the other way round: the harvest
        // panel's box and the values typed in the other unit go, as with another reference.
        TxtNTZZV->setText(QString());
        keepValueTargetsOfUnit(harvestValueUnit());
    });
}

int MDIFormZEF::harvestValueUnit() const
{
    return unitLabelIndex(OptGV->selectedIndex(), OptInHektar->selectedIndex());
}

void MDIFormZEF::keepValueTargetsOfUnit(int unit)
{
    // Values not yet tied to a unit (none has been taken since the window or the field was opened)
    // take this one.
    if (valueTargetsUnit != 0 && unit != valueTargetsUnit) {
        for (int i = 1; i <= maxSpecies; ++i)
            xPlanParameter.ZielGV(i) = 0.0f;
        xPlanParameter.ZielGVSumme = 0.0f;
    }
    valueTargetsUnit = unit;
}

void MDIFormZEF::showHarvestUnitLabel()
{
    if (const int label = unitLabelIndex(OptGV->selectedIndex(), OptInHektar->selectedIndex()))
        LblNTZ[label]->show();
}

void MDIFormZEF::showCurveUnitLabel()
{
    if (const int label = unitLabelIndex(OptGVBezug->selectedIndex(), OptInHektar->selectedIndex()))
        LblEinheit[label]->show();
}

void MDIFormZEF::OptNTZWahl_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptNTZWahl_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptNTZWahl_Click(Index As Integer)"));
    if (Index == 1)
        trap.run({[&] { TxtNTZZBHD->setText(QString()); }, [&] { TxtNTZZV->setText(QString()); }});
}

// ---- Key filters ----------------------------------------------------------------------------------

void MDIFormZEF::TxtDMin_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::TxtbStuf_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::CombBArt_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::TxtNTZZBHD_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::TxtNTZZV_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::KeyPressNumFilter(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::KeyPressBlock(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::KeyPressBlockTxt(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}
