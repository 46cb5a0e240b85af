/*
 * Shows a modal window for a runtime error, lets the user choose how the program goes on, and
 * turns the error into a text protocol to print, save, append or mail. installErrorWindow
 * registers two functions: one creates the window at need and passes the report to OnError, the
 * other resets it. OnError fills the labels and calls the dialog service, for which errPtnr() has
 * registered execForChoice; that runs the window until a continuation button sets m_choice.
 * GetProtocolText reads the labels, so they must be filled first.
 */
#include "foundation/windows/ErrPtnr.h"
#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/Geometry.h"
#include "platform/IniFile.h"
#include "platform/MousePointer.h"
#include "platform/OsShell.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/windows/Controls.h"
#include "platform/windows/QtDialogService.h"
#include "platform/windows/TwipsLayout.h"
#include "platform/windows/WidgetBuilders.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>

namespace {

const QString crLf = QStringLiteral("\r\n");

const QString hintText
    = QStringLiteral("Es liegt ein Problem mit dem Programm ZEF vor, mit dem Sie sich an den "
                     "technischen Support \r\n"
                     "wenden sollten. Bitte drucken Sie den Fehlerreport, oder benutzen\r\n"
                     "Sie die EMail-Funktion.");

const QString mailHint = QStringLiteral(
    "Es wird jetzt Ihr Standard-Email-Programm aufgerufen. Die Fehlerbeschreibung sowie das "
    "Fehlerprotokoll\r\n"
    "wurden zu Ihrer Bequemlichkeit in die Zwischenablage kopiert.\r\n"
    "\r\n"
    "Bitte fügen Sie den Inhalt der Zwischenablage in Ihre Email ein, indem Sie in Ihrem Email-Programm\r\n"
    "die Tasten [Strg] und [Einfg] gleichzeitig betätigen. Alternativ können Sie den Inhalt in die EMail\r\n"
    "einfügen, indem Sie den Befehl 'Einfügen' aus dem Menü 'Bearbeiten' ausführen.");

// The title of the program's own message boxes.
const QString programTitle = QStringLiteral("ZEF");

// The frames' width (twips).
constexpr int frameWidth = 7215;

// Counted in characters, each word together with the blank after it.
constexpr int wrapColumns = 73;
constexpr int continuationIndent = 20;

// The one window, null until errPtnr() creates it; the registered function reads it too.
ErrPtnr *instance = nullptr;
// PDF path that replaces the printer; empty prints to the printer.
QString printFile;

// The original's dialog font, or a font of its metrics; the controls take the room it needs.
QFont dialogFont()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), font.family()});
    // 8.25 points are 11 pixels at 96 dpi.
    font.setPointSizeF(8.25);
    return font;
}

// Sets both text roles because widgets differ in which one they draw with. Child widgets inherit
// the colour, which is why the constructor recolours the contents of the red frames afterwards.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A frame of the window, as high as designed; ArrangeControls stacks the frames.
QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, int heightTwips)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    setTextColour(frame, Qt::red); // the styles draw the caption in one of the two text colours
    placeTwips(frame, 0, 0, frameWidth, heightTwips);
    return frame;
}

QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                       int width, int height)
{
    QLabel *label = makeLabel(parent, name, text, left, top, width, height);
    label->setTextFormat(Qt::PlainText); // error texts may hold anything, markup included
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The button ends at 240 + 495 = 735 twips, within the 855 of the two button frames.
QPushButton *makeChoiceButton(QWidget *parent, const QString &name, const QString &caption, int left)
{
    auto *button = new WrappingPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false); // no default button: Enter must not pick a choice
    button->setDefault(false);
    placeTwips(button, left, 240, 1335, 495);
    return button;
}

