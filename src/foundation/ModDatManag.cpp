/*
 * Gives the records, settings and flags their start values, reads the database paths from the
 * settings file, swaps the open field as a whole, and holds the numeric, text and class-grid
 * helpers. The functions share global records, above all gBestand, gProgSet and gStatusFlags, and
 * take loop limits from the counts in them, so those counts must be set before an initialiser
 * runs. At start-up the defaults are set first and then copied to the window. Helpers that use a
 * Trap report errors through it and return a fallback, often zero or the text built so far.
 */
#include "foundation/ModDatManag.h"
#include "foundation/ClassLimit.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/MainWindowControls.h"
#include "foundation/MenuControl.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/ProgramInfo.h"
#include "platform/SqlFunctions.h"
#include "platform/VbFormat.h"
#include "platform/VbTypes.h"

namespace {
// Every traced procedure of this module reports its errors under this module name.
const QString moduleName = QStringLiteral("moddbManag");
} // namespace

// ---------------------------------------------------------------------------------------------
// Start values of the records

void BestandInit(Bestand &xBestand)
{
    // The counts nBArt, nBArt2 and nAufn must be set before the call: the loops below run up to
    // them, and they are left as they are. A count of zero skips its loop.
    xBestand.StufBreite = 4;
    xBestand.KeyFeld.clear();
    for (int i = 1; i <= xBestand.nBArt; ++i) {
        xBestand.BArtDMin(i) = 4.0f;
        xBestand.BArtDMax(i) = 120.0f;
    }
    for (int j = 1; j <= xBestand.nAufn; ++j)
        xBestand.AufnDatum(j) = Date();
    for (int i = 1; i <= xBestand.nBArt; ++i) {
        xBestand.bMSTArt(i) = vbFalse;
        xBestand.KeyBArt(i).clear();
        xBestand.MSTArt(i).clear();
    }
    for (int i = 1; i <= xBestand.nBArt2; ++i) {
        xBestand.KeyBArt2(i).clear();
        xBestand.MSTArt2(i).clear();
        xBestand.bMSTArt2(i) = vbFalse;
    }
    xBestand.KeyKollektiv = QStringLiteral("A_Fuell");
    // Three strength classes: 0-25, 25-50 and 50-120 cm.
    xBestand.nSTK = 3;
    // There is one limit more than there are classes: class i lies between limits i and i + 1. A
    // change of nSTK therefore needs a matching change of the limits.
    xBestand.STKGrenze(1) = 0;
    xBestand.STKGrenze(2) = 25;
    xBestand.STKGrenze(3) = 50;
    xBestand.STKGrenze(4) = 120;
}

void ProgSetDefault()
{
    gProgSet.bBArtGruppen = vbTrue;
    gProgSet.bnBHDvDf = vbTrue;
    gProgSet.bxInHektar = vbTrue;
    // 6 and 4 are the values that ProgSetToForm shows as the fixed options. Another default here
    // would make it select the typed option and fill in the text box.
    gProgSet.DMin = 6.0f;
    gProgSet.BHDk = 4;
    gProgSet.DMax = 120.0f;
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    gProgSet.bAufnAktuell = vbFalse;
    gProgSet.bPlwMittelAufn = vbFalse;

    MainWindowControls &form = mainWindowControls();
    // The disabled controls match the defaults above: both numbers are the fixed ones, so nothing
    // is to be typed, and the species are taken together, so no single one is to be chosen.
    form.setTxtDMinEnabled(false);
    form.setTxtbStufEnabled(false);
    form.setCombBArtEnabled(false);
}

void PlanParameterDefault()
{
    // Only these three fields are set; nPrognose, which NTZStufenZielBHDSet loops over, keeps its
    // value.
    gPlanParameter.bZielAnteil = vbTrue;
    gPlanParameter.gwBezug = stockReference::BasalArea;
    gPlanParameter.Zeitraum = 5;
}

void StatusFlagsReset()
{
    // The menus do not follow by themselves; they keep their state until MenuControl is called.
    gStatusFlags.bParameterGeladen = vbFalse;
    gStatusFlags.bFeldGeladen = vbFalse;
    gStatusFlags.bBasDatOK = vbFalse;
    gStatusFlags.bHkurveOK = vbFalse;
    gStatusFlags.bMassenOK = vbFalse;
    gStatusFlags.bStufFest = vbFalse;
}

