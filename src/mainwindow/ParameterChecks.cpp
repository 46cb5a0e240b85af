// The checks of the settings panels before a run and their follow-ups, which clear the working copy's
// flags of results that a changed setting makes stale.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "database/ModdbManag.h"
#include "foundation/ErrorTrap.h"
#include "mainwindow/TargetBoxes.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/windows/Controls.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");

// The index of the selected member into the field; a field keeps its value when none is selected.
template<typename Field> void takeSelected(const OptionArray *options, Field &field)
{
    if (const std::int16_t index = options->selectedIndex())
        field = Field(index);
}

// The year or class in a box into the field, when the box holds a whole number; a text that is no
// number counts as an empty box.
void takeWholeNumber(const ComboBox *box, std::int16_t &field)
{
    if (const auto number = wholeNumberFromText(box->text()))
        field = *number;
}

// The lowest diameter typed into its box; nothing for an empty box, a text that is no number, or a
// number beyond a single's range.
std::optional<float> lowestDiameterIn(const TextBox *box)
{
    const std::optional<double> number = numberFromText(box->text());
    if (!number || !(std::abs(*number) <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    return CSng(*number);
}

// Species groups or a single species into the settings; the message to stop with when a single species
// is asked for and none is chosen.
std::optional<QString> takeSpeciesChoice(const OptionArray *options, const ComboBox *species,
                                         GenProgamControlSet &set)
{
    const std::int16_t chosen = options->selectedIndex();
    if (chosen == speciesOption::Together) {
        set.bBArtGruppen = vbTrue;
    } else if (chosen == speciesOption::Single) {
        set.bBArtGruppen = vbFalse;
        if (species->text().isEmpty())
            return QStringLiteral(" Baumart bitte auswählen !");
        set.sBArt = species->text();
    }
    return std::nullopt;
}

// The message for a box that the check needs filled: the text named when it is no number, else the
// message for a missing value.
QString missingNumber(const TextBox *box, const QString &missing)
{
    const QString fault = typedNumberFault(box->text());
    return fault.isEmpty() ? missing : fault;
}

// One failed check: its message (none while the panels are read quietly), then the counter at 1.
void fail(bool quiet, std::int16_t &ErrIn, const QString &message)
{
    if (!quiet)
        MsgBox(message, vbOKOnly);
    ErrIn = 1;
}

// A question about an unusually large value; only Yes lets the run go on. Read quietly, the value counts
// as typed.
bool confirmed(bool quiet, const QString &question)
{
    return quiet || MsgBox(question, vbYesNoCancel) == vbYes;
}

} // namespace

void MDIFormZEF::GenParameterCheck(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("GenParameterCheck"),
              QStringLiteral("[MDIFormZEF] Public Sub GenParameterCheck(ErrIn As Integer)"));
    GenProgamControlSet &set = xProgSet;
    bool failed = false;
    const auto stop = [&](const QString &message) {
        fail(readingQuietly, ErrIn, message);
        failed = true;
    };
    const auto refuse = [&] {
        ErrIn = 1;
        failed = true;
    };
    const std::initializer_list<std::function<void()>> steps = {
        [&] {
            ErrIn = 0;
            // Every run starts from the committed flags.
            xStatusFlags = gStatusFlags;
        },
        [&] {
            const std::int16_t chosen = OptDMin->selectedIndex();
            if (chosen == lowestDiameterOption::Typed) {
                if (const auto typed = lowestDiameterIn(TxtDMin))
                    set.DMin = *typed;
                else
                    stop(missingNumber(TxtDMin, QStringLiteral(" DMin bitte angeben !")));
            } else if (chosen == lowestDiameterOption::Fixed) {
                set.DMin = 6.0f;
            }
        },
        [&] {
            // Tested at the nearest whole number (halves to the even one) without the 16-bit limit.
            const double rounded = std::nearbyint(double(set.DMin));
            if (rounded < 2.0)
                stop(QStringLiteral(" Anfangstufen zu klein !"));
            else if (rounded > 30.0 && !confirmed(readingQuietly, QStringLiteral("Anfangstufen zu groß ?")))
                refuse();
        },
        [&] {
            const std::int16_t chosen = OptBHDk->selectedIndex();
            if (chosen == classWidthOption::Typed) {
                if (const auto typed = wholeNumberFromText(TxtbStuf->text()))
                    set.BHDk = *typed;
                else
                    stop(missingNumber(TxtbStuf, QStringLiteral(" Stufenbreite bitte angeben !")));
            } else if (chosen == classWidthOption::Fixed) {
                set.BHDk = 4;
            }
        },
        [&] {
            if (set.BHDk < 1)
                stop(QStringLiteral(" Stufenbreite zu klein !"));
            else if (set.BHDk > 10 && !confirmed(readingQuietly, QStringLiteral("Stufenbreite zu groß ?")))
                refuse();
        },
        [&] {
            if (const auto message = takeSpeciesChoice(OptBArtGruppen, CombBArt, set))
                stop(*message);
        },
        [&] {
            if (const std::int16_t chosen = OptInHektar->selectedIndex())
                set.bxInHektar = vbBool(chosen == areaOption::PerHectare);
        },
        [&] {
            if (const std::int16_t chosen = OptnBHDvDf->selectedIndex())
                set.bnBHDvDf = vbBool(chosen == interventionOption::Before);
        },
    };
    for (const auto &step : steps)
        if (!trap.step(step) || failed)
            return;
}

