/*
 * Reads and writes the database tables behind the text import. Builder functions pair an SQL text
 * with its values as a RowStatement, the FnExist functions look for a row by its key, and the
 * FnInsert functions mostly join the two: look first, insert only what is missing, so importing a
 * file again leaves existing rows alone. Species rows and diameter ranges are derived by query
 * from trees and calipers already stored, so they must come after those. The functions work on the
 * caller's connection and leave starting and committing a transaction to the caller.
 */
#include "import/modImportJQ.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Recordset.h"

#include <QStringList>

namespace {

const QString moduleName = QStringLiteral("modImportJQ");

// A check of a registered procedure: one step, false when the user did not let it through.
bool tracedCheck(const QString &procedure, const QString &traceText, const QString &sql, Connection &cnnZiel,
                 const SqlParams &params)
{
    // The result stays false when the query fails, so false means "not found or not checked". The
    // procedure name and trace text come from the calling check, so an error is reported under
    // that name.
    Trap trap(moduleName, procedure, traceText);
    bool exists = false;
    trap.step([&] { exists = FnExistRecord(sql, cnnZiel, params); });
    return exists;
}

// Runs a writer's statement; true when it changed a row. When it changed none, the refusal (if any) is
// shown.
bool execute(const RowStatement &statement, Connection &cnnZiel, const QString &refusal = {})
{
    // Receives the text ADOConnExecuteMsg hands back; it is not shown here, as the user gets the
    // caller's refusal instead, which names field, survey or tree.
    QString message;
    const bool changed = ADOConnExecuteMsg(statement.sql, cnnZiel, message, statement.params);
    if (!changed && !refusal.isEmpty())
        MsgBox(refusal, vbOKOnly);
    return changed;
}

// Passes no refusal, so a statement that changes nothing is told by the return value alone.
bool execute(const QString &sql, Connection &cnnZiel, const SqlParams &params)
{
    return execute(RowStatement {sql, params}, cnnZiel);
}

// The survey date as the messages write it.
QString dateText(const Date &d)
{
    return shortDateText(d);
}

} // namespace

// The value insertHoeheNumStatement stores as HoeheMessart with each height.
QString heightMethodStanding()
{
    return QStringLiteral("stehend");
}

// FnInsertStdKollektive and FnInsertBaumarten both loop over this list, so the species rows use
// the same collective names as the collectives created for a field; a name added here reaches
// both. The list is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QStringList &standardCollectives()
{
    static const QStringList collectives
        = {QStringLiteral("A_Gesamt"), QStringLiteral("A_Z-Baum"), QStringLiteral("A_Fuell")};
    return collectives;
}

// ---- Statements -----------------------------------------------------------------------------------------

RowStatement insertVflStatement(const QString &KeyVfl)
{
    // The placeholders have no names: values are matched by position, so their order must follow
    // the column list, here and in the statements below. Today() records the day of the import.
    return {
        QStringLiteral("INSERT INTO Versuchsflaeche (VflName, Aufnahmegruppe, SonderVfl, DatenstandVflDatei) "
                       "VALUES (?, ?, ?, ?)"),
        {KeyVfl, QStringLiteral("AdminTeam"), true, Today()}};
}

// The parameters come as plot, then field, while the columns and values run field, then plot. Both
// are strings, so the compiler would not notice a mix-up.
RowStatement insertFeldStatement(const QString &VflName, const QString &KeyFeld, std::int16_t dQuelle)
{
    return {QStringLiteral("INSERT INTO Feld (KeyFeld, VflName, dQuelle, Datenstand) VALUES (?, ?, ?, ?)"),
            {KeyFeld, VflName, dQuelle, Today()}};
}

RowStatement insertDatQuelleStatement(const QString &feld, std::int16_t dQuelle)
{
    // The text is fixed and does not follow dQuelle; another source code would still be stored
    // with "TXT".
    return {QStringLiteral("INSERT INTO DatQuelle (KeyFeld, dQuelle, dQuelletext) VALUES (?, ?, ?)"),
            {feld, dQuelle, QStringLiteral("TXT")}};
}

