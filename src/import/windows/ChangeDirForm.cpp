/*
 * Lets the user pick one folder in a modal window whose drive box and folder list steer each
 * other: a new drive moves the folder list, and a new folder updates the drive box. The buttons
 * leave their outcome in m_result, which DirName clears before showing the window and returns
 * afterwards. Path and drive settings run through ignoringErrors, so a failed one does not stop
 * the steps after it.
 */
#include "import/windows/ChangeDirForm.h"

#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

const QString moduleName = QStringLiteral("ChangeDirForm");

// These handlers go on after any error, as the window always did: a drive that is not ready leaves the
// list where it was, a folder that cannot be made is not made.
template<class F> void ignoringErrors(F &&f)
{
    // Only RuntimeError is swallowed; other exceptions pass through. Callers wrap each step
    // separately, because a throw skips the rest of the same call.
    try {
        f();
    } catch (const RuntimeError &) { }
}

ChangeDirForm *chooser = nullptr;

} // namespace

QString joinFolderPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

ChangeDirForm &ChangeDirForm::instance()
{
    if (!chooser) {
        chooser = new ChangeDirForm;
        // Loading happens once, right after creation, so the change handlers are registered a
        // single time for the lasting window.
        chooser->Form_Load();
    }
    return *chooser;
}

ChangeDirForm::ChangeDirForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setTwipsSize(this, 5040, 4200, true);

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    placeTwips(Drive1, 120, 120, 3300, 315);

    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    placeTwips(Dir1, 120, 555, 3300, 3480);

    // The click handler outlives this constructor, so name and handler are captured by value.
    const auto button
        = [this](const QString &caption, const QString &name, int top, void (ChangeDirForm::*handler)()) {
              auto *b = new QPushButton(caption, this);
              b->setObjectName(name);
              placeTwips(b, 3600, top, 1320, 375);
              connect(b, &QPushButton::clicked, this, [this, name, handler] {
                  runUserEvent(name + QStringLiteral("_Click"), [&] { (this->*handler)(); });
              });
              return b;
          };
    Command1 = button(QStringLiteral("OK"), QStringLiteral("Command1"), 120, &ChangeDirForm::Command1_Click);
    Command2 = button(QStringLiteral("Abbrechen"), QStringLiteral("Command2"), 555,
                      &ChangeDirForm::Command2_Click);
    Command3 = button(QStringLiteral("Neues Verzeichnis"), QStringLiteral("Command3"), 990,
                      &ChangeDirForm::Command3_Click);
    Command1->setDefault(true);
}

QString ChangeDirForm::DirName(const QString &startFolder)
{
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir()) {
        // The drive goes first: a drive change points the folder list at the drive, and the next
        // step then moves it on to startFolder.
        ignoringErrors([&] { Drive1->setDrive(startFolder); });
        ignoringErrors([&] { Dir1->setPath(startFolder); });
    }
    // Closed by its close box, the chooser gives no folder, like "Abbrechen".
    m_result.clear();
    showModalWindow(*this);
    return m_result;
}

void ChangeDirForm::Form_Load()
{
    // Both lists get their start values before the change handlers exist, so neither setting sets
    // off the other.
    ignoringErrors([&] { Dir1->setPath(QDir::homePath()); });
    ignoringErrors([&] { Drive1->setDrive(QDir::homePath()); });
    Drive1->onChange([this] { Drive1_Change(); });
    // The box shows the folder of the list, not only the root or home folder that holds it.
    Dir1->onChange([this] { Drive1->showFolder(Dir1->path()); });
}

void ChangeDirForm::Drive1_Change()
{
    ignoringErrors([&] { Dir1->setPath(Drive1->drive()); });
}

void ChangeDirForm::Command1_Click()
{
    // Stored before done(), because DirName reads m_result as soon as the modal window has ended.
    m_result = Dir1->highlightedPath();
    done(QDialog::Accepted);
}

void ChangeDirForm::Command2_Click()
{
    m_result.clear();
    done(QDialog::Rejected);
}

void ChangeDirForm::Command3_Click()
{
    const QString base = Dir1->highlightedPath();
    const QString answer = InputBox(QStringLiteral("Neues Verzeichnis erstellen in: ") + base,
                                    QStringLiteral("Verzeichnis erstellen"));
    if (answer.isEmpty())
        return;
    const QString folder = joinFolderPath(base, answer);
    // mkdir reports failure by its return value and makes one level only: with base "/home", the
    // answer "a/b" needs an existing "/home/a".
    QDir().mkdir(folder);
    ignoringErrors([&] { Dir1->setPath(folder); });
    // A step of its own, so the list is reread even when setPath failed.
    ignoringErrors([&] { Dir1->refresh(); });
}
