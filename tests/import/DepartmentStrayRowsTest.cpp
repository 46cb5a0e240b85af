// A department plot with one stray row, a row that names nothing of its plot, is imported with the figures of
// the plot without that row, and the import names the row it left out. On the stand-in department of
// tests/fixtures/department/plots.sql (plot 101, "Mühlhalde/  3": collectives A_Gesamt, A_Z-Baum and A_Fuell,
// species Fi, Ta and Bu, trees 1 to 4, surveys of 12.10.1995 and 30.09.2005, all of 0.25 ha).
#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "database/ModdbManagImport.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const FeldIDSatz plotMuehlhalde {101, muehlhalde};

const QStringList plotTables
    = {"Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
       "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
       "Klupp",     "Strichliste"};

class SilentBar final : public ImportProgress
{
public:
    float minimum() const override { return 0.0f; }
    float maximum() const override { return 120.0f; }
    float value() const override { return m_value; }
    void setValue(float value) override { m_value = value; }

private:
    float m_value = 0.0f;
};

// What the field's evaluation gives: its stand tables and periods (the base data of every run, with the
// species together, so that each class's cumulative basal area holds all three), and the species the
// field offers.
struct Figures
{
    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    QStringList tables; // the rows of Bestand and Period as stored, to name a difference
    QStringList species;
};

class DepartmentStrayRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeProgramDatabases(folder, QStringLiteral("department/project.sql"), {});
        if (HasFatalFailure())
            return;
        createDatabaseFile(pristine,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        ASSERT_TRUE(QFile::copy(pristine, departmentPath));
        useDepartmentDatabase(departmentPath);
        // (What the base data lack on so small a plot, said by the run.)
        scriptedDialogs().setLenientMsgBoxes(true);
    }
    void TearDown() override { resetDataEnvironment(); }

    // The department as the fixture has it, then `changes`.
    void changeDepartment(const QStringList &changes)
    {
        CloseConnDb(DataEnv1.conndbjq2k);
        QFile::remove(departmentPath);
        ASSERT_TRUE(QFile::copy(pristine, departmentPath));
        QFile(departmentPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Connection department;
        department.setDatabasePath(departmentPath);
        department.open();
        for (const QString &change : changes)
            department.execute(change);
    }

    // Imports Mühlhalde and gives the texts of the rows left out; a refusal fails the test.
    QStringList import()
    {
        std::vector<LeftOutRow> rows;
        SilentBar bar;
        gnImportFelder = 1;
        try {
            EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar, &rows));
        } catch (const PlotRefused &refusal) {
            ADD_FAILURE() << refusal.description().toStdString();
        }
        QStringList texts;
        for (const LeftOutRow &row : rows)
            texts << row.text;
        return texts;
    }

    // The project database, opened again after a field was opened (which closes it).
    static Connection &project()
    {
        if (DataEnv1.ConndbZEF.state() == 0)
            DataEnv1.ConndbZEF.open();
        return DataEnv1.ConndbZEF;
    }

    QStringList projectRows()
    {
        QStringList content;
        for (const QString &table : plotTables)
            for (const QString &row : sortedRows(project(), QStringLiteral("SELECT * FROM %1").arg(table)))
                content.append(table + u':' + row);
        return content;
    }

    // The field opened with Fi, Ta and Bu and its base data derived, as a run starts.
    Figures figures()
    {
        Figures f;
        f.species = sortedRows(project(),
                               QStringLiteral("SELECT DISTINCT KeyBaumart FROM Baumarten WHERE KeyFeld = ?"),
                               {muehlhalde});
        // Each opening from the program's records as at its start.
        resetGlobalRecords();
        if (!openProjectField(muehlhalde, {"Fi", "Ta", "Bu"}))
            return f;
        gProgSet.bBArtGruppen = vbTrue;
        FnBasDatBerechnen(f.stand, f.period);
        Connection working;
        working.setDatabasePath(programFile(dbtZEFFileName));
        working.open();
        for (const char *table : {"Bestand", "Period"})
            for (const QString &row :
                 sortedRows(working, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                f.tables << QLatin1String(table) + u':' + row;
        return f;
    }

    void removeField()
    {
        for (const QString &table : plotTables)
            project().execute(QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(table), {muehlhalde});
    }

    TempProgramFolder folder;
    const QString pristine = folder.file(QStringLiteral("jqVFL-vorher.sqlite"));
    const QString departmentPath = folder.file(QStringLiteral("jqVFL.sqlite"));
};

// A list as one text of lines, so that a difference reads as text.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

} // namespace

