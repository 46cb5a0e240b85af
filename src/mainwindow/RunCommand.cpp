// The run command of the main window: the checks in order, the commit of the working copies, the
// class grid of the field, the computations by planning mode and data source, and the redraw.
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "charts/ChartRedraw.h"
#include "database/ModdbManag.h"
#include "foundation/ClassLimit.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MenuControl.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/PassedErrors.h"
#include "foundation/RunMessages.h"
#include "foundation/StructureEntries.h"
#include "foundation/clsMausZeiger.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/PutBack.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"
#include "runs/RunComputations.h"
#include "runs/RunResults.h"

#include <QFrame>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");
constexpr std::int32_t hourglass = 11;

// The number of classes from the lower limit minD to the upper limit maxD with classes of the width:
// half a class below the first midpoint and the partial class at the top included. The quotient is
// a single, as the original divides a single by an integer; a width of 0 is error 11.
std::int16_t classCount(float minD, float maxD, std::int16_t width)
{
    const float quotient = CSng(Divide(maxD - minD, width));
    return CInt(Int(double(quotient) + 2.5));
}

// Commits an accepted grid: its width, its class count and the midpoints from gProgSet.DMin.
void commitGrid(std::int16_t width, std::int16_t nStuf)
{
    gBestand.StufBreite = width;
    gBestand.nStuf = nStuf;
    gBestand.mBHD(1) = gProgSet.DMin;
    for (int i = 2; i <= nStuf; ++i)
        gBestand.mBHD(i) = gBestand.mBHD(i - 1) + gBestand.StufBreite;
}

// The refusal of a grid of more than 40 classes names what needs them: the largest recorded diameter, or
// a target diameter above it.
QString classWidthTooSmall(bool target, float maxD, std::int16_t nStuf, std::int16_t width)
{
    return QStringLiteral("BHD-Stufenbreite zu klein ! Bis %1 von %2 cm wären es %3 BHD-Stufen von %4 cm "
                          "Breite; höchstens %5 sind möglich.")
        .arg(target ? QStringLiteral("zum Zieldurchmesser")
                    : QStringLiteral("zum größten gemessenen Durchmesser"),
             generalNumber(maxD))
        .arg(nStuf)
        .arg(width)
        .arg(maxClasses);
}

// A structure view's run keeps what it computed only when it ends: one stopped on the way leaves the result
// of the run before, with the entry that one was computed from. The chart and table counts go with it, as
// another view's chart may have set them since.
class StructureRun
{
public:
    // closeResultWindows: the chart and table on screen, closed when they show another entry's result.
    explicit StructureRun(std::function<void()> closeResultWindows)
        : m_before(gOpenField.structure)
        , m_closeResultWindows(std::move(closeResultWindows))
    { }
    ~StructureRun()
    {
        if (m_ended)
            return;
        gOpenField.structure = std::move(m_before);
        if (gOpenField.structure.computed) {
            gnGraphPunkte = gOpenField.structure.nGraphPunkte;
            gnGraphReihen = gOpenField.structure.nGraphReihen;
        }
        if (gOpenField.structure.entry != gOpenField.structureEntry)
            m_closeResultWindows();
    }
    StructureRun(const StructureRun &) = delete;
    StructureRun &operator=(const StructureRun &) = delete;

    // The run came to its redraw: what it computed is the result of the committed entry.
    void ended()
    {
        StructureResult &result = gOpenField.structure;
        result.entry = gOpenField.structureEntry;
        result.computed = true;
        result.nGraphPunkte = gnGraphPunkte;
        result.nGraphReihen = gnGraphReihen;
        m_ended = true;
    }
    // The run ended with its message and nothing to show for the committed entry.
    void endedWithoutResult()
    {
        gOpenField.structure = StructureResult {};
        gOpenField.structure.entry = gOpenField.structureEntry;
        m_ended = true;
        m_closeResultWindows();
    }

private:
    StructureResult m_before;
    std::function<void()> m_closeResultWindows;
    bool m_ended = false;
};

