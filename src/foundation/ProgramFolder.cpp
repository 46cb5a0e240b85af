#include "foundation/ProgramFolder.h"

#include "platform/DialogService.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"

#include <QDir>

bool claimProgramFolder()
{
    static ProgramFolderLock lock;
    const QString folder = programFolder();
    switch (lock.take(folder)) {
    case ProgramFolderLock::Outcome::Taken:
        return true;
    case ProgramFolderLock::Outcome::Held:
        MsgBox(QStringLiteral(
                   "Im Programmordner „%1“ läuft schon ZEF: %2. Ein Programmordner dient nur einem "
                   "Programm zugleich, sonst mischen sich die Daten beider in seiner Arbeitsdatenbank.\n\n"
                   "Bitte das laufende Programm beenden und ZEF dann erneut starten, oder ZEF mit einem "
                   "anderen Programmordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.")
                   .arg(QDir::toNativeSeparators(folder), lock.holder()),
               vbOKOnly | vbExclamation);
        return false;
    case ProgramFolderLock::Outcome::Unusable:
        // Without the lock nothing keeps a second program out: the start ends.
        MsgBox(
            QStringLiteral("ZEF kann im Programmordner „%1“ nicht sicherstellen, dass kein zweites ZEF "
                           "zugleich auf ihm läuft: %2. Zwei Programme auf einem Ordner mischten ihre Daten "
                           "in seiner Arbeitsdatenbank; darum startet ZEF nicht.\n\n%3")
                .arg(QDir::toNativeSeparators(folder), lock.cause(), lock.remedy()),
            vbOKOnly | vbExclamation);
        return false;
    }
    return false;
}
