#pragma once

// A project and a working database with the volume tables and height data of tests/fixtures/volumes,
// and the open field 'Hangwald' (species Fi, Ta, Bu, Ki; surveys 2000-06-01 and 2010-06-01).
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "platform/Connection.h"

#include <QFile>
#include <gtest/gtest.h>

class VolumeDatabases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabaseFile(folder.file(dbZEFFileName),
                           databaseSchema(DatabaseKind::Project) + u'\n' + fixture("volumes/project.sql"));
        createDatabaseFile(folder.file(dbtZEFFileName),
                           databaseSchema(DatabaseKind::Working) + u'\n' + fixture("volumes/working.sql"));
        DataEnv1.ConndbZEF.setDatabasePath(folder.file(dbZEFFileName));
        DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));

        gBestand.KeyFeld = QStringLiteral("Hangwald");
        setSpecies({{"Fi", "Fichte A"}, {"Ta", "Tanne A"}, {"Bu", "Fichte A"}, {"Ki", "Fichte A"}});
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = Date::fromYmd(2000, 6, 1);
        gBestand.AufnDatum(2) = Date::fromYmd(2010, 6, 1);
        gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
        gProgSet.DMin = 6.0f;
        gProgSet.DMax = 120.0f;
    }
    void TearDown() override { resetDataEnvironment(); }

    // The field's species in order, each with the name of its volume table.
    static void setSpecies(std::initializer_list<std::pair<const char *, const char *>> species)
    {
        gBestand.nBArt = 0;
        for (const auto &[key, table] : species) {
            ++gBestand.nBArt;
            gBestand.KeyBArt(gBestand.nBArt) = QString::fromUtf8(key);
            gBestand.MSTArt(gBestand.nBArt) = QString::fromUtf8(table);
        }
    }

    static QString fixture(const char *relative)
    {
        QFile file(testFixture(QString::fromUtf8(relative)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
        return QString::fromUtf8(file.readAll());
    }

    TempProgramFolder folder;
};