RowStatement insertKollektivStatement(const QString &feld, const QString &Koll)
{
    return {QStringLiteral("INSERT INTO Kollektiv (KeyFeld, KeyKollektiv) VALUES (?, ?)"), {feld, Koll}};
}

// Groesse is stored as given. The dialog has already divided it by its unit's divisor, so 500 m²
// arrives as 0.05.
RowStatement insertAufnahmeStatement(const QString &feld, const Date &aufn, float Groesse)
{
    return {QStringLiteral(
                "INSERT INTO Aufnahme (KeyFeld, KeyAufnahme, Feldgroesse, Datenstand) VALUES (?, ?, ?, ?)"),
            {feld, aufn, Groesse, Today()}};
}

// A tree that has not left gets the short form: the two leaving columns are not named, so the
// database fills in their defaults and no empty text or meaningless date is written.
QString insertBaumSql(bool leaving)
{
    return leaving ? QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, "
                                    "AusscheideDatum) VALUES (?, ?, ?, ?, ?)")
                   : QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr, Baumart) VALUES (?, ?, ?)");
}

// Six placeholders, filled in this order by insertKluppStatement; a new column has to be added in
// both places.
QString insertKluppSql()
{
    return QStringLiteral(
        "INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA) VALUES (?, ?, ?, ?, ?, ?)");
}

QString insertHoeheNumSql()
{
    return QStringLiteral("INSERT INTO HoehenNum (KeyFeld, KeyAufnahme, KeyBNr, HoeheMessart, HoeheGesamt) "
                          "VALUES (?, ?, ?, ?, ?)");
}

RowStatement insertBaumStatement(const Baumsatz &baum)
{
    // The reason alone decides: a date without a reason is not written.
    if (baum.AusscheideGrund.isEmpty())
        return {insertBaumSql(false), {baum.KeyFeld, baum.KeyBNr, baum.Baumart}};
    return {insertBaumSql(true),
            {baum.KeyFeld, baum.KeyBNr, baum.Baumart, baum.AusscheideGrund, baum.AusscheideDatum}};
}

RowStatement insertKluppStatement(const Kluppsatz &k)
{
    return {insertKluppSql(), {k.KeyFeld, k.KeyAufnahme, k.KeyBNr, k.D1, k.D2, k.KollAnspracheA}};
}

// Takes the caliper record because one tree line supplies diameters and height together. The
// method is a fixed text, not a value from the file.
RowStatement insertHoeheNumStatement(const Kluppsatz &k)
{
    return {insertHoeheNumSql(), {k.KeyFeld, k.KeyAufnahme, k.KeyBNr, heightMethodStanding(), k.HoeheGesamt}};
}

RowStatement updateADATStatement(const Baumsatz &b)
{
    // The new values come first and the key last, following the placeholders and not the order in
    // insertBaumStatement. Field and tree number are both needed, as tree numbers repeat between
    // fields.
    return {QStringLiteral(
                "UPDATE Baum SET AusscheideGrund = ?, AusscheideDatum = ? WHERE KeyFeld = ? AND KeyBNr = ?"),
            {b.AusscheideGrund, b.AusscheideDatum, b.KeyFeld, b.KeyBNr}};
}

// Only builds the text; execute shows it when the insert changed no row. The same holds for the
// two functions after it.
QString aufnahmeRefusal(const QString &feld, const Date &aufn)
{
    return QStringLiteral("Abbruch: Fehler Datei Aufnahme; in Feld ") + feld + QStringLiteral(" u. Aufnahme ")
        + dateText(aufn);
}

QString baumRefusal(const Baumsatz &baum)
{
    return QStringLiteral("Abbruch: Fehler Datei Aufnahme; in Feld ") + baum.KeyFeld
        + QStringLiteral(" u. BNr.: ") + QString::number(baum.KeyBNr);
}

QString kluppRefusal(const Kluppsatz &k)
{
    return QStringLiteral("Abbruch: Fehler Datei Klupp; in Feld ") + k.KeyFeld
        + QStringLiteral(" u. Aufnahme.: ") + dateText(k.KeyAufnahme) + QStringLiteral(" u. BNr.: ")
        + QString::number(k.KeyBNr);
}

// ---- Existence checks -------------------------------------------------------------------------------

