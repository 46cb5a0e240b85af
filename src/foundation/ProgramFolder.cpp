#include "foundation/ProgramFolder.h"

#include "foundation/DataEnv1.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the start tells when another program works on the working database at `path`: how this one and
// the other reach the same file, and what to do.
QString workingDatabaseInUse(const QString &path)
{
    const QString file = shown(path);
    const QFileInfo info(path);
    struct stat status = {};
    const bool named = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    // Without its own working database the folder gets one at the next start (from its project database).
    const QString madeAgain = QFileInfo::exists(programFile(dbZEFFileName))
        ? QStringLiteral(" ZEF legt dann beim Start eine eigene, leere an.")
        : QString();
    const QString endTheOther = QStringLiteral("Bitte das andere ZEF beenden und ZEF dann erneut starten");
    QString how;
    QString remedy;
    if (info.isSymLink()) {
        how = QStringLiteral("„%1“ ist eine Verknüpfung auf „%2“").arg(file, shown(info.symLinkTarget()));
        remedy = endTheOther
            + QStringLiteral(", oder diesem Datenordner eine eigene Arbeitsdatenbank geben: die Verknüpfung "
                             "„%1“ entfernen (die Datei, auf die sie verweist, bleibt dabei unberührt).")
                  .arg(file)
            + madeAgain;
    } else if (named && status.st_nlink > 1) {
        how = QStringLiteral("die Datei hat %1 Namen (feste Verknüpfungen)").arg(status.st_nlink);
        remedy = endTheOther
            + QStringLiteral(", oder diesem Datenordner eine eigene Arbeitsdatenbank geben: die Datei „%1“ "
                             "löschen (unter ihren anderen Namen bleibt sie erhalten).")
                  .arg(file)
            + madeAgain;
    } else {
        how = QStringLiteral(
            "es erreicht sie über einen anderen Namen, etwa eine Verknüpfung in seinem Datenordner");
        remedy = endTheOther
            + QStringLiteral(
                     ". Sollen beide zugleich laufen, braucht das andere eine eigene Arbeitsdatenbank: "
                     "die Verknüpfung auf diese Datei in seinem Datenordner entfernen.");
    }
    return QStringLiteral(
               "Auf der Arbeitsdatenbank „%1“ arbeitet schon ein anderes laufendes ZEF (%2). Sie ist "
               "die Arbeitskopie eines Programms, die jedes Öffnen eines Feldes neu füllt; zwei "
               "Programme auf ihr mischten ihre Felder und Ergebnisse. Darum startet ZEF nicht.\n\n%3")
        .arg(file, how, remedy);
}

// Takes the working database for this program, whichever name leads to its file; false (after telling the
// user) when another program holds it, or when no lock can be taken on it. A missing one is taken when the
// start has made it, as it opens it.
bool claimWorkingDatabase()
{
    Connection &working = DataEnv1.ConndbtZEF;
    const QString path = programFile(dbtZEFFileName);
    if (!working.isOpen())
        working.setDatabasePath(path);
    switch (working.keepFileToThisProgram()) {
    case FileUseLock::Outcome::Taken:
    case FileUseLock::Outcome::NoFile:
        return true;
    case FileUseLock::Outcome::Held:
        MsgBox(workingDatabaseInUse(path), vbOKOnly | vbExclamation);
        return false;
    case FileUseLock::Outcome::Unusable:
        MsgBox(QStringLiteral(
                   "ZEF kann auf der Arbeitsdatenbank „%1“ nicht sicherstellen, dass kein zweites ZEF "
                   "zugleich auf ihr arbeitet: sie lässt sich nicht sperren (%2). Zwei Programme auf "
                   "ihr mischten ihre Felder und Ergebnisse; darum startet ZEF nicht.\n\nBitte ZEF "
                   "mit einem Datenordner starten, dessen Arbeitsdatenbank auf einer Festplatte "
                   "dieses Rechners liegt: die Umgebungsvariable ZEF_HOME nennt ihn.")
                   .arg(shown(path), writeErrorReason(working.useLockError())),
               vbOKOnly | vbExclamation);
        return false;
    }
    return false;
}

} // namespace

bool claimProgramFolder()
{
    static ProgramFolderLock lock;
    const QString folder = programFolder();
    switch (lock.take(folder)) {
    case ProgramFolderLock::Outcome::Taken:
        if (claimWorkingDatabase())
            return true;
        lock.release();
        return false;
    case ProgramFolderLock::Outcome::Held:
        MsgBox(QStringLiteral(
                   "Im Datenordner „%1“ läuft schon ZEF: %2. Ein Datenordner dient nur einem "
                   "Programm zugleich, sonst mischen sich die Daten beider in seiner Arbeitsdatenbank.\n\n"
                   "Bitte das laufende Programm beenden und ZEF dann erneut starten, oder ZEF mit einem "
                   "anderen Datenordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.")
                   .arg(QDir::toNativeSeparators(folder), lock.holder()),
               vbOKOnly | vbExclamation);
        return false;
    case ProgramFolderLock::Outcome::Unusable:
        // Without the lock nothing keeps a second program out: the start ends.
        MsgBox(
            QStringLiteral("ZEF kann im Datenordner „%1“ nicht sicherstellen, dass kein zweites ZEF "
                           "zugleich auf ihm läuft: %2. Zwei Programme auf einem Ordner mischten ihre Daten "
                           "in seiner Arbeitsdatenbank; darum startet ZEF nicht.\n\n%3")
                .arg(QDir::toNativeSeparators(folder), lock.cause(), lock.remedy()),
            vbOKOnly | vbExclamation);
        return false;
    }
    return false;
}
