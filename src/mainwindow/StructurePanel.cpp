// The structure-analysis panel: the five views with their parameter and settings frames, the class
// groups and strength-class limits, and the choice of surveys. The handlers only switch, fill and
// preset controls and write the working copies; the checks of the run read the controls again.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "database/ModdbManag.h"
#include "foundation/ClassNames.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MenuControl.h"
#include "mainwindow/PanelWidgets.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/MousePointer.h"
#include "platform/VbDate.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>

namespace {

// The module part of the name under which each Trap in the handlers below is set up. The handler's
// own name follows it as a separate text, and traceText gets both the module and the declaration
// line, so a renamed handler needs both of its texts changed.
const QString moduleName = QStringLiteral("MDIFormZEF");

// The calendar year of survey i as list text ("1998"); empty when the field has no such survey.
QString surveyYearText(int i)
{
    // Surveys count from 1, so a field without surveys is covered here: with nAufn 0 both
    // surveyYearText(1) and surveyYearText(gBestand.nAufn) give an empty text and no date is read.
    // The callers rely on this and pass nAufn without a test of their own.
    if (i < 1 || i > gBestand.nAufn)
        return QString();
    // Only the calendar year is kept, so two surveys dated in the same year appear under the same
    // text and cannot be told apart by it.
    return QString::number(Year(gBestand.AufnDatum(i)));
}

// A class as list text: its name, the whole centimetre the tables name it by.
QString classText(int i)
{
    return generalNumber(double(className(i)));
}

// The options of the stock references: volumes need heights, so without them a reference on volumes is
// neither offered nor chosen, and the others are left as they are; with heights every reference is
// offered and the basal area chosen.
void offerVolumeOnlyWithHeights(OptionArray *reference)
{
    if (gProgSet.bHoehenDat) {
        for (const stockReference::Reference r : stockReference::all)
            reference->setEnabled(r, true);
        // Chosen after every option is enabled, so the selection never lands on an option that an
        // earlier field without heights had switched off.
        reference->setValue(stockReference::BasalArea, true);
        return;
    }
    for (const stockReference::Reference r : stockReference::all) {
        if (stockReference::usesVolumes(r)) {
            // Deselected before it is disabled, since a disabled option that stayed selected would
            // still count as the choice. No substitute is chosen here: if the volume reference was
            // the selected one, the array is left without a selection.
            reference->setValue(r, false);
            reference->setEnabled(r, false);
        }
    }
}

// The options of the stock references with the basal area chosen: a reference on volumes is offered only
// with heights, every other one always.
void chooseBasalAreaOfferingVolumeOnlyWithHeights(OptionArray *reference)
{
    for (const stockReference::Reference r : stockReference::all) {
        // Without heights the volume reference gives false here, so it is deselected and disabled
        // while the others stay open; with heights the second test no longer matters and all are
        // offered. Unlike offerVolumeOnlyWithHeights, this ends with the basal area selected in
        // both cases.
        const bool offered = gProgSet.bHoehenDat || !stockReference::usesVolumes(r);
        if (!offered)
            reference->setValue(r, false);
        reference->setEnabled(r, offered);
    }
    reference->setValue(stockReference::BasalArea, true);
}

// The survey-year box (CombAufnJahr) of a view that shows one chosen survey; 0 for a view without one.
int surveyYearBox(structureView::View view)
{
    // The numbers are indexes into CombAufnJahr, not view numbers. CombAufnJahr[1] and [3] are
    // made in buildStructureViews and [2] in buildClassGroups. The calendar-year view runs over
    // all the years and the curve names its survey in a label, so neither has a box.
    switch (view) {
    case structureView::Diameter:
        return 1;
    case structureView::Interrelation:
        return 2;
    case structureView::Homogeneity:
        return 3;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Curve:
        return 0;
    }
    // Reached only by a value outside the enumeration, which a cast from a control index can
    // produce; it is then treated like a view without a box.
    return 0;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

void MDIFormZEF::buildStructureViews()
{
    // The parameter of views 1 and 2, one column.
    OptBP = makeOptionArray(this, QStringLiteral("OptBP"));
    // Each entry is a caption with its left, top, width and height. Nothing but the position in
    // the list ties a caption to its parameter in structureParameter::withOption, so both lists
    // must keep the same order. The tops go down by 270 (240, 510, 780) at a height of 255, which
    // keeps the rows from overlapping.
    makeOptions(FrmBP, OptBP, structureParameter::withOption,
                OptionStrip(stripFrame::FrmBP,
                            {{"Baumzahl ", 240, 240, 3600, 255},
                             {"Grundfläche", 240, 510, 3600, 255},
                             {"Kum. Grundfläche", 240, 780, 3600, 255},
                             {"Höhen", 240, 1050, 3600, 255},
                             {"h/d", 240, 1320, 3600, 255},
                             {"Volumen", 240, 1590, 3600, 255},
                             {"Jährlicher Durchmesserzuwachs", 240, 1860, 3600, 255},
                             {"Jährliche Nutzung", 240, 2130, 3600, 255},
                             {"Einwuchsraten (%/Jahr)", 240, 2400, 3600, 255},
                             {"Nutzungsraten (%/Jahr)", 240, 2670, 3600, 255}}));

    // The interrelation: x on the left, y on the right.
    FrmX = makeFrame(FrmXY, QStringLiteral("FrmX"), QStringLiteral("X-Achse"), 120, 240,
                     stripFrame::FrmX.width, stripFrame::FrmX.height);
    OptXAchse = makeOptionArray(this, QStringLiteral("OptXAchse"));
    makeOptions(FrmX, OptXAchse, interrelationX::all,
                OptionStrip(stripFrame::FrmX,
                            {{"Durchmesser", 120, 360, 1395, 255},
                             {"Grundfläche", 120, 720, 1395, 255},
                             {"Volumen", 120, 1080, 1395, 255},
                             {"Kum. Gfl", 120, 1440, 1395, 255}}));
    FrmY = makeFrame(FrmXY, QStringLiteral("FrmY"), QStringLiteral("Y-Achse"), 1800, 240,
                     stripFrame::FrmY.width, stripFrame::FrmY.height);
    OptYAchse = makeOptionArray(this, QStringLiteral("OptYAchse"));
    makeOptions(FrmY, OptYAchse, interrelationY::all,
                OptionStrip(stripFrame::FrmY,
                            {{"Grundfläche", 120, 360, 1875, 255},
                             {"Volumen", 120, 720, 1875, 255},
                             {"Durchmesserzuwachs", 120, 1080, 1875, 255},
                             {"Grundflächenzuwachs", 120, 1440, 1875, 255},
                             {"Volumenzuwachs", 120, 1800, 1875, 255},
                             {"Einwuchsraten", 120, 2160, 1875, 255}}));

    // Homogeneity: the index and its reference.
    OptHomoID = makeOptionArray(this, QStringLiteral("OptHomoID"));
    makeOptions(FrmHomo, OptHomoID, homogeneityMeasure::all,
                OptionStrip(stripFrame::FrmHomo,
                            {{"H-Wert", 240, 360, 1500, 255}, {"G-Index", 240, 720, 1500, 255}}));
    Frmhmo = makeFrame(FrmHomo, QStringLiteral("Frmhmo"), QString(), 120, 1200, stripFrame::Frmhmo.width,
                       stripFrame::Frmhmo.height);
    makeLabel(Frmhmo, QStringLiteral("LblhmoBezug"), QStringLiteral("Bezug der Homogenität"), 120, 240, 3375,
              255);
    Opthmo = makeOptionArray(this, QStringLiteral("Opthmo"));
    makeOptions(Frmhmo, Opthmo, stockReference::all,
                OptionStrip(stripFrame::Frmhmo,
                            {{"Grundfläche", 240, 600, 1500, 255}, {"Volumen", 240, 960, 1500, 255}}));

    // View 2: the survey, the y axis and the heights.
    makeLabel(FrameBSA2Einstellen, QStringLiteral("LblHAufnahmeJahr"), QStringLiteral("Aufnahmejahr"), 240,
              405, 1335, 255);
    // Index 1 is the survey box of the diameter view. The same index reaches CombAufnJahr_Click
    // and is what surveyYearBox returns for this view, so a renumbering has to cover all of these
    // places.
    CombAufnJahr[1]
        = makeComboBox(FrameBSA2Einstellen, QStringLiteral("CombAufnJahr_1"), 1680, 360, 1650, 315);
    FrameXYKoordinate(0)
        = makeFrame(FrameBSA2Einstellen, QStringLiteral("FrameXYKoordinate_0"), QString(), 120, 840,
                    stripFrame::FrameXYKoordinate_0.width, stripFrame::FrameXYKoordinate_0.height);
    makeLabel(FrameXYKoordinate(0), QStringLiteral("LablXYKoordinate_0"), QStringLiteral("Y-Achse"), 120, 300,
              900, 255);
    OptXYScale = makeOptionArray(this, QStringLiteral("OptXYScale"));
    makeOptions(FrameXYKoordinate(0), OptXYScale, axisScale::all,
                OptionStrip(stripFrame::FrameXYKoordinate_0,
                            {{"variabel", 1080, 300, 1095, 255}, {"konstant", 2220, 300, 1095, 255}}));
    makeLabel(FramHWert, QStringLiteral("LblHöhenkurven"), QStringLiteral("Höhenkurven"), 120, 360, 1095,
              255);
    OptHWert = makeOptionArray(this, QStringLiteral("OptHWert"));
    makeOptions(FramHWert, OptHWert, heightSurveys::all,
                OptionStrip(stripFrame::FramHWert,
                            {{"Einzeln", 1200, 360, 975, 255}, {"Alle", 2280, 360, 855, 255}}));

    // View 4: the survey.
    makeLabel(FrameBSA4Einstellen, QStringLiteral("Label17"), QStringLiteral("Aufnahmenjahr"), 240, 645, 1335,
              255);
    CombAufnJahr[3]
        = makeComboBox(FrameBSA4Einstellen, QStringLiteral("CombAufnJahr_3"), 1680, 600, 1650, 315);

    // View 5: the survey the curve is shown for, beside the panel's caption; the curve's display and its
    // y axis.
    curveSurvey = makeLabel(FramePLWEinstellen, QStringLiteral("curveSurvey"), QString(), 1800, 0, 2055, 240);
    curveSurvey->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeLabel(FramePlw, QStringLiteral("LblDarstellung"), QStringLiteral("Darstellung"), 240, 660, 1500, 255);
    OptdvShow = makeOptionArray(this, QStringLiteral("OptdvShow"));
    makeOptions(FramePlw, OptdvShow, curveDisplay::all,
                OptionStrip(stripFrame::FramePlw,
                            {{"Verteilung", 240, 900, 1455, 255}, {"Diff. zu GK", 1800, 900, 1455, 255}}));
    FrameScale = makeFrame(FramePlw, QStringLiteral("FrameScale"), QString(), 120, 1320,
                           stripFrame::FrameScale.width, stripFrame::FrameScale.height);
    makeLabel(FrameScale, QStringLiteral("LblKoordinate_0"), QStringLiteral("Y- Achse"), 120, 300, 900, 255);
    // This choice also governs OptdvShow above: OptScale_Click withdraws the difference display
    // while the axis is logarithmic.
    OptScale = makeOptionArray(this, QStringLiteral("OptScale"));
    makeOptions(FrameScale, OptScale, curveAxis::all,
                OptionStrip(stripFrame::FrameScale,
                            {{"dezimal", 1080, 300, 975, 255}, {"logarithmisch", 2055, 300, 1155, 255}}));
    Frame17 = makeFrame(FramePlw, QStringLiteral("Frame17"), QString(), 120, 2160, stripFrame::Frame17.width,
                        stripFrame::Frame17.height);
    OptKoordScale = makeOptionArray(this, QStringLiteral("OptKoordScale"));
    makeOptions(Frame17, OptKoordScale, axisScale::all,
                OptionStrip(stripFrame::Frame17,
                            {{"variabel", 1080, 300, 975, 255}, {"konstant", 2055, 300, 1155, 255}}));

    // The second series of the curve: a companion species, or the harvest of one kind.
    Frame15 = makeFrame(FramePlw, QStringLiteral("Frame15"), QString(), 120, 2940, stripFrame::Frame15.width,
                        stripFrame::Frame15.height);
    makeLabel(Frame15, QStringLiteral("Label10"), QStringLiteral("Zusätzliche Informationen"), 240, 120, 2895,
              240);
    OptzInfo = makeOptionArray(this, QStringLiteral("OptzInfo"));
    makeOptions(Frame15, OptzInfo, comparisonSeries::all,
                OptionStrip(stripFrame::Frame15,
                            {{"Nebenbaumart", 240, 360, 2535, 255}, {"Nutzung", 240, 720, 2535, 255}}));
    FrameNTZArt = makeGroup(Frame15, QStringLiteral("FrameNTZArt"), QString(), 600, 960,
                            stripFrame::FrameNTZArt.width, stripFrame::FrameNTZArt.height);
    OptNutzung = makeOptionArray(this, QStringLiteral("OptNutzung"));
    makeOptions(FrameNTZArt, OptNutzung, leavingKind::all,
                OptionStrip(stripFrame::FrameNTZArt,
                            {{"planmäßig", 120, 0, 2295, 255},
                             {"zufällig", 120, 300, 2295, 255},
                             {"alle", 120, 600, 2295, 255}}));
    // The kind of harvest matters only with "Nutzung".
    OptzInfo->member(comparisonSeries::SecondarySpecies)->setChecked(true);
    // The kind is preselected although its group is disabled just below, so a valid choice is
    // already there when the group is opened.
    OptNutzung->member(leavingKind::All)->setChecked(true);
    // In Qt a disabled parent disables its children too, so this one call greys all three kinds of
    // harvest and leaves their selection as it is.
    FrameNTZArt->setEnabled(false);

    // The options selected when the window is created; Opthmo has none.
    OptBP->member(structureParameter::TreeCount)->setChecked(true);
    OptXAchse->member(interrelationX::Diameter)->setChecked(true);
    OptHomoID->member(homogeneityMeasure::HValue)->setChecked(true);
    OptXYScale->member(axisScale::Variable)->setChecked(true);
    OptScale->member(curveAxis::Decimal)->setChecked(true);
    OptKoordScale->member(axisScale::Variable)->setChecked(true);
    OptdvShow->member(curveDisplay::Distribution)->setChecked(true);
    // With the diameter on the x axis, this start leaves every option of both axes open: only
    // basal area and volume make OptXAchse_Click or OptYAchse_Click disable something on the other
    // axis.
    OptYAchse->member(interrelationY::DiameterIncrement)->setChecked(true);
    OptHWert->member(heightSurveys::All)->setChecked(true);
}

// Makes the class and survey controls of views 1 and 3 and puts them into the state the click
// handlers would give for the same options. It needs the frames FrameBSA1Einstellen and
// FrameBSA3Einstellen as parents, and it has to run before wireStructurePanel, which uses the
// arrays and boxes made here without a test for null.
void MDIFormZEF::buildClassGroups()
{
    // View 1. The frames come first so that the options lying on their edges stay clickable.
    makeLabel(FrameBSA1Einstellen, QStringLiteral("LblBHDStuf"), QStringLiteral("BHDStufen"), 240, 120, 1575,
              255);
    // The index of FrameStuf is not the number of the option beside it: 1 holds the strength
    // classes, 0 the class group and 3 the own limits.
    FrameStuf(1)
        = makeGroup(FrameBSA1Einstellen, QStringLiteral("FrameStuf_1"), QString(), 240, 480, 3135, 1215);
    const char *strengthClasses[][2]
        = {{"Schwachholz  ", "< 25  cm   "}, {"Mittelholz", "25 - 50  cm  "}, {"Starkholz ", "> 50  cm   "}};
    // Each class takes two labels, its name and below it its range. For c = 1 these are LblStuf1_3
    // and LblStuf1_4 at 120 + 1020 = 1140, which leaves 20 free after the first column of width
    // 1000.
    for (int c = 0; c < 3; ++c) {
        makeLabel(FrameStuf(1), QStringLiteral("LblStuf1_%1").arg(2 * c + 1),
                  QString::fromUtf8(strengthClasses[c][0]), 120 + c * 1020, 420, 1000, 255);
        makeLabel(FrameStuf(1), QStringLiteral("LblStuf1_%1").arg(2 * c + 2),
                  QString::fromUtf8(strengthClasses[c][1]), 120 + c * 1020, 720, 1000, 255);
    }
    FrameStuf(0)
        = makeGroup(FrameBSA1Einstellen, QStringLiteral("FrameStuf_0"), QString(), 240, 1560, 3135, 975);
    Frame6 = makeGroup(FrameStuf(0), QStringLiteral("Frame6"), QString(), 480, 360, 2295, 375);
    // Index 1 stands for the boxes of view 1 and index 2 for those of view 3. Both pairs share
    // their handlers, which find the partner box by the same index.
    CombStufAnfang[1] = makeComboBox(Frame6, QStringLiteral("CombStufAnfang_1"), 120, 0, 975, 315);
    makeLabel(Frame6, QStringLiteral("Label1_2"), QStringLiteral("->"), 1110, 30, 105, 255);
    CombStufEnd[1] = makeComboBox(Frame6, QStringLiteral("CombStufEnd_1"), 1220, 0, 975, 315);
    FrameStuf(3)
        = makeGroup(FrameBSA1Einstellen, QStringLiteral("FrameStuf_3"), QString(), 240, 2400, 3135, 1125);
    makeLabel(FrameStuf(3), QStringLiteral("Label12"), QStringLiteral("i - Klasse"), 600, 360, 975, 255);
    CombStufKlass = makeComboBox(FrameStuf(3), QStringLiteral("CombStufKlass"), 600, 600, 975, 315);
    makeLabel(FrameStuf(3), QStringLiteral("Label11"), QStringLiteral("ob.Grenze"), 1700, 360, 975, 255);
    TxtoGrenz = makeTextBox(FrameStuf(3), QStringLiteral("TxtoGrenz"), 1700, 600, 975, 285);
    FramAbsRel = makeGroup(FrameBSA1Einstellen, QStringLiteral("FramAbsRel"), QString(), 240, 4080,
                           stripFrame::FramAbsRel.width, stripFrame::FramAbsRel.height);
    optdStufScale = makeOptionArray(this, QStringLiteral("optdStufScale"));
    makeOptions(FramAbsRel, optdStufScale, classScale::all,
                OptionStrip(stripFrame::FramAbsRel,
                            {{"absolut", 0, 0, 1455, 255}, {"prozentual", 1560, 0, 1455, 255}}));
    // The three groups above overlap: the first reaches from 480 to 1695 while the second starts
    // at 1560, and that one ends at 2535 while the third starts at 2400. Qt stacks a sibling made
    // later above the earlier ones, so these options have to be made last to receive their clicks.
    OptBSA1dStuf = makeOptionArray(this, QStringLiteral("OptBSA1dStuf"));
    makeOptions(FrameBSA1Einstellen, OptBSA1dStuf, classGrouping::all,
                OptionStrip(stripFrame::FrameBSA1Einstellen,
                            {{"Stärkeklassen", 120, 480, 1425, 255},
                             {"Stufengruppen", 120, 1560, 1395, 255},
                             {"BHDStufen ändern", 120, 2400, 1815, 255}}));

    // View 3: class presentation, surveys, y axis.
    Frame20 = makeFrame(FrameBSA3Einstellen, QStringLiteral("Frame20"), QStringLiteral("BHDStufen"), 0, 0,
                        stripFrame::Frame20.width, stripFrame::Frame20.height);
    OptStuf = makeOptionArray(this, QStringLiteral("OptStuf"));
    // The interrelation offers two of the groupings only. Its list is
    // classGrouping::ofInterrelation, not all, so the values passed to OptStuf_Click are the same
    // ones the calendar-year view uses.
    makeOptions(
        Frame20, OptStuf, classGrouping::ofInterrelation,
        OptionStrip(stripFrame::Frame20,
                    {{"Stärkenklassen", 120, 360, 1485, 255}, {"Stufengruppen", 120, 1440, 1575, 255}}));
    const char *strengthClasses3[][2]
        = {{"Schwachholz   ", "< 25  cm   "}, {"Mittelholz", "25 - 50  cm  "}, {"Starkholz", "> 50  cm   "}};
    for (int c = 0; c < 3; ++c) {
        makeLabel(Frame20, QStringLiteral("LblStuf3_%1").arg(2 * c + 1),
                  QString::fromUtf8(strengthClasses3[c][0]), 240 + c * 1000, 720, 980, 255);
        makeLabel(Frame20, QStringLiteral("LblStuf3_%1").arg(2 * c + 2),
                  QString::fromUtf8(strengthClasses3[c][1]), 240 + c * 1000, 1000, 980, 255);
    }
    makeLabel(Frame20, QStringLiteral("LblBHDStufen"), QStringLiteral("BHDStufen"), 1800, 1440, 1215, 255);
    CombStufAnfang[2] = makeComboBox(Frame20, QStringLiteral("CombStufAnfang_2"), 480, 1680, 1215, 315);
    CombStufEnd[2] = makeComboBox(Frame20, QStringLiteral("CombStufEnd_2"), 1800, 1680, 1215, 315);

    FrameAuafnahme
        = makeFrame(FrameBSA3Einstellen, QStringLiteral("FrameAuafnahme"), QStringLiteral("Aufnahmenjahr"), 0,
                    2160, stripFrame::FrameAuafnahme.width, stripFrame::FrameAuafnahme.height);
    OptAufanhme = makeOptionArray(this, QStringLiteral("OptAufanhme"));
    makeOptions(FrameAuafnahme, OptAufanhme, surveyRangeOption::all,
                OptionStrip(stripFrame::FrameAuafnahme,
                            {{"Einzeln", 120, 360, 1035, 255}, {"Bereich", 120, 840, 960, 255}}));
    makeLabel(FrameAuafnahme, QStringLiteral("Label16"), QStringLiteral("Aufnahme"), 1080, 405, 700, 255);
    CombAufnJahr[2] = makeComboBox(FrameAuafnahme, QStringLiteral("CombAufnJahr_2"), 1800, 360, 1215, 315);
    CombAufnJahrAnf = makeComboBox(FrameAuafnahme, QStringLiteral("CombAufnJahrAnf"), 360, 1200, 1230, 315);
    CombAufnJahrEnd = makeComboBox(FrameAuafnahme, QStringLiteral("CombAufnJahrEnd"), 1800, 1200, 1230, 315);

    FrameXYKoordinate(1)
        = makeFrame(FrameBSA3Einstellen, QStringLiteral("FrameXYKoordinate_1"), QString(), 0, 3960,
                    stripFrame::FrameXYKoordinate_1.width, stripFrame::FrameXYKoordinate_1.height);
    makeLabel(FrameXYKoordinate(1), QStringLiteral("LablXYKoordinate_1"), QStringLiteral("Y-Achse"), 120, 240,
              900, 255);
    OptwsXYScale = makeOptionArray(this, QStringLiteral("OptwsXYScale"));
    makeOptions(FrameXYKoordinate(1), OptwsXYScale, axisScale::all,
                OptionStrip(stripFrame::FrameXYKoordinate_1,
                            {{"variabel", 1080, 240, 1005, 255}, {"konstant", 2100, 240, 1005, 255}}));

    // When the window is created: strength classes (the group boxes and the limit editor not in use),
    // a range of surveys (the single-survey box not in use), absolute values, variable axes.
    OptBSA1dStuf->member(classGrouping::StrengthClasses)->setChecked(true);
    OptStuf->member(classGrouping::StrengthClasses)->setChecked(true);
    optdStufScale->member(classScale::Absolute)->setChecked(true);
    OptwsXYScale->member(axisScale::Variable)->setChecked(true);
    OptAufanhme->member(surveyRangeOption::Range)->setChecked(true);
    // The two year boxes of the range are not in this list, because the range is the option
    // selected above. FramAbsRel is not either, since strength classes can be shown both in
    // absolute values and in percent.
    for (QWidget *control :
         std::initializer_list<QWidget *> {CombStufAnfang[1], CombStufEnd[1], CombStufKlass, TxtoGrenz,
                                           CombStufAnfang[2], CombStufEnd[2], CombAufnJahr[2]})
        control->setEnabled(false);
}

// Connects the two ways into a view. The menu entry runs mnuBSA_Click, which prepares the panel
// and then selects the option in the strip, and that selection runs OptBSA_Click. A click in the
// strip runs OptBSA_Click alone, so that handler has to manage without the menu's preparation. The
// index is the number of the view in both.
void MDIFormZEF::wireViewChoices()
{
    mnuBSA->onClick([this](std::int16_t index) { mnuBSA_Click(index); });
    OptBSA->onClick([this](std::int16_t index) { OptBSA_Click(index); });
    // This entry is a plain action and not part of an array, so it is connected by hand, and its
    // handler is run through runUserEvent under its own name.
    connect(mnuNTZPlanung, &QAction::triggered, this, [this] {
        runUserEvent(QStringLiteral("mnuNTZPlanung_Click"), [this] { mnuNTZPlanung_Click(); });
    });
    OptNZT->onClick([this](std::int16_t index) { OptNZT_Click(index); });
}

// Attaches the handlers of the panel's parameter and settings controls. buildStructureViews and
// buildClassGroups must both have run, since every array and box is used here directly. Selections
// made before this call run no handler; those made later through setValue do when they change
// something.
void MDIFormZEF::wireStructurePanel()
{
    OptBP->onClick([this](std::int16_t index) { OptBP_Click(index); });
    OptXAchse->onClick([this](std::int16_t index) { OptXAchse_Click(index); });
    OptYAchse->onClick([this](std::int16_t index) { OptYAchse_Click(index); });
    OptHWert->onClick([this](std::int16_t index) { OptHWert_Click(index); });
    OptScale->onClick([this](std::int16_t index) { OptScale_Click(index); });
    OptKoordScale->onClick([this](std::int16_t index) { OptKoordScale_Click(index); });
    OptXYScale->onClick([this](std::int16_t index) { OptXYScale_Click(index); });
    OptdvShow->onClick([this](std::int16_t index) { OptdvShow_Click(index); });

    OptBSA1dStuf->onClick([this](std::int16_t index) { OptBSA1dStuf_Click(index); });
    OptStuf->onClick([this](std::int16_t index) { OptStuf_Click(index); });
    OptAufanhme->onClick([this](std::int16_t index) { OptAufanhme_Click(index); });
    // The index is captured by value because the lambdas outlive the loop; a reference to i would
    // dangle once the loop has ended.
    for (std::int16_t i = 1; i <= 2; ++i) {
        CombStufAnfang[i]->onClick([this, i] { CombStufAnfang_Click(i); });
        CombStufEnd[i]->onClick([this, i] { CombStufEnd_Click(i); });
        // The key is handed on by reference so that the handler can change it before the box takes
        // it.
        CombStufAnfang[i]->onKeyPress(
            [this, i](std::int16_t &KeyAscii) { CombStufAnfang_KeyPress(i, KeyAscii); });
        CombStufEnd[i]->onKeyPress([this, i](std::int16_t &KeyAscii) { CombStufEnd_KeyPress(i, KeyAscii); });
    }
    for (std::int16_t i = 1; i <= 3; ++i) {
        CombAufnJahr[i]->onClick([this, i] { CombAufnJahr_Click(i); });
        CombAufnJahr[i]->onKeyPress(
            [this, i](std::int16_t &KeyAscii) { CombAufnJahr_KeyPress(i, KeyAscii); });
    }
    CombStufKlass->onClick([this] { CombStufKlass_Click(); });
    CombStufKlass->onKeyPress([this](std::int16_t &KeyAscii) { CombStufKlass_KeyPress(KeyAscii); });
    TxtoGrenz->onChange([this] { TxtoGrenz_Change(); });
    TxtoGrenz->onKeyPress([this](std::int16_t &KeyAscii) { TxtoGrenz_KeyPress(KeyAscii); });
    CombAufnJahrAnf->onClick([this] { CombAufnJahrAnf_Click(); });
    CombAufnJahrAnf->onKeyPress([this](std::int16_t &KeyAscii) { CombAufnJahrAnf_KeyPress(KeyAscii); });
    // The end year is taken on a change of the text, not on a pick from the list as for the first
    // year. A year that a handler puts into the box therefore goes the same way as one the user
    // picks.
    CombAufnJahrEnd->onChange([this] { CombAufnJahrEnd_Change(); });
    CombAufnJahrEnd->onKeyPress([this](std::int16_t &KeyAscii) { CombAufnJahrEnd_KeyPress(KeyAscii); });
}

// Adds one entry per survey in survey order and never clears the box, so callers empty it first;
// otherwise the years of the field opened before would stay in the list. Without surveys nothing
// is added.
void MDIFormZEF::fillSurveyYears(ComboBox *combo)
{
    for (int i = 1; i <= gBestand.nAufn; ++i)
        combo->addItem(surveyYearText(i));
}

// Only appends, like fillSurveyYears, so the box has to be emptied before. The class grid must be
// fixed by then, as nStuf and the class names come from it; OptBSA_Click sees to that before it
// reaches any view.
void MDIFormZEF::fillClassDiameters(ComboBox *combo)
{
    for (int i = 1; i <= gBestand.nStuf; ++i)
        combo->addItem(classText(i));
}

// ---- The views ------------------------------------------------------------------------------------

void MDIFormZEF::resultKeysOff()
{
    // Switches off just the positions listed in resultKeys; the other buttons of the toolbar keep
    // their state.
    for (int position : toolbarPosition::resultKeys)
        Toolbar1->setButtonEnabled(position, false);
}

// Sets the two step buttons together. They are enabled only if one survey is shown at a time and
// the result on display still matches the settings; if either fails, both are disabled. A caller
// with a single survey can thus pass true without checking the result itself.
void MDIFormZEF::offerSurveySteps(bool oneAtATime)
{
    const bool offered = oneAtATime && shownResultIsCurrent();
    Toolbar1->setButtonEnabled(toolbarPosition::ZR, offered);
    Toolbar1->setButtonEnabled(toolbarPosition::VW, offered);
}

void MDIFormZEF::newFieldView()
{
    // The whole record is replaced by a fresh one rather than reset member by member, so a member
    // added to FieldView needs no line here.
    fieldView = FieldView();
    // The options the opening then selects run their handlers into the new state only where they change,
    // so they start as in a new window: the new state is then the same, whichever field was open before.
    generalOptionsAsCreated();
}

// Returns a function that restores the field state as it is at this moment. The copy is taken when
// this method is called, not when the result is run, so it has to be called before the state is
// changed. The result may be run more than once, but not after the window is gone, because it
// holds this. It restores the record only and does not touch the controls.
std::function<void()> MDIFormZEF::fieldViewPutBack()
{
    return [this, saved = fieldView] { fieldView = saved; };
}

// Takes the working copies from the shared records, once per field. Both mnuBSA_Click and
// OptBSA_Click call it, since either may be the first use; the later call finds the flag set and
// returns, so choices already made in xProgSet are not overwritten.
void MDIFormZEF::firstUseLoad()
{
    if (gStatusFlags.bParameterGeladen)
        return;
    // The working copy keeps bParameterGeladen False; only the shared record marks the copies as taken.
    // The rest of the window's state of the field was made anew when it was opened.
    xStatusFlags = gStatusFlags;
    // Set after the copy above, which therefore still holds the old value; swapping the two lines
    // would carry the mark into xStatusFlags.
    gStatusFlags.bParameterGeladen = vbTrue;
    xProgSet = gProgSet;
    // A field opened starts from no target ticked: it would ask this field's runs for a value, or clear
    // none of its targets. Unticked, each box is emptied and disabled with it.
    for (CheckBox *check : std::initializer_list<CheckBox *> {CheckNTZBHD, CheckNTZGV, CheckBHD, CheckGV})
        check->setValue(CheckBox::Unchecked);
}

// Opens the structure analysis from the menu. It shows the panel, loads the working copies, marks
// the mode, resets the species choice and, near its end, selects the option of the view, which
// hands over to OptBSA_Click for the real set-up. Without a loaded field it does nothing.
void MDIFormZEF::mnuBSA_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("mnuBSA_Click"),
              traceText(moduleName, "Private Sub mnuBSA_Click(Index As Integer)"));
    if (!gStatusFlags.bFeldGeladen)
        return;
    // A read the user left (the stored settings, the field's diameters) ends the choice.
    trap.leaveWhenACalleeIsLeft();
    // Created before the steps so that it covers all of them; left() is asked after the last one.
    const PassedErrorWatch watch;
    trap.run({
        [&] {
            LbMod->setText(QStringLiteral("Strukturanalyse"));
            FrameBSA->show();
        },
        [&] {
            oflNewOpen();
            PicMainComponent->show();
            PicEinstellen->show();
            FrameGenEinstellen->show();
        },
        [&] { firstUseLoad(); },
        [&] { GraphikTablAusblenden(); },
        [&] {
            // These writes have to follow firstUseLoad: on the first use it copies gProgSet over
            // xProgSet, and a mode set earlier would be lost.
            xProgSet.KeyiModell = planningMode::StructureAnalysis;
            xProgSet.bPlwAktiv = vbTrue;
            xPlanParameter.iAnsicht = resultView::None;
        },
        [&] {
            // The last committed run was no structure analysis: its results are not this view's.
            if (!planningMode::ofStructureAnalysis(shownResult(gProgSet)))
                resultKeysOff();
        },
        [&] {
            // The general options are selected only if stored ones come back; with an empty result
            // the controls stay as they are.
            if (const std::optional<GenOptionChoice> options = dbFeldEinstellenGet(xProgSet))
                selectGeneralOptions(*options);
        },
        [&] {
            for (int i = 1; i <= OptBSA->count(); ++i)
                OptBSA->setValue(i, false);
        },
        [&] { fillSpeciesBox(); },
        [&] {
            FrameBArt->setEnabled(true);
            // OptBP_Click disables this option while heights or h/d are chosen, so it may still be
            // off from the last visit. It is enabled first, then selected.
            if (!OptBArtGruppen->isEnabled(speciesOption::Together))
                OptBArtGruppen->setEnabled(speciesOption::Together, true);
            OptBArtGruppen->setValue(speciesOption::Together, true);
        },
        [&] {
            // The frames of the view; they matter only when the view's own set-up stops early.
            switch (structureView::View(Index)) {
            case structureView::CalendarYear:
                xAnalyseWahl.BSAIndex = structureView::CalendarYear;
                FrmBP->show();
                FrameBSA1Einstellen->show();
                break;
            case structureView::Diameter:
                xAnalyseWahl.BSAIndex = structureView::Diameter;
                FrmBP->show();
                FrameBSA2Einstellen->show();
                break;
            case structureView::Interrelation:
                xAnalyseWahl.BSAIndex = structureView::Interrelation;
                FrmXY->show();
                FrameBSA3Einstellen->show();
                break;
            case structureView::Homogeneity:
                xAnalyseWahl.BSAIndex = structureView::Homogeneity;
                FrmHomo->show();
                FrameBSA4Einstellen->show();
                offerVolumeOnlyWithHeights(Opthmo);
                break;
            case structureView::Curve:
                xAnalyseWahl.BSAIndex = structureView::Curve;
                // The curve is the one view with a result view of its own; the others keep the
                // None set a few steps before.
                xPlanParameter.iAnsicht = resultView::SurveyEvaluation;
                FrameBArt->setEnabled(true);
                FramePLWEinstellen->show();
                offerVolumeOnlyWithHeights(OptGVBezug);
                showCurveUnitLabel();
                showCurveSurvey();
                break;
            case structureView::None:
                break;
            }
        },
        // All strip options are deselected, so selecting this one sets up the view again.
        [&] { OptBSA->setValue(Index, true); },
        [&] { unloadFrmHtgrund(); },
    });
    // A choice left on the way (at another program's lock, or at a read the user left) has set no view up:
    // the panel goes as its "Abbrechen" puts it away, so that no run is offered on the view half set up,
    // which at a lock would only meet the lock once more.
    if (watch.left())
        obflAusblenden();
}