bool FnExistVfl(const QString &Vfl, Connection &cnnZiel)
{
    // This check and the ones below, down to FnExistHoeheNum, differ just in query and key;
    // tracedCheck does the work and the error handling.
    return tracedCheck(QStringLiteral("FnExistVfl"),
                       QStringLiteral("[modImportJQ] Public Function FnExistVfl(Vfl As String, cnnZiel As "
                                      "ADODB.Connection) As Boolean"),
                       QStringLiteral("SELECT VflName FROM Versuchsflaeche WHERE VflName = ?"), cnnZiel,
                       {Vfl});
}

// Used in two ways: FnInsertFeld avoids a second row with it, and the dialog turns away tree lines
// whose field is missing.
bool FnExistFeld(const QString &feld, Connection &cnnZiel)
{
    return tracedCheck(QStringLiteral("FnExistFeld"),
                       QStringLiteral("[modImportJQ] Public Function FnExistFeld(feld As String, cnnZiel As "
                                      "ADODB.Connection) As Boolean"),
                       QStringLiteral("SELECT KeyFeld FROM Feld WHERE KeyFeld = ?"), cnnZiel, {feld});
}

// Looks at the field alone, not at dQuelle, so a field that already has a source of another kind
// counts as present.
bool FnExistDatQuelle(const QString &feld, Connection &cnnZiel)
{
    return tracedCheck(
        QStringLiteral("FnExistDatQuelle"),
        QStringLiteral("[modImportJQ] Public Function FnExistDatQuelle(feld As String, cnnZiel As "
                       "ADODB.Connection) As Boolean"),
        QStringLiteral("SELECT KeyFeld FROM DatQuelle WHERE KeyFeld = ?"), cnnZiel, {feld});
}

bool FnExistKoll(const QString &feld, const QString &Koll, Connection &cnnZiel)
{
    return tracedCheck(
        QStringLiteral("FnExistKoll"),
        QStringLiteral("[modImportJQ] Public Function FnExistKoll(feld As String, Koll As String, "
                       "cnnZiel As ADODB.Connection) As Boolean"),
        QStringLiteral("SELECT KeyFeld FROM Kollektiv WHERE KeyFeld = ? AND KeyKollektiv = ?"), cnnZiel,
        {feld, Koll});
}

// The number is a 16-bit value, so it ends at 32767. It identifies a tree within its field only.
bool FnExistBaum(const QString &feld, std::int16_t nr, Connection &cnnZiel)
{
    return tracedCheck(
        QStringLiteral("FnExistBaum"),
        QStringLiteral("[modImportJQ] Public Function FnExistBaum(feld As String, nr As Integer, "
                       "cnnZiel As ADODB.Connection) As Boolean"),
        QStringLiteral("SELECT KeyFeld FROM Baum WHERE KeyFeld = ? AND KeyBNr = ?"), cnnZiel, {feld, nr});
}

// DateValue drops the time of day from the value passed in, so the survey is looked up by its day.
// The stored KeyAufnahme is compared as it is and should carry no time either.
bool FnExistAufnahme(const QString &feld, const Date &aufn, Connection &cnnZiel)
{
    return tracedCheck(
        QStringLiteral("FnExistAufnahme"),
        QStringLiteral(
            "[modImportJQ] Public Function FnExistAufnahme(feld As String, aufn As Date, cnnZiel As "
            "ADODB.Connection) As Boolean"),
        QStringLiteral("SELECT KeyFeld FROM Aufnahme WHERE KeyFeld = ? AND KeyAufnahme = DateValue(?)"),
        cnnZiel, {feld, aufn});
}

// The key is field, survey and tree; the diameters take no part in the comparison.
bool FnExistKlupp(const Kluppsatz &k, Connection &cnnZiel)
{
    return tracedCheck(QStringLiteral("FnExistKlupp"),
                       QStringLiteral("[modImportJQ] Public Function FnExistKlupp(k As Kluppsatz, cnnZiel As "
                                      "ADODB.Connection) As Boolean"),
                       QStringLiteral("SELECT KeyFeld FROM Klupp WHERE KeyFeld = ? AND KeyAufnahme = "
                                      "DateValue(?) AND KeyBNr = ?"),
                       cnnZiel, {k.KeyFeld, k.KeyAufnahme, k.KeyBNr});
}

