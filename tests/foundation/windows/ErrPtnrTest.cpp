// The error window: what it shows, its layout, its modal display and the error protocol.
#include "foundation/windows/ErrPtnr.h"
#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"
#include "platform/MousePointer.h"
#include "platform/OsShell.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"

#include "common/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString sep(70, u'-');
// Ten separate blanks, not a tab: the wrapping of printed lines counts each of them towards the
// width.
const QString ind(10, u' ');

// Day and month differ, so the protocol's 03-05-2024 shows that the month comes first; the hour 14
// and the one-digit minute and second show the 24-hour form with leading zeros.
QDateTime fixedTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

// Answers the version query and records the links the program asks the desktop to open.
class FakeShell final : public OsShell
{
public:
    // Installs itself for its own lifetime, so a test keeps one as a local for as long as it
    // builds protocols or presses buttons that open links.
    FakeShell() { setOsShell(this); }
    ~FakeShell() override { setOsShell(nullptr); }
    OsVersionInfo osVersion() override { return version; }
    void shellOpen(const QUrl &url) override { opened.push_back(url); }

    // Read anew at each query: a test may change it between two protocols without showing another
    // error.
    OsVersionInfo version;
    std::vector<QUrl> opened;
};

ErrPtnr &window()
{
    ErrPtnr *w = errPtnr();
    EXPECT_NE(w, nullptr);
    return *w;
}

// An error shown through the scripted service, answered with "leave".
void showError(std::int32_t number, const QString &description, const QString &module,
               const QString &procedure, int line = 0)
{
    // The answer has to be queued before OnError, which asks the dialog service for it and does
    // not return until it has one.
    scriptedDialogs().answerError(Trap::Leave);
    OnError(RuntimeError(number, description), module, procedure, line);
}

// Builds the text afresh at each call from the error last shown, the trace, the clock and the
// shell's version. Two calls give equal texts only while none of these changes, which is why tests
// comparing protocols fix the clock.
QString protocol()
{
    QString text;
    window().GetProtocolText(text);
    return text;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that is absent or unreadable apart from one that exists but is
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ErrPtnr, ShowsTheErrorWithTheProgramInfoDefault)
{
    // Set to something other than the default, so that the check below can tell that showing the
    // error put the pointer back.
    setMousePointer(MousePointerShape::Hourglass);
    scriptedDialogs().answerError(Trap::Next);
    EXPECT_EQ(OnError(RuntimeError(vbErr::DivisionByZero), QStringLiteral("moddbManag"),
                      QStringLiteral("ZEFInitial")),
              Trap::Next);
    ErrPtnr &w = window();
    // No description was passed with the error, so the text in brackets comes from its number.
    EXPECT_EQ(w.lblError[0]->text(), QStringLiteral("11 (Division durch Null)"));
    EXPECT_EQ(w.lblError[1]->text(), QStringLiteral("moddbManag"));
    EXPECT_EQ(w.lblError[2]->text(), QStringLiteral("ZEFInitial"));
    EXPECT_EQ(w.lblError[3]->text(), QStringLiteral("0")); // the procedure numbers no lines
    EXPECT_EQ(w.lblProgInfo->text(), QStringLiteral("zef  V2.0.118"));
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    EXPECT_EQ(scriptedDialogs().beeps(), 1);

    // A text set here replaces the default and has to outlast the next error, which refills the
    // other labels of the same window.
    w.SetProgInfo(QStringLiteral("ZEF Testversion"));
    showError(vbErr::Overflow, QString(), QStringLiteral("ModAuswertung"),
              QStringLiteral("FnBasDatBerechnen"), 42);
    EXPECT_EQ(w.lblProgInfo->text(), QStringLiteral("ZEF Testversion"));
    EXPECT_EQ(w.lblError[0]->text(), QStringLiteral("6 (Überlauf)"));
    EXPECT_EQ(w.lblError[3]->text(), QStringLiteral("42"));
    EXPECT_EQ(scriptedDialogs().beeps(), 2);
}