// Sets up the chosen view: its frames, its lists and their preset values. It is reached from the
// strip directly or through mnuBSA_Click, so it repeats the field check and firstUseLoad. The
// class grid is fixed next, because the lists of classes are filled from it. A view that cannot
// get its grid is not set up at all.
void MDIFormZEF::OptBSA_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptBSA_Click"),
              traceText(moduleName, "Private Sub OptBSA_Click(Index As Integer)"));
    if (!gStatusFlags.bFeldGeladen)
        return;
    if (!trap.step([&] { firstUseLoad(); }))
        return;
    // A return inside the step ends only that lambda, and the step still counts as done. This flag
    // carries the refusal out to the handler, which then stops before it touches any frame.
    bool noGrid = false;
    if (!trap.step([&] {
            // The grid comes from the committed settings and the field's diameters, once per field.
            if (gStatusFlags.bStufFest)
                return;
            std::int16_t ErrIn = 0;
            // Diameters not read whole give no count to judge: the error window has told why, and the view
            // is not set up.
            if (!FnDminMaxSet(ErrIn)) {
                noGrid = true;
                return;
            }
            // FnDminMaxSet reports through two channels: its return value tells whether the
            // diameters could be read, and a positive ErrIn that they give too many classes. Only
            // the second case needs a message here.
            if (ErrIn > 0) {
                MsgBox(QStringLiteral(" Anzahl der BHD-Stufen isr zu hoch"), vbExclamation | vbOKOnly);
                noGrid = true;
            } else {
                // Set only after the grid has been accepted. After a failed read or too many
                // classes the flag stays unset, so the next click on a view tries again; after a
                // success later clicks skip the whole step.
                gStatusFlags.bStufFest = vbTrue;
            }
        }))
        return;
    if (noGrid)
        return;
    trap.run({
        [&] { oflNewOpen(); },
        [&] { xPlanParameter.iAnsicht = resultView::None; },
        [&] { FrameBArt->setEnabled(true); },
        [&] {
            // Runs before the view's own part, so a view starts from strength classes and from all
            // species together, whatever was chosen on the last visit.
            OptBSA1dStuf->setValue(classGrouping::StrengthClasses, true);
            OptBArtGruppen->setValue(speciesOption::Together, true);
        },
        [&] {
            switch (structureView::View(Index)) {
            case structureView::CalendarYear:
                OptBP->setValue(structureParameter::TreeCount, true);
                xAnalyseWahl.BSAIndex = structureView::CalendarYear;
                FrmBP->show();
                // Height and h/d are not offered over the calendar years. The tree count was
                // selected first, so neither of the two can be the selected option when it is
                // disabled; the diameter view enables them again.
                OptBP->setEnabled(structureParameter::Height, false);
                OptBP->setEnabled(structureParameter::HeightDiameterRatio, false);
                CombStufKlass->clearList();
                // The own limits form three classes between four borders: class k reaches from
                // STKGrenze(k) to STKGrenze(k + 1). More entries here would need more borders as
                // well.
                for (const char *k : {"1", "2", "3"})
                    CombStufKlass->addItem(QString::fromLatin1(k));
                CombStufAnfang[1]->clearList();
                CombStufEnd[1]->clearList();
                fillClassDiameters(CombStufAnfang[1]);
                fillClassDiameters(CombStufEnd[1]);
                // Disabled here as well as in OptBSA1dStuf_Click, because selecting the strength
                // classes above runs that handler only if another grouping was selected before.
                CombStufKlass->setEnabled(false);
                TxtoGrenz->setEnabled(false);
                FrameBSA1Einstellen->show();
                break;
            case structureView::Diameter:
                OptBP->setValue(structureParameter::TreeCount, true);
                xAnalyseWahl.BSAIndex = structureView::Diameter;
                FrmBP->show();
                OptBP->setEnabled(structureParameter::Height, true);
                OptBP->setEnabled(structureParameter::HeightDiameterRatio, true);
                CombAufnJahr[1]->clearList();
                fillSurveyYears(CombAufnJahr[1]);
                // The latest survey is the preset. The text is set after the list has been
                // refilled, so it belongs to the field now open.
                CombAufnJahr[1]->setText(surveyYearText(gBestand.nAufn));
                FrameBSA2Einstellen->show();
                break;
            case structureView::Interrelation:
                xAnalyseWahl.BSAIndex = structureView::Interrelation;
                FrmXY->show();
                FrameBSA3Einstellen->show();
                OptStuf->setValue(classGrouping::StrengthClasses, true);
                OptAufanhme->setValue(surveyRangeOption::Range, true);
                CombStufAnfang[2]->clearList();
                CombStufEnd[2]->clearList();
                fillClassDiameters(CombStufAnfang[2]);
                fillClassDiameters(CombStufEnd[2]);
                for (ComboBox *combo :
                     std::initializer_list<ComboBox *> {CombAufnJahr[2], CombAufnJahrAnf, CombAufnJahrEnd}) {
                    combo->clearList();
                    fillSurveyYears(combo);
                }
                // The range preset covers the whole field, from the first survey to the last.
                // OptAufanhme_Click sets the same texts, but it ran before the lists were rebuilt,
                // and not at all if the range was already selected.
                CombAufnJahrAnf->setText(surveyYearText(1));
                CombAufnJahrEnd->setText(surveyYearText(gBestand.nAufn));
                // These three follow from the options selected above, range and strength classes.
                // They are set outright since the handlers of those options do not run when the
                // selection stays the same.
                CombAufnJahr[2]->setEnabled(false);
                CombStufAnfang[2]->setEnabled(false);
                CombStufEnd[2]->setEnabled(false);
                break;
            case structureView::Homogeneity:
                xAnalyseWahl.BSAIndex = structureView::Homogeneity;
                FrmHomo->show();
                CombAufnJahr[3]->clearList();
                fillSurveyYears(CombAufnJahr[3]);
                CombAufnJahr[3]->setText(surveyYearText(gBestand.nAufn));
                // The index needs a reference in any case, and Opthmo has none selected in a new
                // window, so the variant that always ends with the basal area is used here.
                chooseBasalAreaOfferingVolumeOnlyWithHeights(Opthmo);
                FrameBSA4Einstellen->show();
                break;
            case structureView::Curve:
                xAnalyseWahl.BSAIndex = structureView::Curve;
                xPlanParameter.iAnsicht = resultView::SurveyEvaluation;
                FrameBArt->setEnabled(true);
                offerVolumeOnlyWithHeights(OptGVBezug);
                // The curve has its own settings in FramePlw, which take the place of the general
                // ones.
                FrameGenEinstellen->hide();
                FramePlw->show();
                FramePLWEinstellen->show();
                showCurveUnitLabel();
                showCurveSurvey();
                break;
            case structureView::None:
                break;
            }
        },
        [&] { setMousePointer(MousePointerShape::Default); },
    });
}