QString indexedName(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The extension brings its own dot, since it is appended to the program name as it stands.
QString protocolPath(const QString &extension)
{
    return programFile(programName() + extension);
}

// Loads the ini file anew on each call, so a changed entry counts without a restart.
QString supportSetting(const QString &key)
{
    IniFile settings;
    settings.load(programFile(programName() + QStringLiteral(".ini")));
    return settings.value(QStringLiteral("Support"), key);
}

// An id outside 0 to 2 gives an empty name, and the protocol then shows the title alone.
QString platformName(std::int32_t platformId)
{
    switch (platformId) {
    case 0:
        return QStringLiteral("Win32s");
    case 1:
        return QStringLiteral("Windows 95");
    case 2:
        return QStringLiteral("Windows NT");
    default:
        return {};
    }
}

void putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

// The window flags ask for a title bar without a close button; together with reject() and
// closeEvent() this leaves the continuation buttons as the user's way out.
ErrPtnr::ErrPtnr(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ErrPtnr"));
    setWindowTitle(QStringLiteral("ACHTUNG ! Ein Fehler ist aufgetreten ..."));
    setModal(true);
    setFont(dialogFont());

    framComment = makeFrame(this, QStringLiteral("framComment"), QStringLiteral("Hinweise:"), 975);
    lblComment = makePlainLabel(framComment, QStringLiteral("lblComment"), QString(), 120, 240, 6855, 615);
    lblComment->setWordWrap(true);

    framFehler = makeFrame(this, QStringLiteral("framFehler"), QStringLiteral("Fehlerbeschreibung:"), 1695);
    Label1 = makePlainLabel(framFehler, QStringLiteral("Label1"), QStringLiteral(" ! "), 90, 240, 705, 900);
    Label1->setFont(QFont(QStringLiteral("Arial"), 36, QFont::Bold));
    const QString titles[4] = {QStringLiteral("Fehler-Nr:"), QStringLiteral("Modul:"),
                               QStringLiteral("Prozedur:"), QStringLiteral("Zeilen-Nr.:")};
    // The first row is taller than the others: the description may wrap down to 240 + 675 = 915,
    // just above the second row at 960.
    const int titleTops[4] = {240, 960, 1200, 1440};
    for (int i = 0; i < 4; ++i) {
        lblErrTitel[i] = makePlainLabel(framFehler, indexedName("lblErrTitel", i), titles[i], 960,
                                        titleTops[i], 975, 255);
        lblError[i] = makePlainLabel(framFehler, indexedName("lblError", i), QString(), 1920, titleTops[i],
                                     i == 0 ? 5205 : 660, i == 0 ? 675 : 195);
    }
    lblError[0]->setWordWrap(true);

    framProgInfo = makeFrame(this, QStringLiteral("framProgInfo"), QStringLiteral("Programm-Infos:"), 615);
    lblProgInfo = makePlainLabel(framProgInfo, QStringLiteral("lblProgInfo"), QString(), 30, 240, 7110, 195);
    lblProgInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    framProtocol
        = makeFrame(this, QStringLiteral("framProtocol"), QStringLiteral("Fehlerprotokoll ..."), 855);
    const QString protocolCaptions[4] = {QStringLiteral("&Drucken"), QStringLiteral("&Speichern"),
                                         QStringLiteral("&EMail"), QStringLiteral("&WWW")};
    // Shared by both button rows: steps of 1800 twips, the last button ending at 5640 + 1335 =
    // 6975 of the frame's 7215.
    const int buttonLefts[4] = {240, 2040, 3840, 5640};
    for (int i = 0; i < 4; ++i) {
        cmdProtocol[i] = makeChoiceButton(framProtocol, indexedName("cmdProtocol", i), protocolCaptions[i],
                                          buttonLefts[i]);
        // The index is captured by value because the loop variable is gone when the click comes.
        // It selects the case in cmdProtocol_Click.
        connect(cmdProtocol[i], &QPushButton::clicked, this, [this, i] { cmdProtocol_Click(i); });
    }

    framCallStack = makeFrame(this, QStringLiteral("framCallStack"), QStringLiteral("CallStack:"), 975);
    lstCallStack = new QListWidget(framCallStack);
    lstCallStack->setObjectName(QStringLiteral("lstCallStack"));
    placeTwips(lstCallStack, 120, 240, 6975, 675);

    framContinue
        = makeFrame(this, QStringLiteral("framContinue"), QStringLiteral("Weiterer Programmablauf..."), 855);
    const QString continueCaptions[4]
        = {QStringLiteral("Befehl wieder&holen"), QStringLiteral("Fortsetzen mit &nächsten Befehl"),
           QStringLiteral("&Prozedur verlassen"), QStringLiteral("Programm &beenden")};
    for (int i = 0; i < 4; ++i) {
        cmdContinue[i] = makeChoiceButton(framContinue, indexedName("cmdContinue", i), continueCaptions[i],
                                          buttonLefts[i]);
        // The index becomes the result of the whole error window, so the order of the captions
        // above must stay as it is.
        connect(cmdContinue[i], &QPushButton::clicked, this, [this, i] { cmdContinue_Click(i); });
    }

    // The frames' contents keep the usual colours; only the sign is red.
    for (QGroupBox *frame :
         {framComment, framFehler, framProgInfo, framProtocol, framCallStack, framContinue})
        for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            setTextColour(child, QApplication::palette(child).color(QPalette::Text));
    // Must follow the loop, which gives Label1 the usual colour as well, being a child of
    // framFehler.
    setTextColour(Label1, Qt::red);

    // Focus order: the protocol buttons, the trace, the continuation buttons.
    QList<QWidget *> order {cmdProtocol[0], cmdProtocol[1], cmdProtocol[2], cmdProtocol[3], lstCallStack,
                            cmdContinue[0], cmdContinue[1], cmdContinue[2], cmdContinue[3]};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    ArrangeControls();
}

// Fills the window, then returns the choice the dialog service delivers. The labels are set before
// the service is called because execForChoice gets no report and shows what stands there.
int ErrPtnr::OnError(const ErrorReport &report)
{
    // Number 13 with the description "abc" reads "13 (abc)".
    lblError[0]->setText(QString::number(report.number) + QStringLiteral(" (") + report.description
                         + QStringLiteral(")"));
    lblError[1]->setText(report.module);
    lblError[2]->setText(report.procedure);
    lblError[3]->setText(QString::number(report.line));
    // Module, procedure and line have labels only 660 twips wide and grow to their text; the
    // description at index 0 keeps its size and wraps instead.
    for (int i = 1; i < 4; ++i)
        lblError[i]->adjustSize();
    // A text given through SetProgInfo is kept; name and version fill in only while the label is
    // empty, as it is at first and after resetState.
    if (lblProgInfo->text().isEmpty())
        lblProgInfo->setText(programName() + QStringLiteral("  V") + programVersion());
    showTrace();
    // A long operation may have left the hourglass; it stays the arrow afterwards.
    setMousePointer(MousePointerShape::Default);
    // Arranged again because the texts just set may need more room than the frames had before.
    ArrangeControls();
    dialogs().beep();
    return dialogs().errorWindow(report);
}

void ErrPtnr::CallStack(const QString &traceText)
{
    ::CallStack(traceText);
}

void ErrPtnr::showTrace()
{
    // The trace is kept by the error trap; the list shows it as it stands when the window shows.
    lstCallStack->clear();
    lstCallStack->addItems(::callTrace());
}

// The text stays for later errors until resetState clears it, and it also goes into the protocol.
void ErrPtnr::SetProgInfo(const QString &text)
{
    lblProgInfo->setText(text);
}

// Cuts a fixed C buffer at its first NUL: "abc", NUL, "xyz" gives "abc". A text without a NUL
// gives an empty string.
QString ErrPtnr::LPSTRToVBString(const QString &text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end >= 0 ? text.left(end) : QString();
}

// Hiding the dialog ends the exec() in execForChoice, which then returns this index: 0 repeats the
// command, 1 goes on with the next, 2 leaves the procedure, 3 ends the program.
void ErrPtnr::cmdContinue_Click(int Index)
{
    m_choice = static_cast<std::int16_t>(Index);
    hide();
}

// Runs in the constructor and again for each error, so it must give the same result when repeated:
// y starts at 0 and every frame is placed anew.
void ErrPtnr::ArrangeControls()
{
    // The frames stack at their designed heights; one that needs more room pushes those below it down,
    // and all grow as wide as the widest needs.
    std::int32_t y = 0; // twips
    // With all frames at their designed heights the tops are 0, 975, 2670, 3285, 4140 and 5115,
    // and y ends at 5970, the height of the window. The calls must follow the order on the screen,
    // because each frame starts where the one before it ended.
    const auto stack = [&y](QGroupBox *frame) {
        const int height = pixelsToTwips(designSize(frame).height());
        placeTwips(frame, 0, y, frameWidth, height);
        y += height;
    };
    for (QGroupBox *frame : {framComment, framFehler, framProgInfo, framProtocol}) {
        frame->setVisible(true);
        stack(frame);
    }
    lblComment->setText(hintText);
    for (int i = 0; i < 3; ++i)
        cmdProtocol[i]->setVisible(true);
    cmdProtocol[3]->setVisible(false);
    framCallStack->setVisible(true);
    stack(framCallStack);
    stack(framContinue);
    for (QPushButton *button : cmdContinue)
        button->setVisible(true);

    setTwipsSize(this, frameWidth, y, true);
    // Applied at once, so that the size read below for centring is the new one.
    layout()->activate();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        // Centres the window including its title bar: one 500 pixels wide on a screen of 1920
        // starts at 710. The screen's own origin is added because it need not be 0.
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
}

// Builds the protocol from what the labels show and from the kept trace, and replaces whatever the
// argument held. Printing, saving, appending and the clipboard all take this one text.
void ErrPtnr::GetProtocolText(QString &protocol) const
{
    // 70 dashes and the blank that wrapProtocolLines adds make 71 columns, so a separator stays on
    // one printed line.
    const QString sep(70, u'-');
    const QString ind(10, u' ');
    const QString tab(u'\t');
    QStringList lines;
    lines << sep << QStringLiteral("F E H L E R P R O T O K O L L vom DavevAruzazu") << sep;
    lines << framProgInfo->title().toUpper() << ind + lblProgInfo->text() << sep;
    lines << framFehler->title().toUpper();
    for (int i = 0; i < 4; ++i)
        lines << ind + lblErrTitel[i]->text() + tab + lblError[i]->text();
    // One reading serves both date and time, so the two cannot fall on different sides of
    // midnight.
    const QDateTime now = errorClockNow();
    lines << ind + QStringLiteral("Datum/Uhrzeit:") + tab + now.date().toString(QStringLiteral("MM-dd-yyyy"))
            + QStringLiteral(" / ") + now.time().toString(QStringLiteral("HH:mm:ss"));
    lines << sep << framCallStack->title().toUpper();
    for (const QString &entry : ::callTrace())
        lines << ind + entry;
    const OsVersionInfo version = osShell().osVersion();
    lines << sep << QStringLiteral("SYSTEMINFO:");
    lines << ind + QStringLiteral("Plattform:") + tab + platformName(version.dwPlatformId);
    lines << ind + QStringLiteral("Version:") + tab + QString::number(version.dwMajorVersion) + u'.'
            + QString::number(version.dwMinorVersion);
    lines << ind + QStringLiteral("Build:") + tab + QString::number(version.dwBuildNumber)
            + QStringLiteral("   ") + LPSTRToVBString(version.szCSDVersion);
    lines << sep;
    // The line ends must be CR LF, since wrapProtocolLines splits at exactly that pair.
    protocol = lines.join(crLf) + crLf;
}

// The protocol is built at the click, so it carries the time of the click and not that of the
// error.
void ErrPtnr::cmdProtocol_Click(int Index)
{
    QString protocol;
    GetProtocolText(protocol);
    switch (Index) {
    case 0:
        printProtocol(protocol);
        break;
    case 1:
        saveProtocol(protocol);
        break;
    case 2: {
        MsgBox(mailHint, vbOKOnly);
        // Filled before the mail program opens, so that the text is ready to be pasted there.
        putOnClipboard(protocol);
        // The address alone: the user pastes the protocol from the clipboard.
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(supportEMailAddress().trimmed());
        osShell().shellOpen(mail);
        break;
    }
    case 3:
        putOnClipboard(protocol);
        osShell().shellOpen(QUrl::fromUserInput(supportWebAddress()));
        break;
    default:
        break;
    }
}

// Draws the wrapped lines from the top of the page downwards and starts a new page when the next
// line would not fit. When painting cannot begin or end properly, the user gets one message.
void ErrPtnr::printProtocol(const QString &protocol)
{
    QPrinter printer;
    if (!printFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
    }
    QPainter painter;
    bool printed = false;
    if (painter.begin(&printer)) {
        QFont font(QStringLiteral("Courier New"), 10);
        // Asks for a typewriter face where Courier New is missing; the wrapping counts characters,
        // which suits only a font with equal widths.
        font.setStyleHint(QFont::TypeWriter);
        painter.setFont(font);
        const QRect page = painter.window();
        const int lineHeight = painter.fontMetrics().lineSpacing();
        int y = 0;
        for (const QString &line : wrapProtocolLines(protocol)) {
            // The test y > 0 puts at least one line on every page, so a line higher than the page
            // does not first leave an empty one.
            if (y + lineHeight > page.height() && y > 0) {
                printer.newPage();
                y = 0;
            }
            // No wrapping is asked for here: wrapProtocolLines has already broken the text, and
            // each line takes exactly one line height.
            painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft | Qt::TextExpandTabs, line);
            y += lineHeight;
        }
        printed = painter.end();
    }
    if (!printed)
        MsgBox(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden. Bitte prüfen Sie, ob ein "
                              "Drucker eingerichtet ist."),
               vbOKOnly + vbExclamation);
}

