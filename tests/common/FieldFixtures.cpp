/*
 * Brings the program's global state to where calculations find it once a field has been chosen.
 * The field comes either from a script, run into a new working database by openFixtureField(), or
 * from the project database, moved over by openProjectField(). Both then fill gProgSet and
 * gBestand through setOpenField(), which reads the surveys back from the working database. The
 * volume and run settings depend on the species count in gBestand, so they come after the field.
 * Nothing here puts the globals back.
 */
#include "FieldFixtures.h"

#include "DatabaseTestSupport.h"
#include "TestSupport.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

QString loadFieldFixture(const QString &name)
{
    const QString path = programFile(dbtZEFFileName);
    createEmptyDatabase(DatabaseKind::Working, path);

    QFile script(testFixture(QStringLiteral("fields/%1.sql").arg(name)));
    if (!script.open(QIODevice::ReadOnly)) {
        // The failure is recorded but the path is still returned, so the caller goes on with a
        // working database that has only its schema.
        ADD_FAILURE() << "missing field fixture " << name.toStdString();
        return path;
    }
    const QByteArray sql = script.readAll();
    Connection connection;
    connection.setDatabasePath(path);
    connection.open();
    Transaction unit(connection);
    char *message = nullptr;
    // Runs all statements of the script and stops at the first error, in which case commit() is
    // not reached. The message belongs to SQLite and has to go back through sqlite3_free().
    if (sqlite3_exec(connection.handle(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << "field fixture " << name.toStdString() << ": " << (message ? message : "");
        sqlite3_free(message);
        return path;
    }
    unit.commit();
    return path;
}

namespace {

// gProgSet's grid and gBestand's species, classes and surveys as a field selection leaves them, the
// surveys read from the working database at `path`.
void setOpenField(const QString &path, const QString &keyFeld, const QStringList &species)
{
    gProgSet.DMin = 6.0f;
    gProgSet.DMax = 120.0f;
    gProgSet.BHDk = 4;
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;

    gBestand.nBArt = std::int16_t(species.size());
    BestandInit(gBestand);
    gBestand.KeyFeld = keyFeld;
    // The program's arrays count from 1, the list from 0.
    for (int i = 1; i <= species.size(); ++i)
        gBestand.KeyBArt(i) = species.at(i - 1);
    // Class k begins k - 1 widths above DMin: with a StufBreite of 4, for example, the first three
    // are 6, 10 and 14. The width is not set in this function.
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = gProgSet.DMin + (k - 1) * gBestand.StufBreite;

    Connection connection;
    connection.setDatabasePath(path);
    connection.open();
    Recordset rs;
    rs.open(QStringLiteral(
                "SELECT KeyAufnahme, Feldgroesse FROM Aufnahme WHERE KeyFeld = ? ORDER BY KeyAufnahme"),
            connection, {keyFeld});
    // The count is raised before each row is stored, so the surveys lie at 1 to nAufn in the order
    // of their key. A field without surveys leaves 0.
    gBestand.nAufn = 0;
    for (; !rs.eof(); rs.moveNext()) {
        ++gBestand.nAufn;
        gBestand.AufnDatum(gBestand.nAufn) = rs[u"KeyAufnahme"].toDate();
        gBestand.Feldgroesse(gBestand.nAufn) = rs[u"Feldgroesse"].toFloat();
    }
}

} // namespace

void openFixtureField(const QString &name, const QString &keyFeld, const QStringList &species)
{
    const QString path = loadFieldFixture(name);
    gProgSet.bBArtGruppen = -1;
    setOpenField(path, keyFeld, species);
    gBestand.nStuf = 0;

    // The shared connection may still be open on an earlier file, so it is closed before it gets
    // the new path.
    DataEnv1.ConndbtZEF.close();
    DataEnv1.ConndbtZEF.setDatabasePath(path);
}

// Needs an open field: with nBArt at 0 the loop names no volume table for any species.
void useFixtureVolumeTables()
{
    const QString path = programFile(dbZEFFileName);
    createDatabaseFile(path,
                       databaseSchema(DatabaseKind::Project) + u'\n'
                           + readFile(testFixture(QStringLiteral("volumes/project.sql"))));
    DataEnv1.ConndbZEF.setDatabasePath(path);
    for (int s = 1; s <= gBestand.nBArt; ++s)
        gBestand.MSTArt(s) = QStringLiteral("Fichte A");
}

bool openDemoProject()
{
    if (!addDemoProjectIfMissing(programFolder(), demoDataFolder())) {
        ADD_FAILURE() << "the demo project was not added";
        return false;
    }
    // The demo project goes in first, and the data environment is reset before FnInitDB() prepares
    // the databases anew.
    createMissingDatabases(programFolder());
    resetDataEnvironment();
    if (!FnInitDB()) {
        ADD_FAILURE() << "the databases did not open";
        return false;
    }
    return true;
}

bool openDemoField(const QString &keyFeld, const QStringList &species)
{
    // When the project does not open, the field is not tried, so the first failure is the one
    // reported.
    return openDemoProject() && openProjectField(keyFeld, species);
}

bool openProjectField(const QString &keyFeld, const QStringList &species)
{
    // The move has to come first, because setOpenField() reads the surveys from the working
    // database that it fills.
    if (!TransferdbZEFToTZEF(keyFeld)) {
        ADD_FAILURE() << "field " << keyFeld.toStdString() << " was not moved";
        return false;
    }
    setOpenField(DataEnv1.ConndbtZEF.databasePath(), keyFeld, species);
    gBestand.nStuf = 31;
    // The upper bound is the species count that setOpenField() has just set.
    gFniR.ReDim(0, gBestand.nBArt);
    return true;
}

void useDemoRunSettings()
{
    gProgSet.bnBHDvDf = vbTrue;
    gProgSet.bxInHektar = vbTrue;
    // Sized by the species count as well, so the field has to be open by now.
    gBArtVolDat.ReDim(0, gBestand.nBArt);
    gStatusFlags.bMassenOK = vbTrue;
    gPlanParameter.gwBezug = stockReference::BasalArea;
    // This stays on after the call, so later message boxes of the test are treated leniently too.
    scriptedDialogs().setLenientMsgBoxes(true);
}

// Changes only the species, the survey dates and their counts; plot sizes and classes keep what
// they had. The dates are taken in the order given, without sorting.
void setFieldSpecies(const QStringList &species, const std::vector<Date> &surveys)
{
    gBestand.nBArt = std::int16_t(species.size());
    for (int i = 1; i <= species.size(); ++i)
        gBestand.KeyBArt(i) = species.at(i - 1);
    gBestand.nAufn = std::int16_t(surveys.size());
    for (int a = 1; a <= gBestand.nAufn; ++a)
        gBestand.AufnDatum(a) = surveys[static_cast<size_t>(a - 1)];
}

void runWorkingScript(const QString &relative)
{
    QFile script(testFixture(relative));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relative.toStdString();
        return;
    }
    Connection connection;
    connection.setDatabasePath(programFile(dbtZEFFileName));
    connection.open();
    char *message = nullptr;
    // Unlike loadFieldFixture(), this opens no transaction: unless the script has its own,
    // statements before a failing one stay in the database. The bytes of readAll() live until the
    // call has ended.
    const int rc
        = sqlite3_exec(connection.handle(), script.readAll().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << relative.toStdString() << ": " << (message ? message : "");
    // Also right after a success, since sqlite3_free() does nothing with a null pointer.
    sqlite3_free(message);
}
