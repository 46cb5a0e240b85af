// The targets of the equilibrium curve and the procedures that carry target values between the target
// boxes and the working copy of the plan parameters.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "mainwindow/PanelWidgets.h"
#include "mainwindow/TargetBoxes.h"
#include "platform/DialogService.h"
#include "platform/windows/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <tuple>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");

// The target rule for one box and its stored value, in its four steps: a typed value replaces the
// stored one, an empty box shows the stored one. True when the box is empty and nothing is stored.
bool takeTarget(TextBox *box, float &stored)
{
    std::optional<float> typed = boxTarget(box);
    if (typed && stored == 0.0f)
        stored = *typed;
    if (!typed && stored > 0.0f) {
        showTarget(box, stored, targetText(stored));
        typed = boxTarget(box);
    }
    if (typed && stored > 0.0f && *typed != stored)
        stored = *typed;
    return !typed && stored == 0.0f;
}

// A check box's tick as the target procedures read it (greyed counts as ticked).
bool ticked(const CheckBox *box)
{
    return box->value() != CheckBox::Unchecked;
}

} // namespace

void MDIFormZEF::buildCurveTargetControls()
{
    // The layout of the harvest targets: diameter, reference, value.
    CheckBHD = new CheckBox(QStringLiteral("Zieldurchmesser"), Frame9);
    CheckBHD->setObjectName(QStringLiteral("CheckBHD"));
    placeTwips(CheckBHD, 240, 360, 1455, 255);
    TxtZielBHD = makeTextBox(Frame9, QStringLiteral("TxtZielBHD"), 1800, 360, 975, 315);
    Label9 = makeLabel(Frame9, QStringLiteral("Label9"), QStringLiteral("(cm)"), 2880, 435, 495, 255);
    CheckGV = new CheckBox(QStringLiteral("Zielgrundfläche"), Frame9);
    CheckGV->setObjectName(QStringLiteral("CheckGV"));
    placeTwips(CheckGV, 240, 1320, 1455, 255);
    TxtZielGV = makeTextBox(Frame9, QStringLiteral("TxtZielGV"), 1800, 1320, 975, 315);
    CommPlwkVG = new QPushButton(QStringLiteral("Speichern"), Frame9);
    CommPlwkVG->setObjectName(QStringLiteral("CommPlwkVG"));
    placeTwips(CommPlwkVG, 2520, 1740, 1095, 375);
    // No target given at the start, so the boxes are not in use.
    TxtZielBHD->setEnabled(false);
    TxtZielGV->setEnabled(false);

    CheckBHD->onClick([this] { CheckBHD_Click(); });
    CheckGV->onClick([this] { CheckGV_Click(); });
    TxtZielBHD->onChange([this] { TxtZielBHD_Change(); });
    TxtZielGV->onChange([this] { TxtZielGV_Change(); });
    TxtZielBHD->onKeyPress([this](std::int16_t &KeyAscii) { TxtZielBHD_KeyPress(KeyAscii); });
    TxtZielGV->onKeyPress([this](std::int16_t &KeyAscii) { TxtZielGV_KeyPress(KeyAscii); });
    OptGVBezug->onClick([this](std::int16_t index) { OptGVBezug_Click(index); });
    connect(CommPlwkVG, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommPlwkVG_Click"), [this] { CommPlwkVG_Click(); }); });
}

std::int16_t MDIFormZEF::sBArtGet(const QString &sBArt) const
{
    // Unlike the index lookups of the foundation, the keys compare in lower case.
    const QString wanted = sBArt.toLower();
    for (int i = 1; i <= gBestand.nBArt; ++i)
        if (gBestand.KeyBArt(i).toLower() == wanted)
            return static_cast<std::int16_t>(i);
    return 0;
}

std::int16_t MDIFormZEF::PLWNTZZielvorgabeAdd(std::int16_t &Code)
{
    Code = 0;
    PlwNTZParameter &p = xPlanParameter;
    const bool single = OptBArtGruppen->value(speciesOption::Single);
    const bool together = OptBArtGruppen->value(speciesOption::Together);
    switch (p.iAnsicht) {
    case resultView::SurveyEvaluation:
        if (ticked(CheckBHD)) {
            if (single) {
                if (takeTarget(TxtZielBHD, p.ZielBHD(kBArt)))
                    Code = 1;
            } else if (together) {
                if (const auto typed = boxTarget(TxtZielBHD)) {
                    for (int i = 1; i <= gBestand.nBArt; ++i)
                        p.ZielBHD(i) = *typed;
                } else {
                    Code = 1;
                }
            }
        }
        if (ticked(CheckGV)) {
            if (single) {
                if (takeTarget(TxtZielGV, p.ZielGV(kBArt)))
                    Code = 2;
            } else if (together) {
                if (const auto typed = boxTarget(TxtZielGV))
                    p.ZielGVSumme = *typed;
                else
                    Code = 2;
            }
        }
        break;
    case resultView::HarvestPlan:
        // A number outside its range is stored nowhere: its message, and the species stays with its box.
        for (const auto &[check, box, code] :
             {std::tuple<CheckBox *, TextBox *, int> {CheckNTZBHD, TxtNTZZBHD, 3},
              {CheckNTZGV, TxtNTZZV, 4}}) {
            if (!ticked(check))
                continue;
            if (const QString refused = refusedHarvestTarget(box); !refused.isEmpty()) {
                MsgBox(refused, vbOKOnly);
                Code = static_cast<std::int16_t>(code);
                return Code;
            }
        }
        // An empty box gives the species no target of its own (the run asks for a missing one), so the
        // value typed next goes to the species shown then.
        keepValueTargetsOfUnit(harvestValueUnit());
        if (ticked(CheckNTZBHD)) {
            if (single) {
                takeTarget(TxtNTZZBHD, p.ZielBHD(kBArt));
            } else if (together) {
                // An empty box takes the first stored diameter; species without one take the box's.
                for (int i = 1; i <= gBestand.nBArt; ++i) {
                    if (!boxTarget(TxtNTZZBHD) && p.ZielBHD(i) > 0.0f)
                        showTarget(TxtNTZZBHD, p.ZielBHD(i), targetText(p.ZielBHD(i)));
                    if (const auto typed = boxTarget(TxtNTZZBHD); typed && p.ZielBHD(i) == 0.0f)
                        p.ZielBHD(i) = *typed;
                }
            }
        }
        if (ticked(CheckNTZGV)) {
            if (single)
                takeTarget(TxtNTZZV, p.ZielGV(kBArt));
            else if (together)
                takeTarget(TxtNTZZV, p.ZielGVSumme);
        }
        break;
    case resultView::None:
        break;
    }
    return Code;
}

// The targets the harvest panel's boxes hold, taken for the species shown or, with the species together,
// for every species and the stand. focusMissing: a ticked box without a number takes the focus.
void MDIFormZEF::takeHarvestTargets(bool focusMissing)
{
    PlwNTZParameter &p = xPlanParameter;
    selectTargetSpecies();
    const bool single = OptBArtGruppen->value(speciesOption::Single);
    const bool together = OptBArtGruppen->value(speciesOption::Together);
    keepValueTargetsOfUnit(harvestValueUnit());
    // A number the run's check refuses is not stored: the check names it, and the targets stay as
    // they were.
    if (!ticked(CheckNTZBHD)) {
        p.bZielBHDFest = vbFalse;
    } else if (refusedHarvestTarget(TxtNTZZBHD).isEmpty() && (together || single)) {
        if (const auto typed = boxTarget(TxtNTZZBHD)) {
            for (int i = 1; i <= gBestand.nBArt; ++i)
                if ((together || i == kBArt) && *typed != p.ZielBHD(i))
                    p.ZielBHD(i) = *typed;
            p.bZielBHDFest = vbTrue;
        } else if (focusMissing) {
            TxtNTZZBHD->setFocus();
        }
    }

    if (!ticked(CheckNTZGV)) {
        p.bZielGVFest = vbFalse;
        return;
    }
    float *stored = together ? &p.ZielGVSumme : single ? &p.ZielGV(kBArt) : nullptr;
    if (!stored || !refusedHarvestTarget(TxtNTZZV).isEmpty())
        return;
    const auto typed = boxTarget(TxtNTZZV);
    if (!typed) {
        // The run's check reports the missing target.
        if (focusMissing)
            TxtNTZZV->setFocus();
        return;
    }
    if (*typed != *stored)
        *stored = *typed;
    p.bZielGVFest = vbTrue;
}

void MDIFormZEF::selectTargetSpecies()
{
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (gBestand.KeyBArt(i) == CombBArt->text()) {
            kBArt = static_cast<std::int16_t>(i);
            break;
        }
    }
}