void ProgSetToForm()
{
    MainWindowControls &form = mainWindowControls();
    // "Beliebig" shows its number: a panel that asks for one would refuse the next run.
    if (gProgSet.DMin == 6.0f) {
        // The comparison with 6.0f is exact, which works because 6 has an exact float form. A
        // value such as 6.1 counts as typed.
        form.selectOptDMin(lowestDiameterOption::Fixed);
    } else {
        // The option is selected before the text is set, so its click handler has already run when
        // the number goes in.
        form.selectOptDMin(lowestDiameterOption::Typed);
        form.setTxtDMinText(generalNumber(gProgSet.DMin));
    }
    if (gProgSet.BHDk == 4) {
        form.selectOptBHDk(classWidthOption::Fixed);
    } else {
        form.selectOptBHDk(classWidthOption::Typed);
        form.setTxtbStufText(QString::number(gProgSet.BHDk));
    }
    // Each flag becomes element 1 when set and element 2 when not. Selecting runs the click
    // handler, so this does more than change the display.
    form.selectOptBArtGruppen(gProgSet.bBArtGruppen ? speciesOption::Together : speciesOption::Single);
    form.selectOptInHektar(gProgSet.bxInHektar ? areaOption::PerHectare : areaOption::PerStand);
    form.selectOptnBHDvDf(gProgSet.bnBHDvDf ? interventionOption::Before : interventionOption::After);
}

void AufnahmeInit(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    // Fills one species in every survey, so a caller with several species calls it once for each.
    // gBestand.nStuf must already hold the class count, and the array must reach nAufn and iBArt.
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        Aufnahme &a = xAufnahme(j, iBArt);
        a.Aufnahmejahr = Date();
        a.nBaumGelesen = 0;
        // Start values for a search: the first ordinary diameter compared is above DMax and below
        // DMin, and so replaces both.
        a.DMax = 0.0f;
        a.DMin = 999.0f;
        for (int k = 1; k <= gBestand.nStuf; ++k) {
            a.mBHD(k) = className(k);
            a.nBHDvDf(k) = 0;
            a.nBHDnDf(k) = 0;
        }
    }
}

void PeriodInit(std::int16_t iBArt, VbArray2<Period> &xPeriod)
{
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        Period &p = xPeriod(j, iBArt);
        p.lPeriod = 0.0;
        for (int k = 1; k <= gBestand.nStuf; ++k) {
            // Copies the field's mid diameters, unlike AufnahmeInit, which asks className. The
            // class grid in gBestand must therefore be built before this runs.
            p.mBHD(k) = static_cast<float>(gBestand.mBHD(k));
            p.nIR(k) = 0;
            p.BVTL(k) = 0;
            p.nAus(k) = 0;
            p.nNutz(k) = 0;
            p.nMort(k) = 0;
            p.nVerbl(k) = 0;
            p.nEinw0(k) = 0;
            p.nEinw1(k) = 0;
            p.nEinwh(k) = 0;
            p.rEW(k) = 0.0;
            p.rAus(k) = 0.0;
            p.rEinw1(k) = 0.0;
            p.rEinwh(k) = 0.0;
            p.rMort(k) = 0.0;
            p.rNTZ(k) = 0.0;
        }
    }
}

