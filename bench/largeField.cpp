// Times the large invented field through the first steps of an analysis: writing it into a project
// database, copying it into the working database, and deriving its stand tables, periods and
// transition coefficients.
//
//     cmake -S . -B build -DZEF_BUILD_BENCH=ON && cmake --build build --target bench_largeField
//     ./build/bench/bench_largeField
#include "database/DatabaseFiles.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/ModGlobaldefinition.h"
#include "foundation/modAdoFM.h"
#include "platform/DialogService.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Messages go to the console and are answered with the first button.
class ConsoleDialogs final : public DialogService
{
public:
    int msgBox(const QString &prompt, int buttons, const QString &) override
    {
        std::fprintf(stderr, "Meldung: %s\n", qPrintable(prompt));
        return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbYes : vbOK;
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText) override
    {
        return defaultText;
    }
    int showModal(QWidget &) override { return 0; }
    int errorWindow(const ErrorReport &report) override
    {
        std::fprintf(stderr, "Fehler %d (%s) in %s.%s\n", report.number, qPrintable(report.description),
                     qPrintable(report.module), qPrintable(report.procedure));
        return 2;
    }
    void beep() override { }
};

void report(const char *what, QElapsedTimer &timer)
{
    std::printf("%-55s %8.2f s\n", what, timer.nsecsElapsed() / 1e9);
    timer.restart();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConsoleDialogs dialogs;
    setDialogService(&dialogs);
    QTemporaryDir folder;
    setProgramFolderOverride(folder.path());
    createMissingDatabases(folder.path());
    const InventedFieldOptions options = InventedFieldOptions::large();
    const QString key = inventedFieldKey(options);

    QElapsedTimer timer;
    timer.start();
    addInventedField(QDir(folder.path()).filePath(dbZEFFileName), options);
    report("Großes erfundenes Feld in die Projektdatenbank schreiben", timer);

    if (!FnInitDB() || !TransferdbZEFToTZEF(key))
        return 1;
    report("Feld in die Arbeitsdatenbank übernehmen", timer);

    // The default grid: classes of 4 cm with mid diameters from 6 cm up to 120 cm.
    gProgSet.DMin = 6.0f;
    gProgSet.DMax = 120.0f;
    gProgSet.BHDk = 4;
    gProgSet.AufnahmeStatus = 1;
    Recordset species = FnRsOpen(DataEnv1.ConndbtZEF, QStringLiteral("SELECT DISTINCT Baumart FROM Baum"));
    gBestand.nBArt = std::int16_t(species.recordCount());
    BestandInit(gBestand);
    gBestand.KeyFeld = key;
    gBestand.StufBreite = 4;
    for (int i = 1; !species.eof(); species.moveNext(), ++i) {
        gBestand.KeyBArt(i) = species[u"Baumart"].toText();
        gBestand.BArtDMin(i) = 4.0f;
        gBestand.BArtDMax(i) = 120.0f;
    }
    gBestand.nStuf = 31;
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 6.0 + (k - 1) * 4.0;
    Recordset surveys
        = FnRsOpen(DataEnv1.ConndbtZEF,
                   QStringLiteral("SELECT KeyAufnahme, Feldgroesse FROM Aufnahme ORDER BY KeyAufnahme"));
    for (; !surveys.eof(); surveys.moveNext()) {
        ++gBestand.nAufn;
        gBestand.AufnDatum(gBestand.nAufn) = surveys[u"KeyAufnahme"].toDate();
        gBestand.Feldgroesse(gBestand.nAufn) = surveys[u"Feldgroesse"].toFloat();
    }
    gFniR.ReDim(0, gBestand.nBArt);
    timer.restart();

    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    FnBasDatBerechnen(stand, period);
    report("Bestandestabellen, Perioden und Übergänge ableiten", timer);
    return gStatusFlags.bBasDatOK ? 0 : 1;
}