void MDIFormZEF::GenParameterFolge()
{
    xProgSet.Darstellung = resultForm::Chart;
    const bool newGrid = gProgSet.DMin != xProgSet.DMin || gProgSet.BHDk != xProgSet.BHDk;
    if (newGrid) {
        xStatusFlags.bBenutzerNTZOK = vbFalse;
        xStatusFlags.bMassenOK = vbFalse;
        // The grid is derived anew for the run, and the stand tables with it; otherwise the commit
        // would keep the old grid and reload its tables.
        xStatusFlags.bStufFest = vbFalse;
        xStatusFlags.bBasDatOK = vbFalse;
    }
    // Whether the curve and the plan stand for the new settings is told by their entries at the commit.
    if (gProgSet.bxInHektar != xProgSet.bxInHektar || gProgSet.bnBHDvDf != xProgSet.bnBHDvDf)
        xStatusFlags.bBenutzerNTZOK = vbFalse;
    xProgSet.lPrognose = 5;
    xProgSet.DMax = 120.0f;
}

void MDIFormZEF::BSAParameterCheck(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("BSAParameterCheck"),
              QStringLiteral("[MDIFormZEF] Public Sub BSAParameterCheck(ErrIn As Integer)"));
    BestandStruktur &a = xAnalyseWahl;
    bool failed = false;
    const auto stop = [&](const QString &message) {
        fail(readingQuietly, ErrIn, message);
        failed = true;
    };
    if (!trap.step([&] {
            ErrIn = 0;
            xProgSet.bPlwAktiv = vbTrue;
            xProgSet.bPlwKurve = vbFalse;
        }))
        return;
    trap.step([&] {
        switch (a.BSAIndex) {
        case structureView::CalendarYear:
            takeSelected(OptBP, a.BPID);
            takeSelected(OptBSA1dStuf, a.dStufArt);
            takeSelected(optdStufScale, a.dStufScale);
            switch (a.dStufArt) {
            case classGrouping::StrengthClasses:
                gBestand.nSTK = 3;
                break;
            case classGrouping::ClassGroup:
                takeWholeNumber(CombStufAnfang[1], a.StufAnfang);
                takeWholeNumber(CombStufEnd[1], a.StufEnd);
                break;
            case classGrouping::OwnLimits:
                gBestand.nSTK = 3;
                // The lower edge (limit 1) takes no part; the order of class i is tested before the
                // zero test of class i + 1.
                for (int i = 2; i <= gBestand.nSTK; ++i) {
                    if (gBestand.STKGrenze(i) == 0) {
                        stop(QStringLiteral(" bei der Stärkeklasse eine Wert angeben !"));
                        return;
                    }
                    if (gBestand.STKGrenze(i) > gBestand.STKGrenze(i + 1)) {
                        stop(QStringLiteral(" bei der Stärkeklasse %1 nicht richtig !").arg(i));
                        return;
                    }
                }
                break;
            case classGrouping::None:
                break;
            }
            break;
        case structureView::Diameter:
            takeSelected(OptBP, a.BPID);
            takeSelected(OptXYScale, a.XYScale);
            takeSelected(OptHWert, a.HWert);
            takeSelected(OptXYScale, a.LorenzModus);
            a.aktBArt = CombBArt->text();
            takeWholeNumber(CombAufnJahr[1], a.AufnJahr);
            break;
        case structureView::Interrelation: {
            takeSelected(OptXAchse, a.xWert);
            takeSelected(OptYAchse, a.yWert);
            takeSelected(OptStuf, a.dStufArt);
            switch (a.dStufArt) {
            case classGrouping::ClassGroup:
                takeWholeNumber(CombStufAnfang[2], a.StufAnfang);
                takeWholeNumber(CombStufEnd[2], a.StufEnd);
                break;
            case classGrouping::None:
            case classGrouping::StrengthClasses:
            case classGrouping::OwnLimits:
                break;
            }
            takeSelected(OptwsXYScale, a.XYScale);
            const std::int16_t surveys = OptAufanhme->selectedIndex();
            if (surveys == surveyRangeOption::Single) {
                a.bAufnEinzeln = vbTrue;
                const auto year = wholeNumberFromText(CombAufnJahr[2]->text());
                if (!year) {
                    stop(QStringLiteral(" Aufnahmejahr bitte auswählen"));
                    return;
                }
                a.AufnJahr = *year;
                a.AufnJahrAnf = *year;
                a.AufnJahrEnd = *year;
            } else if (surveys == surveyRangeOption::Range) {
                a.bAufnEinzeln = vbFalse;
                const auto first = wholeNumberFromText(CombAufnJahrAnf->text());
                const auto last = wholeNumberFromText(CombAufnJahrEnd->text());
                if (!first || !last) {
                    stop(QStringLiteral(" Aufnahmejahr bitte auswählen"));
                    return;
                }
                a.AufnJahrAnf = *first;
                a.AufnJahrEnd = *last;
            }
            break;
        }
        case structureView::Homogeneity:
            takeSelected(OptHomoID, a.LorenzModus);
            takeSelected(Opthmo, a.LorenzBasis);
            takeWholeNumber(CombAufnJahr[3], a.AufnJahr);
            break;
        case structureView::Curve:
            xProgSet.KeyiModell = planningMode::StructureAnalysis;
            xProgSet.bPlwKurve = vbTrue;
            xProgSet.bPlwAktiv = vbTrue;
            takeSelected(Opthmo, a.LorenzBasis);
            break;
        case structureView::None:
            break;
        }
    });
}

