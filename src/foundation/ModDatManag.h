#pragma once

// Start values of the shared records, the settings file, the initialisation of a newly chosen
// field, and the small numeric, class-index and text helpers every subsystem calls.
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Start values of the records (no trap of their own: errors reach the caller's trap)

// Resets the field-level data of a field record for a newly chosen field, within its own counts.
void BestandInit(Bestand &xBestand);
// Defaults of gProgSet; disables TxtDMin, TxtbStuf and CombBArt of the main window.
void ProgSetDefault();
void PlanParameterDefault();
// Clears the status flags except bBenutzerNTZOK.
void StatusFlagsReset();
// Selects the options of the main window's general panel that match gProgSet; a lowest diameter or class
// width other than the fixed one is written into its box beside "Beliebig".
void ProgSetToForm();

// Reset the records (survey j, iBArt) for j = 1 to gBestand.nAufn before they are filled.
void AufnahmeInit(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
void PeriodInit(std::int16_t iBArt, VbArray2<Period> &xPeriod);
// Resets trees 1 to nBaum (leaving code 999: not yet read).
void BaumInit(std::int16_t nBaum, VbArray<baum> &xBaum);

// ---------------------------------------------------------------------------------------------
// Settings file, start-up and field initialisation

inline const QString iniSection = QStringLiteral("datenbanken");
// The settings file: "<program name>.ini" in the program folder. No installation ships one.
QString settingsFilePath();
// Without a setting the department's plot database is looked for in the program folder, under the
// name the department gives it.
QString defaultDBUrdaPfad();

// Reads "<program name>.ini" in the program folder into gDBUrdaPfad and gSystemDBPfad and prepares
// (without opening) the department connection.
void IniDatenbankenGet();
// The department connection text built from gDBUrdaPfad and gSystemDBPfad.
QString departmentConnectionText();

// ---------------------------------------------------------------------------------------------
// The open field (gOpenField) and the main window's state of it are each one object: an opening makes
// both anew, "no field open" leaves both empty, and a refused opening puts both back whole.

// Both objects as they were before an opening, for a refusal of that opening.
class SavedOpenField
{
public:
    SavedOpenField();
    // Puts both back whole: the working database still holds the field before, which stays open as it was.
    void restore() const;

private:
    OpenField m_field;
    std::function<void()> m_putViewBack;
};

// Clears everything of the previous field before another one is opened: the open field and the main
// window's state of it are made anew, so that nothing of it reaches the next field.
void GlobDatLoeschen();
// Leaves no field open, as at a start without one: the open field and the main window's state of it
// empty, and the menus and tool bar as without a field. For an open field whose data are gone (deleted
// from the project database, or its working copy made again empty), which no run or view may use any more.
void noFieldOpen();
// True when the key names the field that is open (keys compare without regard to case).
bool isOpenField(const QString &key);
// Resets the run settings and the view to their defaults after a field is chosen (traced).
void ZEFInitial();
// Sets gProgSet.AuswertModus from the species and surveys of the field; dimensions gFniR.
void ZEFModusSet();
// True when every species key of the field is "Fi", "Ta" or "Bu" (any letter case).
bool FnPlwBArtCheck();

// ---------------------------------------------------------------------------------------------
// Numeric and class-index helpers

// Class index of X on the grid xuS..xoS with width b; an X above xoS lowers the caller's X to xoS.
std::int16_t XKlasse(float xuS, float xoS, float b, float &X);
// Running mean after the n-th value; mx is changed in place and returned.
double MW(std::int16_t n, double XEin, double &mx);
float MWSingle(std::int16_t n, float XEin, float &mx);
// The smaller (FnMinSng) or larger (FnMaxSng, FnMaxInt) of two values; b when they are equal.
float FnMinSng(float a, float b);
// The smaller of two singles (a when they are equal).
float FnSngMin(float a, float b);
float FnMaxSng(float a, float b);
std::int16_t FnMaxInt(std::int16_t a, std::int16_t b);
double FnXNoMinus(double xWert);
// Diameter limits on the class grid of gBestand.StufBreite.
double FnDMin(double xBHD, double BHDMin);
double FnDMax(double xBHD, double BHDMax);
// Growing-season fraction (April to September) by which month m1 lies after month m2; clamps
// the caller's months into 4..9.
double Periodl(std::int16_t &m1, std::int16_t &m2);
// Mean of the values above 0 among xdat(1) to xdat(ndat); 0 when there is none.
double MatMean(std::int16_t ndat, const std::function<double(int)> &xdat);
template<class Array> double MatMean(std::int16_t ndat, const Array &xdat)
{
    return MatMean(ndat, std::function<double(int)>([&xdat](int i) { return double(xdat(i)); }));
}
// The first survey whose date lies in the calendar year; empty when none does.
std::optional<std::int16_t> FniAufnGet(std::int16_t xAufn);

// ---------------------------------------------------------------------------------------------
// Text helpers

QString VflName(const QString &szfFeld);
QString TrimDBName(const QString &DbName);
QString StrichString(const QString &TxtString);
QString TrimStringExport(const QString &TxtString);
QString StrichStringWET(const QString &TxtString);
// Sets first and second to the characters before the last and the next-to-last underscore (walking
// from the end); an output whose place does not exist keeps its value.
void TrimString(const QString &TxtString, QString &first, QString &second);
QString SelString(const QString &TxtString);

// ---------------------------------------------------------------------------------------------
// Class grid cut at the target diameter (no trap of their own)

// Widens gBestand's class grid for every occupied class of the stand tables and the largest of the target
// diameters given (per species: the typed ones, or those a curve run works to), and rebuilds gBestand.mBHD
// from gProgSet.DMin. A grid beyond 40 classes is held at 40 (limitClassCount, foundation/ClassLimit.h).
void AufnStufenZielBHDSet(const VbArray2<Aufnahme> &xAufnahme, const FixedArray<float, maxSpecies> &ZielBHD);
// The same over the harvest plan (forecast period, species).
void NTZStufenZielBHDSet(const VbArray2<Nutzung> &xNTZDat, const FixedArray<float, maxSpecies> &ZielBHD);
