// The harvest-planning panel: the planning period, the date of the last survey, the forecast year and
// the per-species targets. The handlers only fill and switch controls and keep the targets in the
// working copy; the values are read and checked at the next run.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "foundation/clsMausZeiger.h"
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"
#include "mainwindow/PanelWidgets.h"
#include "mainwindow/TargetBoxes.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");
// Names ComUserNTZ_Click because ProgBenutzerNTZ, which passes it to its trap, does the whole work
// of that click.
const QString userPlanTrace = QStringLiteral("[MDIFormZEF] Sub ComUserNTZ_Click()");
const QString evaluationWindowName = QStringLiteral("FrmBenutzerNTZEvaluate");

// A greyed box counts as not ticked here, while the helper of the same name in
// CurveTargetsPanel.cpp counts it as ticked. Both sit in unnamed namespaces, so each file keeps
// its own rule.
bool ticked(const CheckBox *box)
{
    return box->value() == CheckBox::Checked;
}

// The date of the field's last survey; nothing for a field without a survey.
std::optional<Date> lastSurveyDate()
{
    if (gBestand.nAufn < 1)
        return std::nullopt;
    // Surveys are counted from 1, so the number of surveys is also the index of the last one.
    return gBestand.AufnDatum(gBestand.nAufn);
}

// A stored target diameter and target value as the boxes show them; nothing when not above 0.
QString diameterText(float value)
{
    // The pattern has no decimals, so a stored 42.6 reads 43 in the box. Callers pass the stored
    // number to showTarget beside this text, so the rounding stays a matter of display.
    return value > 0.0f ? Format(value, QStringLiteral("###")) : QString();
}

// Keeps one decimal, unlike diameterText. A value of 0 gives an empty text, which the target
// procedures read as no target typed.
QString valueText(float value)
{
    return value > 0.0f ? shownFormat(value, QStringLiteral("####.0")) : QString();
}

// The planning periods the panel offers for a field's analysis mode, of 5 years each: up to 100 years for
// the main species, up to 20 for others, none without a survey.
int offeredPeriods(analysisMode::Mode mode)
{
    switch (mode) {
    case analysisMode::None:
    case analysisMode::MainSpeciesSurveys:
    case analysisMode::OneSurvey:
        return 20;
    case analysisMode::OtherSpeciesSurveys:
        return 4;
    case analysisMode::TooFewData:
        return 0;
    }
    return 0;
}

} // namespace