void MDIFormZEF::FnParameterGet()
{
    Trap trap(moduleName, QStringLiteral("FnParameterGet"),
              QStringLiteral("[MDIFormZEF] Public Sub FnParameterGet()"));
    GenProgamControlSet &set = xProgSet;
    bool failed = false;
    const auto stop = [&](const QString &message) {
        MsgBox(message, vbOKOnly);
        failed = true;
    };
    // An older reader for option arrays of three members: two fixed values, then the box.
    const std::initializer_list<std::function<void()>> steps = {
        [&] {
            switch (OptDMin->selectedIndex()) {
            case 1:
                set.DMin = 6.0f;
                break;
            case 2:
                set.DMin = 8.0f;
                break;
            case 3:
                if (const auto typed = lowestDiameterIn(TxtDMin))
                    set.DMin = *typed;
                else
                    stop(missingNumber(TxtDMin, QStringLiteral(" DMin bitte angeben !")));
                break;
            default:
                break;
            }
        },
        [&] {
            switch (OptBHDk->selectedIndex()) {
            case 1:
                set.BHDk = 2;
                break;
            case 2:
                set.BHDk = 4;
                break;
            case 3:
                if (const auto typed = wholeNumberFromText(TxtbStuf->text()))
                    set.BHDk = *typed;
                else
                    stop(missingNumber(TxtbStuf, QStringLiteral(" Stufenbreite bitte angeben !")));
                break;
            default:
                break;
            }
        },
        [&] {
            if (const auto message = takeSpeciesChoice(OptBArtGruppen, CombBArt, set))
                stop(*message);
        },
        [&] {
            if (const std::int16_t chosen = OptInHektar->selectedIndex())
                set.bxInHektar = vbBool(chosen == areaOption::PerHectare);
            if (const std::int16_t chosen = OptnBHDvDf->selectedIndex())
                set.bnBHDvDf = vbBool(chosen == interventionOption::Before);
        },
    };
    for (const auto &step : steps)
        if (!trap.step(step) || failed)
            return;
}