// Puts the controls into the state for parameters of all species first and narrows them afterwards
// for heights. From volume to height: "together" is enabled and chosen, BPID is stored, then the
// height frame opens, "together" is disabled and the single species chosen. Back to volume, the
// first step alone undoes all of this.
void MDIFormZEF::OptBP_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptBP_Click"),
              traceText(moduleName, "Private Sub OptBP_Click(Index As Integer)"));
    trap.run({
        [&] {
            FramHWert->setEnabled(false);
            CombAufnJahr[1]->setEnabled(true);
            OptBArtGruppen->setEnabled(speciesOption::Together, true);
            OptBArtGruppen->setValue(speciesOption::Together, true);
        },
        [&] { xAnalyseWahl.BPID = structureParameter::Parameter(Index); },
        [&] {
            // Heights and h/d belong to one species.
            if (!structureParameter::isHeight(structureParameter::Parameter(Index)))
                return;
            CombBArt->setEnabled(true);
            FramHWert->setEnabled(true);
            // A height curve cannot be shown for all species together, so this option is closed
            // and the single species selected in its place, which leaves no disabled option as the
            // choice.
            OptBArtGruppen->setEnabled(speciesOption::Together, false);
            OptBArtGruppen->setValue(speciesOption::Single, true);
            // The survey box as the heights' choice offers it: the heights of one survey are those of the
            // survey chosen there, whichever option was clicked first.
            CombAufnJahr[1]->setEnabled(heightSurveys::showsSelectedSurveyOnly(
                heightSurveys::Surveys(OptHWert->selectedIndex())));
        },
    });
}