// Creates part of the panel's controls and wires them together with controls made elsewhere, such
// as CheckNTZBHD, OptGV, OptzInfo and the two target boxes. Those controls and the frames used as
// parents must exist before this runs. The key filters of the target boxes are set in
// wireGeneralPanel.
void MDIFormZEF::buildHarvestPanel()
{
    makeLabel(FrmNutzung, QStringLiteral("Label1_1"), QStringLiteral("Nutzungszeitraum"), 480, 600, 1335,
              255);
    CombzRaum = makeComboBox(FrmNutzung, QStringLiteral("CombzRaum"), 1920, 540, 975, 315);
    makeLabel(FrmNutzung, QStringLiteral("Label4_1"), QStringLiteral("Jahre"), 3000, 600, 615, 255);
    makeLabel(FrmNutzung, QStringLiteral("Label3_2"), QStringLiteral("Aktuelle Aufnahme"), 405, 960, 1455,
              255);
    TxtAufnahmeJahr = makeTextBox(FrmNutzung, QStringLiteral("TxtAufnahmeJahr"), 1920, 960, 1215, 315);
    makeLabel(FrmNutzung, QStringLiteral("Label3_1"), QStringLiteral("Prognose bis"), 840, 1320, 1020, 255);
    TxtPrognose = makeTextBox(FrmNutzung, QStringLiteral("TxtPrognose"), 1920, 1320, 1215, 315);

    Label6_1
        = makeLabel(FrmeZielvorgabe, QStringLiteral("Label6_1"), QStringLiteral("(cm)"), 2880, 435, 495, 255);
    CommNTZVG = new QPushButton(QStringLiteral("Übernehmen"), FrmeZielvorgabe);
    CommNTZVG->setObjectName(QStringLiteral("CommNTZVG"));
    placeTwips(CommNTZVG, 3960, 1680, 1095, 375);

    FrameXYKoordinate[2]
        = makeFrame(FrmNutzung, QStringLiteral("FrameXYKoordinate_2"), QStringLiteral("Y-Achse"), 0, 3840,
                    stripFrame::FrameXYKoordinate_2.width, stripFrame::FrameXYKoordinate_2.height);
    OptNTZXYScale = makeOptionArray(this, QStringLiteral("OptNTZXYScale"));
    makeOptions(FrameXYKoordinate[2], OptNTZXYScale, axisScale::all,
                OptionStrip(stripFrame::FrameXYKoordinate_2,
                            {{"variabel", 720, 360, 1095, 255}, {"konstant", 2160, 340, 1095, 255}}));
    OptNTZXYScale->member(axisScale::Variable)->setChecked(true);

    OptMerkmal = makeOptionArray(this, QStringLiteral("OptMerkmal"));
    makeOptions(FramePlw, OptMerkmal, curveQuantity::all,
                OptionStrip(stripFrame::FramePlw,
                            {{"Baumzahl", 240, 300, 1455, 255}, {"Volumen", 1800, 300, 1455, 255}}));
    OptMerkmal->member(curveQuantity::TreeCount)->setChecked(true);

    CombzRaum->onClick([this] { CombzRaum_Click(); });
    OptGV->onClick([this](std::int16_t index) { OptGV_Click(index); });
    CheckNTZBHD->onClick([this] { CheckNTZBHD_Click(); });
    CheckNTZGV->onClick([this] { CheckNTZGV_Click(); });
    connect(CommNTZVG, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommNTZVG_Click"), [this] { CommNTZVG_Click(); }); });
    OptzInfo->onClick([this](std::int16_t index) { OptzInfo_Click(index); });
    TxtNTZZBHD->onChange([this] { TxtNTZZBHD_Change(); });
    TxtNTZZV->onChange([this] { TxtNTZZV_Change(); });
    TxtAufnahmeJahr->onKeyPress([this](std::int16_t &KeyAscii) { TxtAufnahmeJahr_KeyPress(KeyAscii); });
    TxtPrognose->onKeyPress([this](std::int16_t &KeyAscii) { TxtPrognose_KeyPress(KeyAscii); });
    CombzRaum->onKeyPress([this](std::int16_t &KeyAscii) { CombzRaum_KeyPress(KeyAscii); });
}

// Adds the period to the year of the last survey; day and month play no part. A last survey in
// 2015 and the period "10" give "2025". Without a survey, or with a text that is no whole number,
// the result is empty, which NTZModelNew uses as its sign to ask for a period.
QString MDIFormZEF::forecastYearText(const QString &period) const
{
    const std::optional<Date> last = lastSurveyDate();
    const std::optional<std::int16_t> years = wholeNumberFromText(period);
    if (!last || !years)
        return QString();
    return QString::number(last->year() + *years);
}

void MDIFormZEF::mnuNTZPlanung_Click()
{
    if (!gStatusFlags.bFeldGeladen)
        return;
    // Set before the species option below: OptBArtGruppen_Click tests this view to decide whether
    // to clear the harvest boxes and call NTZVorgabeUpdate.
    xPlanParameter.iAnsicht = resultView::HarvestPlan;
    FrameBArt->setEnabled(true);
    if (!OptBArtGruppen->isEnabled(speciesOption::Together))
        OptBArtGruppen->setEnabled(speciesOption::Together, true);
    // Selecting the option runs OptBArtGruppen_Click, which refills the species box, locks it and
    // marks the species as taken together in the working copies.
    OptBArtGruppen->setValue(speciesOption::Together, true);
    // One unit label at a time: the others go only when there is one to show.
    if (OptGV->selectedIndex() && OptInHektar->selectedIndex()) {
        for (int i = 1; i <= unitLabelCount; ++i)
            LblNTZ[i]->hide();
        showHarvestUnitLabel();
    }
    NTZDefination();
}

// Switches the window over to harvest planning: the other panels go first, then the settings are
// filled from the current plan or with starting values, and FrmNutzung, hidden at the top, is
// shown again at the end once its controls are filled.
void MDIFormZEF::NTZDefination()
{
    LbMod->setText(QStringLiteral("Nutzungsplanung"));
    // The list type is spelled out so that frames of different widget classes can stand in one
    // list as QWidget pointers.
    for (QWidget *frame :
         std::initializer_list<QWidget *> {FrameBSA, FrmPLWKurve, FrmNutzung, FrmBP, FrmXY, FrmHomo, FrameTZ})
        frame->hide();
    PicMainComponent->show();
    PicEinstellen->show();
    FramePLWEinstellen->hide();
    FrameGenEinstellen->hide();
    firstUseLoad();
    CheckBHD->setValue(CheckBox::Unchecked);
    CheckGV->setValue(CheckBox::Unchecked);
    // Only the working copy changes. The test below reads gProgSet, which this method does not
    // write, so it still judges the results on display and not the mode just chosen.
    xProgSet.KeyiModell = planningMode::HarvestPlanning;
    xProgSet.bPlwAktiv = vbTrue;
    // Stepping and the result keys belong to the results of a harvest plan.
    if (!planningMode::isPlan(shownResult(gProgSet)))
        resultKeysOff();
    // Species are counted from 1 and 0 means none chosen yet; the target arrays are read with
    // kBArt as index, so it has to name a species from here on.
    if (kBArt == 0)
        kBArt = 1;
    fillSpeciesBox();
    GraphikTablAusblenden();
    if (planIsCurrent())
        NTZModelParameterFill();
    else
        NTZModelNew();
    // Labels 1 and 2 are basal area per hectare and per stand; the one that does not fit the
    // chosen area is hidden.
    if (OptInHektar->value(areaOption::PerHectare))
        LblNTZ[2]->hide();
    else if (OptInHektar->value(areaOption::PerStand))
        LblNTZ[1]->hide();
    obflNTZAktiv();
    FrmNutzung->show();
    unloadFrmHtgrund();
}

// Starting values for a field whose plan is not current: no targets, a period of 5 years and the
// forecast that follows from it. It writes controls only; target values already in the working
// copy are not cleared here.
void MDIFormZEF::NTZModelNew()
{
    const int entries = offeredPeriods(gProgSet.AuswertModus);
    CheckNTZBHD->setValue(CheckBox::Unchecked);
    CheckNTZGV->setValue(CheckBox::Unchecked);
    for (TextBox *box : std::initializer_list<TextBox *> {TxtNTZZBHD, TxtNTZZV}) {
        box->setText(QString());
        box->setEnabled(false);
    }
    CombzRaum->clearList();
    // The text is set apart from the list, so the period reads 5 even for a field with too few
    // data, whose list stays empty.
    CombzRaum->setText(QStringLiteral("5"));
    // Entries are multiples of 5: four periods give 5, 10, 15 and 20.
    for (int i = 1; i <= entries; ++i)
        CombzRaum->addItem(QString::number(5 * i));
    const std::optional<Date> last = lastSurveyDate();
    TxtAufnahmeJahr->setText(last ? shortDateText(*last).trimmed() : QString());
    TxtPrognose->setText(forecastYearText(CombzRaum->text()));
    // The period has just been set to 5, so an empty forecast here comes from a field without a
    // survey.
    if (TxtPrognose->text().isEmpty())
        MsgBox(QStringLiteral(" Zeitsraum bitte angeben"), vbExclamation | vbOKOnly);
}

// Shows the plan already calculated: period, survey date and forecast come from gPlanParameter,
// not from the working copy. Numbers that are not set appear as empty boxes.
void MDIFormZEF::NTZModelParameterFill()
{
    const PlwNTZParameter &g = gPlanParameter;
    CombzRaum->setText(g.Zeitraum > 0 ? QString::number(g.Zeitraum) : QString());
    TxtAufnahmeJahr->setText(g.PrognoseBasisDatum.serial() > 0.0 ? shortDateText(g.PrognoseBasisDatum)
                                                                 : QString());
    // PrognoseJahr is read at the number of periods, which is the last forecast year. The range
    // test keeps that index between 1 and maxForecastPeriods.
    TxtPrognose->setText(g.nPrognose > 0 && g.nPrognose <= maxForecastPeriods
                             ? QString::number(g.PrognoseJahr(g.nPrognose))
                             : QString());
    switch (g.gwBezug) {
    case stockReference::BasalArea:
    case stockReference::Volume:
        // Has to come before the value box is filled: the selection runs OptGV_Click, which
        // empties TxtNTZZV and drops value targets held in another unit.
        OptGV->setValue(g.gwBezug, true);
        break;
    case stockReference::None:
        break;
    }
    // The targets as they were entered, never those the curve or the plan derived.
    const PlwNTZParameter &t = gOpenField.planEntry.curve.parameters;
    // One box serves all species, so with several stored diameters it ends up showing that of the
    // last species that has one.
    if (ticked(CheckNTZBHD))
        for (int i = 1; i <= gBestand.nBArt; ++i)
            if (t.ZielBHD(i) > 0.0f)
                showTarget(TxtNTZZBHD, t.ZielBHD(i), targetText(t.ZielBHD(i)));
    // The value box as the species choice shows it: the stand's value for the species together, else
    // the target species' own; and only in the unit it was entered in: a value entered per hectare is no
    // value per stand, nor the other way round (the reference was set above).
    const bool enteredPerHectare = gOpenField.planEntry.curve.settings.bxInHektar != vbFalse;
    if (ticked(CheckNTZGV)
        && OptInHektar->value(enteredPerHectare ? areaOption::PerHectare : areaOption::PerStand)) {
        if (OptBArtGruppen->value(speciesOption::Together))
            showTarget(TxtNTZZV, t.ZielGVSumme, valueText(t.ZielGVSumme));
        else if (OptBArtGruppen->value(speciesOption::Single) && kBArt >= 1 && kBArt <= gBestand.nBArt)
            showTarget(TxtNTZZV, t.ZielGV(kBArt), valueText(t.ZielGV(kBArt)));
    }
}

// Works in two halves: what the boxes hold is first stored for the species they were showing, then
// the boxes are filled for the species now chosen. Turned round, a number typed for the old
// species would land with the new one.
void MDIFormZEF::NTZVorgabeUpdate()
{
    // A box whose text is no number is named, not replaced by the stored target.
    if (!numberBoxesAccepted({TxtNTZZBHD, TxtNTZZV}))
        return;
    std::int16_t code = 0;
    // Still uses the old kBArt, which is changed only further down.
    PLWNTZZielvorgabeAdd(code);
    // Codes 1 and 2 report a missing target of the curve panel, 3 and 4 a refused number in the
    // harvest panel's diameter or value box. Each puts the focus on the box concerned and leaves
    // before kBArt or the boxes change.
    switch (code) {
    case 1:
        TxtZielBHD->setFocus();
        return;
    case 2:
        TxtZielGV->setFocus();
        return;
    case 3:
    case 4:
        // A refused number stays with its species: the species box shows that one again.
        if (OptBArtGruppen->value(speciesOption::Single) && kBArt >= 1 && kBArt <= gBestand.nBArt)
            CombBArt->setText(gBestand.KeyBArt(kBArt));
        (code == 3 ? TxtNTZZBHD : TxtNTZZV)->setFocus();
        return;
    default:
        break;
    }
    const PlwNTZParameter &p = xPlanParameter;
    if (OptBArtGruppen->value(speciesOption::Together)) {
        // As in NTZModelParameterFill, the single diameter box is written once per species, so
        // later species replace earlier ones.
        for (int i = 1; i <= gBestand.nBArt; ++i)
            showTarget(TxtNTZZBHD, p.ZielBHD(i), Format(p.ZielBHD(i), QStringLiteral("###")));
        // No stand target shows as an empty box, as a species without one does: "0,0" would read as a
        // value typed.
        showTarget(TxtNTZZV, p.ZielGVSumme, valueText(p.ZielGVSumme));
    } else if (OptBArtGruppen->value(speciesOption::Single)) {
        // The chosen species always becomes the target species, so the boxes and kBArt agree.
        if (const std::int16_t chosen = sBArtGet(CombBArt->text())) {
            // Reached only for a species found in the field: sBArtGet returns 0 for an empty or
            // unknown text, and then kBArt and the boxes stay as they were.
            kBArt = chosen;
            showTarget(TxtNTZZBHD, p.ZielBHD(chosen), diameterText(p.ZielBHD(chosen)));
            showTarget(TxtNTZZV, p.ZielGV(chosen), valueText(p.ZielGV(chosen)));
        }
    }
}

void MDIFormZEF::CombzRaum_Click()
{
    Trap trap(moduleName, QStringLiteral("CombzRaum_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub CombzRaum_Click()"));
    trap.step([&] { TxtPrognose->setText(forecastYearText(CombzRaum->text())); });
}

// Follows a change between basal area and volume. The unit is read from the option arrays and not
// from Index, so the new selection must already be in place when this runs. Going from basal area
// per hectare (1) to volume per hectare (3), for example, sets the stored value targets of every
// species and of the stand to 0.
void MDIFormZEF::OptGV_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptGV_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptGV_Click(Index As Integer)"));
    trap.run({
        [&] {
            for (int i = 1; i <= unitLabelCount; ++i)
                LblNTZ[i]->hide();
            TxtNTZZV->setText(QString());
            // A value typed as basal area is no volume: the values of the other reference go with it.
            keepValueTargetsOfUnit(harvestValueUnit());
        },
        [&] {
            // Anything other than per hectare is labelled per stand here, also when neither area
            // is selected; unitLabelIndex would give no label in that case.
            const bool perHectare = OptInHektar->value(areaOption::PerHectare);
            switch (stockReference::Reference(Index)) {
            case stockReference::BasalArea:
                CheckNTZGV->setText(QStringLiteral("Zielgrundfläche"));
                LblNTZ[perHectare ? 1 : 2]->show();
                break;
            case stockReference::Volume:
                CheckNTZGV->setText(QStringLiteral("Zielvolumen"));
                LblNTZ[perHectare ? 3 : 4]->show();
                break;
            case stockReference::None:
                break;
            }
        },
    });
}

