#include "FieldFixtures.h"

#include "TestSupport.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ModDatManag.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/Connection.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

QString loadFieldFixture(const QString &name)
{
    const QString path = programFile(dbtZEFFileName);
    createEmptyDatabase(DatabaseKind::Working, path);

    QFile script(testFixture(QStringLiteral("fields/%1.sql").arg(name)));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing field fixture " << name.toStdString();
        return path;
    }
    const QByteArray sql = script.readAll();
    Connection connection;
    connection.setDatabasePath(path);
    connection.open();
    Transaction unit(connection);
    char *message = nullptr;
    if (sqlite3_exec(connection.handle(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << "field fixture " << name.toStdString() << ": " << (message ? message : "");
        sqlite3_free(message);
        return path;
    }
    unit.commit();
    return path;
}

void openFixtureField(const QString &name, const QString &keyFeld, const QStringList &species)
{
    const QString path = loadFieldFixture(name);

    gProgSet.DMin = 6.0f;
    gProgSet.DMax = 120.0f;
    gProgSet.BHDk = 4;
    gProgSet.bBArtGruppen = -1;
    gProgSet.AufnahmeStatus = 1;

    gBestand.nBArt = std::int16_t(species.size());
    BestandInit(gBestand);
    gBestand.KeyFeld = keyFeld;
    for (int i = 1; i <= species.size(); ++i)
        gBestand.KeyBArt(i) = species.at(i - 1);
    gBestand.nStuf = 0;
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = gProgSet.DMin + (k - 1) * gBestand.StufBreite;

    Connection connection;
    connection.setDatabasePath(path);
    connection.open();
    Recordset rs;
    rs.open(QStringLiteral(
                "SELECT KeyAufnahme, Feldgroesse FROM Aufnahme WHERE KeyFeld = ? ORDER BY KeyAufnahme"),
            connection, {keyFeld});
    gBestand.nAufn = 0;
    for (; !rs.eof(); rs.moveNext()) {
        ++gBestand.nAufn;
        gBestand.AufnDatum(gBestand.nAufn) = rs[u"KeyAufnahme"].toDate();
        gBestand.Feldgroesse(gBestand.nAufn) = rs[u"Feldgroesse"].toFloat();
    }
    rs.close();

    DataEnv1.ConndbtZEF.close();
    DataEnv1.ConndbtZEF.setDatabasePath(path);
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
    const int rc
        = sqlite3_exec(connection.handle(), script.readAll().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << relative.toStdString() << ": " << (message ? message : "");
    sqlite3_free(message);
}