// Closes the chart and table when it goes out of scope, unless the curve or plan the run shows stands for
// the committed settings.
class ClosingStaleResults
{
public:
    explicit ClosingStaleResults(MDIFormZEF &window)
        : m_window(window)
    { }
    ~ClosingStaleResults()
    {
        bool current = true;
        switch (shownResult(gProgSet)) {
        case planningMode::Shown::Curve:
            current = curveIsCurrent();
            break;
        case planningMode::Shown::Plan:
            current = planIsCurrent();
            break;
        case planningMode::Shown::Nothing:
        case planningMode::Shown::StructureView:
            break;
        }
        if (!current)
            m_window.GraphikTablAusblenden();
    }
    ClosingStaleResults(const ClosingStaleResults &) = delete;
    ClosingStaleResults &operator=(const ClosingStaleResults &) = delete;

private:
    MDIFormZEF &m_window;
};

// A run that shows nothing because some species have no volumes says so: the messages of the volumes name
// the species, not that the view is left without a result. The structure analysis needs the volumes of
// every species whatever it shows; the plan needs them on the volume reference.
void tellVolumesMissing()
{
    const QStringList species = speciesWithoutVolumes();
    if (species.isEmpty())
        return;
    const QString lacking
        = QStringLiteral(
              " braucht die Volumen jeder Baumart, und ohne Höhenkurve lassen sich die Volumen von %1 "
              "nicht berechnen.")
              .arg(species.join(QStringLiteral(", ")));
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        tellNothingToShow(QStringLiteral("Die Strukturanalyse") + lacking);
        break;
    case planningMode::Shown::Plan:
        if (stockReference::usesVolumes(gPlanParameter.gwBezug))
            tellNothingToShow(QStringLiteral("Der Nutzungsplan im Bezug Volumen") + lacking
                              + QStringLiteral(" Im Bezug Grundfläche braucht er sie nicht."));
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::Curve:
        break;
    }
}

// The boxes whose number a run takes in whole centimetres (the class width, the harvest panel's target
// diameter, a strength-class limit) show the whole number it takes, so that "45,5" is not read as 45,5 cm:
// the nearest, a half to the even one ("2,5" becomes "2", "45,5" "46"). A box in use only; the number is
// the one the run reads from the text either way.
void showWholeCentimetres(std::initializer_list<TextBox *> boxes)
{
    for (TextBox *box : boxes) {
        const std::optional<double> typed = numberFromText(box->text());
        if (!box->isEnabled() || !typed || *typed == std::nearbyint(*typed))
            continue;
        if (const std::optional<std::int16_t> whole = wholeNumberFromText(box->text()))
            box->setText(QString::number(*whole));
    }
}

} // namespace

bool MDIFormZEF::numberBoxesAccepted(std::span<TextBox *const> boxes)
{
    for (TextBox *box : boxes) {
        if (!box->isEnabled() || !box->isVisibleTo(this))
            continue;
        if (readingQuietly ? !typedNumberFault(box->text()).isEmpty() : !numberBoxAccepted(box))
            return false;
    }
    return true;
}

void MDIFormZEF::CommBerechnen_Click()
{
    ZEFBerechnen();
}