void MDIFormZEF::CheckNTZBHD_Click()
{
    Trap trap(moduleName, QStringLiteral("CheckNTZBHD_Click"),
              QStringLiteral("[MDIFormZEF] Private ChckNTZBHD_Click()"));
    trap.step([&] { switchTargetBox(CheckNTZBHD, TxtNTZZBHD); });
}

void MDIFormZEF::CheckNTZGV_Click()
{
    Trap trap(moduleName, QStringLiteral("CheckNTZGV_Click"),
              QStringLiteral("[MDIFormZEF] Private ChckNTZGV_Click()"));
    trap.step([&] { switchTargetBox(CheckNTZGV, TxtNTZZV); });
}

// Takes the numbers in the boxes as targets without starting a run. All checks come before the
// first store, so a refused number in one box also keeps the other from being taken. The check
// boxes and the flags bZielBHDFest and bZielGVFest are not touched; takeHarvestTargets handles
// those.
void MDIFormZEF::CommNTZVG_Click()
{
    const bool together = OptBArtGruppen->value(speciesOption::Together);
    // The species whose targets the boxes show; with the species together, every species.
    const std::int16_t shown = together ? std::int16_t(0) : sBArtGet(CombBArt->text());
    // An empty or unknown species text gives 0, which is no valid index into the target arrays.
    if (!together && (shown < 1 || shown > gBestand.nBArt))
        return;
    if (!numberBoxesAccepted({TxtNTZZBHD, TxtNTZZV}))
        return;
    for (TextBox *box : std::initializer_list<TextBox *> {TxtNTZZBHD, TxtNTZZV}) {
        if (const QString refused = refusedHarvestTarget(box); !refused.isEmpty()) {
            MsgBox(refused, vbOKOnly);
            box->setFocus();
            return;
        }
    }
    // Comes before the new value is stored. Later, it would wipe the value just taken whenever the
    // unit had changed.
    keepValueTargetsOfUnit(harvestValueUnit());
    kBArt = together ? kBArt : shown;
    PlwNTZParameter &p = xPlanParameter;
    // An empty box is left alone; a typed diameter is taken as a whole number, one that the box still
    // shows as stored as it is.
    std::optional<float> diameter = shownTarget(TxtNTZZBHD);
    // Only a diameter typed anew is parsed from the text. A stored 42.6 that the box shows as 43
    // comes back from shownTarget as 42.6 and is not rounded by pressing the button.
    if (!diameter)
        if (const auto typed = wholeNumberFromText(TxtNTZZBHD->text()))
            diameter = float(*typed);
    if (diameter) {
        for (int i = 1; i <= gBestand.nBArt; ++i)
            if ((together || i == shown) && *diameter != p.ZielBHD(i))
                p.ZielBHD(i) = *diameter;
    }
    if (const auto value = boxTarget(TxtNTZZV)) {
        // With the species together the value belongs to the stand as a whole, so the species' own
        // values are left alone, whereas the diameter above goes to each species.
        float &stored = together ? p.ZielGVSumme : p.ZielGV(shown);
        if (*value != stored)
            stored = *value;
    }
}