TEST(ErrPtnr, ListsTheTraceWithTheTimeOfEachEntryWhenItShows)
{
    setErrorClock(fixedTime);
    // With the later call this makes 26 entries, six more than the trace keeps.
    for (int i = 1; i <= 25; ++i)
        CallStack(QStringLiteral("[ModDatManag] Public Sub P%1()").arg(i));
    // The error comes later: each entry keeps the time it was made at.
    setErrorClock([] { return fixedTime().addSecs(3600); });
    CallStack(QStringLiteral("[ModDatManag] Public Sub Later()"));
    showError(vbErr::Overflow, QString(), QStringLiteral("ModDatManag"), QStringLiteral("Later"));
    QListWidget &list = *window().lstCallStack;
    // Newest first: row 0 is Later, row 1 is P25 and row 19 is P(26 - 19) = P7, so P1 to P6 have
    // dropped out. The clock moved on by 3600 seconds before Later, hence 15:07:09 in row 0 and
    // 14:07:09 below it.
    ASSERT_EQ(list.count(), 20);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("15:07:09 [ModDatManag] Public Sub Later()"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("14:07:09 [ModDatManag] Public Sub P25()"));
    EXPECT_EQ(list.item(19)->text(), QStringLiteral("14:07:09 [ModDatManag] Public Sub P7()"));
    EXPECT_EQ(callTrace().first(), list.item(0)->text());
    EXPECT_TRUE(protocol().contains(ind + QStringLiteral("14:07:09 [ModDatManag] Public Sub P7()")));
}

TEST(ErrPtnr, ArrangesTheFramesAndCentresTheWindowForEveryError)
{
    ErrPtnr &w = window();
    // Moved off towards the corner first, so that the centring checked below must come from
    // showing the error.
    w.move(3, 4);
    showError(vbErr::TypeMismatch, QString(), QStringLiteral("M"), QStringLiteral("P"));

    struct Frame
    {
        QGroupBox *frame;
        const char *caption;
        int top;
        // The least height in pixels, at 15 twips to the pixel: 1695 twips make 113.
        int height;
    };
    // The designed heights (975, 1695, 615, 855, 975, 855 twips) and width (7215 twips, 481 pixels); a
    // frame whose texts need more room in the font shown grows, the frames keep their order without gaps,
    // all as wide as the widest.
    const Frame frames[] = {{w.framComment, "Hinweise:", 0, 65},
                            {w.framFehler, "Fehlerbeschreibung:", 65, 113},
                            {w.framProgInfo, "Programm-Infos:", 178, 41},
                            {w.framProtocol, "Fehlerprotokoll ...", 219, 57},
                            {w.framCallStack, "CallStack:", 276, 65},
                            {w.framContinue, "Weiterer Programmablauf...", 341, 57}};
    // The first frame's width serves as the common one; the loop holds the others to it. At least
    // 7215 / 15 = 481 pixels are required, more if a text needs them.
    const int width = w.framComment->width();
    EXPECT_GE(width, 481);
    // Sums the actual heights rather than the designed ones. If the first frame grows from 65 to
    // 70 pixels, the second has to start at 70, so a gap or an overlap fails whatever the font.
    int top = 0;
    for (const Frame &f : frames) {
        SCOPED_TRACE(f.caption);
        EXPECT_EQ(f.frame->title(), QString::fromUtf8(f.caption));
        EXPECT_EQ(f.frame->pos(), QPoint(0, top));
        EXPECT_EQ(f.frame->width(), width);
        EXPECT_GE(f.frame->height(), f.height);
        EXPECT_FALSE(f.frame->isHidden());
        top += f.frame->height();
    }
    EXPECT_EQ(w.size(), QSize(width, top));
    // Equal limits fix the size: the user cannot stretch the window away from its frames.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w.frameGeometry().center().x(), screen.center().x());
    // One pixel of difference is allowed, since the centre of an even height falls between two
    // pixels and is rounded.
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - screen.center().y()), 1);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("ACHTUNG ! Ein Fehler ist aufgetreten ..."));
    // Without a close button the title bar offers no way round the choice of a continuation.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(
        w.lblComment->text(),
        QStringLiteral("Es liegt ein Problem mit dem Programm ZEF vor, mit dem Sie sich an den technischen "
                       "Support \r\nwenden sollten. Bitte drucken Sie den Fehlerreport, oder benutzen\r\nSie "
                       "die EMail-Funktion."));
    const char *titles[] = {"Fehler-Nr:", "Modul:", "Prozedur:", "Zeilen-Nr.:"};
    const char *protocolCaptions[] = {"&Drucken", "&Speichern", "&EMail"};
    const char *continueCaptions[] = {"Befehl wieder&holen", "Fortsetzen mit &nächsten Befehl",
                                      "&Prozedur verlassen", "Programm &beenden"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.lblErrTitel[i]->text(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(w.cmdContinue[i]->text(), QString::fromUtf8(continueCaptions[i]));
        EXPECT_FALSE(w.cmdContinue[i]->isHidden());
        // Qt lets Enter press a default or auto-default button. With both ruled out on all eight
        // buttons, a stray Enter cannot choose a continuation or start a print.
        EXPECT_FALSE(w.cmdContinue[i]->isDefault() || w.cmdContinue[i]->autoDefault());
        EXPECT_FALSE(w.cmdProtocol[i]->isDefault() || w.cmdProtocol[i]->autoDefault());
        // There are four protocol buttons but captions for three; the guard keeps index 3 from
        // reading past the end of protocolCaptions.
        if (i < 3) {
            EXPECT_EQ(w.cmdProtocol[i]->text(), QString::fromUtf8(protocolCaptions[i]));
            EXPECT_FALSE(w.cmdProtocol[i]->isHidden());
        }
    }
    EXPECT_TRUE(w.cmdProtocol[3]->isHidden()); // the web page is never offered
    // Each control carries its array name and index as object name, so it can be found by that
    // text as well as through the member.
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdContinue(2)")), w.cmdContinue[2]);

    // Focus order: protocol buttons, trace, continuation buttons.
    QWidget *expected[] = {w.cmdProtocol[1], w.cmdProtocol[2], w.cmdProtocol[3], w.lstCallStack,
                           w.cmdContinue[0], w.cmdContinue[1], w.cmdContinue[2], w.cmdContinue[3]};
    // Walks Qt's focus chain from the first protocol button. The chain links widgets whether or
    // not they are shown, so the hidden button 3 is expected in its place too.
    QWidget *current = w.cmdProtocol[0];
    for (QWidget *next : expected) {
        current = current->nextInFocusChain();
        // Labels and frames sit in the same chain but take no focus; they are passed over, so
        // adding one does not upset the expected order.
        while (current->focusPolicy() == Qt::NoFocus)
            current = current->nextInFocusChain();
        EXPECT_EQ(current, next) << current->objectName().toStdString();
    }
}

