#include "charts/windows/FrmSpeichern.h"

#include "database/ModdbManagResults.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

QLabel *label(QWidget *parent, const QString &caption, int left, int top, int width)
{
    auto *l = new QLabel(caption, parent);
    placeTwips(l, left, top, width, 255);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, 1335, 375);
    return b;
}

} // namespace

FrmSpeichern::FrmSpeichern(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSpeichern"));
    setWindowTitle(QStringLiteral("Datei speichern unter"));
    setTwipsSize(this, 6390, 4440, true);

    FramAufnahme = new QGroupBox(QStringLiteral("Aufnahme"), this);
    FramAufnahme->setObjectName(QStringLiteral("FramAufnahme"));
    placeTwips(FramAufnahme, 3600, 120, 2640, 1095);
    OptAufnahme = new OptionArray(this);
    const QStringList captions = {QStringLiteral("Aktuelle"), QStringLiteral("Alle")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions[i], FramAufnahme);
        option->setObjectName(QStringLiteral("OptAufnahme_%1").arg(i + 1));
        placeTwips(option, 240, 300 + i * 360, 2200, 300);
        OptAufnahme->add(option);
    }

    Label1 = label(this, QStringLiteral("Dateiname:"), 120, 1380, 1200);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtFilename = new TextBox(this);
    TxtFilename->setObjectName(QStringLiteral("TxtFilename"));
    placeTwips(TxtFilename, 1320, 1320, 4920, 315);
    Label2 = label(this, QStringLiteral("Dateityp:"), 120, 1800, 1200);
    Label2->setObjectName(QStringLiteral("Label2"));
    CombType = new ComboBox(this);
    CombType->setObjectName(QStringLiteral("CombType"));
    placeTwips(CombType, 1320, 1740, 1800, 315);

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    placeTwips(Drive1, 120, 120, 3360, 315);
    // The folder a bare name goes to is shown by its path; its reports are listed beside its subfolders.
    folderPath = label(this, QString(), 120, 2220, 2220);
    folderPath->setObjectName(QStringLiteral("folderPath"));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    placeTwips(Dir1, 120, 2475, 2220, 1785);
    QLabel *filesLabel = label(this, QStringLiteral("Dateien (*.txt)"), 2460, 2220, 2220);
    filesLabel->setObjectName(QStringLiteral("filesLabel"));
    folderFiles = new FileList(this);
    folderFiles->setObjectName(QStringLiteral("folderFiles"));
    folderFiles->setPattern(QStringLiteral("*.txt"));
    placeTwips(folderFiles, 2460, 2475, 2220, 1785);

    CommSave = button(this, QStringLiteral("CommSave"), QStringLiteral("&Speichern"), 4905, 2400);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("&Abbrechnen"), 4905, 2940);

    // Typing into the type box and the lists changes nothing.
    for (QWidget *w :
         {static_cast<QWidget *>(CombType), static_cast<QWidget *>(Dir1), static_cast<QWidget *>(Drive1)})
        setKeyFilter(w, KeySet::None);

    Dir1->onChange([this] { Dir1_Change(); });
    // A report picked from the list gives its name.
    folderFiles->onClick([this] {
        if (const QString name = folderFiles->fileName(); !name.isEmpty())
            TxtFilename->setText(name);
    });
    Form_Load();
    // "Aktuelle" is chosen at start (a designer value: it runs no handler).
    OptAufnahme->member(surveyChoiceOption::Current)->setChecked(true);
    OptAufnahme->onClick([this](std::int16_t index) { OptAufnahme_Click(index); });
    Drive1->onChange([this] { Drive1_Change(); });
    connect(CommSave, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommSave_Click"), [this] { CommSave_Click(); }); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("Command2_Click"), [this] { Command2_Click(); }); });
}