// The kind of leaving trees can be chosen only for a series that counts them. An index that is no
// series leaves the frame as it is.
void MDIFormZEF::OptzInfo_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptzInfo_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptzInfo_Click(Index As Integer)"));
    trap.step([&] {
        const auto series = comparisonSeries::Series(Index);
        if (comparisonSeries::isSeries(series))
            FrameNTZArt->setEnabled(comparisonSeries::countsLeavingTrees(series));
    });
}

// Sets the same state as OptzInfo_Click from the present selection, for panels that are opened
// without a click on that option.
void MDIFormZEF::offerLeavingKind()
{
    FrameNTZArt->setEnabled(
        comparisonSeries::countsLeavingTrees(comparisonSeries::Series(OptzInfo->selectedIndex())));
}

// Resets the settings area for the chosen kind of harvest planning. The shared steps come first
// and a failure there ends the method; after them, target-oriented planning fixes the choice at
// After, while user-defined planning keeps Before and leaves the choice open.
void MDIFormZEF::OptNZT_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptNZT_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub OptNZT_Click(Index As Integer)"));
    const auto fill = [&] {
        if (planIsCurrent())
            NTZModelParameterFill();
        else
            NTZModelNew();
    };
    // Enables every option before selecting one and only then applies the wanted state, so a
    // choice locked by an earlier call can still be changed. Passing false shows the choice but
    // does not let the user alter it.
    const auto selectBeforeOrAfter = [&](int chosen, bool enabled) {
        for (int i = 1; i <= OptnBHDvDf->count(); ++i)
            OptnBHDvDf->setEnabled(i, true);
        OptnBHDvDf->setValue(chosen, true);
        for (int i = 1; i <= OptnBHDvDf->count(); ++i)
            OptnBHDvDf->setEnabled(i, enabled);
    };
    if (!trap.run({
            [&] { GraphikTablAusblenden(); },
            [&] {
                for (int i = 1; i <= unitLabelCount; ++i) {
                    LblEinheit[i]->hide();
                    LblNTZ[i]->hide();
                }
                PicEinstellen->show();
                TxtZielGV->setEnabled(false);
                for (QWidget *frame : std::initializer_list<QWidget *> {
                         FrmNutzung, FrameGenEinstellen, FrameBSA1Einstellen, FrameBSA2Einstellen,
                         FrameBSA3Einstellen, FrameBSA4Einstellen})
                    frame->hide();
            },
            [&] {
                // The flags are copied before bParameterGeladen is set, so xStatusFlags keeps the
                // state from before. On later calls the flag is already set and that copy is not
                // overwritten.
                if (!gStatusFlags.bParameterGeladen) {
                    xStatusFlags = gStatusFlags;
                    gStatusFlags.bParameterGeladen = vbTrue;
                }
            },
            [&] {
                selectBeforeOrAfter(interventionOption::Before, true);
                FrmNutzung->show();
            },
        }))
        return;
    if (Index == harvestKindOption::TargetOriented) {
        trap.run({
            [&] {
                // These states last only if the plan is current: otherwise fill ends in
                // NTZModelNew, which unticks both check boxes and disables both boxes again.
                TxtNTZZBHD->setEnabled(ticked(CheckNTZBHD));
                TxtNTZZV->setEnabled(ticked(CheckNTZGV));
                showHarvestUnitLabel();
            },
            [&] { selectBeforeOrAfter(interventionOption::After, false); },
            fill,
        });
    } else if (Index == harvestKindOption::UserDefined) {
        trap.step(fill);
    }
}