TEST(ErrPtnr, ShowsItsErrorTextsAsPlainText)
{
    // A QLabel left to guess the format would take this description for rich text: the tags would
    // vanish and the word turn bold. The plain format shows the characters as they came.
    showError(vbErr::DatabaseAction, QStringLiteral("<b>Spalte</b> & Wert"), QStringLiteral("M"),
              QStringLiteral("P"));
    EXPECT_EQ(window().lblError[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(window().lblError[0]->text(), QStringLiteral("-2147467259 (<b>Spalte</b> & Wert)"));
}

// Restores the scripted service when the test installed the window system's one.
struct WindowSystemDialogs
{
    // A null service selects the window system's own display, so that OnError really opens the
    // window and waits. The destructor brings the scripted service back even when a test leaves
    // its scope early.
    WindowSystemDialogs() { setDialogService(nullptr); }
    ~WindowSystemDialogs() { setDialogService(&scriptedDialogs()); }
};

TEST(ErrPtnr, TheWindowSystemShowsItModallyUntilAContinuationIsChosen)
{
    TempProgramFolder folder;
    ErrPtnr &w = window();
    bool stayedAfterEscape = false;
    bool stayedAfterClose = false;
    // Has to be queued before OnError, which blocks in an event loop of its own; the zero timer
    // fires once that loop runs. Escape and close() must both leave the window up, and the click
    // on button 2 is what finally ends the wait.
    QTimer::singleShot(0, &w, [&] {
        QTest::keyClick(&w, Qt::Key_Escape);
        stayedAfterEscape = w.isVisible();
        w.close();
        stayedAfterClose = w.isVisible();
        w.cmdContinue[2]->click();
    });
    int choice = -1;
    {
        // The inner block confines the real display to this one call; the expectations after it
        // run with the scripted service again.
        WindowSystemDialogs qtDialogs;
        choice = OnError(RuntimeError(vbErr::InvalidCall), QStringLiteral("M"), QStringLiteral("P"));
    }
    // Button 2, the one captioned for leaving the procedure, comes back to the caller as
    // Trap::Leave.
    EXPECT_EQ(choice, Trap::Leave);
    EXPECT_TRUE(stayedAfterEscape);
    EXPECT_TRUE(stayedAfterClose);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.chosenContinuation(), 2);
    // A protocol file is written only when the user asks for it.
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("zef.*")}, QDir::Files).isEmpty());
}

