// The steps a user waits for on the large invented field (20 000 trees, 10 surveys, 3 species), through
// the main window and the field selection: choosing the field, OK with the transfer, deriving the base
// data, each of the four structure-analysis views, the equilibrium curve and the harvest plan, and the
// whole road from OK through all of them. Reference: the field's Klupp rows written by one prepared
// INSERT in one transaction. The project's figures (a step under 100 ms, the road under 0.5 s) are
// reported, not enforced.
//
//     ./build/bench/bench_interactiveSteps
#include "BenchSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModGlobaldefinition.h"
#include "harvest/HarvestPlanning.h"
#include "import/FrmFeldAusWahl.h"
#include "mainwindow/MDIFormZEF.h"
#include "mainwindow/RunComputations.h"
#include "platform/Controls.h"

#include <QAction>
#include <QApplication>
#include <QListWidgetItem>
#include <cstdio>

namespace {

constexpr double stepFigureMs = 100.0;
constexpr double roadFigureMs = 500.0;

class Bench
{
public:
    Bench(MDIFormZEF &window, const QString &key)
        : w(window)
        , m_key(key)
    { }

    FrmFeldAusWahl &dialog()
    {
        if (!w.fieldSelectionDialog() || !w.fieldSelectionDialog()->isVisible())
            w.mnuDatei->member(1)->trigger();
        return *w.fieldSelectionDialog();
    }

    // The user picks the field in the list (the list closes on it).
    void pickField()
    {
        FrmFeldAusWahl &d = dialog();
        d.sdcVFL->setCurrentIndex(d.sdcVFL->findText(m_key, Qt::MatchExactly));
        d.sdcVFL_CloseUp();
    }

    // Every species of the field as a main species.
    void tickSpecies()
    {
        CheckedListBox &list = *dialog().lbxHauptArt;
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setCheckState(Qt::Checked);
    }

    void pressOK() { dialog().CommOK_Click(); }

    void openField()
    {
        pickField();
        tickSpecies();
        pressOK();
    }

    // A structure-analysis view (1 to 4) or the equilibrium curve (5), run as the user runs it.
    void runView(std::int16_t view)
    {
        w.mnuBSA_Click(view);
        w.CommBerechnen_Click();
    }

    // The harvest plan of four forecast periods in basal area per hectare.
    void runPlan()
    {
        gProgSet.KeyiModell = 2;
        gPlanParameter.gwBezug = 1;
        gPlanParameter.nPrognose = 4;
        gPlanParameter.iAnsicht = 2;
        std::int16_t ErrIn = 0;
        runComputations().SubNTZBerechnen(ErrIn);
    }

    // The result of an earlier run made stale, in the records and in the window's working copy.
    void clear(std::int16_t StatusFlags::*flag)
    {
        gStatusFlags.*flag = vbFalse;
        w.xStatusFlags.*flag = vbFalse;
    }

    MDIFormZEF &w;

private:
    QString m_key;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::ConsoleDialogs dialogs;
    dialogs.quiet = qEnvironmentVariableIsEmpty("ZEF_BENCH_MESSAGES");
    setDialogService(&dialogs);
    bench::LargeFieldFolder folder;
    MDIFormZEF window;
    window.show();
    Bench b(window, folder.key());
    bench::Report report(
        QStringLiteral("Wartezeiten auf dem großen erfundenen Feld (%1), durch das Hauptfenster")
            .arg(folder.key()));

    b.openField();
    bench::ReferenceInsert reference(folder.path());
    reference.addRows(DataEnv1.ConndbtZEF, QStringLiteral("Klupp"));
    const double referenceMs = reference.medianMs();
    report.note(QStringLiteral("Referenz: %1 Klupp-Zeilen, vorbereitetes INSERT in einer Transaktion")
                    .arg(reference.rowCount()));

    const auto figure = [&](const QString &step, double ms, double figureMs = stepFigureMs) {
        report.addFigure(step, ms, figureMs, referenceMs);
    };
    figure(QStringLiteral("Feld wählen"), bench::medianMs([&] { b.pickField(); }));
    figure(QStringLiteral("OK mit Übernahme"),
           bench::medianMs([&] { b.pressOK(); },
                           [&] {
                               b.pickField();
                               b.tickSpecies();
                           }));
    figure(QStringLiteral("Grunddaten und Ansicht 1 nach dem Öffnen"),
           bench::medianMs([&] { b.runView(1); }, [&] { b.openField(); }));
    for (std::int16_t view = 1; view <= 4; ++view)
        figure(QStringLiteral("Strukturanalyse Ansicht %1").arg(view),
               bench::medianMs([&] { b.runView(view); }));
    figure(QStringLiteral("Grunddaten allein (neu abgeleitet)"),
           bench::medianMs([&] { b.runView(1); }, [&] { b.clear(&StatusFlags::bBasDatOK); }));
    figure(QStringLiteral("Gleichgewichtskurve"),
           bench::medianMs([&] { b.runView(5); }, [&] { b.clear(&StatusFlags::bPlwOK); }));
    figure(QStringLiteral("Nutzungsplanung"),
           bench::medianMs([&] { b.runPlan(); },
                           [&] {
                               b.runView(5);
                               b.clear(&StatusFlags::bNTZOK);
                           }));
    figure(QStringLiteral("Ganzer Weg: OK, Grunddaten, 4 Ansichten, Kurve, Plan"),
           bench::medianMs(
               [&] {
                   b.pressOK();
                   for (std::int16_t view = 1; view <= 5; ++view)
                       b.runView(view);
                   b.runPlan();
               },
               [&] {
                   b.pickField();
                   b.tickSpecies();
               }),
           roadFigureMs);
    report.note(
        QStringLiteral("Der Plan läuft über die Rechenschnittstelle des Hauptfensters (Nutzungsplanung "
                       "ohne eigenes Menü)."));
    if (dialogs.errors > 0) {
        std::fprintf(stderr, "%d Fehlerfenster während der Messung.\n", dialogs.errors);
        return 2;
    }
    return report.exitCode();
}