void MDIFormZEF::ZEFBerechnen()
{
    Trap trap(moduleName, QStringLiteral("ZEFBerechnen"),
              QStringLiteral("[MDIFormZEF] Private Sub ZEFBerechnen()"));
    // Released on every way out, the guard puts back the pointer the run found.
    clsMausZeiger pointer;
    RunComputations &computations = runComputations();
    std::int16_t ErrIn = 0;
    // Without a field (none opened yet, or the last opening was refused) there is nothing to compute on;
    // the working copies may still hold the flags of a field opened before, and committing them would
    // mark results of no field as present.
    if (!gStatusFlags.bFeldGeladen) {
        MsgBox(QStringLiteral(
                   " Es ist kein Feld geöffnet. Bitte zuerst ein Feld öffnen (\"Datei öffnen...\") !"),
               vbOKOnly | vbExclamation);
        return;
    }
    // Whichever way the run ends, without a result of the committed settings there is nothing to step
    // through (the keys would stay as the run before left them).
    const auto stepsOfTheResult = qScopeGuard([this] {
        if (!shownResultIsCurrent())
            offerSurveySteps(false);
    });
    // Before anything reads the panels: a number box whose text is no number is refused by name, never
    // read as an empty box.
    if (!numberBoxesAccepted(runNumberBoxes()))
        return;
    showWholeCentimetres({TxtbStuf, TxtNTZZBHD, TxtoGrenz});
    // Each run tells once what its computations meet again and again (a class count held at 40, a
    // species without data, an incomplete result).
    resetRunMessages();

    if (!trap.step([&] { pointer.SetMaus(hourglass); }))
        return;
    switch (checkPanels(trap)) {
    case PanelCheck::Passed:
        break;
    case PanelCheck::Refused:
        // A refused run closes the chart and table on screen: they show the last run, not the settings
        // just refused.
        GraphikTablAusblenden();
        return;
    case PanelCheck::Stopped:
        return;
    }

    const bool taken = trap.step([&] { ParameterChangeTake(ErrIn); });
    // Stopped or refused after the commit (the class grid, a lock met reading the diameters): what is on
    // screen shows another entry.
    if (!taken || ErrIn == 1) {
        GraphikTablAusblenden();
        return;
    }
    // From here on the working copies and the shared records agree.
    // A run that ends without a curve or plan of the settings just committed closes the chart and table
    // still showing the one before: shown, saved or printed, it would pass for one of these settings.
    const ClosingStaleResults closing(*this);

    // What a run could not complete is told as the result the user asked for: the curve of the curve view
    // (also when its base data are incomplete), the plan of a harvest planning.
    std::optional<RunResult> asked;
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::Plan:
        asked.emplace(ComputedResult::Plan);
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::StructureView:
    case planningMode::Shown::Curve:
        if (gProgSet.bPlwKurve)
            asked.emplace(ComputedResult::Curve);
        break;
    }
    std::optional<StructureRun> structureRun;
    if (shownResult(gProgSet) == planningMode::Shown::StructureView)
        structureRun.emplace([this] { GraphikTablAusblenden(); });
    // A step the user left in a computation stops the run: nothing is drawn from what it did not read.
    const PassedErrorWatch computing;
    // What the computations store is kept only when they come to their end: a run stopped on the way keeps
    // the results of the run before.
    RunResultsUnit results;
    if (!results.begin(trap))
        return;

    const auto tooLittleData
        = [] { MsgBox(QStringLiteral("Keine genügende Daten vorhanden"), vbOKOnly | vbExclamation); };
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
    case planningMode::Shown::Curve:
        switch (gProgSet.AufnahmeStatus) {
        case surveyKind::PlotSurveys:
            if (!trap.step([&] {
                    if (!gProgSet.bPlwKurve)
                        computations.FnBSAnalyse(xBSADat, ErrIn);
                    else if (analysisMode::hasEnoughData(gProgSet.AuswertModus))
                        computations.zPlwModellEstimation();
                    else
                        tooLittleData();
                }))
                return;
            break;
        case surveyKind::CompanyInventory:
            if (!trap.step([&] {
                    if (!gStatusFlags.bBasDatOK)
                        computations.BIDatBerechnen(ErrIn);
                }))
                return;
            // Without the base data the analysis would run on nothing and look successful.
            if (ErrIn > 0) {
                if (structureRun)
                    structureRun->endedWithoutResult();
                tellVolumesMissing();
                return;
            }
            if (!trap.step([&] {
                    if (!gProgSet.bPlwKurve)
                        computations.FnBSAnalyse(xBSADat, ErrIn);
                    else if (analysisMode::hasEnoughData(gProgSet.AuswertModus))
                        computations.wm_PlwkSimulation(ErrIn);
                    else
                        tooLittleData();
                }))
                return;
            break;
        case surveyKind::None:
            break;
        }
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::Plan:
        if (planIsCurrent())
            break;
        if (analysisMode::hasEnoughData(gProgSet.AuswertModus)) {
            // A curve run that let an error pass has said so and stored nothing: the plan would only
            // compute the curve again, on the same incomplete reads.
            const PassedErrorWatch curveWatch;
            if (!trap.step([&] {
                    switch (gProgSet.AufnahmeStatus) {
                    case surveyKind::PlotSurveys:
                        computations.zPlwModellEstimation();
                        break;
                    case surveyKind::CompanyInventory:
                        // The base data first, as a step of its own, as the curve run computes them.
                        if (!gStatusFlags.bBasDatOK)
                            computations.BIDatBerechnen(ErrIn);
                        if (ErrIn == 0)
                            computations.wm_PlwkSimulation(ErrIn);
                        break;
                    case surveyKind::None:
                        break;
                    }
                }))
                return;
            if (!curveWatch.complete())
                return;
            if (ErrIn > 0) {
                tellVolumesMissing();
                return;
            }
            if (!trap.step([&] { computations.SubNTZBerechnen(ErrIn); }))
                return;
        } else if (!trap.step(tooLittleData)) {
            return;
        }
        break;
    }
    if (!results.store(trap) || computing.left())
        return;
    if (ErrIn > 0) {
        if (structureRun)
            structureRun->endedWithoutResult();
        tellVolumesMissing();
        return;
    }

    if (!trap.step([&] { FrameBArt->setEnabled(true); }))
        return;
    if (!trap.step([&] {
            if (!gProgSet.bBArtGruppen)
                for (int i = 1; i <= gBestand.nBArt; ++i)
                    if (gBestand.KeyBArt(i) == gProgSet.sBArt)
                        giBArtAktuell = static_cast<std::int16_t>(i);
        }))
        return;
    if (!trap.step([&] {
            if (!gProgSet.bAufnAktuell && giAufnAktuell < 1)
                giAufnAktuell = gBestand.nAufn;
        }))
        return;
    if (!trap.step([&] {
            switch (gProgSet.KeyiModell) {
            case planningMode::HarvestPlanning:
                giPrognAktuell = 1;
                break;
            case planningMode::None:
            case planningMode::StructureAnalysis:
                break;
            }
        }))
        return;
    if (!trap.step([&] { MenuControl(); }))
        return;
    if (!trap.step([&] { computations.GraphikTitel(); }))
        return;
    if (!trap.step([&] {
            computations.GraphikAktualisieren(xBSADat, xPlwDat, xNTZDat);
            // Drawn, or told that the survey shown has nothing to show: another survey stepped to may.
            if (structureRun)
                structureRun->ended();
        }))
        return;
    if (!trap.step([&] { xStatusFlags = gStatusFlags; }))
        return;
    if (!trap.step([&] {
            if (gStatusFlags.bBasDatOK || curveIsCurrent() || planIsCurrent()) {
                FrameBArt->setEnabled(true);
                xPlanParameter.iAnsicht = gPlanParameter.iAnsicht;
            }
        }))
        return;
    trap.step([&] {
        switch (gProgSet.KeyiModell) {
        case planningMode::HarvestPlanning: {
            if (!curveIsCurrent() && !planIsCurrent())
                break;
            // The working copy keeps what the user set: what the run derived is its results'. The committed
            // value targets are those of the panel's unit, typed for this run.
            valueTargetsUnit = harvestValueUnit();
            break;
        }
        case planningMode::None:
        case planningMode::StructureAnalysis:
            break;
        }
    });
}