namespace {

// The number in a target box: the stored value it shows, else the number typed as a double. A box
// without a number counts as empty.
std::optional<double> boxNumber(const TextBox *box)
{
    if (const std::optional<float> shown = shownTarget(box))
        return double(*shown);
    return numberFromText(box->text());
}

// A refused number's message: the words of the refusal, then the range that is taken.
QString outOfRange(const QString &message, const TargetLimits &limits)
{
    return message + allowedRange(limits);
}

// The test of a number typed for a target: the message when it lies outside the limits, empty when not.
QString rangeFault(double value, const TargetLimits &limits, const QString &tooSmall, const QString &tooLarge)
{
    if (limits.below(value))
        return outOfRange(tooSmall, limits);
    if (limits.above(value))
        return outOfRange(tooLarge, limits);
    return QString();
}

const QString diameterTooSmall = QStringLiteral("Zieldurchmesser zu kein !");
const QString diameterTooLarge = QStringLiteral("Zieldurchmesser zu groß !");
const QString valueTooSmall = QStringLiteral("Zielvorgabe zu klein !");
const QString valueTooLarge = QStringLiteral("Zielvorgabe zu groß !");

// The harvest target boxes' tests: the message for the number in a box, empty when it passes.
QString targetDiameterFault(const TextBox *box)
{
    const std::optional<double> d = boxNumber(box);
    if (!d || *d <= 0.0)
        return missingNumber(box, QStringLiteral("Zieldurchmesser bitte angeben"));
    return rangeFault(*d, diameterLimits(), diameterTooSmall, diameterTooLarge);
}

QString targetValueFault(const TextBox *box, const std::optional<TargetLimits> &limits)
{
    const std::optional<double> v = boxNumber(box);
    if (!v || *v <= 0.0)
        return missingNumber(box, QStringLiteral("Zielvorgabe bitte angeben !"));
    return limits ? rangeFault(*v, *limits, valueTooSmall, valueTooLarge) : QString();
}

// The species in a message: "Baumart Fi", with one blank in every message.
QString speciesName(const QString &key)
{
    return QStringLiteral("Baumart ") + key;
}

// The message of a species target diameter in a harvest plan, empty when it passes. The bounds are those
// the panel's box takes, 30 cm among them.
QString speciesDiameterFault(float d, const QString &key)
{
    if (d == 0.0f)
        return speciesName(key) + QStringLiteral(" kein Zieldurchmesser !");
    if (d < 0.0f)
        return QString();
    return rangeFault(d, diameterLimits(), speciesName(key) + QStringLiteral(" Zieldurchmesser zu klein ! !"),
                      speciesName(key) + QStringLiteral(" Zieldurchmesser zu groß ! !"));
}

// The name of a value target in the messages.
QString valueTargetName(stockReference::Reference reference)
{
    switch (reference) {
    case stockReference::BasalArea:
        return QStringLiteral("Zielgrundfläche");
    case stockReference::None:
    case stockReference::Volume:
        break;
    }
    return QStringLiteral("Zielvorrat");
}

QString standValueFault(float v, stockReference::Reference reference,
                        const std::optional<TargetLimits> &limits)
{
    if (v == 0.0f)
        return QStringLiteral("keine Zielgrundfläche oder Zielvorrat angegeben !");
    if (!limits)
        return QString();
    const QString what = valueTargetName(reference);
    return rangeFault(v, *limits, what + QStringLiteral(" zu klein !"), what + QStringLiteral(" zu groß !"));
}

// A species without a value target of its own (0) plans towards its curve's target stock, so only a
// target given is tested.
QString speciesValueFault(float v, stockReference::Reference reference,
                          const std::optional<TargetLimits> &limits, const QString &key)
{
    if (!limits || v == 0.0f)
        return QString();
    const QString what = speciesName(key) + u' ' + valueTargetName(reference);
    return rangeFault(v, *limits, what + QStringLiteral(" zu klein !"), what + QStringLiteral(" zu groß !"));
}

} // namespace

std::optional<TargetLimits> MDIFormZEF::harvestValueLimits(stockReference::Reference reference,
                                                           bool stand) const
{
    const std::int16_t area = OptInHektar->selectedIndex();
    const bool perStand = area ? area == areaOption::PerStand : !xProgSet.bxInHektar;
    return valueLimits(reference, stand, perStand ? lastSurveyArea() : std::nullopt);
}