// Disables on the y axis the quantity just chosen for x. All y options are enabled first, which
// lifts the block of the previous choice: going from basal area to volume on x opens basal area on
// y again and closes volume. Diameter and cumulative basal area on x close nothing.
void MDIFormZEF::OptXAchse_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptXAchse_Click"),
              traceText(moduleName, "Private Sub OptXAchse_Click(Index As Integer)"));
    trap.step([&] {
        OptXAchse->setEnabled(interrelationX::Diameter, true);
        OptXAchse->setEnabled(interrelationX::BasalArea, true);
        for (int i = 1; i <= OptYAchse->count(); ++i)
            OptYAchse->setEnabled(i, true);
        if (Index == interrelationX::BasalArea)
            OptYAchse->setEnabled(interrelationY::BasalArea, false);
        else if (Index == interrelationX::Volume)
            OptYAchse->setEnabled(interrelationY::Volume, false);
    });
}

// The counterpart of OptXAchse_Click for the other direction: basal area or volume on y closes the
// same quantity on x. The increments and the ingrowth rates have no counterpart on x, so they
// leave all x options open.
void MDIFormZEF::OptYAchse_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptYAchse_Click"),
              traceText(moduleName, "Private Sub OptYAchse_Click(Index As Integer)"));
    trap.step([&] {
        OptYAchse->setEnabled(interrelationY::BasalArea, true);
        OptYAchse->setEnabled(interrelationY::Volume, true);
        for (int i = 1; i <= OptXAchse->count(); ++i)
            OptXAchse->setEnabled(i, true);
        if (Index == interrelationY::BasalArea)
            OptXAchse->setEnabled(interrelationX::BasalArea, false);
        else if (Index == interrelationY::Volume)
            OptXAchse->setEnabled(interrelationX::Volume, false);
    });
}