void FrmSpeichern::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // Reports belong to the user, not beside the program's databases: the first one starts in the home
    // folder, every later one in the folder of the one before (while that folder is there).
    const QString folder = !gLastReportFolder.isEmpty() && QFileInfo(gLastReportFolder).isDir()
        ? gLastReportFolder
        : QDir::homePath();
    // (The box at the top follows the folder list.)
    Dir1->setPath(folder);
    CombType->setText(QStringLiteral(".txt"));
}

void FrmSpeichern::Drive1_Change()
{
    Dir1->setPath(Drive1->drive());
}

void FrmSpeichern::Dir1_Change()
{
    // The box at the top names the folder the lists show, not the "/" that holds a folder outside the
    // home folder.
    Drive1->showFolder(Dir1->path());
    showFolderPath(*folderPath, Dir1->path());
    folderFiles->setPath(Dir1->path());
}

void FrmSpeichern::OptAufnahme_Click(std::int16_t)
{
    TxtFilename->setFocus();
}

QString FrmSpeichern::reportPath(const QString &folder, const QString &name)
{
    const QString file
        = name.endsWith(QLatin1String(".txt"), Qt::CaseSensitive) ? name : name + QStringLiteral(".txt");
    // A path typed as the name stands as it is; any other name lies in the folder shown.
    return QDir::cleanPath(QDir(folder).filePath(file));
}

void FrmSpeichern::CommSave_Click()
{
    const QString name = TxtFilename->text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Die Dateinahme bitte angeben !"));
        TxtFilename->setFocus();
        return;
    }
    sDateiPfad = reportPath(Dir1->path(), name);
    // A typed path into a folder that is not there, or that may not be entered, is the user's to mend, not a
    // fault of the program.
    if (const std::optional<NamedFileCause> hidden = unenterableFolderOnTheWay(sDateiPfad)) {
        MsgBox(fileCauseSentence(hidden->cause, hidden->whose) + QStringLiteral(". ")
                   + fileCauseRemedy(hidden->cause),
               vbOKOnly | vbExclamation);
        TxtFilename->setFocus();
        return;
    }
    if (const QFileInfo target(sDateiPfad); !target.dir().exists()) {
        MsgBox(QStringLiteral("Den Ordner „%1“ gibt es nicht. Bitte einen vorhandenen Ordner wählen.")
                   .arg(QDir::toNativeSeparators(target.path())),
               vbOKOnly | vbExclamation);
        TxtFilename->setFocus();
        return;
    }
    for (int i = OptAufnahme->lBound(); i <= OptAufnahme->uBound(); ++i)
        if (OptAufnahme->value(i)) {
            iAufnWahl = static_cast<std::int16_t>(i);
            break;
        }
    // The user is asked before a report is replaced.
    if (QFileInfo::exists(sDateiPfad)
        && MsgBox(QStringLiteral("Die Datei ist bereits vorhanden. Ersetzen ?"), vbYesNo | vbQuestion)
            != vbYes)
        return;
    // A report that was not written (its error was shown) keeps the dialog open for another try.
    if (!TextExport(sDateiPfad, iAufnWahl))
        return;
    gLastReportFolder = QFileInfo(sDateiPfad).path();
    MsgBox(QStringLiteral(" Daten gespeichert !"));
    unload();
}

void FrmSpeichern::Command2_Click()
{
    unload();
}

void FrmSpeichern::Command1_Click()
{
    MsgBox(QStringLiteral("Die Datei ist gespeichert !"));
    unload();
}

void FrmSpeichern::Combo1_Change()
{ }

void FrmSpeichern::closeEvent(QCloseEvent *event)
{
    m_unloaded = true;
    QDialog::closeEvent(event);
}

void FrmSpeichern::unload()
{
    m_unloaded = true;
    done(QDialog::Rejected);
}

void openSaveDialog(QWidget *parent, const QString &frameCaption)
{
    FrmSpeichern dialog(parent);
    dialog.FramAufnahme->setTitle(frameCaption);
    showModalWindow(dialog);
}