// Forty-one stray rows, one at a time: each imports the plot with the figures of the plot without it, and is
// either left out, named with its table, row, key and what the plot has, or kept where it names only what
// the plot has and no evaluation reads it. A row left out leaves the project exactly as the plot without it.
// (The first eleven are those for which an earlier build refused the whole plot, although the build before it
// had imported them with the plot's figures.)
TEST_F(DepartmentStrayRows, EachStrayRowLeavesThePlotsFiguresAndIsNamedWhereItIsLeftOut)
{
    const QString collectives
        = QStringLiteral("Versuchsfläche (sie hat die Kollektive A_Gesamt, A_Z-Baum und A_Fuell).");
    const QString species = QStringLiteral("Versuchsfläche (sie hat die Baumarten Fi, Ta und Bu).");
    const QString surveys
        = QStringLiteral("nennt keine Aufnahme der Versuchsfläche (sie hat die Aufnahmen vom 12.10.1995 und "
                         "30.09.2005).");
    const QString trees = QStringLiteral("Versuchsfläche (sie hat 4 Bäume mit den Nummern 1 bis 4).");
    const QString lackingTree
        = QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne den Baum dieser Zeile.");
    const QString lackingTallied
        = QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser Zeile.");
    const QString kollektiv = QStringLiteral("INSERT INTO Kollektiv (IDFeld, KeyKollektiv, KollektivArt, "
                                             "KollektivName) VALUES (101, %1, 'B', 'Fremd')");
    const QString baumarten
        = QStringLiteral("INSERT INTO Baumarten (IDFeld, KeyKollektiv, KeyBaumart) VALUES (101, %1, %2)");
    const QString baum = QStringLiteral("INSERT INTO Baum (IDFeld, KeyBNr, Baumart) VALUES (101, %1, %2)");
    const QString auswertung
        = QStringLiteral("INSERT INTO FlaechenAuswertung (IDFeld, KeyKollektiv, KeyBaumart, "
                         "KeyAufnahme, DvDfMin, DvDfMax) VALUES (101, %1, %2, %3, 7, 70)");
    const QString kurve = QStringLiteral(
        "INSERT INTO HoehenkurvePara (IDFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, "
        "Param2, Param3) VALUES (101, %1, %2, %3, 1.2, 0.8, -0.003)");
    const QString hoehe = QStringLiteral(
        "INSERT INTO HoehenNum (IDFeld, KeyAufnahme, KeyBNr, HoeheGesamt_m) VALUES (101, %1, %2, 30)");
    const QString unnum
        = QStringLiteral("INSERT INTO HoehenUnnum (IDFeld, KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, "
                         "HoeheGesamt_m) VALUES (101, %1, %2, %3, 300, 25)");
    const QString klupp = QStringLiteral(
        "INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (101, %1, %2, 300, 300)");
    const QString strich = QStringLiteral(
        "INSERT INTO Strichliste (IDFeld, KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, "
        "AnzahlBB, AnzahlAB) VALUES (101, %1, %2, %3, 18, 3, 0)");
    const QString auswertungRow = QStringLiteral("(DvDfMin „7“, DvDfMax „70“): ");
    const QString kurveRow = QStringLiteral("(Param1 „1,2“, Param2 „0,8“, Param3 „-0,003“): ");
    const QString unnumRow = QStringLiteral("Durchmesser_mm „300“, HoeheGesamt_m „25“");
    const QString strichRow = QStringLiteral("(AnzahlBB „3“, AnzahlAB „0“): ");
    struct Case
    {
        QString strayRow;
        QString leftOut; // empty: kept
    };
    const Case cases[] = {
        {klupp.arg("'1995-10-12'", "99"),
         "Klupp, Aufnahme vom 12.10.1995 (D1_mm „300“, D2_mm „300“): KeyBNr „99“ nennt keinen Baum der "
             + trees},
        {hoehe.arg("'1995-10-12'", "99"),
         "HoehenNum, Aufnahme vom 12.10.1995 (HoeheGesamt_m „30“): KeyBNr „99“ nennt keinen Baum der "
             + trees},
        {baumarten.arg("'X_Fremd'", "'Fi'"),
         "Baumarten, Baumart Fi (Keimjahr leer): KeyKollektiv „X_Fremd“ nennt kein Kollektiv der "
             + collectives},
        {auswertung.arg("'X_Fremd'", "'Fi'", "'1995-10-12'"),
         "FlaechenAuswertung, Baumart Fi, Aufnahme vom 12.10.1995 " + auswertungRow
             + "KeyKollektiv „X_Fremd“ nennt kein Kollektiv der " + collectives},
        {kurve.arg("'X_Fremd'", "'Fi'", "'2005-09-30'"),
         "HoehenkurvePara, Baumart Fi, Aufnahme vom 30.09.2005 " + kurveRow
             + "KeyKollektiv „X_Fremd“ nennt kein Kollektiv der " + collectives},
        {kurve.arg("'A_Gesamt'", "'Ki'", "'1995-10-12'"),
         "HoehenkurvePara, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995 " + kurveRow
             + "KeyBaumart „Ki“ nennt keine Baumart der " + species},
        {kollektiv.arg("NULL"),
         "Kollektiv (KollektivArt „B“, KollektivName „Fremd“, Beschreibung leer): KeyKollektiv fehlt, die "
         "Zeile "
         "ist also kein Kollektiv der "
             + collectives},
        {kollektiv.arg("''"),
         "Kollektiv (KollektivArt „B“, KollektivName „Fremd“, Beschreibung leer): KeyKollektiv fehlt, die "
         "Zeile "
         "ist also kein Kollektiv der "
             + collectives},
        {kollektiv.arg("'   '"),
         "Kollektiv (KollektivArt „B“, KollektivName „Fremd“, Beschreibung leer): KeyKollektiv „   “ besteht "
         "nur aus Leerzeichen, die Zeile ist also kein Kollektiv der "
             + collectives},
        {unnum.arg("'1995-10-12'", "NULL", "'Bu'"),
         "HoehenUnnum, Aufnahme vom 12.10.1995 (Baumart „Bu“, " + unnumRow
             + "): KeyCounter fehlt, die Höhe zählt also nicht."},
        {unnum.arg("'1995-10-12'", "''", "'Bu'"),
         "HoehenUnnum, Aufnahme vom 12.10.1995 (Baumart „Bu“, " + unnumRow
             + "): KeyCounter fehlt, die Höhe zählt also nicht."},
        // The survey, collective, species or tree another key of each table names.
        {kollektiv.arg("'A_Neu'"), {}},
        {"INSERT INTO Aufnahme (IDFeld, KeyAufnahme, Feldgroesse, AufnahmeNr) VALUES (101, NULL, 0.5, 3)",
         "Aufnahme (Feldgroesse „0,5“): KeyAufnahme fehlt, die Zeile ist also keine Aufnahme der "
         "Versuchsfläche "
         "(sie hat die Aufnahmen vom 12.10.1995 und 30.09.2005)."},
        {baumarten.arg("'X_Fremd'", "'Ki'"),
         "Baumarten, Baumart Ki (Keimjahr leer): KeyKollektiv „X_Fremd“ nennt kein Kollektiv der "
             + collectives},
        {baumarten.arg("NULL", "'Fi'"),
         "Baumarten, Baumart Fi (Keimjahr leer): KeyKollektiv fehlt, die Zeile nennt also kein Kollektiv der "
             + collectives},
        {baumarten.arg("'A_Gesamt'", "NULL"),
         "Baumarten, Kollektiv A_Gesamt (Keimjahr leer): KeyBaumart fehlt, die Zeile ist also keine Baumart "
         "der "
             + species},
        {baumarten.arg("'A_Z-Baum'", "'Fi'"), {}},
        {baum.arg("99", "'Ki'"),
         "Baum, Baum 99: Baumart „Ki“ nennt keine Baumart der " + species.chopped(1) + lackingTree},
        {baum.arg("99", "NULL"),
         "Baum, Baum 99: Baumart fehlt, die Zeile nennt also keine Baumart der " + species.chopped(1)
             + lackingTree},
        {baum.arg("NULL", "'Fi'"),
         "Baum (Baumart „Fi“): KeyBNr fehlt, die Zeile ist also kein Baum der " + trees.chopped(1)
             + lackingTree},
        {auswertung.arg("'A_Gesamt'", "'Ki'", "'1995-10-12'"),
         "FlaechenAuswertung, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995 " + auswertungRow
             + "KeyBaumart „Ki“ nennt keine Baumart der " + species},
        {auswertung.arg("'A_Gesamt'", "'Ta'", "'2001-01-01'"),
         "FlaechenAuswertung, Baumart Ta, Kollektiv A_Gesamt " + auswertungRow + "KeyAufnahme „2001-01-01“ "
             + surveys},
        {auswertung.arg("NULL", "'Ta'", "'1995-10-12'"),
         "FlaechenAuswertung, Baumart Ta, Aufnahme vom 12.10.1995 " + auswertungRow
             + "KeyKollektiv fehlt, die Zeile nennt also kein Kollektiv der " + collectives},
        {auswertung.arg("'A_Gesamt'", "NULL", "'1995-10-12'"),
         "FlaechenAuswertung, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995 " + auswertungRow
             + "KeyBaumart fehlt, die Zeile nennt also keine Baumart der " + species},
        {auswertung.arg("'A_Gesamt'", "'Ta'", "NULL"),
         "FlaechenAuswertung, Baumart Ta, Kollektiv A_Gesamt " + auswertungRow
             + "KeyAufnahme fehlt, die Zeile nennt also keine Aufnahme der Versuchsfläche (sie hat die "
               "Aufnahmen vom 12.10.1995 und 30.09.2005)."},
        {auswertung.arg("'A_Z-Baum'", "'Ta'", "'2005-09-30'"), {}},
        {kurve.arg("'A_Gesamt'", "'Fi'", "'2001-01-01'"),
         "HoehenkurvePara, Baumart Fi, Kollektiv A_Gesamt " + kurveRow + "KeyAufnahme „2001-01-01“ "
             + surveys},
        {kurve.arg("NULL", "'Ta'", "'1995-10-12'"),
         "HoehenkurvePara, Baumart Ta, Aufnahme vom 12.10.1995 " + kurveRow
             + "KeyKollektiv fehlt, die Zeile nennt also kein Kollektiv der " + collectives},
        {kurve.arg("'A_Gesamt'", "NULL", "'1995-10-12'"),
         "HoehenkurvePara, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995 " + kurveRow
             + "KeyBaumart fehlt, die Zeile nennt also keine Baumart der " + species},
        {hoehe.arg("'2001-01-01'", "1"),
         "HoehenNum, Baum 1 (HoeheGesamt_m „30“): KeyAufnahme „2001-01-01“ " + surveys},
        {hoehe.arg("'1995-10-12'", "NULL"),
         "HoehenNum, Aufnahme vom 12.10.1995 (HoeheGesamt_m „30“): KeyBNr fehlt, die Zeile nennt also keinen "
         "Baum der "
             + trees},
        {hoehe.arg("NULL", "1"),
         "HoehenNum, Baum 1 (HoeheGesamt_m „30“): KeyAufnahme fehlt, die Zeile nennt also keine Aufnahme der "
         "Versuchsfläche (sie hat die Aufnahmen vom 12.10.1995 und 30.09.2005)."},
        {unnum.arg("'1995-10-12'", "3", "'Ki'"),
         "HoehenUnnum, Höhe Nr. 3, Aufnahme vom 12.10.1995 (" + unnumRow
             + "): Baumart „Ki“ nennt keine Baumart " + "der " + species},
        {unnum.arg("'2001-01-01'", "3", "'Bu'"),
         "HoehenUnnum, Höhe Nr. 3 (Baumart „Bu“, " + unnumRow + "): KeyAufnahme „2001-01-01“ " + surveys},
        {unnum.arg("'1995-10-12'", "3", "NULL"),
         "HoehenUnnum, Höhe Nr. 3, Aufnahme vom 12.10.1995 (" + unnumRow
             + "): Baumart fehlt, die Zeile nennt also keine Baumart der " + species},
        {klupp.arg("'2001-01-01'", "1"),
         "Klupp, Baum 1 (D1_mm „300“, D2_mm „300“): KeyAufnahme „2001-01-01“ " + surveys},
        {klupp.arg("'1995-10-12'", "NULL"),
         "Klupp, Aufnahme vom 12.10.1995 (D1_mm „300“, D2_mm „300“): KeyBNr fehlt, die Zeile nennt also "
         "keinen "
         "Baum der "
             + trees},
        {strich.arg("'Ki'", "'A_Gesamt'", "'1995-10-12'"),
         "Strichliste, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995, Stufe 18 cm " + strichRow
             + "KeyBaumart „Ki“ nennt keine Baumart der " + species.chopped(1) + lackingTallied},
        {strich.arg("'Ta'", "'X_Fremd'", "'1995-10-12'"),
         "Strichliste, Baumart Ta, Aufnahme vom 12.10.1995, Stufe 18 cm " + strichRow
             + "KeyKollektiv „X_Fremd“ nennt kein Kollektiv der " + collectives.chopped(1) + lackingTallied},
        {strich.arg("'Ta'", "'A_Gesamt'", "'2001-01-01'"),
         "Strichliste, Baumart Ta, Kollektiv A_Gesamt, Stufe 18 cm " + strichRow + "KeyAufnahme „2001-01-01“ "
             + surveys.chopped(1) + lackingTallied},
        {kurve.arg("'A_Gesamt'", "'Ta'", "NULL"),
         "HoehenkurvePara, Baumart Ta, Kollektiv A_Gesamt " + kurveRow
             + "KeyAufnahme fehlt, die Zeile nennt also keine Aufnahme der Versuchsfläche (sie hat die "
               "Aufnahmen vom 12.10.1995 und 30.09.2005)."},
    };

    changeDepartment({});
    EXPECT_TRUE(import().isEmpty());
    const QStringList plainRows = projectRows();
    const Figures plain = figures();
    ASSERT_FALSE(plain.tables.isEmpty());
    EXPECT_EQ(plain.species, (QStringList {"'Bu'", "'Fi'", "'Ta'"}));
    removeField();
    const QStringList emptyProject = projectRows();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.strayRow.toStdString());
        changeDepartment({c.strayRow});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lines(import()), c.leftOut.toStdString());
        if (!c.leftOut.isEmpty()) {
            EXPECT_EQ(lines(projectRows()), lines(plainRows));
        }
        const Figures stray = figures();
        EXPECT_EQ(lines(stray.tables), lines(plain.tables));
        EXPECT_TRUE(stray.stand == plain.stand);
        EXPECT_TRUE(stray.period == plain.period);
        EXPECT_EQ(lines(stray.species), lines(plain.species));
        removeField();
        ASSERT_EQ(lines(projectRows()), lines(emptyProject));
    }
}

