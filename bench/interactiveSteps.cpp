// The steps a user waits for on the large invented field (20 000 trees, 10 surveys, 3 species), through
// the main window and the field selection: choosing the field, OK with the transfer, deriving the base
// data, each of the four structure-analysis views, the equilibrium curve and the harvest plan, the table
// window, a chart redrawn, the report saved as text, and the whole road from OK through base data, views,
// curve and plan. Reference: the field's Klupp rows written by one prepared
// INSERT in one transaction. The project's figures (a step under 100 ms, the road under 0.5 s) are
// reported, not enforced.
//
//     ./build/bench/bench_interactiveSteps [auswahl|grunddaten|ansichten|kurve|plan|ergebnis|weg]
#include "BenchSupport.h"

#include "charts/FrmSpeichern.h"
#include "foundation/DataEnv1.h"
#include "foundation/ModGlobaldefinition.h"
#include "import/FrmFeldAusWahl.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/Controls.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QListWidgetItem>
#include <cstdio>
#include <memory>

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

    // The harvest plan, run as the user runs it: the plan menu, the run button (the panel as it starts).
    void runPlan()
    {
        w.mnuNTZPlanung_Click();
        w.CommBerechnen_Click();
    }

    // "Tabelle" and "Graphik" of the result menu.
    void showTable() { w.mnuDarstellen_Click(2); }
    // The chart window shown again and painted, as it appears on the screen.
    void showChart()
    {
        w.mnuDarstellen_Click(1);
        if (QWidget *chart = w.loadedWindow(QStringLiteral("frmOlectra")))
            chart->grab();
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
    // As the program starts: databases, chart colours, menus (and its one second of splash).
    window.MDIForm_Load();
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
    // A word on the command line runs only the groups of steps whose name contains it (auswahl,
    // grunddaten, ansichten, kurve, plan, ergebnis, weg); what a group needs is prepared untimed.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted
        = [&](const char *group) { return only.isEmpty() || QLatin1String(group).contains(only); };

    if (wanted("auswahl")) {
        figure(QStringLiteral("Feld wählen"), bench::medianMs([&] { b.pickField(); }));
        figure(QStringLiteral("OK mit Übernahme"),
               bench::medianMs([&] { b.pressOK(); },
                               [&] {
                                   b.pickField();
                                   b.tickSpecies();
                               }));
    }
    if (wanted("grunddaten")) {
        figure(QStringLiteral("Grunddaten und Ansicht 1 nach dem Öffnen"),
               bench::medianMs([&] { b.runView(1); }, [&] { b.openField(); }));
        figure(QStringLiteral("Grunddaten allein (neu abgeleitet)"),
               bench::medianMs([&] { b.runView(1); }, [&] { b.clear(&StatusFlags::bBasDatOK); }));
    }
    if (wanted("ansichten"))
        for (std::int16_t view = 1; view <= 4; ++view)
            figure(QStringLiteral("Strukturanalyse Ansicht %1").arg(view),
                   bench::medianMs([&] { b.runView(view); }));
    if (wanted("kurve"))
        figure(QStringLiteral("Gleichgewichtskurve"),
               bench::medianMs([&] { b.runView(5); }, [&] { b.clear(&StatusFlags::bPlwOK); }));
    if (wanted("plan"))
        figure(QStringLiteral("Nutzungsplanung"),
               bench::medianMs([&] { b.runPlan(); },
                               [&] {
                                   b.runView(5);
                                   b.clear(&StatusFlags::bNTZOK);
                               }));
    if (wanted("ergebnis")) {
        if (!wanted("plan")) {
            b.runView(5);
            b.runPlan();
        }
        // The table window and the chart redrawn on the plan, then on the structure view 2.
        figure(QStringLiteral("Tabellenfenster (Plan)"), bench::medianMs([&] { b.showTable(); }));
        figure(QStringLiteral("Diagramm neu gezeichnet (Plan)"),
               bench::medianMs([&] { b.showChart(); }, [&] { b.showTable(); }));
        // "Daten speichern...": the plan written as a text report (the file of the run before replaced).
        std::unique_ptr<FrmSpeichern> save;
        figure(QStringLiteral("Bericht speichern (Plan)"),
               bench::medianMs([&] { save->CommSave_Click(); },
                               [&] {
                                   save = std::make_unique<FrmSpeichern>(&window);
                                   save->FramAufnahme->setTitle(QStringLiteral("Nutzungsplannung"));
                                   save->Dir1->setPath(folder.path());
                                   save->TxtFilename->setText(QStringLiteral("plan"));
                               }));
        save.reset();
        b.runView(2);
        figure(QStringLiteral("Tabellenfenster (Ansicht 2)"), bench::medianMs([&] { b.showTable(); }));
        figure(QStringLiteral("Diagramm neu gezeichnet (Ansicht 2)"),
               bench::medianMs([&] { b.showChart(); }, [&] { b.showTable(); }));
    }
    if (wanted("weg"))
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
    if (dialogs.errors > 0) {
        std::fprintf(stderr, "%d Fehlerfenster während der Messung.\n", dialogs.errors);
        return 2;
    }
    return report.exitCode();
}
