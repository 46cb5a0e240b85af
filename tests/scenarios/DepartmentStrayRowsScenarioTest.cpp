// A department plot with one stray row, a row whose key is missing or names something its plot does not have,
// is imported: the row is left out only where what it gives has no place in the plot, nothing the plot's own
// trees, tallies and heights need goes with it, and the import's end names it. On the stand-in department of
// tests/fixtures/department/plots.sql (plot 101, "Mühlhalde/  3": collectives A_Gesamt, A_Z-Baum and A_Fuell,
// species Fi, Ta and Bu, trees 1 to 4, surveys of 12.10.1995 and 30.09.2005, all of 0.25 ha).
//
// The figures are those of a run of the structure analysis (view 1) on the field opened with every species it
// offers: the stand tables, periods and transition matrices it stores. The reference is the plot as the
// department wrote it, every row copied as it stands, as the import did before it judged any row.
#include "ScenarioSupport.h"
#include "common/DepartmentStandIn.h"

#include "database/ModdbManagImport.h"
#include "foundation/LastingState.h"

namespace {

// A list as one text of lines, so that a difference reads as text.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

class DepartmentStrayRows : public Scenario
{
protected:
    void placeFiles() override
    {
        makeProgramDatabases(folder, QStringLiteral("department/project.sql"), {});
        createDatabaseFile(pristine,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        ASSERT_TRUE(QFile::copy(pristine, departmentPath));
        useDepartmentDatabase(departmentPath);
    }

    void SetUp() override
    {
        Scenario::SetUp();
        // (What a run lacks on so small a plot, said by the run.)
        scriptedDialogs().setLenientMsgBoxes(true);
    }

    // The department as the fixture has it, then `changes`.
    void changeDepartment(const QStringList &changes)
    {
        restoreDepartment(pristine, departmentPath, changes);
    }

    // Imports Mühlhalde and gives the texts of the rows it names, those imported marked "+ "; a refusal fails
    // the test.
    QStringList import()
    {
        QStringList texts;
        for (const NamedRow &row : importMuehlhalde())
            texts << (row.imported ? QStringLiteral("+ ") : QString()) + row.text;
        return texts;
    }

    // Mühlhalde's rows in the project as the department wrote them, each copied as it stands.
    void copyAsWritten()
    {
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        project.attach(departmentPath, QStringLiteral("d"), true);
        const char *copies[][2] = {
            {"Feld (KeyFeld, Hauptbaumart, Zielsetzung, dQuelle)",
             "?1, Hauptbaumart, Zielsetzung, 1 FROM d.Feld"},
            {"Kollektiv (KeyFeld, KeyKollektiv, KollektivArt, KollektivName, Beschreibung)",
             "?1, KeyKollektiv, KollektivArt, KollektivName, Beschreibung FROM d.Kollektiv"},
            {"Aufnahme (KeyFeld, KeyAufnahme, Feldgroesse, Einwuchs, AufnahmeNr)",
             "?1, KeyAufnahme, Feldgroesse, Einwuchs, AufnahmeNr FROM d.Aufnahme"},
            {"Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum, Keimjahr)",
             "?1, KeyBNr, Baumart, IDAusscheideGrund, AusscheideDatum, Keimjahr FROM d.Baum"},
            {"Baumarten (KeyFeld, KeyKollektiv, KeyBaumart, Keimjahr)",
             "?1, KeyKollektiv, KeyBaumart, Keimjahr FROM d.Baumarten"},
            {"FlaechenAuswertung (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, GBBGesamt, GvDfGesamt, "
             "DvDfMin, "
             "DvDfMax, H100BB)",
             "?1, KeyKollektiv, KeyBaumart, KeyAufnahme, GBBGesamt, GvDfGesamt, DvDfMin, DvDfMax, H100BB "
             "FROM "
             "d.FlaechenAuswertung"},
            {"HoehenkurvePara (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3, Dmin, "
             "Dmax)",
             "?1, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3, Dmin, Dmax FROM "
             "d.HoehenkurvePara"},
            {"HoehenNum (KeyFeld, KeyAufnahme, KeyBNr, HoeheGesamt)",
             "?1, KeyAufnahme, KeyBNr, HoeheGesamt_m FROM d.HoehenNum"},
            {"HoehenUnnum (KeyFeld, KeyCounter, KeyAufnahme, Baumart, Durchmesser, HoeheGesamt)",
             "?1, KeyCounter, KeyAufnahme, Baumart, Durchmesser_mm, HoeheGesamt_m FROM d.HoehenUnnum"},
            {"Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2)",
             "?1, KeyAufnahme, KeyBNr, D1_mm, D2_mm FROM d.Klupp"},
            {"Strichliste (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB)",
             "?1, KeyKollektiv, KeyBaumart, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB FROM d.Strichliste"},
        };
        for (const auto &copy : copies)
            project.execute(QStringLiteral("INSERT INTO %1 SELECT %2 WHERE IDFeld = 101")
                                .arg(QLatin1String(copy[0]), QLatin1String(copy[1])),
                            {muehlhalde});
        project.execute(
            QStringLiteral("INSERT INTO DatQuelle (KeyFeld, dQuelle, dQuelletext) VALUES (?, 1, 'Vfl')"),
            {muehlhalde});
        project.detach(QStringLiteral("d"));
    }

    QStringList projectRows()
    {
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        QStringList content;
        for (const QString &table : standInPlotTables())
            for (const QString &row : sortedRows(
                     project, QStringLiteral("SELECT * FROM %1 WHERE KeyFeld = ?").arg(table), {muehlhalde}))
                content.append(table + u':' + row);
        return content;
    }

    void removeField()
    {
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        for (const QString &table : standInPlotTables())
            project.execute(QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(table), {muehlhalde});
    }

    // The species the field offers, and the stand tables, periods and transition matrices of the structure
    // analysis run on it with every species.
    QStringList figures()
    {
        openWithEverySpecies(muehlhalde);
        QStringList figures;
        for (int i = 0; i < w->fieldSelectionDialog()->lbxHauptArt->count(); ++i)
            figures << QStringLiteral("Baumart:") + w->fieldSelectionDialog()->lbxHauptArt->item(i)->text();
        menuBSA(1);
        run();
        Connection working;
        working.setDatabasePath(folder.file(dbtZEFFileName));
        working.open();
        for (const char *table : {"Bestand", "Period", "Matrix"})
            for (const QString &row :
                 sortedRows(working, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                figures << QLatin1String(table) + u':' + row;
        return figures;
    }

    const QString pristine = folder.file(QStringLiteral("jqVFL-vorher.sqlite"));
    const QString departmentPath = folder.file(QStringLiteral("jqVFL.sqlite"));
};

} // namespace

// Forty-one stray rows, one at a time, and the plot's own species row, evaluation row and tally row moved to a
// collective the plot does not have. A row whose survey, species or tree the plot lacks, or that lacks the key
// it is placed by, is left out and named, and the project holds the plot as without it. A row that names a
// collective the plot does not have, or none, is imported as the department wrote it and named: a species is
// the plot's whatever collective its row names (its trees and heights need it), and an evaluation or tally
// row is placed by its species and survey. Where the import before any of these checks took the plot (it
// copied every row as it stood), the figures are that import's: a row imported holds the project as that
// copy, which gives them, and a row left out is one without which that copy's figures are the plot's own.
// (That copy is what the build before these checks stored, row for row, in every case it imported.)
TEST_F(DepartmentStrayRows, ARowIsLeftOutOnlyWhereWhatItGivesHasNoPlaceAndIsNamed)
{
    const QString collectives = QStringLiteral("(sie hat die Kollektive A_Gesamt, A_Z-Baum und A_Fuell)");
    const QString species = QStringLiteral("(sie hat die Baumarten Fi, Ta und Bu)");
    const QString surveys = QStringLiteral("die Versuchsfläche hat keine Aufnahme vom 01.01.2001 (sie hat "
                                           "die Aufnahmen vom 12.10.1995 und 30.09.2005)");
    const QString trees = QStringLiteral("(sie hat 4 Bäume mit den Nummern 1 bis 4)");
    const QString noX = QStringLiteral("die Versuchsfläche hat kein Kollektiv X_Fremd ") + collectives;
    const QString noKi = QStringLiteral("die Versuchsfläche hat keine Baumart Ki ") + species;
    const QString withoutTree = QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne diesen Baum");
    const QString withoutTallied
        = QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser Strichliste");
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
    const QString fa
        = QStringLiteral("Flächenauswertung%1 (kleinster Durchmesser 7 cm; größter Durchmesser 70 cm): ");
    const QString hk = QStringLiteral("Höhenkurve%1 (Parameter 1,2; 0,8; -0,003): ");
    const QString un = QStringLiteral("Höhe%1 (Durchmesser 300 mm; Höhe 25 m): ");
    const QString kl = QStringLiteral("Kluppung%1 (D1 300 mm; D2 300 mm): ");
    const QString st = QStringLiteral("Strichliste%1, Stufe 18 cm (3 bleibend; 0 ausscheidend): ");
    const QString in1995 = QStringLiteral(" in der Aufnahme vom 12.10.1995");
    const QString in2001 = QStringLiteral(" in der Aufnahme vom 01.01.2001");
    struct Case
    {
        QString change;
        QString named; // "+ " before a row imported
        bool importedBefore; // the import before any checks took the plot
    };
    const Case cases[] = {
        {klupp.arg("'1995-10-12'", "99"),
         kl.arg(" von Baum 99" + in1995) + "die Versuchsfläche hat keinen Baum 99 " + trees
             + " [Klupp.KeyBNr].",
         true},
        {hoehe.arg("'1995-10-12'", "99"),
         "Höhe von Baum 99" + in1995 + " (30 m): die Versuchsfläche hat keinen Baum 99 " + trees
             + " [HoehenNum.KeyBNr].",
         true},
        {baumarten.arg("'X_Fremd'", "'Fi'"),
         "+ Baumart Fi im Kollektiv X_Fremd: " + noX + " [Baumarten.KeyKollektiv].", true},
        {auswertung.arg("'X_Fremd'", "'Fi'", "'1995-10-12'"),
         "+ " + fa.arg(" der Baumart Fi im Kollektiv X_Fremd" + in1995) + noX
             + " [FlaechenAuswertung.KeyKollektiv].",
         true},
        {kurve.arg("'X_Fremd'", "'Fi'", "'2005-09-30'"),
         "+ " + hk.arg(" der Baumart Fi im Kollektiv X_Fremd in der Aufnahme vom 30.09.2005") + noX
             + " [HoehenkurvePara.KeyKollektiv].",
         true},
        {kurve.arg("'A_Gesamt'", "'Ki'", "'1995-10-12'"),
         hk.arg(" der Baumart Ki im Kollektiv A_Gesamt" + in1995) + noKi + " [HoehenkurvePara.KeyBaumart].",
         true},
        {kollektiv.arg("NULL"),
         "Kollektiv (Art B; Name Fremd): der Schlüssel fehlt [Kollektiv.KeyKollektiv].", true},
        {kollektiv.arg("''"), "Kollektiv (Art B; Name Fremd): der Schlüssel fehlt [Kollektiv.KeyKollektiv].",
         true},
        {kollektiv.arg("'   '"),
         "Kollektiv (Art B; Name Fremd): der Schlüssel „   “ besteht nur aus Leerzeichen "
         "[Kollektiv.KeyKollektiv].",
         true},
        {unnum.arg("'1995-10-12'", "NULL", "'Bu'"),
         un.arg(" der Baumart Bu" + in1995) + "die Höhennummer fehlt [HoehenUnnum.KeyCounter].", true},
        {unnum.arg("'1995-10-12'", "''", "'Bu'"),
         un.arg(" der Baumart Bu" + in1995) + "die Höhennummer fehlt [HoehenUnnum.KeyCounter].", true},
        {kollektiv.arg("'A_Neu'"), {}, true},
        {"INSERT INTO Aufnahme (IDFeld, KeyAufnahme, Feldgroesse, AufnahmeNr) VALUES (101, NULL, 0.5, 3)",
         "Aufnahme (Fläche 0,5 ha; Nr. 3): das Datum fehlt [Aufnahme.KeyAufnahme].", false},
        // A species of the plot's list whatever collective its row names: a run offers it.
        {baumarten.arg("'X_Fremd'", "'Ki'"),
         "+ Baumart Ki im Kollektiv X_Fremd: " + noX + " [Baumarten.KeyKollektiv].", true},
        {baumarten.arg("NULL", "'Fi'"), "+ Baumart Fi: das Kollektiv fehlt [Baumarten.KeyKollektiv].", true},
        {baumarten.arg("'A_Gesamt'", "NULL"),
         "Baumart im Kollektiv A_Gesamt: die Baumart fehlt [Baumarten.KeyBaumart].", true},
        {baumarten.arg("'A_Z-Baum'", "'Fi'"), {}, true},
        {baum.arg("99", "'Ki'"), "Baum 99 der Baumart Ki: " + noKi + withoutTree + " [Baum.Baumart].", true},
        {baum.arg("99", "NULL"), "Baum 99: die Baumart fehlt" + withoutTree + " [Baum.Baumart].", false},
        {baum.arg("NULL", "'Fi'"),
         "Baum der Baumart Fi: die Baumnummer fehlt" + withoutTree + " [Baum.KeyBNr].", false},
        {auswertung.arg("'A_Gesamt'", "'Ki'", "'1995-10-12'"),
         fa.arg(" der Baumart Ki im Kollektiv A_Gesamt" + in1995) + noKi
             + " [FlaechenAuswertung.KeyBaumart].",
         true},
        {auswertung.arg("'A_Gesamt'", "'Ta'", "'2001-01-01'"),
         fa.arg(" der Baumart Ta im Kollektiv A_Gesamt" + in2001) + surveys
             + " [FlaechenAuswertung.KeyAufnahme].",
         false},
        // The fir's diameters widen the grid of every species, as they did before.
        {auswertung.arg("NULL", "'Ta'", "'1995-10-12'"),
         "+ " + fa.arg(" der Baumart Ta" + in1995) + "das Kollektiv fehlt [FlaechenAuswertung.KeyKollektiv].",
         true},
        {auswertung.arg("'A_Gesamt'", "NULL", "'1995-10-12'"),
         fa.arg(" im Kollektiv A_Gesamt" + in1995) + "die Baumart fehlt [FlaechenAuswertung.KeyBaumart].",
         true},
        {auswertung.arg("'A_Gesamt'", "'Ta'", "NULL"),
         fa.arg(" der Baumart Ta im Kollektiv A_Gesamt")
             + "das Aufnahmedatum fehlt [FlaechenAuswertung.KeyAufnahme].",
         false},
        {auswertung.arg("'A_Z-Baum'", "'Ta'", "'2005-09-30'"), {}, true},
        {kurve.arg("'A_Gesamt'", "'Fi'", "'2001-01-01'"),
         hk.arg(" der Baumart Fi im Kollektiv A_Gesamt" + in2001) + surveys
             + " [HoehenkurvePara.KeyAufnahme].",
         false},
        {kurve.arg("NULL", "'Ta'", "'1995-10-12'"),
         "+ " + hk.arg(" der Baumart Ta" + in1995) + "das Kollektiv fehlt [HoehenkurvePara.KeyKollektiv].",
         true},
        {kurve.arg("'A_Gesamt'", "NULL", "'1995-10-12'"),
         hk.arg(" im Kollektiv A_Gesamt" + in1995) + "die Baumart fehlt [HoehenkurvePara.KeyBaumart].", true},
        {hoehe.arg("'2001-01-01'", "1"),
         "Höhe von Baum 1" + in2001 + " (30 m): " + surveys + " [HoehenNum.KeyAufnahme].", false},
        {hoehe.arg("'1995-10-12'", "NULL"),
         "Höhe" + in1995 + " (30 m): die Baumnummer fehlt [HoehenNum.KeyBNr].", false},
        {hoehe.arg("NULL", "1"), "Höhe von Baum 1 (30 m): das Aufnahmedatum fehlt [HoehenNum.KeyAufnahme].",
         false},
        {unnum.arg("'1995-10-12'", "3", "'Ki'"),
         un.arg(" Nr. 3 der Baumart Ki" + in1995) + noKi + " [HoehenUnnum.Baumart].", true},
        {unnum.arg("'2001-01-01'", "3", "'Bu'"),
         un.arg(" Nr. 3 der Baumart Bu" + in2001) + surveys + " [HoehenUnnum.KeyAufnahme].", false},
        {unnum.arg("'1995-10-12'", "3", "NULL"),
         un.arg(" Nr. 3" + in1995) + "die Baumart fehlt [HoehenUnnum.Baumart].", false},
        {klupp.arg("'2001-01-01'", "1"), kl.arg(" von Baum 1" + in2001) + surveys + " [Klupp.KeyAufnahme].",
         false},
        {klupp.arg("'1995-10-12'", "NULL"), kl.arg(in1995) + "die Baumnummer fehlt [Klupp.KeyBNr].", false},
        {strich.arg("'Ki'", "'A_Gesamt'", "'1995-10-12'"),
         st.arg(" der Baumart Ki im Kollektiv A_Gesamt" + in1995) + noKi + withoutTallied
             + " [Strichliste.KeyBaumart].",
         true},
        {strich.arg("'Ta'", "'X_Fremd'", "'1995-10-12'"),
         "+ " + st.arg(" der Baumart Ta im Kollektiv X_Fremd" + in1995) + noX + withoutTallied
             + " (Strichlisten zählen nur in den Kollektiven A_Fuell und A_Gesamt) "
               "[Strichliste.KeyKollektiv].",
         true},
        {strich.arg("'Ta'", "'A_Gesamt'", "'2001-01-01'"),
         st.arg(" der Baumart Ta im Kollektiv A_Gesamt" + in2001) + surveys + withoutTallied
             + " [Strichliste.KeyAufnahme].",
         false},
        {kurve.arg("'A_Gesamt'", "'Ta'", "NULL"),
         hk.arg(" der Baumart Ta im Kollektiv A_Gesamt")
             + "das Aufnahmedatum fehlt [HoehenkurvePara.KeyAufnahme].",
         false},
        // The plot's only row of the beech: its tree 3, its calipering and its unnumbered height stay.
        {"UPDATE Baumarten SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Bu'",
         "+ Baumart Bu im Kollektiv X_Fremd (Keimjahr 1911): " + noX + " [Baumarten.KeyKollektiv].", true},
        {"UPDATE Baumarten SET KeyKollektiv = NULL WHERE IDFeld = 101 AND KeyBaumart = 'Bu'",
         "+ Baumart Bu (Keimjahr 1911): das Kollektiv fehlt [Baumarten.KeyKollektiv].", true},
        // The spruce's largest diameter of 2005 sets the grid's upper end.
        {"UPDATE FlaechenAuswertung SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyAufnahme = "
         "'2005-09-30'",
         "+ Flächenauswertung der Baumart Fi im Kollektiv X_Fremd in der Aufnahme vom 30.09.2005 (kleinster "
         "Durchmesser 8,5 cm; größter Durchmesser 58 cm): "
             + noX + " [FlaechenAuswertung.KeyKollektiv].",
         true},
        // The fir's tally counts in no collective, as before; its class still bounds the fir's grid.
        {"UPDATE Strichliste SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'",
         "+ Strichliste der Baumart Ta im Kollektiv X_Fremd" + in1995
             + ", Stufe 14 cm (6 bleibend; 2 ausscheidend): " + noX + withoutTallied
             + " (Strichlisten zählen nur in den Kollektiven A_Fuell und A_Gesamt) "
               "[Strichliste.KeyKollektiv].",
         true},
    };

    changeDepartment({});
    EXPECT_EQ(lines(import()), "");
    const QStringList plainRows = projectRows();
    const QStringList plain = figures();
    ASSERT_TRUE(plain.contains(QStringLiteral("Baumart:Bu")));
    removeField();
    // The reference copies what the import stores of the plot's own rows.
    copyAsWritten();
    ASSERT_EQ(lines(projectRows()), lines(plainRows));
    removeField();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        changeDepartment({c.change});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lines(import()), c.named.toStdString());
        const QStringList rows = projectRows();
        removeField();
        const bool leftOut = !c.named.isEmpty() && !c.named.startsWith(QStringLiteral("+ "));
        if (leftOut) {
            EXPECT_EQ(lines(rows), lines(plainRows));
        }
        copyAsWritten();
        if (!leftOut) {
            EXPECT_EQ(lines(rows), lines(projectRows()));
        } else if (c.importedBefore) {
            EXPECT_EQ(lines(figures()), lines(plain));
        }
        removeField();
    }
}

// A key ending with a blank is the key without it, in every table: the row is imported under it, named, and
// the plot gives its own figures (the fir's tally of "A_Gesamt " counts in the stand as that of A_Gesamt). A
// key of blanks alone is a missing key (above).
TEST_F(DepartmentStrayRows, AKeyEndingWithABlankIsReadWithoutItInEveryTableAndNamed)
{
    const QString read = QStringLiteral(" endet mit einem Leerzeichen und ist als ");
    struct Case
    {
        QStringList changes;
        QStringList named;
    };
    const Case cases[] = {
        {{"UPDATE Kollektiv SET KeyKollektiv = 'A_Gesamt ' WHERE IDFeld = 101 AND KeyKollektiv = 'A_Gesamt'"},
         {"+ Kollektiv A_Gesamt (Art A; Name Gesamt; Beschreibung alle Bäume): der Schlüssel „A_Gesamt “"
          + read + "„A_Gesamt“ gelesen [Kollektiv.KeyKollektiv]."}},
        {{"UPDATE Strichliste SET KeyKollektiv = 'A_Gesamt ' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {"+ Strichliste der Baumart Ta im Kollektiv A_Gesamt in der Aufnahme vom 12.10.1995, Stufe 14 cm (6 "
          "bleibend; 2 ausscheidend): das Kollektiv „A_Gesamt “"
          + read + "„A_Gesamt“ gelesen [Strichliste.KeyKollektiv]."}},
        // A no-break space is a blank too.
        {{"UPDATE Baumarten SET KeyBaumart = 'Bu' || char(160) WHERE IDFeld = 101 AND KeyBaumart = 'Bu'",
          "UPDATE Baum SET Baumart = 'Bu ' WHERE IDFeld = 101 AND Baumart = 'Bu'"},
         {"+ Baumart Bu im Kollektiv A_Gesamt (Keimjahr 1911): die Baumart „Bu\u00a0“" + read
              + "„Bu“ gelesen [Baumarten.KeyBaumart].",
          "+ Baum 3 der Baumart Bu (Ausscheidegrund 3; Keimjahr 1911): die Baumart „Bu “" + read
              + "„Bu“ gelesen [Baum.Baumart]."}},
        {{"UPDATE HoehenUnnum SET KeyCounter = '2 ' WHERE IDFeld = 101 AND KeyCounter = 2"},
         {"+ Höhe Nr. 2 der Baumart Bu in der Aufnahme vom 12.10.1995 (Durchmesser 225 mm): die Höhennummer "
          "„2 “"
          + read + "„2“ gelesen [HoehenUnnum.KeyCounter]."}},
        // The plot's own name and main species: its key is "Mühlhalde/  3" still.
        {{"UPDATE Feld SET VflName = 'Mühlhalde ', Hauptbaumart = 'Fi ' WHERE IDFeld = 101"},
         {"+ Versuchsfläche Mühlhalde Nr. 3 (Hauptbaumart Fi): der Name „Mühlhalde “" + read
              + "„Mühlhalde“ gelesen [Feld.VflName].",
          "+ Versuchsfläche Mühlhalde Nr. 3 (Hauptbaumart Fi): die Hauptbaumart „Fi “" + read
              + "„Fi“ gelesen [Feld.Hauptbaumart]."}},
    };
    changeDepartment({});
    import();
    QStringList plainRows = projectRows();
    plainRows.sort();
    const QStringList plain = figures();
    removeField();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changes.join(u'\n').toStdString());
        changeDepartment(c.changes);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lines(import()), lines(c.named));
        QStringList rows = projectRows();
        // (The counter is stored as the text it was, without its blank.)
        rows.replaceInStrings(QStringLiteral("HoehenUnnum:'Mühlhalde/  3'|'2'|"),
                              QStringLiteral("HoehenUnnum:'Mühlhalde/  3'|2|"));
        rows.sort();
        EXPECT_EQ(lines(rows), lines(plainRows));
        EXPECT_EQ(lines(figures()), lines(plain));
        removeField();
    }
}