std::array<TextBox *, 7> MDIFormZEF::runNumberBoxes() const
{
    return {TxtDMin, TxtbStuf, TxtoGrenz, TxtZielBHD, TxtZielGV, TxtNTZZBHD, TxtNTZZV};
}

MDIFormZEF::PanelCheck MDIFormZEF::checkPanels(Trap &trap)
{
    std::int16_t ErrIn = 0;
    if (!trap.step([&] {
            switch (xProgSet.KeyiModell) {
            case planningMode::HarvestPlanning:
                PlwkZielvorgabeUpdate();
                break;
            case planningMode::None:
            case planningMode::StructureAnalysis:
                break;
            }
        }))
        return PanelCheck::Stopped;

    const auto curveTargets = [&] {
        PlwParameterCheck(ErrIn);
        if (ErrIn == 0)
            PLWParameterFolge();
    };
    // The general checks first, then those of the chosen analysis. Nothing is committed before all of
    // them passed.
    if (!trap.step([&] {
            GenParameterCheck(ErrIn);
            if (ErrIn == 0)
                GenParameterFolge();
        }))
        return PanelCheck::Stopped;
    if (ErrIn > 0)
        return PanelCheck::Refused;
    switch (xProgSet.KeyiModell) {
    case planningMode::StructureAnalysis:
        if (!trap.step([&] { BSAParameterCheck(ErrIn); }))
            return PanelCheck::Stopped;
        // The structure check sets bPlwKurve for the curve view; the curve takes the targets the harvest
        // panel's boxes hold, as a plan's run takes them, and they are checked whatever the counter says.
        if (!trap.step([&] {
                if (!xProgSet.bPlwKurve)
                    return;
                takeHarvestTargets(false);
                curveTargets();
            }))
            return PanelCheck::Stopped;
        break;
    case planningMode::HarvestPlanning:
        if (!trap.step(curveTargets))
            return PanelCheck::Stopped;
        // One refusal, one message: the stored targets are tested once the boxes have passed.
        if (!trap.step([&] {
                if (ErrIn > 0)
                    return;
                NTZParameterCheck(ErrIn);
                if (ErrIn == 0)
                    NTZParameterFolge();
            }))
            return PanelCheck::Stopped;
        break;
    case planningMode::None:
        break;
    }
    return ErrIn > 0 ? PanelCheck::Refused : PanelCheck::Passed;
}