// Keeps three things in step with the choice. For a single survey bAufnAktuell becomes False, the
// survey box opens and the step buttons are offered if the result is current; for all surveys
// bAufnAktuell becomes True, the box closes and the buttons go off.
void MDIFormZEF::OptHWert_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptHWert_Click"),
              traceText(moduleName, "Private Sub OptHWert_Click(Index As Integer)"));
    trap.step([&] {
        const auto choice = heightSurveys::Surveys(Index);
        // The index is cast without a check, so values that are no choice are turned away before
        // anything is written.
        if (!heightSurveys::isChoice(choice))
            return;
        // One survey can be stepped through; all surveys are shown at once.
        const bool single = heightSurveys::showsSelectedSurveyOnly(choice);
        xProgSet.bAufnAktuell = vbBool(!single);
        CombAufnJahr[1]->setEnabled(single);
        offerSurveySteps(single);
    });
}

// Ties the curve's display to its axis. Going back to the decimal axis only offers the difference
// again; it does not select it, so the distribution stays chosen until the user changes it.
void MDIFormZEF::OptScale_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptScale_Click"),
              traceText(moduleName, "Private Sub OptScale_Click(Index As Integer)"));
    trap.step([&] {
        if (Index == curveAxis::Decimal) {
            OptdvShow->setEnabled(curveDisplay::Difference, true);
        } else if (Index == curveAxis::Logarithmic) {
            // The difference to the curve cannot be drawn on a logarithmic axis.
            OptdvShow->setValue(curveDisplay::Distribution, true);
            OptdvShow->setEnabled(curveDisplay::Difference, false);
        }
    });
}