void MDIFormZEF::PlwkZielvorgabeUpdate()
{
    PlwNTZParameter &p = xPlanParameter;
    switch (p.iAnsicht) {
    case resultView::HarvestPlan:
        takeHarvestTargets(!readingQuietly);
        break;
    case resultView::SurveyEvaluation:
        selectTargetSpecies();
        // A stored target diameter is kept; a stored target value is replaced.
        if (ticked(CheckBHD) && p.ZielBHD(kBArt) == 0.0f)
            if (const auto typed = boxTarget(TxtZielBHD); typed && *typed != 0.0f)
                p.ZielBHD(kBArt) = *typed;
        if (ticked(CheckGV))
            if (const auto typed = boxTarget(TxtZielGV); typed && *typed != p.ZielGV(kBArt))
                p.ZielGV(kBArt) = *typed;
        break;
    case resultView::None:
        break;
    }
}

void MDIFormZEF::CommPlwkVG_Click()
{
    if (!numberBoxesAccepted({TxtZielBHD, TxtZielGV}))
        return;
    const auto diameter = boxTarget(TxtZielBHD);
    const auto value = boxTarget(TxtZielGV);
    if (diameter && *diameter != xPlanParameter.ZielBHD(kBArt))
        xPlanParameter.ZielBHD(kBArt) = *diameter;
    if (value && *value != xPlanParameter.ZielGV(kBArt))
        xPlanParameter.ZielGV(kBArt) = *value;
    // Only what was stored is reported: a box without a number stores nothing.
    if (diameter || value)
        MsgBox(QStringLiteral("Baumart ") + gBestand.KeyBArt(kBArt) + QStringLiteral(" gespeichert !"),
               vbOKOnly);
}