// Replaces the .ERR file after asking; any answer but Yes leaves it and writes nothing.
// AppendProtocolFile uses another file, .EPT, so the two do not disturb each other.
void ErrPtnr::saveProtocol(const QString &protocol)
{
    const QString path = protocolPath(QStringLiteral(".ERR"));
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("Vorhandene Datei '") + shown + QStringLiteral("' überschreiben ?"), vbYesNo,
                  programTitle)
            != vbYes)
        return;
    // Written whole or not at all, so a failing save leaves an earlier protocol as it was.
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. Without commit() the QSaveFile drops
    // its temporary file, and the existing one stays.
    if (file.open(QIODevice::WriteOnly) && file.write(encodeCp1252(protocol + crLf)) >= 0 && file.commit()) {
        MsgBox(QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + shown
                   + QStringLiteral("' geschrieben !"),
               vbOKOnly);
        return;
    }
    MsgBox(QStringLiteral("Das Fehlerprotokoll konnte nicht in die Datei '") + shown
               + QStringLiteral("' geschrieben werden !") + crLf + QStringLiteral("(")
               + fileWriteFailureReason(path) + QStringLiteral(")"),
           vbOKOnly + vbExclamation);
}

// Adds the protocol to the .EPT file, creating it if needed, and tells the user nothing: the
// caller learns of a failure from the result alone.
bool ErrPtnr::AppendProtocolFile()
{
    QString protocol;
    GetProtocolText(protocol);
    QFile file(protocolPath(QStringLiteral(".EPT")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = encodeCp1252(protocol + crLf);
    // A write that took only part of the bytes counts as failed.
    return file.write(bytes) == bytes.size();
}

// Empties what one error left, for a fresh start. The cleared program info lets the next OnError
// put in name and version again.
void ErrPtnr::resetState()
{
    lstCallStack->clear();
    lblProgInfo->clear();
    for (QLabel *label : lblError)
        label->clear();
    m_choice = 0;
}

// Returns the index of the continuation button, 0 to 3. The result of exec() itself is not used,
// because the buttons hide the dialog instead of accepting or rejecting it.
int ErrPtnr::execForChoice()
{
    // An error while the window is already up (it cannot be shown twice) leaves the procedure.
    if (isVisible())
        return 2;
    showTrace();
    exec();
    return m_choice;
}

// Empty on purpose: Escape would otherwise end the dialog through QDialog::reject, without a
// choice, and m_choice would still hold the one from the error before.
void ErrPtnr::reject()
{ }

// Refuses a close request from the window system for the same reason: the program needs one of the
// four choices.
void ErrPtnr::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// Creates the window at the first call and returns the same one afterwards. Without a QApplication
// it gives null, since widgets cannot exist then, and callers must test for that.
ErrPtnr *errPtnr()
{
    if (!instance) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        instance = new ErrPtnr;
        // Registered only once the window exists, so the function may use instance without a test.
        setErrorWindowFunction([](const ErrorReport &) { return instance->execForChoice(); });
    }
    return instance;
}

// Unlike errPtnr(), this creates nothing and gives null while no window has been needed.
ErrPtnr *existingErrPtnr()
{
    return instance;
}

// Only registers the functions; the window itself is made when the first error comes.
void installErrorWindow()
{
    ErrorWindowFunctions functions;
    functions.show = [](const ErrorReport &report) {
        if (ErrPtnr *window = errPtnr())
            return window->OnError(report);
        // No window can be made here, so the report goes straight to the dialog service, with the
        // same beep as in OnError.
        dialogs().beep();
        return dialogs().errorWindow(report);
    };
    functions.reset = [] {
        // A reset must not create a window just to empty it.
        if (ErrPtnr *window = existingErrPtnr())
            window->resetState();
        setProtocolPrintFile({});
    };
    setErrorWindowFunctions(std::move(functions));
}

// Breaks each protocol line at blanks to fit wrapColumns. Words of 40, 30 and 10 characters,
// blanks included, reach columns 40, 70 and 80: the third exceeds 73, so the first two are printed
// and the third starts a line after 20 blanks, with the count back at 10.
QStringList wrapProtocolLines(const QString &protocol)
{
    QStringList printed;
    // The added line end lets the loop find a last line that has none.
    QString text = protocol + crLf;
    for (qsizetype end = text.indexOf(crLf); end >= 0; end = text.indexOf(crLf)) {
        // The added blank closes the last word, and it makes an empty line a word of its own, so
        // that the line is printed and not lost.
        QString line = text.left(end) + u' ';
        text.remove(0, end + 2);
        qsizetype column = 0;
        QString buffer;
        for (qsizetype blank = line.indexOf(u' '); blank >= 0; blank = line.indexOf(u' ')) {
            const qsizetype p = blank + 1;
            const QString word = line.left(p);
            line.remove(0, p);
            column += p;
            if (column > wrapColumns) {
                // Empty when the very first word is too long: it then stays whole, and no blank
                // line is printed before it.
                if (!buffer.isEmpty()) {
                    printed << buffer;
                    buffer = QString(continuationIndent, u' ');
                }
                column = p;
            }
            buffer += word;
        }
        if (!buffer.isEmpty())
            printed << buffer;
    }
    return printed;
}

// Takes effect at the next printing; an empty path goes back to the printer, which is what the
// reset does.
void setProtocolPrintFile(const QString &pdfPath)
{
    printFile = pdfPath;
}

QString supportEMailAddress()
{
    return supportSetting(QStringLiteral("EMail"));
}

QString supportWebAddress()
{
    return supportSetting(QStringLiteral("Web"));
}