// Changes the visible frames only: everything is hidden first and then the two frames of the view
// are shown. Unlike OptBSA_Click it fills no list, presets no option and writes no working copy,
// so the user's entries in the view survive.
void MDIFormZEF::CommBSA_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("CommBSA_Click"),
              traceText(moduleName, "Private Sub CommBSA_Click(Index As Integer)"));
    trap.run({
        [&] {
            for (QWidget *frame :
                 std::initializer_list<QWidget *> {FrameTZ, FrmPLWKurve, FrmNutzung, FrmBP, FrmXY, FrmHomo})
                frame->hide();
            PicEinstellen->show();
            FrameGenEinstellen->show();
            for (QWidget *frame : std::initializer_list<QWidget *> {FramePLWEinstellen, FrameBSA1Einstellen,
                                                                    FrameBSA2Einstellen, FrameBSA3Einstellen,
                                                                    FrameBSA4Einstellen})
                frame->hide();
        },
        [&] {
            switch (structureView::View(Index)) {
            case structureView::CalendarYear:
                FrmBP->show();
                FrameBSA1Einstellen->show();
                break;
            case structureView::Diameter:
                FrmBP->show();
                FrameBSA2Einstellen->show();
                break;
            case structureView::Interrelation:
                FrmXY->show();
                FrameBSA3Einstellen->show();
                break;
            case structureView::Homogeneity:
                FrmHomo->show();
                FrameBSA4Einstellen->show();
                break;
            case structureView::Curve:
                // The curve view gives up the settings area altogether, so this undoes the show()
                // of the step before.
                PicEinstellen->hide();
                break;
            case structureView::None:
                break;
            }
        },
        [&] { setMousePointer(MousePointerShape::Default); },
    });
}

