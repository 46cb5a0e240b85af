#pragma once

// The project and working databases of the open field (module ModdbManag): moving a field into the
// working database and deleting fields, the stand tables, periods and transition coefficients of a
// run, the per-hectare conversion and the small lookups. The index helpers FnBHDStufGet,
// FnPrognoseJahrIndexGet and FnBArtIndexGet of the same module are in foundation/RecordIndexes.h.
//
// Every save that empties a table and writes it anew, the field transfer and a field's deletion run in
// one transaction: when a statement fails and the user leaves (or a helper could not finish), the
// previous content stays whole. Inside a save, "continue" in the error window skips the failing row.
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Connection.h"

#include <QString>
#include <cstdint>
#include <optional>

// ---------------------------------------------------------------------------------------------
// Placing stored rows into the records (shared by every loader of the working database)

// The index of the date among gBestand.AufnDatum(1 .. gBestand.nAufn), compared by calendar day;
// 0 when the date is not a survey of the field (the loaders skip such a row).
std::int16_t surveyIndexOfDate(const Date &date);

// The class of a stored class diameter on the field's class grid: class k has the mid diameter
// gBestand.mBHD(1) + (k - 1) * gBestand.StufBreite (gProgSet.DMin for class 1 while the grid has no
// classes yet) and the name className(k) (foundation/ClassNames.h). A class's name gives that class;
// any other diameter belongs to the class whose mid diameter is nearest, within half a class width (a
// diameter exactly between two classes goes to the lower one). 0 for a diameter of 0 or below and for
// one whose class would lie outside 1 to 40. A class width of 0 or below raises error 5 with a German
// message.
std::int16_t classIndexOnGrid(double classDiameter);

// ---------------------------------------------------------------------------------------------
// Field transfer, table helpers and field deletion

// Replaces the plot tables of the working database by the field's rows from the project database, in
// one unit of the working database that takes its write lock at once: another program that writes the
// file is waited for, and when it takes longer the error window shows the lock (repeating waits again).
// True when the whole field was copied. On failure (an error the user did not repair by repeating)
// nothing is changed, the user is told, and the caller must not mark the field as loaded; but when the
// working database was found gone or damaged, it is made again empty (or could not be), and
// `workingDatabaseLost` (when given) is set: the field before is no longer in it. Leaves the working and
// the project connection closed; a unit open on the working connection refuses the transfer.
bool TransferdbZEFToTZEF(const QString &szfFeld, bool *workingDatabaseLost = nullptr);
// The connections of a transfer: the project database as source, the working database as target.
void TransferConnGet(Connection *&cnnQuelle, Connection *&cnnZiel);
// Empties the 13 plot tables of the database (inside the caller's unit when one is open). True when every
// table was emptied.
bool dbTDatLoeschen(Connection &cnnZiel);
// Copies the field's rows of the plot tables (and of BI_Inventur for a company-inventory field, whose
// kind reads the inventory's rows) from the source into the target, table by table; a table that already
// holds rows of the field is skipped. The appends run on the target connection with the source's
// file attached (read only), so that they belong to the target's transaction. True when every
// table was copied or skipped.
bool dbLocalImportieren(Connection &cnnQuelle, Connection &cnnZiel, const QString &szfFeld);
// Closes the connection and runs the statement on it (which reopens it). True when it ran.
bool TabDatAnfuegen(const QString &strCommand, Connection &cnnQuelle, const SqlParams &params = {});
// True when the table holds at least one row with the key (table names without regard to case).
// `failed`, when given, tells whether the test itself could not be made.
bool FeldExist(const QString &tbName, const QString &xName, Connection &cnnZiel, bool *failed = nullptr);
// The existence query of the table and its key parameter; an unknown table leaves both unchanged.
void SqlBilden(const QString &tbName, const QString &sName, QString &sql, SqlParams &params);
// Deletes every row of the table (a name of the program's own lists). True when the statement ran.
bool TabDatLoeschen(const QString &tbName, Connection &cnnZiel);
// Deletes the field's rows of the table (Versuchsflaeche: the rows of the field's plot group).
// True when the statement ran.
bool dbFeldLoeschen(const QString &tbName, const QString &fdName, Connection &cnnZiel);
// Deletes the field from the 16 tables of the project database and the 2 of the company-inventory
// database; the field that is open goes from the working database too, which is emptied as an opening
// empties it. One transaction on a connection of its own, with the other files attached, so that it takes
// the write lock of every file it changes before it deletes anything; the data environment's connections
// are not used. True when the field is gone from every table; otherwise nothing is deleted in any file and
// the user is told (another program's lock by its message alone). Not to be called while a transaction is
// open on the project connection (use the form below there).
bool LoeschenFelddbZOF(const QString &szfFeld);
// The same on the caller's connection to the project database, which must have the company-inventory
// database attached (attachInventoryDatabase, or InventoryAttachment of inventory/InventoryAttachment.h,
// before the caller's unit begins); the working database is left alone. Joins the caller's open unit as a
// savepoint: on failure only the deletion is undone (the user is told) and the caller decides about the
// rest of its unit; on success the rows are gone when the caller's unit commits.
bool LoeschenFelddbZOF(const QString &szfFeld, Connection &cnnZEF);
// The company-inventory database reached from another connection (the project connection of an
// inventory import, the connection of a field deletion): its tables are named "bi.BI_DataBase",
// "bi.dbo_Vorinventuren" ... Attach before a unit begins (the engine attaches no file inside one);
// attaching again only counts, and each attach needs its detach.
inline const QString inventoryDatabaseAlias = QStringLiteral("bi");
void attachInventoryDatabase(Connection &cnn);
void detachInventoryDatabase(Connection &cnn);
// True when Massentafel holds rows of that species and volume-table name.
bool FnMSTExit(const QString &mstBArt, const QString &mstName, Connection &cnnZiel);
// Deletes that volume table's rows from Massentafel.
void dbiBArtMSTLoeschen(const QString &sBArt, const QString &BAName, Connection &cnnZiel);