void MDIFormZEF::takeWorkingCopies()
{
    STKChange();
    BSAChange();
    cParamatertake();
    // What the structure analysis reads, as committed now: its result shows only for this entry.
    gOpenField.structureEntry = structureEntryOf(gProgSet, gAnalyseWahl, gBestand);
}

std::optional<RunEntries> MDIFormZEF::readEntriesOnScreen()
{
    if (!gStatusFlags.bFeldGeladen)
        return std::nullopt;
    // The run's own reading and commit, on the records: everything they write is put back as it was, and
    // no message, question or focus change comes of it.
    const PutBack putBack(xProgSet, xStatusFlags, xAnalyseWahl, xPlanParameter, kBArt, valueTargetsUnit,
                          gProgSet, gStatusFlags, gAnalyseWahl, gPlanParameter, gBestand.nSTK,
                          gBestand.STKGrenze, giAufnAktuell, gOpenField.structureEntry, gOpenField.curveEntry,
                          gOpenField.planEntry, gCurveDerived, gRunTargets, readingQuietly);
    readingQuietly = true;
    if (!numberBoxesAccepted(runNumberBoxes()))
        return std::nullopt;
    Trap trap(moduleName, QStringLiteral("readEntriesOnScreen"),
              QStringLiteral("[MDIFormZEF] Private Function readEntriesOnScreen()"));
    if (checkPanels(trap) != PanelCheck::Passed)
        return std::nullopt;
    if (!trap.step([&] { takeWorkingCopies(); }))
        return std::nullopt;
    return committedEntries();
}

void MDIFormZEF::ParameterChangeTake(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("ParameterChangeTake"),
              QStringLiteral("[MDIFormZEF] Public Sub ParameterChangeTake(ErrIn As Integer)"));
    if (!trap.step([&] { takeWorkingCopies(); }))
        return;
    std::int16_t gridRefused = 0;
    if (!trap.step([&] {
            if (gStatusFlags.bStufFest)
                restoreFieldGrid();
            else if (!FnDminMaxSet(gridRefused))
                gridRefused = 1;
        }))
        return;
    if (gridRefused > 0) {
        // The run stops with the previous grid: widening it to the targets would mix old and new.
        ErrIn = 1;
        return;
    }
    bool widenedRefused = false;
    if (!trap.step([&] { widenedRefused = FnzDMaxSet(); }))
        return;
    if (widenedRefused) {
        ErrIn = 1;
        return;
    }
    trap.step([&] { renewWhatAnotherGridGave(); });
}

void MDIFormZEF::restoreFieldGrid()
{
    if (fieldClassCount < 1 || fieldClassCount > maxClasses)
        return;
    gBestand.BArtDMin = fieldLowerLimits;
    gBestand.BArtDMax = fieldUpperLimits;
    commitGrid(gBestand.StufBreite, fieldClassCount);
}