// ---- Class groups and survey choice ---------------------------------------------------------------

void MDIFormZEF::OptBSA1dStuf_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptBSA1dStuf_Click"),
              traceText(moduleName, "Private Sub OptBSA1dStuf_Click(Index As Integer)"));
    if (!trap.step([&] {
            // All three groups are brought to the closed state first, and the switch then opens
            // just the chosen one, so no case has to know which grouping was active before.
            // Emptying the limit box stores nothing, because TxtoGrenz_Change returns when it
            // finds no number.
            TxtoGrenz->setText(QString());
            CombStufKlass->setText(QString());
            TxtoGrenz->setEnabled(false);
            CombStufKlass->setEnabled(false);
            FramAbsRel->setEnabled(true);
            CombStufAnfang[1]->setText(QString());
            CombStufEnd[1]->setText(QString());
        }))
        return;
    trap.step([&] {
        switch (classGrouping::Grouping(Index)) {
        case classGrouping::StrengthClasses:
            CombStufAnfang[1]->setEnabled(false);
            CombStufEnd[1]->setEnabled(false);
            break;
        case classGrouping::ClassGroup:
            // One group of classes: percentages over the years would all be 100.
            CombStufAnfang[1]->setText(classText(1));
            CombStufEnd[1]->setText(classText(gBestand.nStuf));
            CombStufAnfang[1]->setEnabled(true);
            CombStufEnd[1]->setEnabled(true);
            FramAbsRel->setEnabled(false);
            // The frame is disabled, so the user could not leave percentages by hand; the scale is
            // therefore put back to absolute values here.
            optdStufScale->setValue(classScale::Absolute, true);
            break;
        case classGrouping::OwnLimits: {
            CombStufKlass->setEnabled(true);
            TxtoGrenz->setEnabled(true);
            // The borders count from 1, hence the shift in the index. They give class 1 from 0 to
            // 25, class 2 from 25 to 50 and class 3 from 50 to 120. They are written each time
            // this option is selected, which replaces limits typed earlier.
            const std::int16_t limits[] = {0, 25, 50, 120};
            for (int i = 1; i <= 4; ++i)
                gBestand.STKGrenze(i) = limits[i - 1];
            // The class goes in before its limit, because TxtoGrenz_Change needs both: with "1"
            // already shown, the 25 from STKGrenze(2) is read as the upper limit of class 1.
            CombStufKlass->setText(QStringLiteral("1"));
            TxtoGrenz->setText(QString::number(gBestand.STKGrenze(2)));
            break;
        }
        case classGrouping::None:
            break;
        }
    });
}

// Opens or closes the class range of the interrelation view. With classes 10, 14 and 18 the class
// group presets "10" and "18"; the strength classes empty both boxes and close them, so no range
// that is out of use stays visible.
void MDIFormZEF::OptStuf_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptStuf_Click"),
              traceText(moduleName, "Private Sub OptStuf_Click(Index As Integer)"));
    trap.step([&] {
        switch (classGrouping::Grouping(Index)) {
        case classGrouping::StrengthClasses:
            CombStufAnfang[2]->setText(QString());
            CombStufEnd[2]->setText(QString());
            CombStufAnfang[2]->setEnabled(false);
            CombStufEnd[2]->setEnabled(false);
            break;
        case classGrouping::ClassGroup:
            CombStufAnfang[2]->setEnabled(true);
            CombStufEnd[2]->setEnabled(true);
            CombStufAnfang[2]->setText(classText(1));
            CombStufEnd[2]->setText(classText(gBestand.nStuf));
            break;
        case classGrouping::None:
        case classGrouping::OwnLimits: // not an option of the interrelation
            break;
        }
    });
}

// Switches between one survey and a range, and empties the side not in use. With surveys of 1988,
// 1998 and 2008, the single choice shows 2008 and the range shows 1988 to 2008. Emptying the end
// box leaves the stored end year alone, since CombAufnJahrEnd_Change takes only a number.
void MDIFormZEF::OptAufanhme_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptAufanhme_Click"),
              traceText(moduleName, "Private Sub OptAufanhme_Click(Index As Integer)"));
    trap.step([&] {
        if (Index == surveyRangeOption::Single) {
            CombAufnJahrAnf->setText(QString());
            CombAufnJahrEnd->setText(QString());
            CombAufnJahr[2]->setEnabled(true);
            CombAufnJahrAnf->setEnabled(false);
            CombAufnJahrEnd->setEnabled(false);
            CombAufnJahr[2]->setText(surveyYearText(gBestand.nAufn));
            offerSurveySteps(true);
        } else if (Index == surveyRangeOption::Range) {
            CombAufnJahr[2]->setEnabled(false);
            CombAufnJahr[2]->setText(QString());
            CombAufnJahrAnf->setEnabled(true);
            CombAufnJahrEnd->setEnabled(true);
            CombAufnJahrAnf->setText(surveyYearText(1));
            CombAufnJahrEnd->setText(surveyYearText(gBestand.nAufn));
            // A range is shown at once; there is nothing to step through.
            offerSurveySteps(false);
        }
    });
}

// Serves views 1 and 3 by index; both store into the same StufAnfang. It then rebuilds the list of
// the matching end box. With classes 10, 14, 18 and 22 a pick of 14 leaves 14, 18 and 22 there,
// shows 22 and sets StufEnd to 22.
void MDIFormZEF::CombStufAnfang_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("CombStufAnfang_Click"),
              traceText(moduleName, "Private Sub CombStufAnfang_Click(Index As Integer)"));
    if (!trap.step([&] {
            if (const auto first = wholeNumberFromText(CombStufAnfang[Index]->text()))
                xAnalyseWahl.StufAnfang = *first;
        }))
        return;
    trap.step([&] {
        // Without a positive first class there is no lower bound to filter by, so the end list
        // stays as it is.
        if (xAnalyseWahl.StufAnfang <= 0)
            return;
        // The last class can only be the first one or a class above it.
        ComboBox *last = CombStufEnd[Index];
        last->clearList();
        for (int i = 1; i <= gBestand.nStuf; ++i)
            if (className(i) >= xAnalyseWahl.StufAnfang)
                last->addItem(shownStr(double(className(i))));
        // The group then ends at the largest class, so that it never ends below its start.
        if (last->listCount() > 0) {
            // The entries count from 0, so the last one is at listCount() - 1; the test above
            // keeps an empty list from asking for entry -1.
            last->setText(last->list(last->listCount() - 1));
            // Stored here directly, so the group has a matching end even if the user never picks
            // one in the end box.
            if (const auto end = wholeNumberFromText(last->text()))
                xAnalyseWahl.StufEnd = *end;
        }
    });
}

// Stores the picked last class. A text that is no whole number leaves the earlier value in place
// instead of setting it to 0.
void MDIFormZEF::CombStufEnd_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("CombStufEnd_Click"),
              traceText(moduleName, "Private Sub CombStufEnd_Click(Index As Integer)"));
    trap.step([&] {
        if (const auto end = wholeNumberFromText(CombStufEnd[Index]->text()))
            xAnalyseWahl.StufEnd = *end;
    });
}

