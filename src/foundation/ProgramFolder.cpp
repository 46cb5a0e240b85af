#include "foundation/ProgramFolder.h"

#include "platform/DialogService.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"

#include <QDir>

bool claimProgramFolder()
{
    static ProgramFolderLock lock;
    const QString folder = programFolder();
    if (lock.take(folder))
        return true;
    MsgBox(QStringLiteral(
               "Im Programmordner „%1“ läuft schon ZEF: %2. Ein Programmordner dient nur einem "
               "Programm zugleich, sonst mischen sich die Daten beider in seiner Arbeitsdatenbank.\n\n"
               "Bitte das laufende Programm beenden und ZEF dann erneut starten, oder ZEF mit einem "
               "anderen Programmordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.")
               .arg(QDir::toNativeSeparators(folder), lock.holder()),
           vbOKOnly | vbExclamation);
    return false;
}