TEST(ErrPtnr, TakesNoPartOfATextWithoutNul)
{
    // The text ends at its first NUL. A NUL in first place therefore gives an empty text, and a
    // text with no NUL at all also gives an empty one, not the whole of it.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Service Pack 3") + QChar(0) + QStringLiteral("rest"),
         QStringLiteral("Service Pack 3")},
        {QString(QChar(0)), QString()},
        {QStringLiteral("ohne Ende"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrPtnr::LPSTRToVBString(c.text), c.expected) << c.text.toStdString();
}

TEST(ErrorProtocol, HasTheFixedLayout)
{
    FakeShell shell;
    shell.version.dwMajorVersion = 10;
    shell.version.dwMinorVersion = 0;
    shell.version.dwBuildNumber = 19045;
    shell.version.dwPlatformId = 2;
    shell.version.setCsdVersion(QStringLiteral("Service Pack 1"));
    setErrorClock(fixedTime);
    // Made in calling order; the protocol lists them the other way round, with ZEFInitial, the
    // later call, on top.
    CallStack(QStringLiteral("[ModDatManag] Public Sub MenuControl()"));
    CallStack(QStringLiteral("[ModDatManag] Public Sub ZEFInitial()"));
    showError(vbErr::DivisionByZero, QString(), QStringLiteral("moddbManag"), QStringLiteral("ZEFInitial"));

    // Spelled out line by line, tabs included, so that any change to a heading, an indent or the
    // order shows as a difference. The line number is 0 because showError passes none.
    const QStringList golden {sep,
                              QStringLiteral("F E H L E R P R O T O K O L L vom DavevAruzazu"),
                              sep,
                              QStringLiteral("PROGRAMM-INFOS:"),
                              ind + QStringLiteral("zef  V2.0.118"),
                              sep,
                              QStringLiteral("FEHLERBESCHREIBUNG:"),
                              ind + QStringLiteral("Fehler-Nr:\t11 (Division durch Null)"),
                              ind + QStringLiteral("Modul:\tmoddbManag"),
                              ind + QStringLiteral("Prozedur:\tZEFInitial"),
                              ind + QStringLiteral("Zeilen-Nr.:\t0"),
                              ind + QStringLiteral("Datum/Uhrzeit:\t03-05-2024 / 14:07:09"),
                              sep,
                              QStringLiteral("CALLSTACK:"),
                              ind + QStringLiteral("14:07:09 [ModDatManag] Public Sub ZEFInitial()"),
                              ind + QStringLiteral("14:07:09 [ModDatManag] Public Sub MenuControl()"),
                              sep,
                              QStringLiteral("SYSTEMINFO:"),
                              ind + QStringLiteral("Plattform:\tWindows NT"),
                              ind + QStringLiteral("Version:\t10.0"),
                              ind + QStringLiteral("Build:\t19045   Service Pack 1"),
                              sep};
    // Joining puts line ends between the lines only; the one added here closes the last separator.
    EXPECT_EQ(protocol(), golden.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST(ErrorProtocol, NamesThePlatformAndTheLinuxKernel)
{
    FakeShell shell;
    // The ids 0 to 2 have names; 3 and -1 stand for those outside the range, which leave the place
    // after the tab empty.
    const struct
    {
        std::int32_t id;
        const char *line;
    } platforms[] = {{0, "Plattform:\tWin32s"},
                     {1, "Plattform:\tWindows 95"},
                     {2, "Plattform:\tWindows NT"},
                     {3, "Plattform:\t"},
                     {-1, "Plattform:\t"}};
    for (const auto &p : platforms) {
        shell.version.dwPlatformId = p.id;
        // The line end belongs to the searched text: without it the empty name of id 3 would match
        // a line with any name.
        EXPECT_TRUE(protocol().contains(ind + QString::fromUtf8(p.line) + QStringLiteral("\r\n"))) << p.id;
    }

    // A kernel release is spread over the version fields: 6.1 as major and minor number, 0 as
    // build, and the whole release where a service pack would stand.
    shell.version = linuxVersionInfo(QStringLiteral("6.1.0-18-amd64"));
    // The text sits in a field of fixed length. Its unused rest must not reach the protocol, which
    // is why the Build line below ends directly after the release.
    EXPECT_EQ(shell.version.szCSDVersion.size(), 128);
    const QString text = protocol();
    EXPECT_TRUE(text.contains(ind + QStringLiteral("Plattform:\t\r\n")));
    EXPECT_TRUE(text.contains(ind + QStringLiteral("Version:\t6.1\r\n")));
    EXPECT_TRUE(text.contains(ind + QStringLiteral("Build:\t0   6.1.0-18-amd64\r\n")));
    // With an empty call trace the separator follows the heading directly.
    EXPECT_TRUE(text.contains(QStringLiteral("CALLSTACK:\r\n") + sep + QStringLiteral("\r\n")));
}

TEST(ErrorProtocol, WrapsPrintedLinesAtSeventyThreeColumns)
{
    const QString a40(40, u'a');
    const QString b40(40, u'b');
    const QString cont(20, u' ');
    // Words are split at single blanks and each prints with one blank after it; a word that would
    // take the line beyond 73 columns starts the next. The 20 blanks before a continuation are not
    // counted: 40 + 1 + 31 + 1 = 73 characters of words still fit there, 93 in all. In the long
    // trace entry the first line stands at 66, and "String, " would make it 74, so it moves down.
    const struct
    {
        const char *name;
        QString text;
        // The expected lines carry the blank after their last word. A text ending in a line break
        // yields one more, empty line, printed as a single blank.
        QStringList printed;
    } cases[] = {
        {"an empty line prints one blank", QString(), {QStringLiteral(" ")}},
        {"lines keep the trailing blank",
         QStringLiteral("SYSTEMINFO:\r\nx\r\n"),
         {QStringLiteral("SYSTEMINFO: "), QStringLiteral("x "), QStringLiteral(" ")}},
        {"73 columns fit", QString(72, u'x'), {QString(72, u'x') + u' '}},
        {"a longer word prints whole", QString(80, u'x'), {QString(80, u'x') + u' '}},
        {"continuations begin with 20 blanks", a40 + u' ' + b40, {a40 + u' ', cont + b40 + u' '}},
        {"continuations hold up to 93 characters",
         a40 + u' ' + a40 + u' ' + QString(31, u'c'),
         {a40 + u' ', cont + a40 + u' ' + QString(31, u'c') + u' '}},
        {"each indent blank is a word, tabs are not separators",
         ind + QStringLiteral("Modul:\tmoddbManag"),
         {ind + QStringLiteral("Modul:\tmoddbManag ")}},
        {"a long trace entry",
         ind
             + QStringLiteral(
                 "14:07:09 [ADODBSubs] Public Sub AdoOpenRecordset(sql As String, cnn As Connection, "
                 "rs As Recordset)"),
         {ind + QStringLiteral("14:07:09 [ADODBSubs] Public Sub AdoOpenRecordset(sql As "),
          cont + QStringLiteral("String, cnn As Connection, rs As Recordset) ")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wrapProtocolLines(c.text), c.printed) << c.name;
}

TEST(ErrorProtocol, SavesAndAsksBeforeOverwriting)
{
    TempProgramFolder folder;
    FakeShell shell;
    setErrorClock(fixedTime);
    showError(vbErr::Overflow, QString(), QStringLiteral("ModAuswertung"),
              QStringLiteral("FnBasDatBerechnen"));
    const QString path = folder.file(QStringLiteral("zef.ERR"));
    // The file holds the protocol and one more line end, so it closes with two in a row. Code page
    // 1252 writes the capital U umlaut as the single byte DC, where UTF-8 would need two.
    const QByteArray expected = encodeCp1252(protocol() + QStringLiteral("\r\n"));
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "be" of the word would be read as part of the number.
    ASSERT_TRUE(expected.contains("\xDC"
                                  "berlauf")); // the 8-bit code page
    auto &dialogs = scriptedDialogs();

    // The save ends with a message, so its answer must be waiting before the button is pressed.
    dialogs.answerMsgBox(vbOK);
    window().cmdProtocol[1]->click();
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_TRUE(expected.endsWith(sep.toLatin1() + "\r\n\r\n"));
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + path
                  + QStringLiteral("' geschrieben !"));
    EXPECT_EQ(dialogs.msgBoxes()[0].buttons, vbOKOnly);

    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    // Other content than a protocol, so that the bytes tell afterwards whether the file was kept
    // or replaced.
    first.write("erstes Protokoll");
    first.close();
    const QString question
        = QStringLiteral("Vorhandene Datei '") + path + QStringLiteral("' überschreiben ?");
    dialogs.answerMsgBox(vbNo);
    // Calls the handler directly; the click above has already shown that the button is connected
    // to it.
    window().cmdProtocol_Click(1);
    ASSERT_EQ(dialogs.msgBoxes().size(), 2u); // the question, and no confirmation
    EXPECT_EQ(dialogs.msgBoxes()[1].prompt, question);
    EXPECT_EQ(dialogs.msgBoxes()[1].buttons, vbYesNo);
    EXPECT_EQ(dialogs.msgBoxes()[1].title, QStringLiteral("ZEF"));
    EXPECT_EQ(fileBytes(path), QByteArray("erstes Protokoll"));

    // Answers are used in the order queued: first the question, then the confirmation. These two
    // make four messages in all, after one from the first save and one from the refusal.
    dialogs.answerMsgBox(vbYes);
    dialogs.answerMsgBox(vbOK);
    window().cmdProtocol_Click(1);
    ASSERT_EQ(dialogs.msgBoxes().size(), 4u);
    EXPECT_EQ(dialogs.msgBoxes()[2].prompt, question);
    EXPECT_TRUE(dialogs.msgBoxes()[3].prompt.startsWith(QStringLiteral("Das Fehlerprotokoll wurde")));
    EXPECT_EQ(fileBytes(path), expected);
}

TEST(ErrorProtocol, AFailingSaveIsReportedAndTheWindowStillAnswers)
{
    TempProgramFolder folder;
    FakeShell shell;
    // Points the program at a folder that is never created, so the protocol file cannot be opened
    // for writing.
    setProgramFolderOverride(folder.file(QStringLiteral("fehlt")));
    showError(vbErr::Overflow, QString(), QStringLiteral("M"), QStringLiteral("P"));
    ErrPtnr &w = window();
    w.show(); // as while the error is shown
    scriptedDialogs().answerMsgBox(vbOK);
    w.cmdProtocol[1]->click();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    // Compared by its beginning, which leaves room for further text after the sentence with the
    // path.
    const auto &report = scriptedDialogs().msgBoxes()[0];
    EXPECT_TRUE(report.prompt.startsWith(QStringLiteral("Das Fehlerprotokoll konnte nicht in die Datei '")
                                         + folder.file(QStringLiteral("fehlt/zef.ERR"))
                                         + QStringLiteral("' geschrieben werden !")))
        << report.prompt.toStdString();
    EXPECT_EQ(report.buttons, vbOKOnly + vbExclamation);
    // The failed save counts as no answer: the window stays until a continuation button is
    // pressed, which hides it and records its index.
    EXPECT_TRUE(w.isVisible());
    w.cmdContinue[3]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.chosenContinuation(), 3);
}

TEST(ErrorProtocol, MailsThroughTheClipboardAndAMailtoLinkOfTheAddressAlone)
{
    TempProgramFolder folder;
    FakeShell shell;
    // The protocol carries the time it is written: the clipboard's copy and the one compared with it
    // must not straddle a second.
    setErrorClock(fixedTime);
    showError(vbErr::Overflow, QString(), QStringLiteral("M"), QStringLiteral("P"));
    ASSERT_TRUE(
        writeTextLines(folder.file(QStringLiteral("zef.ini")),
                       {QStringLiteral("[datenbanken]"), QStringLiteral("DB_URDA=x.mdb"),
                        QStringLiteral("[Support]"), QStringLiteral("EMail=  hilfe@example.org?subject=x  "),
                        QStringLiteral("Web=www.example.org/zef")}));
    // Old content that no protocol equals: the comparison below passes only if the button really
    // filled the clipboard. It is put back before the second button for the same reason.
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));

    scriptedDialogs().answerMsgBox(vbOK);
    window().cmdProtocol[2]->click();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        QStringLiteral(
            "Es wird jetzt Ihr Standard-Email-Programm aufgerufen. Die Fehlerbeschreibung sowie das "
            "Fehlerprotokoll\r\nwurden zu Ihrer Bequemlichkeit in die Zwischenablage kopiert.\r\n\r\nBitte "
            "fügen Sie den Inhalt der Zwischenablage in Ihre Email ein, indem Sie in Ihrem "
            "Email-Programm\r\ndie Tasten [Strg] und [Einfg] gleichzeitig betätigen. Alternativ können Sie "
            "den Inhalt in die EMail\r\neinfügen, indem Sie den Befehl 'Einfügen' aus dem Menü 'Bearbeiten' "
            "ausführen."));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), protocol());
    ASSERT_EQ(shell.opened.size(), 1u);
    // The address stays the link's whole target: its "?" cannot add a subject.
    EXPECT_EQ(shell.opened[0].scheme(), QStringLiteral("mailto"));
    // path() returns the decoded text, so the question mark appears here, while hasQuery() tells
    // that it is encoded in the link and does not begin a query.
    EXPECT_EQ(shell.opened[0].path(), QStringLiteral("hilfe@example.org?subject=x"));
    EXPECT_FALSE(shell.opened[0].hasQuery());

    // The hidden web-page button: clipboard and link, no message.
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
    // The button is hidden and cannot be clicked by a user, so its handler is called directly.
    window().cmdProtocol_Click(3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), protocol());
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[1], QUrl(QStringLiteral("http://www.example.org/zef")));
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
}