// Typing stores nothing by itself; the box is read when the species or its grouping changes, when
// the button is pressed or when takeHarvestTargets runs.
void MDIFormZEF::TxtNTZZBHD_Change()
{
    CallStack(QStringLiteral("[MDIFormZEF] Private Sub TxtNTZZBHD_Change()"));
}

// The date comes from the field's surveys or the plan, so the filter lets no typed character
// through.
void MDIFormZEF::TxtAufnahmeJahr_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::TxtPrognose_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

// Periods are picked from the list and not typed, so CombzRaum_Click is enough to keep the
// forecast in step.
void MDIFormZEF::CombzRaum_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

// Puts the same title in LbMod as NTZDefination but opens the curve settings: FramePLWEinstellen
// is shown and FrmNutzung hidden, the other way round from there.
void MDIFormZEF::obflPlwAktiv()
{
    Trap trap(moduleName, QStringLiteral("obflPlwAktiv"),
              QStringLiteral("[MDIFormZEF] Public Sub obflPlwAktiv()"));
    trap.run({
        [&] { LbMod->setText(QStringLiteral("Nutzungsplanung")); },
        [&] {
            for (QWidget *frame : std::initializer_list<QWidget *> {FrmNutzung, FrmBP, FrmXY, FrmHomo})
                frame->hide();
        },
        [&] {
            PicMainComponent->show();
            PicEinstellen->show();
            FramePLWEinstellen->show();
            FrameGenEinstellen->hide();
        },
        [&] {
            CheckBHD->setValue(CheckBox::Unchecked);
            CheckGV->setValue(CheckBox::Unchecked);
        },
        [&] { fillSpeciesBox(); },
        [&] { offerLeavingKind(); },
    });
}