// A tree whose species the plot does not have is no longer imported only to drop out of every evaluation
// without a word: it is left out, and its caliperings with it, and the import says that the plot's results
// are without it. Tree 4 (Fi) as "Ki": in 2005 the spruce holds tree 1 alone, and the basal area of all
// species together from the smallest class on is that of its class and of the fir's. By hand, from the class
// mid diameters (tree 1, 44.35 cm: 46; tree 2, 26.05 cm: 26; tree 4, 11.9 cm: 10) and the program's
// 7.853975e-5 m² per cm² of a squared diameter: (46² + 26²) · 7.853975e-5 = 0.21928 m² instead of
// (46² + 26² + 10²) · 7.853975e-5 = 0.22714 m² with tree 4.
TEST_F(DepartmentStrayRows, ATreeOfASpeciesThePlotDoesNotHaveIsLeftOutWithWhatItLacks)
{
    const auto caliperedSpruces = [](const Figures &f, int survey) {
        int trees = 0;
        for (int k = 1; k <= maxClasses; ++k)
            trees += f.stand(survey, 1).nBHDvDf(k);
        return trees;
    };
    changeDepartment({});
    import();
    const Figures plain = figures();
    removeField();
    constexpr double perSquareCm = 7.853975e-5;
    EXPECT_NEAR(plain.stand(2, 1).cmGfl(1), (46 * 46 + 26 * 26 + 10 * 10) * perSquareCm, 1e-12);
    EXPECT_EQ(caliperedSpruces(plain, 2), 2);

    changeDepartment({"UPDATE Baum SET Baumart = 'Ki' WHERE IDFeld = 101 AND KeyBNr = 4"});
    EXPECT_EQ(
        lines(import()),
        lines({
            "Baum, Baum 4: Baumart „Ki“ nennt keine Baumart der Versuchsfläche (sie hat die Baumarten Fi, "
            "Ta und Bu); die Ergebnisse der Versuchsfläche sind ohne den Baum dieser Zeile.",
            "Klupp, Aufnahme vom 12.10.1995 (D1_mm „88“, D2_mm leer): KeyBNr „4“ nennt keinen Baum der "
            "Versuchsfläche (sie hat 3 Bäume mit den Nummern 1 bis 3; Baum 4 ist ausgelassen).",
            "Klupp, Aufnahme vom 30.09.2005 (D1_mm „117“, D2_mm „121“): KeyBNr „4“ nennt keinen Baum der "
            "Versuchsfläche (sie hat 3 Bäume mit den Nummern 1 bis 3; Baum 4 ist ausgelassen).",
        }));
    const Figures withoutTree4 = figures();
    EXPECT_NEAR(withoutTree4.stand(2, 1).cmGfl(1), (46 * 46 + 26 * 26) * perSquareCm, 1e-12);
    EXPECT_EQ(caliperedSpruces(withoutTree4, 2), 1);
}