// ---------------------------------------------------------------------------------------------
// Stand tables, per-hectare values, periods, transition coefficients (working database)

// Replaces table Bestand by the stand tables (survey 1..nAufn, species 1..nBArt, class 1..nStuf of
// each record). Leaves the working connection closed. True when the new content was stored.
bool dbAufnahmeDatSave(const VbArray2<Aufnahme> &yAufnahme);
// Loads the stand tables of species iBArt into the records (survey, iBArt): each row goes to the
// survey of its date and to the class of its class diameter on the field's grid; other rows are
// skipped.
void dbAufnahmeDatOpen(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
// Loads the class diameters, class count and tree counts of species iBArt in the selected survey
// (giAufnAktuell) into record (giAufnAktuell, iBArt).
void dbAufnahmeStufOpen(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
// Divides the counts and basal-area values of every survey by its plot area, in place. A survey
// without a valid area keeps its values (one message per survey); a quotient outside the 16-bit range
// is reported before anything is changed, and then nothing is converted.
void TrHektarWert(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod);
// Replaces table Period by the period records. Leaves the working connection closed. True when stored.
bool dbPeriodDatSave(const VbArray2<Period> &yPeriod);
// Loads the periods of species iBArt into the records (survey, iBArt) by date and class.
void dbPeriodDatOpen(std::int16_t iBArt, VbArray2<Period> &xPeriod);
// Replaces table Matrix by the coefficients 1..10 of ysMXCoe (coefficient 0..20, class 0..nStuf,
// species 0..nBArt). The working connection stays open. True when stored.
bool dbMXCoefSave(const VbArray3<double> &ysMXCoe);
// Loads the stored coefficients of species iBArt into xMXCoef(iBArt) by class.
void dbMXCoefOpen(std::int16_t iBArt, VbArray<mxParameter> &xMXCoef);

// ---------------------------------------------------------------------------------------------
// Lookups

// A dialog with the field list "sdcVFL" (the field selection and the field removal dialogs).
class FieldListDialog
{
public:
    virtual ~FieldListDialog() = default;
    virtual void sdcVFLRemoveAll() = 0;
    virtual void sdcVFLAddItem(const QString &key) = 0;
};

// Fills the dialog's field list with the field keys of the database, in ascending order.
void dbFeldGet(FieldListDialog &FrmFenster, Connection &cnn);
// The elements of the general panel's option arrays that the settings select (0: the array keeps its
// selection). The panel selects them in this order, each running its click handler.
struct GenOptionChoice
{
    int OptDMin = 0;
    int OptBHDk = 0;
    int OptBArtGruppen = 0;
    int OptnBHDvDf = 0;
    int OptInHektar = 0;
};
// Reads the settings row of the working database into the record and returns the options of the main
// window's general panel that it selects; none when the procedure was left (the record keeps what it
// had read until then).
std::optional<GenOptionChoice> dbFeldEinstellenGet(GenProgamControlSet &xFeldVorgabe);
// Per species (1..nBArt) the smallest and largest diameter of the open field, cm; 0 without data.
void dbDMaxMinGet(VbArray<double> &xDMin, VbArray<double> &xDMax);
// The plot area (ha) of the open field's last survey: the one the base data read, else the one the working
// database holds; nothing when neither is above 0.
std::optional<double> lastSurveyArea();
// The volume tables of the project database into gMTListe and gProgSet.nMTListe.
void MTBArtNameGet();
// The smallest diameter and height of the species' volume tables into gBArtVolDat(iBArt).
void MTDminHmin(std::int16_t iBArt);
// Dimensions both arrays (0..nAufn, 0..nBArt) and loads the stored stand tables and periods.
void dbZEFdatOpen(VbArray2<Aufnahme> &zAufnahme, VbArray2<Period> &zPeriod);