void MDIFormZEF::renewWhatAnotherGridGave()
{
    // The stand tables were derived on the grid of the last run; on another grid (target diameters given or
    // dropped change the class count or a species' class range, which classes an inventory's trees) they,
    // and the volumes, curves and plan built on them, are derived anew, as a fresh start would derive them
    // for this entry: the curve and plan of the other grid are forgotten.
    const RunGrid grid {gBestand.StufBreite, gBestand.nStuf, gBestand.BArtDMin, gBestand.BArtDMax};
    if (runGrid.classCount > 0 && !(grid == runGrid) && gStatusFlags.bBasDatOK) {
        gStatusFlags.bBasDatOK = vbFalse;
        gStatusFlags.bMassenOK = vbFalse;
        gStatusFlags.bBenutzerNTZOK = vbFalse;
        forgetCurveResult();
        forgetPlanResult();
    }
    runGrid = grid;
}

void MDIFormZEF::cParamatertake()
{
    Trap trap(moduleName, QStringLiteral("cParamatertake"),
              QStringLiteral("[MDIFormZEF] Private Sub cParamatertake()"));
    trap.run({
        [&] {
            // Set outside the window (field selection, evaluation mode). A flag's True is -1, so the two
            // flags among them are never copied and keep the working copy's value.
            if (surveyKind::isKind(gProgSet.AufnahmeStatus))
                xProgSet.AufnahmeStatus = gProgSet.AufnahmeStatus;
            if (gProgSet.bHoehenDat > 0)
                xProgSet.bHoehenDat = gProgSet.bHoehenDat;
            if (gProgSet.bAufnAktuell > 0)
                xProgSet.bAufnAktuell = gProgSet.bAufnAktuell;
            if (analysisMode::isMode(gProgSet.AuswertModus))
                xProgSet.AuswertModus = gProgSet.AuswertModus;
        },
        [&] { gProgSet = xProgSet; },
        [&] {
            if (gStatusFlags.bFeldGeladen)
                xStatusFlags.bFeldGeladen = vbTrue;
        },
        [&] { gStatusFlags = xStatusFlags; },
        [&] {
            switch (gProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                gAnalyseWahl = xAnalyseWahl;
                if (gProgSet.bPlwKurve) {
                    commitPlanParameter();
                    return;
                }
                if (xAnalyseWahl.AufnJahr != 0)
                    giAufnAktuell = FniAufnGet(xAnalyseWahl.AufnJahr).value_or(0);
                break;
            case planningMode::HarvestPlanning:
                if (xPlanParameter.Zeitraum == 0)
                    xPlanParameter.Zeitraum = gPlanParameter.Zeitraum;
                commitPlanParameter();
                return;
            case planningMode::None:
                break;
            }
            // The general settings are committed for the curve and the plan too, their targets stay.
            commitRunEntries(nullptr);
        },
    });
}

void MDIFormZEF::STKChange()
{
    Trap trap(moduleName, QStringLiteral("STKChange"),
              QStringLiteral("[MDIFormZEF] Private Sub STKChange()"));
    trap.step([&] {
        // Another kind, another survey range, or another first or last class of the class group.
        const bool changed = xAnalyseWahl.dStufArt != gAnalyseWahl.dStufArt
            || xAnalyseWahl.AufnJahrAnf != gAnalyseWahl.AufnJahrAnf
            || xAnalyseWahl.StufEnd != gAnalyseWahl.StufEnd
            || xAnalyseWahl.StufAnfang != gAnalyseWahl.StufAnfang;
        if (!changed)
            return;
        switch (xAnalyseWahl.dStufArt) {
        case classGrouping::StrengthClasses: {
            gBestand.nSTK = 3;
            const std::int16_t limits[] = {0, 25, 50, 120};
            for (int i = 1; i <= 4; ++i)
                gBestand.STKGrenze(i) = limits[i - 1];
            break;
        }
        case classGrouping::ClassGroup:
            for (int i = 1; i <= gBestand.nSTK; ++i)
                gBestand.STKGrenze(i) = 0;
            gBestand.nSTK = 1;
            gBestand.STKGrenze(1) = xAnalyseWahl.StufAnfang;
            gBestand.STKGrenze(2) = xAnalyseWahl.StufEnd;
            break;
        case classGrouping::OwnLimits: // the limits the user typed stand as they are
        case classGrouping::None:
            break;
        }
    });
}

void MDIFormZEF::BSAChange()
{
    if (xAnalyseWahl.HkWahl != gAnalyseWahl.HkWahl)
        xStatusFlags.bHkurveOK = vbFalse;
}