bool FnExistHoeheNum(const Kluppsatz &k, Connection &cnnZiel)
{
    return tracedCheck(
        QStringLiteral("FnExistHoeheNum"),
        QStringLiteral("[modImportJQ] Public Function FnExistHoeheNum(k As Kluppsatz, cnnZiel As "
                       "ADODB.Connection) As Boolean"),
        QStringLiteral("SELECT KeyFeld FROM HoehenNum WHERE KeyFeld = ? AND KeyAufnahme = "
                       "DateValue(?) AND KeyBNr = ?"),
        cnnZiel, {k.KeyFeld, k.KeyAufnahme, k.KeyBNr});
}

// Has no Trap of its own, unlike the checks above, so an error passes up to the step in which the
// caller runs it.
bool FnExistBaumarten(const QString &feld, const QString &Koll, const QString &BArt, Connection &cnnZiel)
{
    return FnExistRecord(
        QStringLiteral("SELECT KeyFeld FROM Baumarten WHERE KeyFeld = ? AND KeyKollektiv = ? "
                       "AND KeyBaumart = ?"),
        cnnZiel, {feld, Koll, BArt});
}

// Four values make up the key: field, collective, species and survey. The range itself is not
// compared.
bool FnExistFlaechenAuswertung(const FlaechenAuswertungSatz &fa, Connection &cnnZiel)
{
    return FnExistRecord(QStringLiteral("SELECT KeyFeld FROM FlaechenAuswertung WHERE KeyFeld = ? AND "
                                        "KeyKollektiv = ? AND KeyBaumart = ? AND KeyAufnahme = DateValue(?)"),
                         cnnZiel, {fa.KeyFeld, fa.KeyKollektiv, fa.KeyBaumart, fa.KeyAufnahme});
}

// ---- Writers ------------------------------------------------------------------------------------------

bool FnInsertVfl(const QString &KeyVfl, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnInsertVfl"),
              QStringLiteral("[modImportJQ] Public Function FnInsertVfl(KeyVfl As String, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    // False covers both "already there" and "could not be written"; the same holds for the other
    // writers that check first.
    bool inserted = false;
    trap.step([&] {
        if (!FnExistVfl(KeyVfl, cnnZiel))
            inserted = execute(insertVflStatement(KeyVfl), cnnZiel);
    });
    return inserted;
}

// KeyVfl goes in and out: the first step replaces it with what VflName makes of it, even if the
// field turns out to exist, and the second stores that value with the field. A caller that still
// needs the original text must pass a copy.
bool FnInsertFeld(QString &KeyVfl, const QString &KeyFeld, std::int16_t dQuelle, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("FnInsertFeld"),
        QStringLiteral("[modImportJQ] Public Function FnInsertFeld(KeyVfl As String, KeyFeld As String, "
                       "dQuelle As Integer, cnnZiel As ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.run({[&] { KeyVfl = VflName(KeyVfl); },
              [&] {
                  if (!FnExistFeld(KeyFeld, cnnZiel))
                      inserted = execute(insertFeldStatement(KeyVfl, KeyFeld, dQuelle), cnnZiel);
              }});
    return inserted;
}

bool FnInsertDatQuelle(const QString &feld, std::int16_t dQuelle, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("FnInsertDatQuelle"),
        QStringLiteral("[modImportJQ] Public Function FnInsertDatQuelle(feld As String, dQuelle As Integer, "
                       "cnnZiel As ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.step([&] {
        // A field keeps the source recorded first; a later call with another dQuelle changes
        // nothing.
        if (!FnExistDatQuelle(feld, cnnZiel))
            inserted = execute(insertDatQuelleStatement(feld, dQuelle), cnnZiel);
    });
    return inserted;
}

