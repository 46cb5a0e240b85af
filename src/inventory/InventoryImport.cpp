/*
 * Writes a grouped inventory into the project tables under one key. The single-table writers share
 * one helper that checks the table name, opens the connection and wraps the rows in a unit; each
 * passes only the code that fills its rows. The import runs these writers and the copy, survey and
 * pair routines as trap steps inside one outer unit. Groups and progress flags come from the
 * global gBIDat, which must be filled before the call.
 */
#include "inventory/InventoryImport.h"

#include "database/ModdbManag.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/TrappedUnit.h"
#include "foundation/modAdoFM.h"
#include "inventory/InventoryAttachment.h"
#include "inventory/InventoryLoad.h"
#include "inventory/InventorySurveys.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/VbTypes.h"

#include <functional>
#include <optional>

namespace {

constexpr std::int16_t inventorySource = fieldSource::CompanyInventory;

// Appends the rows that fill() adds to the table, in a unit of their own, and closes the connection.
void appendRows(const QString &table, const QString &expected, Connection &cnn,
                const std::function<void(Recordset &)> &fill)
{
    // The passed name is only compared, ignoring case; the table opened below is always the
    // expected one.
    if (table.compare(expected, Qt::CaseInsensitive) != 0)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("In die Tabelle \"%1\" schreibt dieser Schritt nicht; erwartet ist \"%2\".")
                       .arg(table, expected));
    FnConnOpenDM(cnn);
    {
        // The commit is reached only after fill() and the closing of the recordset went through,
        // and the block ends the unit before the connection is closed.
        Transaction unit(cnn);
        Recordset rs;
        rs.openTable(expected, cnn);
        fill(rs);
        rs.close();
        unit.commit();
    }
    cnn.close();
}

// True when the table holds no row of the key; a test that could not be made stops the step.
bool holdsNoRows(const QString &table, const QString &key, Connection &cnn)
{
    bool failed = false;
    const bool exists = FeldExist(table, key, cnn, &failed);
    // Looked at before the result, so that a failed test is not taken for an empty table and rows
    // are not added twice.
    if (failed)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Tabelle %1 konnte für das Feld \"%2\" nicht geprüft werden; sie wird "
                                  "nicht geschrieben.")
                       .arg(table, key));
    return !exists;
}

} // namespace

// Without groups (nBAG 0) Hauptbaumart gets an empty SqlValue, and BAGName(1) is not read.
void BIFeldAddNew(const QString &table, const QString &key, Connection &cnn)
{
    appendRows(table, QStringLiteral("Feld"), cnn, [&](Recordset &rs) {
        rs.addNew();
        rs.setValue(u"KeyFeld", key);
        rs.setValue(u"VflName", VflName(key));
        // The first group is the main species of the field.
        rs.setValue(u"Hauptbaumart", gBIDat.nBAG >= 1 ? SqlValue(gBIDat.BAGName(1)) : SqlValue());
        rs.setValue(u"dQuelle", inventorySource);
        rs.update();
    });
}

void BIQuelleAddNew(const QString &table, const QString &key, Connection &cnn)
{
    appendRows(table, QStringLiteral("DatQuelle"), cnn, [&](Recordset &rs) {
        rs.addNew();
        rs.setValue(u"KeyFeld", key);
        rs.setValue(u"dQuelle", inventorySource);
        rs.setValue(u"dQuelletext", QStringLiteral("BI"));
        rs.update();
    });
}

void BIBaumartenAddNew(const QString &table, const QString &key, Connection &cnn)
{
    appendRows(table, QStringLiteral("Baumarten"), cnn, [&](Recordset &rs) {
        // Groups count from 1; with nBAG 0 the loop adds nothing and the unit commits without
        // rows.
        for (int i = 1; i <= gBIDat.nBAG; ++i) {
            rs.addNew();
            rs.setValue(u"KeyFeld", key);
            rs.setValue(u"KeyKollektiv", QStringLiteral("A_Gesamt"));
            rs.setValue(u"KeyBaumart", gBIDat.BAGName(i));
            // vbTrue is -1, so the column receives the number -1.
            rs.setValue(u"Keimjahr", std::int16_t(vbTrue));
            rs.update();
        }
    });
}

bool importPseudoField(Trap &trap, const QString &key, Connection &cnn, QString *refusal)
{
    bool committed = false;
    {
        // The engine attaches no file inside a unit: the copy and the tree pairs find it attached. (Attaching
        // reads the file, which another program may hold.)
        std::optional<InventoryAttachment> inventory;
        // When attaching fails, `inventory` stays empty and no unit has begun; the caller gets
        // false with `refusal` untouched.
        if (!runWhole(trap, [&] { inventory.emplace(cnn); })) {
            cnn.close();
            return false;
        }
        committed = runUnit(trap, cnn, [&] {
            // Grouping accepted but strata not loaded: under a new key only Baumarten rows are
            // written, the check at the end finds no tree in BI_Inventur, and the refusal takes
            // those rows back too.
            if (gBIDat.bBAGOK) {
                trap.step([&] {
                    // The test sits inside the step, so a repeated step asks again before it
                    // writes.
                    if (holdsNoRows(QStringLiteral("Baumarten"), key, cnn))
                        BIBaumartenAddNew(QStringLiteral("Baumarten"), key, cnn);
                });
            }
            if (gBIDat.bBAGOK && gBIDat.bBIKopiert) {
                trap.step([&] {
                    if (holdsNoRows(QStringLiteral("Feld"), key, cnn))
                        BIFeldAddNew(QStringLiteral("Feld"), key, cnn);
                });
                trap.step([&] {
                    if (holdsNoRows(QStringLiteral("DatQuelle"), key, cnn))
                        BIQuelleAddNew(QStringLiteral("DatQuelle"), key, cnn);
                });
                // Needs no holdsNoRows here: it tests BI_Vorinventur and BI_Inventur itself. It
                // also makes its own attachment inside this unit, which is allowed only because
                // the file is attached already.
                trap.step([&] { dbBIInventurPaare(key, cnn); });
                trap.step([&] {
                    if (holdsNoRows(QStringLiteral("Aufnahme"), key, cnn))
                        dbBIAufnahmeSave(QStringLiteral("Aufnahme"), key, cnn);
                });
                trap.step([&] {
                    if (holdsNoRows(QStringLiteral("BI_Zuwachs"), key, cnn))
                        dbBIZuwachsSave(QStringLiteral("BI_Zuwachs"), key, cnn);
                });
            }
            // A field without trees or surveys cannot be opened: nothing of it is kept.
            QString empty;
            // Looks at the tables, not at which steps succeeded, so rows from an earlier import
            // under the key count as well. Trees are tested first: a field lacking both is
            // reported as without a tree.
            trap.step([&] {
                if (holdsNoRows(QStringLiteral("BI_Inventur"), key, cnn))
                    empty = QStringLiteral("keinen Baum");
                else if (holdsNoRows(QStringLiteral("Aufnahme"), key, cnn))
                    empty = QStringLiteral("keine Aufnahme");
            });
            if (!empty.isEmpty() && refusal)
                *refusal = QStringLiteral("Das Feld „%1“ enthielte %2: Es wurde nichts importiert.")
                               .arg(key, empty);
            // The result decides the unit: a left trap or an empty field gives false, and nothing
            // is committed.
            return !trap.left() && empty.isEmpty();
        });
    }
    // The block has ended, so the attachment is released before the connection closes.
    cnn.close();
    return committed;
}