TEST(ErrorProtocol, MailsWithoutAnAddressWhenNoneIsSet)
{
    TempProgramFolder folder;
    FakeShell shell;
    // The message about the clipboard appears even though the fresh folder has no zef.ini to take
    // an address from, so it still needs an answer.
    scriptedDialogs().answerMsgBox(vbOK);
    window().cmdProtocol_Click(2);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].toString(), QStringLiteral("mailto:"));
}

TEST(ErrorProtocol, PrintsAndReportsAFailingPrint)
{
    TempProgramFolder folder;
    FakeShell shell;
    showError(vbErr::Overflow, QString(), QStringLiteral("M"), QStringLiteral("P"));
    // Sends the print to a PDF file, so the test needs no printer; the file's first bytes show
    // that something was printed.
    setProtocolPrintFile(folder.file(QStringLiteral("protokoll.pdf")));
    window().cmdProtocol[0]->click();
    EXPECT_TRUE(fileBytes(folder.file(QStringLiteral("protokoll.pdf"))).startsWith("%PDF"));
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // The folder in this path does not exist, which makes the print fail. As the successful print
    // before it showed no message, the report is the first one counted.
    setProtocolPrintFile(folder.file(QStringLiteral("fehlt/protokoll.pdf")));
    scriptedDialogs().answerMsgBox(vbOK);
    window().cmdProtocol_Click(0);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden. Bitte prüfen Sie, ob ein Drucker "
                       "eingerichtet ist."));
}

TEST(ErrorProtocol, AppendsToTheAppendFileCreatingItWhenMissing)
{
    TempProgramFolder folder;
    FakeShell shell;
    setErrorClock(fixedTime);
    showError(vbErr::Overflow, QString(), QStringLiteral("M"), QStringLiteral("P"));
    // One protocol as it should stand in the file. With the clock fixed, both calls below write
    // the same bytes, so the file must equal this text twice over.
    const QByteArray once = encodeCp1252(protocol() + QStringLiteral("\r\n"));
    // The first call finds no file and creates it, the second adds to its end. Unlike saving,
    // appending asks nothing and confirms nothing; its result is the return value.
    EXPECT_TRUE(window().AppendProtocolFile());
    EXPECT_TRUE(window().AppendProtocolFile());
    EXPECT_EQ(fileBytes(folder.file(QStringLiteral("zef.EPT"))), once + once);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

} // namespace