bool FnInsertStdKollektive(const QString &feld, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnInsertStdKollektive"),
              QStringLiteral("[modImportJQ] Public Function FnInsertStdKollektive(feld As String, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool inserted = false;
    // Each collective is a step of its own. When one is not let through, the loop ends and the
    // remaining collectives are not tried. The result is true as soon as one of them was new.
    for (const QString &collective : standardCollectives()) {
        if (!trap.step([&] {
                if (!FnExistKoll(feld, collective, cnnZiel)
                    && execute(insertKollektivStatement(feld, collective), cnnZiel))
                    inserted = true;
            }))
            break;
    }
    return inserted;
}

// Groesse counts only when the survey is new; for an existing one it is ignored and no message
// appears. The refusal is shown when the insert was tried and changed no row.
bool FnInsertAufnahme(const QString &feld, const Date &aufn, float Groesse, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("FnInsertAufnahme"),
        QStringLiteral("[modImportJQ] Public Function FnInsertAufnahme(feld As String, aufn As Date, Groesse "
                       "As Single, cnnZiel As ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.step([&] {
        if (!FnExistAufnahme(feld, aufn, cnnZiel))
            inserted
                = execute(insertAufnahmeStatement(feld, aufn, Groesse), cnnZiel, aufnahmeRefusal(feld, aufn));
    });
    return inserted;
}

// Inserts without looking first, unlike its neighbours. The caller has to ask FnExistBaum
// beforehand and send known trees to FnEintragADAT.
bool FnInsertBaum(const Baumsatz &baum, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnInsertBaum"),
              QStringLiteral("[modImportJQ] Public Function FnInsertBaum(baum As Baumsatz, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.step([&] { inserted = execute(insertBaumStatement(baum), cnnZiel, baumRefusal(baum)); });
    return inserted;
}

// The first calipering of a tree in a survey stays: a repeated line, or the same file with other
// diameters, neither changes the row nor brings up the refusal.
bool FnInsertKlupp(const Kluppsatz &k, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnInsertKlupp"),
              QStringLiteral("[modImportJQ] Public Function FnInsertKlupp(k As Kluppsatz, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.step([&] {
        if (!FnExistKlupp(k, cnnZiel))
            inserted = execute(insertKluppStatement(k), cnnZiel, kluppRefusal(k));
    });
    return inserted;
}