QString MDIFormZEF::harvestValueBoxFault() const
{
    // The box holds the target of the species shown or, with the species together, the stand's, in the
    // reference of its own panel; the curve's reference, hidden behind it, has other limits.
    const stockReference::Reference reference
        = OptGV->selectedIndex() ? stockReference::Reference(OptGV->selectedIndex()) : xPlanParameter.gwBezug;
    return targetValueFault(TxtNTZZV, harvestValueLimits(reference, xPlanParameter.bZielAnteil != vbFalse));
}

QString MDIFormZEF::refusedHarvestTarget(const TextBox *box) const
{
    // An empty box, or one without a number above 0, gives no target and is refused by no one here.
    const std::optional<double> number = boxNumber(box);
    if (!number || *number <= 0.0)
        return QString();
    return box == TxtNTZZBHD ? targetDiameterFault(box) : harvestValueBoxFault();
}

void MDIFormZEF::PlwParameterCheck(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("PlwParameterCheck"),
              QStringLiteral("[MDIFormZEF] Public Sub PlwParameterCheck(ErrIn As Integer)"));
    PlwNTZParameter &p = xPlanParameter;
    bool failed = false;
    // A greyed check box counts as ticked here.
    const auto inUse = [](const CheckBox *box) { return box->value() != CheckBox::Unchecked; };
    const auto stop = [&](const QString &message, TextBox *box) {
        fail(readingQuietly, ErrIn, message);
        if (!readingQuietly)
            box->setFocus();
        failed = true;
    };
    const std::initializer_list<std::function<void()>> steps = {
        [&] { takeSelected(OptGVBezug, p.gwBezug); },
        [&] {
            if (gBestand.nBArt < 1)
                return;
            // The curve view of a structure analysis shows no target box: its curve takes the targets the
            // harvest panel's boxes hold, as the plan's run takes them. A box ticked there without a number
            // the plan would take gives no target, and is none of this view's to ask for.
            bool curveView = false;
            switch (xProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                curveView = true;
                break;
            case planningMode::None:
            case planningMode::HarvestPlanning:
                break;
            }
            // The boxes show the targets of one species (or the stand), so they are tested once.
            if (!curveView && inUse(CheckNTZBHD))
                if (const QString fault = targetDiameterFault(TxtNTZZBHD); !fault.isEmpty())
                    return stop(fault, TxtNTZZBHD);
            const auto givesTarget = [&](const TextBox *box) {
                return !curveView || (boxTarget(box) && refusedHarvestTarget(box).isEmpty());
            };
            const bool diameters = inUse(CheckNTZBHD) && givesTarget(TxtNTZZBHD);
            // The values are typed in the harvest panel's reference: the curve on another reference takes
            // none of them.
            const bool values = inUse(CheckNTZGV) && (!curveView || OptGV->selectedIndex() == p.gwBezug)
                && givesTarget(TxtNTZZV);
            if (!curveView && values)
                if (const QString fault = harvestValueBoxFault(); !fault.isEmpty())
                    return stop(fault, TxtNTZZV);
            // Unticked targets (in the curve view also those without a number it takes) are cleared for every
            // species, an unticked value for the stand too.
            for (int i = 1; i <= gBestand.nBArt; ++i) {
                if (!diameters)
                    p.ZielBHD(i) = 0.0f;
                if (!values)
                    p.ZielGV(i) = 0.0f;
            }
            if (!values)
                p.ZielGVSumme = 0.0f;
        },
        [&] {
            takeSelected(OptzInfo, p.iPlwVergleich);
            if (comparisonSeries::countsLeavingTrees(p.iPlwVergleich))
                takeSelected(OptNutzung, p.AusscheidArt);
            takeSelected(OptKoordScale, p.NTZPeriodenArt);
            takeSelected(OptMerkmal, p.PlwGroesse);
            takeSelected(OptdvShow, p.PlwDarstellung);
            takeSelected(OptScale, p.YAchsenSkala);
        },
        [&] { PLWParameterFolge(); },
    };
    for (const auto &step : steps)
        if (!trap.step(step) || failed)
            return;
}

