#pragma once

// The small operations through which the text import writes a field into the plot tables of the
// project database (module modImportJQ): an existence check and an insert per table, the update of a
// tree's leaving data, and the species rows and diameter ranges derived from what was written.
//
// Every insert but FnInsertBaum first checks its row and writes only a missing one, so importing the same
// files again adds nothing. A writer runs its one statement through ADOConnExecuteMsg, which opens the
// connection when it is closed and closes it afterwards; inside the import's unit the connection keeps
// its handle (and its prepared statements) to the unit's end. A writer's False means nothing was written:
// the row existed, or the database refused it (then the writers that have a message show it).
//
// Keys holding a survey date match a stored date equal to the date's day ("KeyAufnahme = DateValue(?)"),
// so a stored survey date with a time of day is not matched.
#include "foundation/ImportRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"
#include "platform/Connection.h"
#include "platform/VbDate.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// One row of FlaechenAuswertung as the text import derives it.
struct FlaechenAuswertungSatz
{
    QString KeyFeld;
    Date KeyAufnahme;
    QString KeyKollektiv;
    QString KeyBaumart;
    float DvDfMin = 0.0f; // smallest mean diameter, cm
    float DvDfMax = 0.0f; // largest mean diameter, cm

    bool operator==(const FlaechenAuswertungSatz &) const = default;
};

// ---- The writers' statements ---------------------------------------------------------------------
// What each writer runs, with its values, and the messages the writers of Aufnahme, Baum and Klupp show
// when the database refuses the row. The text import's run, which answers the existence checks itself,
// runs them directly.

struct RowStatement
{
    QString sql;
    SqlParams params;
};

RowStatement insertVflStatement(const QString &KeyVfl);
// VflName is the plot group as FnInsertFeld derives it.
RowStatement insertFeldStatement(const QString &VflName, const QString &KeyFeld, std::int16_t dQuelle);
RowStatement insertDatQuelleStatement(const QString &feld, std::int16_t dQuelle);
RowStatement insertKollektivStatement(const QString &feld, const QString &Koll);
RowStatement insertAufnahmeStatement(const QString &feld, const Date &aufn, float Groesse);
RowStatement insertBaumStatement(const Baumsatz &baum);
RowStatement insertKluppStatement(const Kluppsatz &k);
RowStatement insertHoeheNumStatement(const Kluppsatz &k);
// The texts of these three, for a writer that binds the same values itself (Connection::executeViews): a
// tree with a leaving reason takes its reason and date too. A height is measured "stehend".
QString insertBaumSql(bool leaving);
QString insertKluppSql();
QString insertHoeheNumSql();
QString heightMethodStanding();
RowStatement updateADATStatement(const Baumsatz &b);
QString aufnahmeRefusal(const QString &feld, const Date &aufn);
QString baumRefusal(const Baumsatz &baum);
QString kluppRefusal(const Kluppsatz &k);

// The standard collectives of a field, in their order: "A_Gesamt", "A_Z-Baum", "A_Fuell".
const QStringList &standardCollectives();

// ---- Existence checks: true when the table holds a row with all the values given ----------------

bool FnExistVfl(const QString &Vfl, Connection &cnnZiel);
bool FnExistFeld(const QString &feld, Connection &cnnZiel);
bool FnExistDatQuelle(const QString &feld, Connection &cnnZiel);
bool FnExistKoll(const QString &feld, const QString &Koll, Connection &cnnZiel);
bool FnExistBaum(const QString &feld, std::int16_t nr, Connection &cnnZiel);
bool FnExistAufnahme(const QString &feld, const Date &aufn, Connection &cnnZiel);
bool FnExistKlupp(const Kluppsatz &k, Connection &cnnZiel);
bool FnExistHoeheNum(const Kluppsatz &k, Connection &cnnZiel);
// These two set no trap: an error inside reaches the import's trap.
bool FnExistBaumarten(const QString &feld, const QString &Koll, const QString &BArt, Connection &cnnZiel);
bool FnExistFlaechenAuswertung(const FlaechenAuswertungSatz &fa, Connection &cnnZiel);

// ---- Writers: true when the row was written ------------------------------------------------------

// Versuchsflaeche: the plot group KeyVfl, "AdminTeam", a special plot, today.
bool FnInsertVfl(const QString &KeyVfl, Connection &cnnZiel);
// Feld: the field with the plot group VflName(KeyVfl), the data-source code and today. The caller's
// KeyVfl becomes VflName(KeyVfl) first, whether the field is written or not.
bool FnInsertFeld(QString &KeyVfl, const QString &KeyFeld, std::int16_t dQuelle, Connection &cnnZiel);
// DatQuelle: the field, the data-source code and "TXT".
bool FnInsertDatQuelle(const QString &feld, std::int16_t dQuelle, Connection &cnnZiel);
// Kollektiv: each standard collective the field lacks ("A_Gesamt", "A_Z-Baum", "A_Fuell" in this
// order); true when at least one was written.
bool FnInsertStdKollektive(const QString &feld, Connection &cnnZiel);
// Aufnahme: the survey with its plot area in hectares and today.
bool FnInsertAufnahme(const QString &feld, const Date &aufn, float Groesse, Connection &cnnZiel);
// Baum: the tree with its species; its leaving reason and date only when a reason is given. Not checked
// first: the caller tests FnExistBaum.
bool FnInsertBaum(const Baumsatz &baum, Connection &cnnZiel);
// Klupp: the calipering of the tree in the survey.
bool FnInsertKlupp(const Kluppsatz &k, Connection &cnnZiel);
// HoehenNum: the tree's height in the survey, measured "stehend".
bool FnInsertHoeheNum(const Kluppsatz &k, Connection &cnnZiel);
// Sets the leaving reason and date of the stored tree; false (and no message) when there is none.
bool FnEintragADAT(const Baumsatz &b, Connection &cnnZiel);

// ---- Derived rows (no trap of their own: errors reach the import's trap) --------------------------

// The species of the field's trees in ascending order, each preceded by "*" ("*Bu*Fi*Ta"); a tree
// without species gives a lone "*"; "" for a field without trees.
QString FnBaumartenListe(const QString &feld, Connection &cnnZiel);
// Baumarten: one row per species of the list and standard collective that is missing; true when at
// least one was written.
bool FnInsertBaumarten(const QString &feld, const QString &sBaumarten, Connection &cnnZiel);
// The smallest and largest (D1 + D2) * 0.05 of the field's calipered trees per survey, collective and
// species into FA(0 .. groups - 1), in that order; without calipered trees FA is left as it was.
void FnDvDfMinMaxGet(const QString &feld, Connection &cnnZiel, VbArray<FlaechenAuswertungSatz> &FA);
// FlaechenAuswertung: each element of FA(0 .. UBound) that is missing; true when at least one was
// written. FA must hold at least one element (an undimensioned array is error 9).
bool FnInsertFlaechenAuswertung(const VbArray<FlaechenAuswertungSatz> &FA, Connection &cnnZiel);