// Expects a height above 0, which the caller checks; the value is not tested again here.
bool FnInsertHoeheNum(const Kluppsatz &k, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnInsertHoeheNum"),
              QStringLiteral("[modImportJQ] Public Function FnInsertHoeheNum(k As Kluppsatz, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool inserted = false;
    trap.step([&] {
        if (!FnExistHoeheNum(k, cnnZiel))
            inserted = execute(insertHoeheNumStatement(k), cnnZiel);
    });
    return inserted;
}

// Overwrites reason and date with whatever the record holds, so the caller must pass a filled
// reason. The result is false when no tree has this field and number.
bool FnEintragADAT(const Baumsatz &b, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("FnEintragADAT"),
              QStringLiteral("[modImportJQ] Public Function FnEintragADAT(b As Baumsatz, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool changed = false;
    trap.step([&] { changed = execute(updateADATStatement(b), cnnZiel); });
    return changed;
}

// ---- Derived rows ---------------------------------------------------------------------------------------

QString FnBaumartenListe(const QString &feld, Connection &cnnZiel)
{
    // Packs the distinct species of a field into one text with a "*" before each: 10 and 20 give
    // "*10*20". FnInsertBaumarten takes it apart again, so a species code must not contain "*".
    Recordset rs = FnRSTOpen(cnnZiel,
                             QStringLiteral("SELECT DISTINCT KeyFeld, Baumart FROM Baum WHERE KeyFeld = ? "
                                            "ORDER BY KeyFeld, Baumart"),
                             {feld});
    QString list;
    // No rows give an empty text. Split at "*" it yields a single empty piece, which
    // FnInsertBaumarten passes over, so nothing is written.
    if (rs.isNothing() || rs.state() != 1 || rs.recordCount() < 1)
        return list;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list += u'*' + rs[u"Baumart"].textOrEmpty();
    rs.close();
    return list;
}

bool FnInsertBaumarten(const QString &feld, const QString &sBaumarten, Connection &cnnZiel)
{
    // The piece before the leading "*" is empty and passed over.
    const QStringList species = sBaumarten.split(u'*');
    bool inserted = false;
    for (qsizetype i = 1; i < species.size(); ++i) {
        // Each species is paired with each standard collective: "*10*20" gives two species and so
        // up to 2 * 3 = 6 rows. Pairs already stored are skipped, which lets a later import add
        // just the new species.
        for (const QString &collective : standardCollectives()) {
            if (FnExistBaumarten(feld, collective, species[i], cnnZiel))
                continue;
            if (execute(
                    QStringLiteral("INSERT INTO Baumarten (KeyFeld, KeyKollektiv, KeyBaumart) VALUES (?, ?, "
                                   "?)"),
                    cnnZiel, {feld, collective, species[i]}))
                inserted = true;
        }
    }
    return inserted;
}

// Leaves FA untouched when the field has no calipered trees, so the caller should pass a fresh
// array and test isAllocated() before using it.
void FnDvDfMinMaxGet(const QString &feld, Connection &cnnZiel, VbArray<FlaechenAuswertungSatz> &FA)
{
    // The factor 0.05 halves the sum of the two diameters and turns mm into cm: D1 234 and D2 240
    // give 474 * 0.05 = 23.7. The smallest and largest of these means are taken per survey,
    // collective and species. The join needs the field besides the tree number, or trees of other
    // fields with the same number would match; calipers without a tree row drop out.
    Recordset rs = FnRSTOpen(
        cnnZiel,
        QStringLiteral(
            "SELECT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KollAnspracheA, Baum.Baumart, "
            "Min((Klupp.D1 + Klupp.D2) * 0.05) AS Dmin, Max((Klupp.D1 + Klupp.D2) * 0.05) AS Dmax "
            "FROM Klupp INNER JOIN Baum ON Klupp.KeyBNr = Baum.KeyBNr AND Klupp.KeyFeld = Baum.KeyFeld "
            "WHERE Klupp.KeyFeld = ? "
            "GROUP BY Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KollAnspracheA, Baum.Baumart "
            "ORDER BY Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KollAnspracheA, Baum.Baumart"),
        {feld});
    if (rs.isNothing() || rs.state() != 1 || rs.recordCount() < 1)
        return;
    // Bounds are inclusive, so 5 records give 0 to 4. The loop below fills one element per record
    // and relies on recordCount being exact.
    FA.ReDim(0, rs.recordCount() - 1);
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++i) {
        // A reference into the array, so the assignments fill the element itself.
        FlaechenAuswertungSatz &fa = FA(i);
        fa.KeyFeld = rs[u"KeyFeld"].textOrEmpty();
        fa.KeyKollektiv = rs[u"KollAnspracheA"].textOrEmpty();
        fa.KeyBaumart = rs[u"Baumart"].textOrEmpty();
        fa.KeyAufnahme = rs[u"KeyAufnahme"].toDate();
        fa.DvDfMin = CSng(rs[u"Dmin"].toDouble());
        fa.DvDfMax = CSng(rs[u"Dmax"].toDouble());
    }
    rs.close();
}

// FA must be allocated and start at 0, as FnDvDfMinMaxGet builds it. Errors pass to the caller,
// since there is no Trap here.
bool FnInsertFlaechenAuswertung(const VbArray<FlaechenAuswertungSatz> &FA, Connection &cnnZiel)
{
    bool inserted = false;
    // UBound is the last valid index and not the count, hence the "<=".
    for (int i = 0; i <= FA.UBound(); ++i) {
        const FlaechenAuswertungSatz &fa = FA(i);
        // A range already stored for the same field, collective, species and survey is left with
        // its old minimum and maximum.
        if (FnExistFlaechenAuswertung(fa, cnnZiel))
            continue;
        if (execute(QStringLiteral("INSERT INTO FlaechenAuswertung (KeyFeld, KeyKollektiv, KeyBaumart, "
                                   "KeyAufnahme, DvDfMin, DvDfMax) VALUES (?, ?, ?, ?, ?, ?)"),
                    cnnZiel,
                    {fa.KeyFeld, fa.KeyKollektiv, fa.KeyBaumart, fa.KeyAufnahme, fa.DvDfMin, fa.DvDfMax}))
            inserted = true;
    }
    return inserted;
}