void MDIFormZEF::PLWParameterFolge()
{
    PlwNTZParameter &p = xPlanParameter;
    // A flag tells whether any species has that target (the value also as the stand's target of the
    // species together), so that the harvest check tests every species.
    bool anyDiameter = false;
    bool anyValue = p.bZielAnteil && CheckNTZGV->value() != CheckBox::Unchecked && p.ZielGVSumme > 0.0f;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        anyDiameter = anyDiameter || p.ZielBHD(i) > 0.0f;
        anyValue = anyValue || p.ZielGV(i) > 0.0f;
    }
    p.bZielBHDFest = vbBool(anyDiameter);
    p.bZielGVFest = vbBool(anyValue);
}

void MDIFormZEF::NTZParameterCheck(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("NTZParameterCheck"),
              QStringLiteral("[MDIFormZEF] Public Sub NTZParameterCheck(ErrIn As Integer)"));
    PlwNTZParameter &p = xPlanParameter;
    bool failed = false;
    const auto stop = [&](const QString &message) {
        fail(readingQuietly, ErrIn, message);
        failed = true;
    };
    const std::initializer_list<std::function<void()>> steps = {
        [&] {
            takeSelected(OptGV, p.gwBezug);
            p.iAnsicht = resultView::HarvestPlan;
            p.WmModell = 1;
            takeSelected(OptNTZXYScale, p.NTZPeriodenArt);
        },
        [&] {
            if (!p.bZielBHDFest)
                return;
            for (int i = 1; i <= gBestand.nBArt; ++i)
                if (const QString fault = speciesDiameterFault(p.ZielBHD(i), gBestand.KeyBArt(i));
                    !fault.isEmpty())
                    return stop(fault);
        },
        [&] {
            if (!p.bZielGVFest)
                return;
            if (p.bZielAnteil) {
                if (const QString fault
                    = standValueFault(p.ZielGVSumme, p.gwBezug, harvestValueLimits(p.gwBezug, true));
                    !fault.isEmpty())
                    stop(fault);
                return;
            }
            const std::optional<TargetLimits> limits = harvestValueLimits(p.gwBezug, false);
            for (int i = 1; i <= gBestand.nBArt; ++i)
                if (const QString fault
                    = speciesValueFault(p.ZielGV(i), p.gwBezug, limits, gBestand.KeyBArt(i));
                    !fault.isEmpty())
                    return stop(fault);
        },
    };
    for (const auto &step : steps)
        if (!trap.step(step) || failed)
            return;
}

void MDIFormZEF::NTZParameterFolge()
{
    PlwNTZParameter &p = xPlanParameter;

    bool anyDiameter = false;
    bool anyValue = false;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        anyDiameter = anyDiameter || p.ZielBHD(i) > 0.0f;
        anyValue = anyValue || p.ZielGV(i) > 0.0f;
    }
    p.bZielBHDFest = vbBool(anyDiameter);
    if (!p.bZielAnteil)
        p.bZielGVFest = vbBool(anyValue);

    // A period that is no number counts as none.
    if (const auto years = wholeNumberFromText(CombzRaum->text()); years && *years > 0) {
        if (p.Zeitraum != *years)
            p.Zeitraum = *years;
        p.nPrognose = CInt(double(p.Zeitraum) / double(xProgSet.lPrognose));
    } else {
        p.Zeitraum = 5;
        p.nPrognose = 1;
    }
    if (gBestand.nAufn >= 1)
        p.PrognoseBasisDatum = gBestand.AufnDatum(gBestand.nAufn);
    const int baseYear = p.PrognoseBasisDatum.year();
    for (int i = 1; i <= p.nPrognose && i <= maxForecastPeriods; ++i)
        p.PrognoseJahr(i) = static_cast<std::int16_t>(baseYear + i * xProgSet.lPrognose);
}

void MDIFormZEF::PLWNTZGrenzeAbfrage()
{
    // Only a ticked box counts here (a greyed one does not); the first fault is reported.
    if (CheckNTZBHD->value() == CheckBox::Checked) {
        if (const QString fault = targetDiameterFault(TxtNTZZBHD); !fault.isEmpty()) {
            MsgBox(fault, vbOKOnly);
            TxtNTZZBHD->setFocus();
            return;
        }
    }
    if (CheckNTZGV->value() == CheckBox::Checked) {
        if (const QString fault = harvestValueBoxFault(); !fault.isEmpty()) {
            MsgBox(fault, vbOKOnly);
            TxtNTZZV->setFocus();
        }
    }
}