// ---- The user-defined planning path (no control reaches it) ----------------------------------------

void MDIFormZEF::ComNTZ_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("ComNTZ_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub ComNTZ_Click(Index As Integer)"));
    trap.run({
        [&] {
            // All settings frames are hidden first, so an index other than 0 or 1 leaves none of
            // them showing.
            PicEinstellen->show();
            for (QWidget *frame :
                 {static_cast<QWidget *>(FrmNutzung), static_cast<QWidget *>(FrmPLWKurve),
                  static_cast<QWidget *>(FrameGenEinstellen), static_cast<QWidget *>(FramePLWEinstellen),
                  static_cast<QWidget *>(FrameBSA1Einstellen), static_cast<QWidget *>(FrameBSA2Einstellen),
                  static_cast<QWidget *>(FrameBSA3Einstellen), static_cast<QWidget *>(FrameBSA4Einstellen)})
                frame->hide();
        },
        [&] {
            if (Index == 0) {
                FramePLWEinstellen->show();
                offerLeavingKind();
            } else if (Index == 1) {
                FrmNutzung->show();
                FrameGenEinstellen->show();
                // Loaded, not shown; a window already loaded stays as it is.
                if (!loadedWindow(evaluationWindowName)) {
                    // The pointer is not kept: the main window owns the new window, closing
                    // deletes it, and later calls find it through loadedWindow.
                    auto *window = new FrmBenutzerNTZEvaluate(this);
                    window->setAttribute(Qt::WA_DeleteOnClose);
                    window->Form_Load();
                }
            }
        },
    });
}