bool MDIFormZEF::FnDminMaxSet(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("FnDminMaxSet"),
              QStringLiteral("[MDIFormZEF] Public Sub FnDminMaxSet(ErrIn As Integer)"));
    // The new grid is built in locals and committed only when it is accepted.
    const std::int16_t width = gProgSet.BHDk;
    VbArray<double> xDMin;
    VbArray<double> xDMax;
    // Diameters read in part (a read the user left or skipped) would give a grid that misses the
    // largest trees: the caller stops with the previous grid.
    const PassedErrorWatch watch;
    if (!trap.step([&] { dbDMaxMinGet(xDMin, xDMax); }) || !watch.complete())
        return false;
    float maxD = 0.0f;
    float minD = 100.0f;
    FixedArray<float, maxSpecies> lowerLimits = gBestand.BArtDMin;
    FixedArray<float, maxSpecies> upperLimits = gBestand.BArtDMax;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                lowerLimits(i) = lowestClassLimit(gProgSet.DMin, width, gProgSet.AufnahmeStatus);
                // The upper limit is the largest recorded diameter: what a run raised it to for itself (the
                // target diameters, the classes of a plan's records) is no limit of the field, and would
                // widen the grid of every later run. A species without recorded diameters keeps its limit.
                const float largest = CSng(xDMax.isAllocated() && xDMax.UBound() >= i ? xDMax(i) : 0.0);
                if (largest > 0.0f)
                    upperLimits(i) = largest;
                maxD = std::max(maxD, upperLimits(i));
                minD = std::min(minD, lowerLimits(i));
            }))
            return true;
    }
    std::int16_t nStuf = 0;
    if (!trap.step([&] { nStuf = classCount(minD, maxD, width); }))
        return true;
    trap.step([&] {
        if (nStuf <= maxClasses) {
            gBestand.BArtDMin = lowerLimits;
            gBestand.BArtDMax = upperLimits;
            commitGrid(width, nStuf);
            fieldClassCount = nStuf;
            fieldLowerLimits = lowerLimits;
            fieldUpperLimits = upperLimits;
        } else {
            MsgBox(classWidthTooSmall(false, maxD, nStuf, width), vbOKOnly);
            ErrIn = 1;
        }
    });
    return true;
}

bool MDIFormZEF::FnzDMaxSet()
{
    if (!planningMode::isPlan(shownResult(gProgSet)))
        return false;
    if (gPlanParameter.bZielBHDFest) {
        // The upper limits raised to the targets count only with an accepted grid. The targets are those
        // the run works to: the typed ones, and the current curve's own for the other species.
        FixedArray<float, maxSpecies> upperLimits = gBestand.BArtDMax;
        float maxD = 0.0f;
        float minD = 100.0f;
        bool targetOnTop = false;
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            const bool raised = gCurveDerived.ZielBHD(i) > upperLimits(i);
            if (raised)
                upperLimits(i) = gCurveDerived.ZielBHD(i);
            if (upperLimits(i) > maxD)
                targetOnTop = raised;
            maxD = std::max(maxD, upperLimits(i));
            minD = std::min(minD, gBestand.BArtDMin(i));
        }
        if (maxD <= 0.0f || minD <= 0.0f) {
            MsgBox(QStringLiteral("Dmax oder Dmin zu klein !"), vbOKOnly);
            return false;
        }
        const std::int16_t nStuf = classCount(minD, maxD, gBestand.StufBreite);
        if (nStuf > maxClasses) {
            MsgBox(classWidthTooSmall(targetOnTop, maxD, nStuf, gBestand.StufBreite), vbOKOnly);
            return true;
        }
        gBestand.BArtDMax = upperLimits;
        gBestand.nStuf = nStuf;
    }
    if (gBestand.nStuf <= maxClasses)
        commitGrid(gBestand.StufBreite, gBestand.nStuf);
    return false;
}

void MDIFormZEF::commitPlanParameter()
{
    gPlanParameter = xPlanParameter;
    commitRunEntries(&xPlanParameter);
    // What the curve derived comes from its result, and only while it stands for this entry; the run
    // derives its targets from those typed.
    takeCurveResult();
    takeRunTargets();
}
