/*
 * Builds the about box in code, with positions and sizes in twips, and answers its two buttons.
 * The constructor creates the labels, lines and buttons, connects the clicks and ends in
 * Form_Load, which centres the box and sets its caption. OK and a plain Escape both leave through
 * CmdOK_Click. The system information button leads to StartSysInfo, which looks up the program
 * through GetKeyValue at up to two places of the registry and either starts it or shows a message.
 */
#include "mainwindow/frmAbout.h"

#include "foundation/windows/WindowHelpers.h"
#include "mainwindow/ZefPictures.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"
#include "platform/windows/Controls.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
// This value is taken as the complete path of the program, whereas the one under
// sysInfoLocationKey is a folder to which StartSysInfo adds the file name.
const QString sysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString sysInfoValue = QStringLiteral("PATH");
const QString sysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString sysInfoLocationValue = QStringLiteral("MSINFO");
} // namespace

QString zefDisclaimerText()
{
    return QStringLiteral("Erstellt im ZEF-Projekt. Alle Rechte vorbehalten.");
}

QString zefTitleWithVersion()
{
    return QStringLiteral("ZEF %1").arg(programVersion());
}

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // The box deletes itself once closed, so it has to be created with new, and a pointer kept to
    // it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Info zu ZEF"));
    setTwipsSize(this, 5730, 3435, true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(zefProgramPixmap(32));
    placeTwips(picIcon, 240, 240, 540, 540);

    lblTitle = new QLabel(zefTitleWithVersion(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    placeTwips(lblTitle, 1050, 240, 4440, 480);

    lblVersion = new QLabel(QStringLiteral("(Stand: Juni 2025)"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    placeTwips(lblVersion, 1050, 780, 4440, 285);

    lblDescription = new QLabel(QStringLiteral("Planung im Plenterwald und in Überführungsbeständen.\n"
                                               "Entwicklung: Arbeitsgruppe ZEF"),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblDescription, 1050, 1125, 4440, 1000);

    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i]->setFrameShape(QFrame::NoFrame);
        // A frame without a shape draws nothing itself. The line is visible because its background
        // is filled with the palette's window colour set below.
        Line1[i]->setAutoFillBackground(true);
        QPalette pal = Line1[i]->palette();
        pal.setColor(QPalette::Window, i == 0 ? QColor(Qt::white) : QColor(128, 128, 128));
        Line1[i]->setPalette(pal);
        // The grey line (i = 1) lies at 2385 and the white one (i = 0) at 2385 + 15 = 2400,
        // directly beneath it, which gives an engraved look. At 96 dpi 15 twips are one pixel.
        placeTwips(Line1[i], 120, 2385 + 15 * (1 - i), 5490, 15);
    }

    lblDisclaimer = new QLabel(zefDisclaimerText(), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = lblDisclaimer->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblDisclaimer->setFont(small);
    placeTwips(lblDisclaimer, 240, 2550, 3870, 825);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 4260, 2550, 1260, 345);
    connect(cmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });

    cmdSysInfo = new QPushButton(QStringLiteral("&Systeminfo..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // With autoDefault on, this button would become the default while it has the focus. Switched
    // off, Enter keeps pressing OK.
    cmdSysInfo->setAutoDefault(false);
    placeTwips(cmdSysInfo, 4260, 3000, 1260, 345);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });

    // Comes after the size is set, because the centring measures the box.
    Form_Load();
}

void frmAbout::Form_Load()
{
    // Without a screen the box stays where the window system puts it. Otherwise half the spare
    // room goes on each side: with 15 twips to the pixel, a screen 1920 pixels wide and a box of
    // 382 give (28800 - 5730) / 2 = 11535 twips, or 769 pixels. The screen's own origin is added,
    // since it need not be 0.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QRect outer = frameGeometry();
        const double left = (pixelsToTwips(area.width()) - pixelsToTwips(outer.width())) / 2.0;
        const double top = (pixelsToTwips(area.height()) - pixelsToTwips(outer.height())) / 2.0;
        move(area.left() + twipsToPixels(left), area.top() + twipsToPixels(top));
    }
    setWindowTitle(QStringLiteral("Info zu ") + QStringLiteral("ZEF"));
}

void frmAbout::CmdOK_Click()
{
    // Unloads the box.
    hide();
    // Hiding does not trigger WA_DeleteOnClose, so the deletion is requested here. It is deferred
    // because this runs inside the click of a child button or the box's own key handler, which
    // must return first. Without the attribute the box is just hidden.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Taken before QDialog sees the key, which would otherwise reject the dialog on its own path.
    // Escape with a modifier and other keys go on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    try {
        QString SysInfoPath;
        bool found = false;
        // The second place is tried when the first value cannot be read, not when the program
        // named there fails to start; that case goes straight to the message.
        if (GetKeyValue(HKEY_LOCAL_MACHINE, sysInfoKey, sysInfoValue, SysInfoPath)) {
            found = true;
        } else if (GetKeyValue(HKEY_LOCAL_MACHINE, sysInfoLocationKey, sysInfoLocationValue, SysInfoPath)) {
            const QString program = SysInfoPath + QStringLiteral("\\MSINFO32.EXE");
            // The folder alone does not prove that the program is there, so the joined path counts
            // as found when the file exists.
            if (FileExistsApi(program)) {
                SysInfoPath = program;
                found = true;
            }
        }
        if (found && registry().startProgram(SysInfoPath))
            return;
    } catch (const RuntimeError &) {
        // Any failure ends in the message below.
    }
    // Reached when neither place gave a path, when the start was refused and after a RuntimeError.
    MsgBox(QStringLiteral("Systeminformationen sind momentan nicht verfügbar"), vbOKOnly);
}

bool frmAbout::GetKeyValue(std::int32_t KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                           QString &KeyVal)
{
    const std::optional<RegistryValue> value = registry().queryValue(KeyRoot, KeyName, SubKeyRef);
    if (!value) {
        KeyVal.clear();
        return false;
    }
    // The query fills a buffer of 1024 characters; a string's terminating zero is cut off.
    QByteArray data = value->data.left(1024);
    if (data.endsWith('\0'))
        data.chop(1);
    if (value->type == REG_SZ) {
        KeyVal = decodeCp1252(data);
    } else if (value->type == REG_DWORD && value->data.size() >= 4) {
        // A number is given as its decimal text.
        std::uint32_t number = 0;
        // The bytes are stored lowest first, so the loop starts at the highest: 2C 01 00 00
        // becomes 0x012C, the text "300". The cast to unsigned char keeps bytes from 0x80 upwards
        // from being extended with their sign into the higher bits.
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value->data.at(i));
        KeyVal = QString::number(number);
    }
    return true;
}