void MDIFormZEF::ComUserNTZ_Click()
{
    ProgBenutzerNTZ();
}

// Checks the entries, takes them over, works out the forecast years and opens the evaluation
// window. The work is split into two runs because a return inside a step leaves only that step;
// the flag checked carries the outcome out to the method.
void MDIFormZEF::ProgBenutzerNTZ()
{
    Trap trap(moduleName, QStringLiteral("ComUserNTZ_Click"), userPlanTrace);
    clsMausZeiger pointer;
    std::int16_t ErrIn = 0;
    bool checked = false;
    trap.run({
        [&] { pointer.SetMaus(11); },
        [&] { giAufnAktuell = gBestand.nAufn; },
        [&] {
            // When bBenutzerNTZOK is set the checks are skipped and ErrIn stays 0, which counts as
            // passed.
            if (!gStatusFlags.bBenutzerNTZOK) {
                GenParameterCheck(ErrIn);
                NTZParameterCheck(ErrIn);
            }
        },
        [&] {
            if (ErrIn > 0) {
                MsgBox(QStringLiteral(" Fehler"));
                // The second run, which resets the pointer at its end, is not reached after an
                // error, so it is reset here as well.
                pointer.SetMaus(0);
                return;
            }
            checked = true;
        },
    });
    if (!checked)
        return;
    trap.run({
        [&] { ParameterChangeTake(ErrIn); },
        [&] {
            // Leaves this step only: the forecast years stay as they were, and the steps after it
            // still run.
            if (ErrIn != 0)
                return;
            // Each forecast year lies one more period after the last survey: with a survey in 2015
            // and lPrognose at 5, periods 1, 2 and 3 give 2020, 2025 and 2030.
            const int year = Year(gBestand.AufnDatum(gBestand.nAufn));
            for (int i = 1; i <= gPlanParameter.nPrognose; ++i)
                gPlanParameter.PrognoseJahr(i) = CInt(double(year) + double(gProgSet.lPrognose) * i);
        },
        [&] { gPlanParameter.bNTZEval = vbFalse; },
        [&] { NTZCheckTransfer(); },
        [&] { pointer.SetMaus(0); },
        [&] {
            // A local object that ends with this step, so unlike the window ComNTZ_Click loads it
            // must not be given WA_DeleteOnClose.
            FrmBenutzerNTZEvaluate window(this);
            window.Form_Load();
            showModalWindow(window);
            // Unloaded with its records however the showing ended.
            window.close();
        },
    });
}

// Closes the frmOlectra window before bNTZGraphik is set; ProgBenutzerNTZ calls it ahead of
// opening its evaluation window.
void MDIFormZEF::NTZCheckTransfer()
{
    Trap trap(moduleName, QStringLiteral("NTZCheckTransfer"),
              QStringLiteral("[MDIFormZEF] Sub NTZCheckTransfer()"));
    trap.run({
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { gPlanParameter.bNTZGraphik = vbTrue; },
    });
}