void MDIFormZEF::CheckBHD_Click()
{
    Trap trap(moduleName, QStringLiteral("CheckBHD_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub CheckBHD_Click()"));
    trap.step([&] { switchTargetBox(CheckBHD, TxtZielBHD); });
}

void MDIFormZEF::CheckGV_Click()
{
    Trap trap(moduleName, QStringLiteral("CheckGV_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub CheckGV_Click()"));
    trap.step([&] { switchTargetBox(CheckGV, TxtZielGV); });
}

void MDIFormZEF::TxtZielBHD_Change()
{
    CallStack(QStringLiteral("[MDIFormZEF] Private Sub TxtZielBHD_Change()"));
}

void MDIFormZEF::TxtZielGV_Change()
{
    CallStack(QStringLiteral("[MDIFormZEF] Private Sub TxtZielGV_Change()"));
}

void MDIFormZEF::TxtZielBHD_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::TxtZielGV_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void MDIFormZEF::OptGVBezug_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptGVBezug_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptGVBezug_Click(Index As Integer)"));
    trap.run({
        [&] {
            for (int i = 1; i <= unitLabelCount; ++i)
                LblEinheit[i]->hide();
        },
        [&] { xPlanParameter.gwBezug = stockReference::Reference(Index); },
        [&] {
            switch (stockReference::Reference(Index)) {
            case stockReference::BasalArea:
                CheckGV->setText(QStringLiteral("Zielgrundfläche:"));
                break;
            case stockReference::Volume:
                CheckGV->setText(QStringLiteral("Zielvolumen:"));
                break;
            case stockReference::None:
                break;
            }
            showCurveUnitLabel();
        },
    });
}

void MDIFormZEF::OptdvShow_Click(std::int16_t Index)
{
    if (Index == curveDisplay::Distribution) {
        FrameScale->setEnabled(true);
        OptScale->setEnabled(curveAxis::Logarithmic, true);
    } else if (Index == curveDisplay::Difference) {
        // The difference to the curve is always drawn on a decimal axis.
        OptScale->setValue(curveAxis::Decimal, true);
        OptScale->setEnabled(curveAxis::Logarithmic, false);
        FrameScale->setEnabled(false);
    }
}

void MDIFormZEF::PlwEinstellenZeigen()
{
    FramePLWEinstellen->show();
    FramePlw->show();
    TxtZielBHD->setEnabled(ticked(CheckBHD));
    TxtZielGV->setEnabled(ticked(CheckGV));
    offerLeavingKind();
    showCurveUnitLabel();
}

void MDIFormZEF::OptBArt_Click(std::int16_t Index)
{
    Q_UNUSED(Index);
    Trap trap(moduleName, QStringLiteral("OptBArt_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptBArt_Click(Index As Integer)"));
    trap.run({
        [&] {
            CheckBHD->setValue(CheckBox::Unchecked);
            CheckGV->setValue(CheckBox::Unchecked);
            TxtZielBHD->setText(QString());
            TxtZielGV->setText(QString());
        },
        [&] {
            for (int i = 1; i <= gBestand.nBArt; ++i) {
                xPlanParameter.ZielBHD(i) = 0.0f;
                xPlanParameter.ZielGV(i) = 0.0f;
            }
            kBArt = 1;
        },
    });
}
