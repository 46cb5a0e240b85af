// The settings file, and the initialisation when a field has been chosen.
#include "FakeMainWindow.h"
#include "platform/VbTypes.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/LastingState.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "platform/IniFile.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"

#include "common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Writes the settings file under the name IniDatenbankenGet looks for, in code page 1252, so an
// umlaut takes one byte. The file is closed when the helper returns, so the whole text is on disk
// before a test reads it. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeSettings(const TempProgramFolder &folder, const QString &text)
{
    QFile file(folder.file(programName() + QStringLiteral(".ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeCp1252(text));
}

// The project connection opens an empty database in memory; returns how often it was opened.
std::shared_ptr<int> useInMemoryProjectDatabase()
{
    // The counter is shared because the opener stays installed in the global DataEnv1 after this
    // function returns; the lambda's own copy keeps the counter alive even for tests that ignore
    // the returned pointer.
    auto opened = std::make_shared<int>(0);
    // (The stand-in holds none of the file's tables, which every opening of the file checks.)
    DataEnv1.ConndbZEF.setOpeningCheck({});
    // The path and the flag are ignored, so no file is touched however the connection is
    // configured. Each opening adds one to the counter and gets a new, empty database.
    DataEnv1.ConndbZEF.setOpener([opened](const QString &, bool) {
        ++*opened;
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        return db;
    });
    return opened;
}

// Without a settings file the department's database is looked for in the program folder (no drive
// letter of another system).
TEST(IniDatenbankenGet, MissingFileGivesTheDefaultsAndTheirConnectionText)
{
    // The folder has to exist before the settings are read, because the default path is expected
    // inside it.
    TempProgramFolder folder;
    IniDatenbankenGet();
    EXPECT_EQ(gDBUrdaPfad, folder.file(QStringLiteral("jqVFL.mdb")));
    EXPECT_EQ(gSystemDBPfad, QString());
    // An empty system database path adds nothing after the last "=", so the text ends there. The
    // blank after "Data Source=" belongs to the expected text.
    EXPECT_EQ(departmentConnectionText(),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= ")
                  + folder.file(QStringLiteral("jqVFL.mdb"))
                  + QStringLiteral(";Persist Security Info=True;Jet OLEDB:System database="));
}

TEST(IniDatenbankenGet, ReadsBothKeysWithoutRegardToCaseAndDefaultsAMissingOne)
{
    struct Case
    {
        QString text;
        QString urda;
        QString system;
    };
    const QString defaultPath; // empty: the default, jqVFL.mdb in the program folder
    // The second case leaves out DB_URDA, so only that value falls back to its default. In the
    // third both keys are missing, because DB_URDA stands in another section. The fourth sends an
    // Ä through code page 1252 and keeps its backslashes as they are.
    const Case cases[] = {
        {QStringLiteral("[Datenbanken]\r\nDB_URDA=/daten/jqVFL.sqlite\r\nsystemdb=/daten/system.mdw\r\n"),
         QStringLiteral("/daten/jqVFL.sqlite"), QStringLiteral("/daten/system.mdw")},
        {QStringLiteral("[datenbanken]\r\nSystemDB=S.mdw\r\n"), defaultPath, QStringLiteral("S.mdw")},
        {QStringLiteral("[andere]\r\nDB_URDA=x.mdb\r\n"), defaultPath, QString()},
        {QStringLiteral("[datenbanken]\r\nDB_URDA=C:\\Daten\\Vfl Ä.mdb\r\n"),
         QStringLiteral("C:\\Daten\\Vfl Ä.mdb"), QString()},
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps the settings file of the case before from being read,
        // and it moves the default path. That is why the default can only be worked out inside the
        // loop.
        TempProgramFolder folder;
        writeSettings(folder, c.text);
        IniDatenbankenGet();
        EXPECT_EQ(gDBUrdaPfad, c.urda.isEmpty() ? folder.file(QStringLiteral("jqVFL.mdb")) : c.urda)
            << c.text.toStdString();
        EXPECT_EQ(gSystemDBPfad, c.system) << c.text.toStdString();
        EXPECT_TRUE(departmentConnectionText().endsWith(QStringLiteral("System database=") + c.system));
    }
}

TEST(IniDatenbankenGet, CutsALongValueTo511Characters)
{
    TempProgramFolder folder;
    // The 3 characters of "/d/" and 597 times x make 600; the cut at 511 drops the last 89 of
    // them.
    const QString longPath = QStringLiteral("/d/") + QString(597, u'x');
    ASSERT_EQ(longPath.size(), 600);
    writeSettings(folder, QStringLiteral("[datenbanken]\r\nDB_URDA=") + longPath + QStringLiteral("\r\n"));
    IniDatenbankenGet();
    EXPECT_EQ(gDBUrdaPfad, longPath.left(511));
}

// Bad settings files in UTF-16: with or without a byte-order mark they are read; a file that still holds
// NUL characters is named and the defaults apply.
TEST(IniDatenbankenGet, ReadsAFileSavedAsUtf16WithOrWithoutItsByteOrderMark)
{
    // The ä is U+00E4 and the euro sign U+20AC. The euro sign has a high byte other than zero, so
    // neither a swapped byte order nor simply dropping the zero bytes would give back this path.
    const QString text = QStringLiteral("[Datenbanken]\r\nDB_URDA=C:\\Daten\\Fläche €.mdb\r\n");
    QByteArray littleEndian;
    QByteArray bigEndian;
    // Both byte orders are built by shifting, so the result does not depend on the machine running
    // the test: "[" (U+005B) becomes 5B 00 in the one and 00 5B in the other.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        littleEndian += char(u & 0xff);
        littleEndian += char(u >> 8);
        bigEndian += char(u >> 8);
        bigEndian += char(u & 0xff);
    }
    struct Case
    {
        QByteArray bytes;
        QString urda;
        // Whether a message naming the file is expected, which goes together with the default
        // path.
        bool named;
    };
    // The last case starts with a complete, readable DB_URDA line and still expects the default:
    // zero bytes later in the file make the whole file count as unreadable, not just the part
    // behind them.
    const Case cases[] = {
        {"\xff\xfe" + littleEndian, QStringLiteral("C:\\Daten\\Fläche €.mdb"), false},
        {"\xfe\xff" + bigEndian, QStringLiteral("C:\\Daten\\Fläche €.mdb"), false},
        {littleEndian, QStringLiteral("C:\\Daten\\Fläche €.mdb"), false},
        {bigEndian, QStringLiteral("C:\\Daten\\Fläche €.mdb"), false},
        // UTF-16 cut off by one byte, and a binary file.
        // (an empty expectation: the default, in the program folder of the case)
        {littleEndian.chopped(1), QString(), true},
        {QByteArray("[datenbanken]\r\nDB_URDA=/d/x.mdb\r\n") + QByteArray(3, '\0') + "\x01", QString(), true},
    };
    for (const Case &c : cases) {
        // The first eight bytes in hex tell the cases apart in a failure message, since the
        // contents are not printable text.
        SCOPED_TRACE(c.bytes.left(8).toHex().toStdString());
        TempProgramFolder folder;
        const QString path = folder.file(programName() + QStringLiteral(".ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // The QFile object lives on to the end of the loop body, so without this close the bytes
        // could still sit in its buffer when the settings are read.
        file.close();
        if (c.named)
            scriptedDialogs().answerMsgBox();
        IniDatenbankenGet();
        EXPECT_EQ(gDBUrdaPfad, c.urda.isEmpty() ? defaultDBUrdaPfad() : c.urda);
        if (c.named) {
            EXPECT_EQ(scriptedDialogs().prompts().last(),
                      QStringLiteral("Die Einstellungsdatei '%1' ist keine lesbare Textdatei (sie enthält "
                                     "Nullzeichen); es gelten die Voreinstellungen.")
                          .arg(path));
        }
    }
    // The prompts add up over the loop. Two in total means that the four readable files raised
    // none.
    EXPECT_EQ(scriptedDialogs().prompts().size(), 2);
}

TEST(IniDatenbankenGet, AFileAboveOneMegabyteIsNamedAndNotRead)
{
    TempProgramFolder folder;
    const QString path = folder.file(programName() + QStringLiteral(".ini"));
    QString text = QStringLiteral("[datenbanken]\r\nDB_URDA=/daten/gross.mdb\r\n");
    // The padding of semicolons fills the file to exactly maxFileSize. All characters are ASCII,
    // so in code page 1252 the number of characters equals the number of bytes.
    writeSettings(folder, text + QString(IniFile::maxFileSize - text.size(), u';'));
    IniDatenbankenGet();
    EXPECT_EQ(gDBUrdaPfad, QStringLiteral("/daten/gross.mdb")) << "exactly 1 MB is still read";

    // The same file is overwritten, now longer than the limit by the 41 bytes of the two setting
    // lines. The path in it is still well formed, so only the size can lead to the default.
    writeSettings(folder, text + QString(IniFile::maxFileSize, u';'));
    scriptedDialogs().answerMsgBox();
    IniDatenbankenGet();
    EXPECT_EQ(gDBUrdaPfad, folder.file(QStringLiteral("jqVFL.mdb")));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        QStringLiteral("Die Einstellungsdatei '%1' ist größer als 1 MB und wird nicht gelesen; es gelten "
                       "die Voreinstellungen.")
            .arg(path));
}

TEST(FnPlwBArtCheck, MainSpeciesIgnoreCaseAndNothingElse)
{
    struct Case
    {
        QStringList keys;
        bool main;
    };
    const Case cases[] = {
        {{"fi", "Bu"}, true},  {{"FI", "bU", "Ta"}, true}, {{}, true},
        {{"Fi", "Ki"}, false}, {{"Ki", "Fi"}, false}, // the loop runs to the end
        {{"Fi "}, false},      {{"Fich"}, false},
    };
    // Keys are stored from index 1 and nBArt says how many count; keys left over from a longer
    // case before are ignored. With no species at all the answer is true, since nothing other than
    // a main species was found.
    for (const Case &c : cases) {
        gBestand.nBArt = static_cast<std::int16_t>(c.keys.size());
        for (int i = 0; i < c.keys.size(); ++i)
            gBestand.KeyBArt(i + 1) = c.keys[i];
        EXPECT_EQ(FnPlwBArtCheck(), c.main) << c.keys.join(u',').toStdString();
    }
    // With a count of 11 the check throws instead of giving an answer, although the first key,
    // still "Fich" from the last case, is no main species.
    gBestand.nBArt = 11;
    EXPECT_THROW(FnPlwBArtCheck(), RuntimeError);
}

TEST(ZEFModusSet, ModeFromSpeciesAndSurveys)
{
    struct Case
    {
        QStringList keys;
        std::int16_t nAufn;
        analysisMode::Mode mode;
    };
    // The number of surveys decides first: 0 gives TooFewData and 1 gives OneSurvey for either
    // kind of species. Only from 2 surveys on do the species matter, so Fi and Ki with 2 surveys
    // give OtherSpeciesSurveys.
    const Case cases[] = {
        {{"fi", "Bu"}, 3, analysisMode::MainSpeciesSurveys},
        {{"fi", "Bu"}, 1, analysisMode::OneSurvey},
        {{"Fi", "Ki"}, 2, analysisMode::OtherSpeciesSurveys},
        // One survey is simulated whatever the species (inventory groups like "Kie" or "sLb" too).
        {{"Fi", "Ki"}, 1, analysisMode::OneSurvey},
        {{"Kie", "sLb"}, 1, analysisMode::OneSurvey},
        // Without surveys there is not enough data, whatever the previous field had.
        {{"Fi"}, 0, analysisMode::TooFewData},
        {{"Fi", "Ki"}, 0, analysisMode::TooFewData},
    };
    for (const Case &c : cases) {
        gProgSet.AuswertModus
            = analysisMode::MainSpeciesSurveys; // the previous field's mode must not survive
        gBestand.nBArt = static_cast<std::int16_t>(c.keys.size());
        gBestand.nAufn = c.nAufn;
        for (int i = 0; i < c.keys.size(); ++i)
            gBestand.KeyBArt(i + 1) = c.keys[i];
        // The array starts larger than any case needs and with a used element 1. The checks below
        // can therefore only hold if ZEFModusSet sizes it anew, to 0 to 2 for two species, and
        // clears what was in it.
        gFniR.ReDim(0, 7);
        gFniR(1).imod = 5;
        ZEFModusSet();
        EXPECT_EQ(gProgSet.AuswertModus, c.mode) << c.keys.join(u',').toStdString() << " " << c.nAufn;
        EXPECT_EQ(gFniR.LBound(), 0);
        EXPECT_EQ(gFniR.UBound(), gBestand.nBArt);
        EXPECT_EQ(gFniR(1), Regression());
    }
}

TEST(ZEFInitial, ResetsSettingsAndViewInOrderAndTracesItself)
{
    useInMemoryProjectDatabase();
    FakeMainWindow form;
    // The values set from here on differ from the defaults, so a reset shows: DMin goes from 10 to
    // 6 and Zeitraum from 20 to 5. bBenutzerNTZOK and AuswertModus are set to show the opposite,
    // that ZEFInitial leaves them alone.
    giAufnAktuell = 3;
    gStatusFlags.bFeldGeladen = vbTrue;
    gStatusFlags.bBenutzerNTZOK = vbTrue;
    gProgSet.DMin = 10.0f;
    gProgSet.bxInHektar = vbFalse;
    gProgSet.AuswertModus = analysisMode::OneSurvey;
    gPlanParameter.Zeitraum = 20;

    ZEFInitial();

    EXPECT_EQ(giAufnAktuell, 0);
    EXPECT_EQ(gStatusFlags.bFeldGeladen, vbFalse);
    EXPECT_EQ(gStatusFlags.bBenutzerNTZOK, vbTrue);
    EXPECT_EQ(gProgSet.DMin, 6.0f);
    EXPECT_EQ(gProgSet.AuswertModus, analysisMode::OneSurvey);
    EXPECT_EQ(gPlanParameter.Zeitraum, 5);
    // The whole list is compared, so order counts too: the panels are hidden first, then the entry
    // fields are disabled, then the options are selected. An additional call would also fail here.
    EXPECT_EQ(form.calls,
              QStringList({"PicEinstellen.Visible=0", "PicMainComponent.Visible=0", "TxtDMin.Enabled=0",
                           "TxtbStuf.Enabled=0", "CombBArt.Enabled=0", "OptDMin(2)", "OptBHDk(2)",
                           "OptBArtGruppen(1)", "OptInHektar(1)", "OptnBHDvDf(1)"}));
    ASSERT_FALSE(callTrace().isEmpty());
    EXPECT_TRUE(callTrace().first().endsWith(QStringLiteral(" [ModDatManag] Public Sub ZEFInitial")));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(ZEFInitial, AFailingControlGoesToTheErrorWindowAndTheChoiceActsOnThatStep)
{
    struct Case
    {
        // The answer given in the error window: 1 continues, 2 leaves the procedure.
        int choice;
        bool defaultsSet; // the steps after the failing one ran
    };
    // Continue goes on with the next step; leave stops the procedure there.
    std::size_t errors = 0;
    // The reports are kept over both cases, so the expected number grows by one each time and the
    // newest report is the last.
    for (const Case c : {Case {1, true}, Case {2, false}}) {
        // The first case ends with the defaults set. Without this reset DMin would already be 6
        // when the second case expects that it was not set.
        resetGlobalRecords();
        useInMemoryProjectDatabase();
        FakeMainWindow form;
        // PicMainComponent is the second control call of ZEFInitial, so the flag, DMin and the
        // option buttons checked below all come after the failure.
        form.failOn = QStringLiteral("PicMainComponent");
        scriptedDialogs().answerError(c.choice);
        gStatusFlags.bFeldGeladen = vbTrue;

        ZEFInitial();

        ASSERT_EQ(scriptedDialogs().errors().size(), ++errors);
        const ErrorReport &report = scriptedDialogs().errors().back();
        EXPECT_EQ(report.module, QStringLiteral("moddbManag"));
        EXPECT_EQ(report.procedure, QStringLiteral("ZEFInitial"));
        EXPECT_EQ(gStatusFlags.bFeldGeladen == vbFalse, c.defaultsSet);
        EXPECT_EQ(gProgSet.DMin == 6.0f, c.defaultsSet);
        EXPECT_EQ(form.calls.contains(QStringLiteral("OptDMin(2)")), c.defaultsSet);
    }
}

TEST(ZEFInitial, OpensTheProjectConnectionOnlyWhenItIsClosed)
{
    const auto opened = useInMemoryProjectDatabase();
    ZEFInitial();
    EXPECT_EQ(*opened, 1);
    EXPECT_TRUE(DataEnv1.ConndbZEF.isOpen());
    // The first call left the connection open, so the second must not run the opener again and the
    // count stays at 1.
    ZEFInitial();
    EXPECT_EQ(*opened, 1);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(ZEFInitial, AMissingProjectDatabaseIsReportedAndTheResetsGoOn)
{
    TempProgramFolder folder;
    // No opener is installed here, so the connection has to deal with a path in the temporary
    // folder where no file exists.
    DataEnv1.ConndbZEF.setDatabasePath(folder.file(QStringLiteral("fehlt.sqlite")));
    scriptedDialogs().answerError(1);
    gStatusFlags.bFeldGeladen = vbTrue;
    ZEFInitial();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("ZEFInitial"));
    EXPECT_FALSE(DataEnv1.ConndbZEF.isOpen());
    // SQLite by default creates a missing file when it opens one. The check makes sure that the
    // failed opening leaves no empty database behind.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("fehlt.sqlite"))));
    EXPECT_EQ(gStatusFlags.bFeldGeladen, vbFalse);
    EXPECT_EQ(gProgSet.DMin, 6.0f);
}

TEST(ZEFInitial, EndChosenInTheErrorWindowEndsTheProgram)
{
    useInMemoryProjectDatabase();
    FakeMainWindow form;
    form.failOn = QStringLiteral("PicEinstellen");
    // Answer 3 ends the program. The end arrives as an exception, so the test can catch it and the
    // form still takes itself out on the way.
    scriptedDialogs().answerError(3);
    EXPECT_THROW(ZEFInitial(), ProgramEnded);
}

} // namespace