// Runs on each change of the limit text and stores intermediate values as well. With class 2
// shown, typing 60 first sets STKGrenze(3) to 6 and then to 60. For that reason the order of the
// limits is not tested here, as a half-typed number would fail.
void MDIFormZEF::TxtoGrenz_Change()
{
    Trap trap(moduleName, QStringLiteral("TxtoGrenz_Change"),
              traceText(moduleName, "Private Sub TxtoGrenz_Change()"));
    trap.step([&] {
        // A text that is no number (a lone ".", a limit beyond 16 bits) counts as an empty box.
        const auto limit = wholeNumberFromText(TxtoGrenz->text());
        const auto strengthClass = wholeNumberFromText(CombStufKlass->text());
        if (!limit || !strengthClass)
            return;
        // Both values are remembered even when they are not stored below, because
        // CombStufKlass_Click uses them after the class box already shows another class.
        iOGrenzeKlasse = *strengthClass;
        iOGrenze = *limit;
        // Stored at once, so that a run started without another class pick uses the typed limit;
        // the run's check refuses limits in a wrong order.
        if (iOGrenze > 0 && iOGrenzeKlasse >= 1 && iOGrenzeKlasse < gBestand.STKGrenze.size())
            gBestand.STKGrenze(iOGrenzeKlasse + 1) = iOGrenze;
    });
}

void MDIFormZEF::CombStufKlass_Click()
{
    Trap trap(moduleName, QStringLiteral("CombStufKlass_Click"),
              traceText(moduleName, "Private Sub CombStufKlass_Click()"));
    if (!trap.step([&] {
            // The class box already shows the new class, so the limit belongs to the class
            // remembered by TxtoGrenz_Change. Example: 30 typed for class 1, then class 2 picked:
            // STKGrenze(2) becomes 30 and the box is emptied before the next step fills it for
            // class 2.
            if (iOGrenze > 0) {
                gBestand.STKGrenze(iOGrenzeKlasse + 1) = iOGrenze;
                TxtoGrenz->setText(QString());
            } else {
                TxtoGrenz->setFocus();
            }
        }))
        return;
    trap.step([&] {
        const auto shown = wholeNumberFromText(CombStufKlass->text());
        // Both STKGrenze(k) and STKGrenze(k + 1) are read below, so k must be at least 1 and less
        // than size().
        if (!shown || *shown < 1 || *shown >= gBestand.STKGrenze.size())
            return;
        const int k = *shown;
        const std::int16_t upper = gBestand.STKGrenze(k + 1);
        // The upper limit is shown if it is positive and not below the lower one; equal limits
        // pass. Example: class 1 was set to 60 and class 2 is picked while STKGrenze(3) is 50.
        // Then 50 is less than 60, the message appears and the box stays empty.
        if (upper > 0 && upper >= gBestand.STKGrenze(k))
            TxtoGrenz->setText(QString::number(upper));
        else
            MsgBox(QStringLiteral("Wert zu klein !"), vbOKOnly);
    });
}

// The three survey boxes write the same AufnJahr, so the value stands for the view picked in last.
// A text that is no number, such as the empty box of a field without surveys, changes nothing.
void MDIFormZEF::CombAufnJahr_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("CombAufnJahr_Click"),
              traceText(moduleName, "Private Sub CombAufnJahr_Click(Index As Integer)"));
    trap.step([&] {
        if (const auto year = wholeNumberFromText(CombAufnJahr[Index]->text()))
            xAnalyseWahl.AufnJahr = *year;
    });
}

// Stores the first year and limits the end list to it. With surveys of 1988, 1998 and 2008 a pick
// of 1998 leaves 1998 and 2008 to choose from. The same year stays allowed as the end, which gives
// a range of one year.
void MDIFormZEF::CombAufnJahrAnf_Click()
{
    Trap trap(moduleName, QStringLiteral("CombAufnJahrAnf_Click"),
              traceText(moduleName, "Private Sub CombAufnJahrAnf_Click()"));
    if (!trap.step([&] {
            if (const auto year = wholeNumberFromText(CombAufnJahrAnf->text()))
                xAnalyseWahl.AufnJahrAnf = *year;
        }))
        return;
    trap.step([&] {
        if (xAnalyseWahl.AufnJahrAnf <= 0)
            return;
        // The last year can only be the first one or a later survey's.
        CombAufnJahrEnd->clearList();
        for (int i = 1; i <= gBestand.nAufn; ++i) {
            const int year = Year(gBestand.AufnDatum(i));
            if (year >= xAnalyseWahl.AufnJahrAnf)
                CombAufnJahrEnd->addItem(shownStr(double(year)));
        }
    });
}

// Takes the end year from whatever text the box shows, whether picked or set by a handler. An
// empty text gives no number and keeps the stored year.
void MDIFormZEF::CombAufnJahrEnd_Change()
{
    Trap trap(moduleName, QStringLiteral("CombAufnJahrEnd_Change"),
              traceText(moduleName, "Private Sub CombAufnJahrEnd_Change()"));
    trap.step([&] {
        if (const auto year = wholeNumberFromText(CombAufnJahrEnd->text()))
            xAnalyseWahl.AufnJahrEnd = *year;
    });
}

// Index 2 opens the editor of the own limits, index 1 closes it, and other values leave it as it
// is.
void MDIFormZEF::OptStufEinstellen_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptStufEinstellen_Click"),
              traceText(moduleName, "Private Sub OptStufEinstellen_Click(Index As Integer)"));
    trap.step([&] {
        if (Index == 1 || Index == 2) {
            CombStufKlass->setEnabled(Index == 2);
            TxtoGrenz->setEnabled(Index == 2);
        }
    });
}

// The filter works on single keys, and keys that pass one by one need not add up to a number, so
// TxtoGrenz_Change still checks the whole text.
void MDIFormZEF::TxtoGrenz_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::NumericNoBackspace);
}

// The boxes for classes and years are filtered with KeySet::None, unlike the limit box, as their
// text is to come from the list or from a handler. The index stays unnamed because both boxes are
// treated alike.
void MDIFormZEF::CombStufAnfang_KeyPress(std::int16_t, std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::CombStufEnd_KeyPress(std::int16_t, std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::CombAufnJahr_KeyPress(std::int16_t, std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::CombStufKlass_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::CombAufnJahrAnf_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void MDIFormZEF::CombAufnJahrEnd_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

// Brings the year on display in line with giAufnAktuell after a step to another survey. The
// settings passed in decide which result is shown and so which control carries the year; with a
// plan or nothing on display there is none to update.
void MDIFormZEF::showSteppedSurveyYear(const GenProgamControlSet &settings)
{
    switch (shownResult(settings)) {
    case planningMode::Shown::Curve:
        showCurveSurvey();
        break;
    case planningMode::Shown::StructureView:
        // Uses the committed gAnalyseWahl, since the result on display belongs to the last run and
        // the user may have picked another view in the working copy since. For the calendar-year
        // view the box is 0 and nothing happens.
        if (const int box = surveyYearBox(gAnalyseWahl.BSAIndex); box > 0) {
            CombAufnJahr[box]->setText(surveyYearText(giAufnAktuell));
            // The result of the run, which holds every survey, stands for the survey the box now asks for.
            const auto year = wholeNumberFromText(CombAufnJahr[box]->text());
            // Only a result that belongs to the current entry may move along with the step. If the
            // two entries differ, the result is already out of date, and giving it the new entry
            // would make it pass as current.
            if (year && gOpenField.structure.entry == gOpenField.structureEntry) {
                // Both entries receive the same stepped value, so they are still equal afterwards
                // and the next step passes the test above again. The year is read back from the
                // box, so the entry matches what the control shows.
                gOpenField.structureEntry = steppedToSurvey(gOpenField.structureEntry, *year);
                gOpenField.structure.entry = gOpenField.structureEntry;
            }
        }
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::Plan:
        break;
    }
}

void MDIFormZEF::showCurveSurvey()
{
    // A survey number outside the field falls back to the latest survey. With 4 surveys, 2 stays
    // 2, while 0 or 5 becomes 4. In a field without surveys the result is 0, and the label is then
    // emptied rather than showing the caption without a year.
    const int survey = giAufnAktuell >= 1 && giAufnAktuell <= gBestand.nAufn ? giAufnAktuell : gBestand.nAufn;
    curveSurvey->setText(survey >= 1 ? QStringLiteral("Aufnahmejahr ") + surveyYearText(survey) : QString());
}