void BaumInit(std::int16_t nBaum, VbArray<baum> &xBaum)
{
    // Only the first nBaum entries are reset; later ones keep their contents, and a count of zero
    // changes nothing.
    for (int m = 1; m <= nBaum; ++m) {
        baum &b = xBaum(m);
        b.BHD = 0.0f;
        b.KeyBNr = 0;
        b.AusscheideGrund = 999;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings file, start-up and field initialisation

QString departmentConnectionText()
{
    // Reads both global paths at the moment of the call, so they have to be set first, as
    // IniDatenbankenGet does. A later change of a path does not reach a text already handed out.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source= ") + gDBUrdaPfad
        + QStringLiteral(";") + QStringLiteral("Persist Security Info=True;")
        + QStringLiteral("Jet OLEDB:System database=") + gSystemDBPfad;
}

QString settingsFilePath()
{
    return programFile(programName() + QStringLiteral(".ini"));
}

QString defaultDBUrdaPfad()
{
    return programFile(QStringLiteral("jqVFL.mdb"));
}

void IniDatenbankenGet()
{
    // A missing file or key is no error: the defaults apply. A file that cannot be read (or is far too
    // large to be a settings file) is named, and the defaults apply as well. The file is never written.
    IniFile ini;
    QString unreadable;
    // A failed load alone says nothing to the user. The text tells the cases apart: it stays empty
    // for a missing file and names one that cannot be read.
    if (!ini.load(settingsFilePath(), &unreadable) && !unreadable.isEmpty())
        MsgBox(unreadable, vbOKOnly | vbExclamation);
    // Both paths are read before the connection text is built, because departmentConnectionText
    // takes them from these globals.
    gDBUrdaPfad = ini.value(iniSection, QStringLiteral("DB_URDA"), defaultDBUrdaPfad());
    gSystemDBPfad = ini.value(iniSection, QStringLiteral("SystemDB"), QString());
    // Prepared, not opened. The path is taken exactly as the settings give it (the text form would
    // trim it and end it at a semicolon); the connection opens it read only.
    DataEnv1.conndbjq2k.setConnectionString(departmentConnectionText());
    DataEnv1.conndbjq2k.setDatabasePath(gDBUrdaPfad);
}

// Takes the field and the window's put-back function at the same moment, so that both belong to
// the same state. It must be constructed before GlobDatLoeschen empties the field. The function
// comes from the window installed now, not from one installed by the time of restore.
SavedOpenField::SavedOpenField()
    : m_field(gOpenField)
    , m_putViewBack(mainWindowControls().fieldViewPutBack())
{ }

// The saved field is copied back, not moved, so the object still holds it afterwards. Menus and
// tool bar are not updated here.
void SavedOpenField::restore() const
{
    gOpenField = m_field;
    m_putViewBack();
}

void GlobDatLoeschen()
{
    // Assigning a fresh object resets every member at once, so a member added to OpenField later
    // needs no line here. The window follows second, so a window that looks at the open field
    // while renewing its view finds the empty one.
    gOpenField = OpenField();
    mainWindowControls().newFieldView();
}

void noFieldOpen()
{
    GlobDatLoeschen();
    // Comes last so that the menus are worked out from the emptied field and not from the one just
    // dropped.
    MenuControl();
}

bool isOpenField(const QString &key)
{
    // The flag is tested first, so a key left in KeyFeld, or an empty key compared with an empty
    // KeyFeld, does not count as open while no field is loaded.
    return gStatusFlags.bFeldGeladen && compareTextKeys(key, gBestand.KeyFeld) == 0;
}

void ZEFInitial()
{
    Trap trap(moduleName, QStringLiteral("ZEFInitial"),
              QStringLiteral("[ModDatManag] Public Sub ZEFInitial"));
    MainWindowControls &form = mainWindowControls();
    // Each entry is a trapped step of its own, and the order matters: ProgSetToForm reads gProgSet
    // and so has to follow ProgSetDefault.
    trap.run({
        [] {
            // The test lets the initialisation run again without opening the connection a second
            // time.
            if (!DataEnv1.ConndbZEF.isOpen())
                DataEnv1.ConndbZEF.open();
        },
        [] { giAufnAktuell = 0; },
        [&form] { form.setPicEinstellenVisible(false); },
        [&form] { form.setPicMainComponentVisible(false); },
        [] { StatusFlagsReset(); },
        [] { ProgSetDefault(); },
        [] { PlanParameterDefault(); },
        [] { ProgSetToForm(); },
    });
}

bool FnPlwBArtCheck()
{
    // One species outside the three is enough for false, and upper or lower case does not matter:
    // "Fi" with "Bu" gives true, "Fi" with "Ei" gives false. A field without species gives true.
    bool result = true;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        const QString key = gBestand.KeyBArt(i).toLower();
        if (key != QLatin1String("fi") && key != QLatin1String("ta") && key != QLatin1String("bu"))
            result = false;
    }
    return result;
}

void ZEFModusSet()
{
    // Sized by the present species count, so this has to run again whenever the species of the
    // field change.
    gFniR.ReDim(0, gBestand.nBArt);
    const bool mainSpecies = FnPlwBArtCheck();
    // Example: three surveys of fi and ta give MainSpeciesSurveys; one further species of another
    // kind turns that into OtherSpeciesSurveys.
    if (gBestand.nAufn > 1)
        gProgSet.AuswertModus
            = mainSpecies ? analysisMode::MainSpeciesSurveys : analysisMode::OtherSpeciesSurveys;
    else if (gBestand.nAufn == 1)
        // One survey is computed by the growth simulation whatever the species.
        gProgSet.AuswertModus = analysisMode::OneSurvey;
    else
        // No survey: not enough data, which the run command refuses with its message.
        gProgSet.AuswertModus = analysisMode::TooFewData;
}

// ---------------------------------------------------------------------------------------------
// Numeric and class-index helpers

std::int16_t XKlasse(float xuS, float xoS, float b, float &X)
{
    // Classes count from 1 at xuS in steps of b, and a lower limit belongs to its own class. With
    // xuS = 6 and b = 4, X = 13 gives 7 / 4 + 1 = 2.75 and so class 2, while X = 10 gives exactly
    // 2. If the calculation fails the result is 0, which is no class number.
    Trap trap(moduleName, QStringLiteral("XKlasse"),
              QStringLiteral("[ModDatManag] SFunction XKlasse(xuS As Single, xoS As Single, b As Single, X "
                             "As Single) As Integer"));
    std::int16_t result = 0;
    // A value below the grid counts in class 1, and X itself stays unchanged here.
    if (X < xuS) {
        trap.step([&] { result = 1; });
        return result;
    }
    if (!trap.step([&] {
            // This changes the caller's variable. The limit itself is then classed: with xuS = 0,
            // b = 4 and xoS = 120, X = 130 becomes 120 and lands in class 31.
            if (X > xoS)
                X = xoS;
        }))
        return result;
    trap.step([&] { result = CInt(Int(Divide(double(X) - double(xuS), double(b)) + 1.0)); });
    return result;
}

namespace {
const QString mwTrace = QStringLiteral("[ModDatManag] Sub MW(n As Integer, XEin As Double, mx As Double)");

template<class T> T runningMean(std::int16_t n, T XEin, T &mx)
{
    // Updates a mean without keeping the values: mx holds the mean of the first n - 1 values and n
    // already counts XEin. With mx = 10, n = 3 and XEin = 16 the result is 6 / 3 + 10 = 12, up to
    // rounding.
    Trap trap(moduleName, QStringLiteral("MW"), mwTrace);
    // Returns zero but leaves mx as it was.
    if (n == 0)
        return T(0);
    // The factor is single precision even when T is double, so 1/3 is rounded to about seven
    // digits. Making it double would change the last digits of the computed means.
    float f = 0.0f;
    if (!trap.step([&] { f = static_cast<float>(1.0 / n); }))
        return mx;
    trap.step([&] {
        // The first value replaces mx, so the caller need not clear it before a new series. A
        // negative n matches neither branch and leaves mx unchanged.
        if (n == 1)
            mx = XEin;
        else if (n > 1)
            mx = static_cast<T>((XEin - mx) * static_cast<T>(f) + mx);
    });
    return mx;
}
} // namespace

// The new mean is both stored in mx and returned; the caller passes the same variable again with
// the next n.
double MW(std::int16_t n, double XEin, double &mx)
{
    return runningMean<double>(n, XEin, mx);
}

float MWSingle(std::int16_t n, float XEin, float &mx)
{
    return runningMean<float>(n, XEin, mx);
}

// A NaN makes the comparison false, so this function and FnSngMin then return b, whereas FnMaxSng
// and FnMaxInt return a when theirs fails.
float FnMinSng(float a, float b)
{
    return a < b ? a : b;
}

float FnSngMin(float a, float b)
{
    return a <= b ? a : b;
}

float FnMaxSng(float a, float b)
{
    return a <= b ? b : a;
}

std::int16_t FnMaxInt(std::int16_t a, std::int16_t b)
{
    return a <= b ? b : a;
}

double FnXNoMinus(double xWert)
{
    Trap trap(moduleName, QStringLiteral("FnXNoMinus"),
              QStringLiteral("[ModDatManag] Function FnXNoMinus(xWert As Double) As Double"));
    double result = 0.0;
    // A NaN also fails the comparison and becomes zero.
    trap.step([&] { result = xWert >= 0.0 ? xWert : 0.0; });
    return result;
}

double FnDMin(double xBHD, double BHDMin)
{
    // Keeps a running minimum on class limits: xBHD is rounded down to a multiple of the class
    // width before the comparison. With width 4, 13.5 becomes 12, which replaces a BHDMin of 16.
    // If the rounding step ends in failure the result is 0, not BHDMin.
    Trap trap(moduleName, QStringLiteral("FnDMin"),
              QStringLiteral("[ModDatManag] Function FnDMin(xBHD As Double, BHDMin As Double) As Double"));
    double result = 0.0;
    double x = 0.0;
    if (!trap.step([&] {
            const double w = gBestand.StufBreite;
            x = Int(Divide(xBHD, w)) * w;
        }))
        return result;
    trap.step([&] { result = x < BHDMin ? x : BHDMin; });
    return result;
}

double FnDMax(double xBHD, double BHDMax)
{
    // The counterpart of FnDMin, going up to the next class limit: with width 4, 13.5 gives 16. A
    // value lying on a limit also moves up a whole class, so 12 gives 16 as well.
    Trap trap(moduleName, QStringLiteral("FnDMax"),
              QStringLiteral("[ModDatManag] Function FnDMax(xBHD As Double, BHDMax As Double) As Double"));
    double result = 0.0;
    double x = 0.0;
    if (!trap.step([&] {
            const double w = gBestand.StufBreite;
            x = Int(Divide(xBHD, w) + 1.0) * w;
        }))
        return result;
    trap.step([&] { result = x <= BHDMax ? BHDMax : x; });
    return result;
}

double Periodl(std::int16_t &m1, std::int16_t &m2)
{
    // Traps its errors without registering in the call trace.
    Trap trap(QStringLiteral("modRechnHdk"), QStringLiteral("Periodl"));
    double result = 0.0;
    // Both arguments are held within 4 to 9 in the caller's own variables before the difference is
    // taken. With m1 = 11 and m2 = 2 they become 9 and 4, giving 5 / 5 = 1; m1 = 6 and m2 = 8 give
    // -0.4.
    trap.run({
        [&] {
            if (m1 < 4)
                m1 = 4;
        },
        [&] {
            if (m2 < 4)
                m2 = 4;
        },
        [&] {
            if (m1 > 9)
                m1 = 9;
        },
        [&] {
            if (m2 > 9)
                m2 = 9;
        },
        [&] { result = (double(m1) - double(m2)) / 5.0; },
    });
    return result;
}

double MatMean(std::int16_t ndat, const std::function<double(int)> &xdat)
{
    Trap trap(moduleName, QStringLiteral("MatMean"),
              QStringLiteral("[ModDatManag] Function MatMean(ndat As Integer, xdat() As Double) As Double"));
    // Zero and negative values are left out of both the sum and the count: 4, 0 and 8 average to
    // 6, not 4. Without a positive value the result is 0, which also avoids dividing by zero.
    double sum = 0.0;
    int count = 0;
    for (int i = 1; i <= ndat; ++i) {
        // The value is fetched inside the step, so an error from xdat is trapped too. If the step
        // ends the run, the partial sum is dropped and 0 returned.
        if (!trap.step([&] {
                const double v = xdat(i);
                if (v > 0.0) {
                    sum += v;
                    ++count;
                }
            }))
            return 0.0;
    }
    return count > 0 ? sum / count : 0.0;
}

std::optional<std::int16_t> FniAufnGet(std::int16_t xAufn)
{
    Trap trap(moduleName, QStringLiteral("FniAufnGet"),
              QStringLiteral("[ModDatManag] Function FniAufnGet(xAufn As Integer)"));
    // Stays empty when no survey falls in the year. If two surveys share a year the lower index
    // wins: for the years 1998, 2003 and 2003, asking for 2003 gives 2.
    std::optional<std::int16_t> result;
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        bool found = false;
        if (!trap.step([&] { found = Year(gBestand.AufnDatum(i)) == xAufn; }))
            return result;
        if (found)
            return static_cast<std::int16_t>(i);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Text helpers

namespace {
bool isPathSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Runs a text helper through its trap; an error leaves it with what it has built.
QString tracedText(const QString &procedure, const QString &traceText,
                   const std::function<void(QString &)> &body)
{
    Trap trap(moduleName, procedure, traceText);
    QString result;
    // The body writes straight into result, which is what keeps the partial text after an error. A
    // helper that collected its text elsewhere and assigned it at the end would lose it.
    trap.step([&] { body(result); });
    return result;
}

const QString strichTrace
    = QStringLiteral("[ModDatManag] Function StrichString(TxtString As String) As String");
const QString trimTrace = QStringLiteral("[ModDatManag] Function TrimString(TxtString As String) As String");
} // namespace

QString VflName(const QString &szfFeld)
{
    return tracedText(QStringLiteral("VflName"),
                      QStringLiteral("[ModDatManag] Function VflName(szfFeld As String) As String"),
                      [&](QString &result) {
                          // Keeps what stands before the first separator or underscore: "abc_12"
                          // gives "abc", and a text beginning with one gives an empty result.
                          for (const QChar c : szfFeld) {
                              if (isPathSeparator(c) || c == u'_')
                                  break;
                              result += c;
                          }
                      });
}

QString TrimDBName(const QString &DbName)
{
    return tracedText(QStringLiteral("TrimDBName"),
                      QStringLiteral("[ModDatManag] Function TrimDBName(DbName As String) As String"),
                      [&](QString &result) {
                          // Moves back to just behind the last separator, so "C:\data\x.mdb" gives
                          // "x.mdb". Without a separator the whole text is returned; with one at
                          // the end, nothing.
                          qsizetype start = DbName.size();
                          while (start > 0 && !isPathSeparator(DbName.at(start - 1)))
                              --start;
                          result = DbName.mid(start);
                      });
}

QString StrichString(const QString &TxtString)
{
    return tracedText(QStringLiteral("TrimString"), strichTrace, [&](QString &result) {
        // Replaces one character by one, so the length stays the same: "a b/c" becomes "a_b_c".
        for (const QChar c : TxtString)
            result += (c == u' ' || isPathSeparator(c)) ? QChar(u'_') : c;
    });
}

QString TrimStringExport(const QString &TxtString)
{
    return tracedText(QStringLiteral("TrimString"), trimTrace, [&](QString &result) {
        for (const QChar c : TxtString) {
            // Blanks are dropped here, where StrichString turns them into underscores: "a b/c"
            // becomes "ab_c".
            if (c == u' ')
                continue;
            result += isPathSeparator(c) ? QChar(u'_') : c;
        }
    });
}

QString StrichStringWET(const QString &TxtString)
{
    return tracedText(QStringLiteral("TrimString"), strichTrace, [&](QString &result) {
        // Builds an abbreviation from the first character and each one that follows a blank,
        // hyphen or underscore: "Nord-Ost 12" gives "NO1".
        bool afterSeparator = false;
        for (qsizetype p = 0; p < TxtString.size(); ++p) {
            const QChar c = TxtString.at(p);
            if (p == 0) {
                result += c;
            } else if (afterSeparator) {
                result += c;
                afterSeparator = false;
            }
            // Also tests a character that was just taken, so the second of two separators is kept
            // and the one after it too: "A--b" gives "A-b".
            if (c == u' ' || c == u'-' || c == u'_')
                afterSeparator = true;
        }
    });
}

void TrimString(const QString &TxtString, QString &first, QString &second)
{
    Trap trap(moduleName, QStringLiteral("TrimString"), trimTrace);
    // "Fi_a3_b7" puts "3" into first and "i" into second. An output whose underscore is not found
    // is not written, so the caller should give both a value beforehand.
    trap.step([&] {
        // Walking from the end: 0 looks for the last underscore, 1 takes the character before
        // it, 2 looks for the next underscore, 3 takes the character before that one.
        int state = 0;
        for (qsizetype i = TxtString.size() - 1; i >= 0 && state < 4; --i) {
            const QChar c = TxtString.at(i);
            switch (state) {
            case 0:
                if (c == u'_')
                    state = 1;
                break;
            case 1:
                first = QString(c);
                // The character taken may itself be an underscore and then serves as the next one
                // looked for: "x__y" gives "_" and "x".
                state = c == u'_' ? 3 : 2;
                break;
            case 2:
                if (c == u'_')
                    state = 3;
                break;
            case 3:
                second = QString(c);
                state = 4;
                break;
            }
        }
    });
}

QString SelString(const QString &TxtString)
{
    return tracedText(QStringLiteral("SelString"),
                      QStringLiteral("[ModDatManag] Function SelString(TxtString As String) As String"),
                      [&](QString &result) {
                          // Collects what follows the last dot, without blanks: "plan. tx t" gives
                          // "txt". A text without a dot comes back whole except for its blanks.
                          // Characters are prepended because the walk starts at the end.
                          for (qsizetype i = TxtString.size() - 1; i >= 0; --i) {
                              const QChar c = TxtString.at(i);
                              if (c == u'.')
                                  break;
                              if (c != u' ')
                                  result.prepend(c);
                          }
                      });
}

// ---------------------------------------------------------------------------------------------
// Class grid cut at the target diameter

namespace {
// Step 1: the largest target diameter of the field's species, to the nearest whole cm.
std::int16_t largestTargetDiameter(const FixedArray<float, maxSpecies> &ZielBHD)
{
    // Starts at zero, so a field without species, or with no target above zero, leaves the choice
    // to the occupied classes.
    std::int16_t D = 0;
    for (int i = 1; i <= gBestand.nBArt; ++i)
        if (float(D) < ZielBHD(i))
            D = CInt(ZielBHD(i));
    return D;
}

// Steps 3 and 4: raise the class count to the target diameter and rebuild the mid diameters. A grid
// beyond 40 classes is held at 40 (the 40-class rule); a failure leaves the grid whole.
void cutClassGrid(std::int16_t nStuf, std::int16_t D)
{
    // The count is only raised when the grid does not reach D. With width 4, 10 classes reach 40;
    // D = 53 then gives 53 / 4 = 13.25 and so 13 classes, while D = 38 keeps the 10.
    if (D > CInt(double(gBestand.StufBreite) * nStuf))
        nStuf = CInt(Divide(D, gBestand.StufBreite));
    gBestand.nStuf = limitClassCount(nStuf);
    // Every mid diameter builds on the one before, so the first must be set ahead of the loop.
    // With DMin = 6 and width 4 they run 6, 10, 14 and so on.
    gBestand.mBHD(1) = gProgSet.DMin;
    for (int k = 2; k <= gBestand.nStuf; ++k)
        gBestand.mBHD(k) = gBestand.mBHD(k - 1) + gBestand.StufBreite;
}
} // namespace

void AufnStufenZielBHDSet(const VbArray2<Aufnahme> &xAufnahme, const FixedArray<float, maxSpecies> &ZielBHD)
{
    // Collects the highest diameter and class count needed by the targets and all surveys, and
    // only then changes the grid, once. Starting from the present count means a survey with fewer
    // classes does not shorten it.
    std::int16_t D = largestTargetDiameter(ZielBHD);
    std::int16_t nStuf = gBestand.nStuf;
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            const Aufnahme &a = xAufnahme(j, i);
            if (nStuf < a.nStuf)
                nStuf = a.nStuf;
            // Only classes with trees count. With a target of 45 and trees in the class at 54, D
            // becomes 54; an empty class at 58 changes nothing.
            for (int k = 1; k <= a.nStuf; ++k)
                if (a.nBHDvDf(k) > 0 && D < a.mBHD(k))
                    D = a.mBHD(k);
        }
    }
    cutClassGrid(nStuf, D);
}

void NTZStufenZielBHDSet(const VbArray2<Nutzung> &xNTZDat, const FixedArray<float, maxSpecies> &ZielBHD)
{
    // Works like AufnStufenZielBHDSet, but over the forecast periods. With nPrognose at zero only
    // the targets and the present grid decide.
    std::int16_t D = largestTargetDiameter(ZielBHD);
    std::int16_t nStuf = gBestand.nStuf;
    for (int p = 1; p <= gPlanParameter.nPrognose; ++p) {
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            const Nutzung &n = xNTZDat(p, i);
            if (nStuf < n.nStuf)
                nStuf = n.nStuf;
            for (int k = 1; k <= n.nStuf; ++k) {
                // One positive value among the four is enough to make a class count as occupied,
                // so the grid covers a class that appears in just one of them.
                for (const float value : {n.nRBHD(k), n.nPBHD(k), n.nPlwk(k), n.nSNTZ(k)})
                    if (value > 0.0f && float(D) < n.mBHD(k))
                        D = CInt(n.mBHD(k));
            }
        }
    }
    cutClassGrid(nStuf, D);
}
