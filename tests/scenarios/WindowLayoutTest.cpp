// Every window and panel at the program's start size with the default font: each shown caption fits its
// control, nothing is cut by its frame, and no two shown controls overlap. The result windows open in the
// free part of the child-window area beside the settings panel, with the chart's legend and axes inside.
#include "LayoutChecks.h"
#include "ScenarioSupport.h"

#include "charts/windows/FrmSpeichern.h"
#include "foundation/windows/ErrPtnr.h"
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"
#include "import/windows/ChangeDirForm.h"
#include "import/windows/FrmEntfernen.h"
#include "import/windows/FrmdbAuswahl.h"
#include "import/windows/frmZefImport.h"
#include "inventory/windows/FrmBAGMain.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "inventory/windows/FrmdbBIWET.h"
#include "mainwindow/frmAbout.h"
#include "platform/Geometry.h"
#include "simulation/windows/FrmHolzernte.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QMdiSubWindow>

namespace {

class WindowLayout : public Scenario
{
protected:
    // Checks the window as it is shown now; its picture goes to the review folder under the state's name.
    void expectNoFaults(QWidget *window, const QString &state)
    {
        QCoreApplication::processEvents();
        const QStringList faults = layoutcheck::faultsOf(window);
        EXPECT_TRUE(faults.isEmpty())
            << state.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        QString name = QStringLiteral("Layout ") + state;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        savePicture(window, name + QStringLiteral(".png"));
    }

    // A dialog shown on its own, as the program shows it.
    template<typename Dialog, typename... Args> void expectDialogFits(const QString &state, Args &&...args)
    {
        Dialog dialog(std::forward<Args>(args)...);
        dialog.show();
        expectNoFaults(&dialog, state);
    }
};

// Whether a child window lies wholly inside the area's viewport.
bool insideArea(const QMdiSubWindow &frame, const QMdiArea &area)
{
    return area.viewport()->rect().contains(frame.geometry());
}

TEST_F(WindowLayout, MainWindowPanelsAtStartSize)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    for (const int view : structureView::all) {
        menuBSA(view);
        expectNoFaults(w.get(), QStringLiteral("structure view %1").arg(view));
    }
    // The class groups and the strength-class editor of view 1 in use.
    menuBSA(structureView::CalendarYear);
    for (const classGrouping::Grouping choice : classGrouping::all) {
        click(*w->OptBSA1dStuf, choice);
        expectNoFaults(w.get(), QStringLiteral("view 1, class presentation %1").arg(choice));
    }
    w->mnuNTZPlanung->trigger();
    expectNoFaults(w.get(), QStringLiteral("harvest planning"));
    for (const stockReference::Reference reference : stockReference::all) {
        click(*w->OptGV, reference);
        expectNoFaults(w.get(), QStringLiteral("harvest planning, reference %1").arg(reference));
    }
}

// The part of a control the user sees of it in the window: its rectangle cut by every widget around it.
QRect shownPart(const QWidget *control, const QWidget *window)
{
    QRect part(control->mapTo(window, QPoint(0, 0)), control->size());
    for (const QWidget *around = control->parentWidget(); around && around != window;
         around = around->parentWidget())
        part &= QRect(around->mapTo(window, QPoint(0, 0)), around->size());
    return part & window->rect();
}

// "Berechnen" and "Abbrechen" of every panel are in sight whole, without scrolling, in a main window as large
// as a screen of 1366 by 768 (also less its title bar and a desktop's panel), at the start size and 1000
// pixels high.
TEST_F(WindowLayout, CommandButtonsOfEveryPanelInSight)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    struct Panel
    {
        QString name;
        std::function<void()> show;
    };
    std::vector<Panel> panels;
    for (const int view : structureView::all)
        panels.push_back({QStringLiteral("structure view %1").arg(view), [this, view] { menuBSA(view); }});
    panels.push_back({QStringLiteral("view 1 with its strength-class editor"), [this] {
                          menuBSA(structureView::CalendarYear);
                          click(*w->OptBSA1dStuf, classGrouping::OwnLimits);
                      }});
    panels.push_back({QStringLiteral("harvest planning"), [this] {
                          w->mnuNTZPlanung->trigger();
                          QCoreApplication::processEvents();
                      }});
    const QSize start(twipsToPixels(15480), twipsToPixels(11415));
    for (const QSize size :
         {QSize(1366, 768), QSize(1366, 768 - 30 - 40), start, QSize(start.width(), 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->size(), size);
        for (const Panel &panel : panels) {
            SCOPED_TRACE(panel.name.toStdString());
            ASSERT_NO_FATAL_FAILURE(panel.show());
            QCoreApplication::processEvents();
            for (QPushButton *button :
                 std::initializer_list<QPushButton *> {w->CommBerechnen, w->CommAbbrechen}) {
                ASSERT_TRUE(button->isVisibleTo(w.get())) << button->objectName().toStdString();
                const QRect whole(button->mapTo(w.get(), QPoint(0, 0)), button->size());
                const QRect shown = shownPart(button, w.get());
                EXPECT_EQ(shown, whole) << button->objectName().toStdString() << " at " << whole.y()
                                        << ", in sight " << shown.height() << " of " << whole.height();
            }
        }
    }
}

TEST_F(WindowLayout, DialogsAtStartSize)
{
    // The department's plots, which the import dialog lists when it opens.
    useDepartment();

    expectDialogFits<frmAbout>(QStringLiteral("frmAbout"), w.get());
    expectDialogFits<FrmdbAuswahl>(QStringLiteral("FrmdbAuswahl"), w.get());
    expectDialogFits<frmZefImport>(QStringLiteral("frmZefImport"), w.get());
    {
        ChangeDirForm &chooser = ChangeDirForm::instance();
        chooser.show();
        expectNoFaults(&chooser, QStringLiteral("ChangeDirForm"));
        chooser.hide();
    }
    expectDialogFits<FrmEntfernen>(QStringLiteral("FrmEntfernen"), w.get());
    expectDialogFits<FrmSpeichern>(QStringLiteral("FrmSpeichern"), w.get());
    expectDialogFits<FrmHolzernte>(QStringLiteral("FrmHolzernte"), w.get());
    {
        FrmdbBIEinlesen import(w.get());
        import.show();
        expectNoFaults(&import, QStringLiteral("FrmdbBIEinlesen"));
        expectDialogFits<FrmdbBIWET>(QStringLiteral("FrmdbBIWET"), import);
        expectDialogFits<FrmBAGMain>(QStringLiteral("FrmBAGMain"), import);
    }
    {
        ErrPtnr errorWindow(w.get());
        // The texts of an error as the window shows them (the choice itself is not asked here).
        const QString texts[4] = {QStringLiteral("13 (Typen unverträglich)"), QStringLiteral("modAdoFM"),
                                  QStringLiteral("FnInitDB"), QStringLiteral("3")};
        for (int i = 0; i < 4; ++i)
            errorWindow.lblError[i]->setText(texts[i]);
        errorWindow.SetProgInfo(QStringLiteral("zef  V1.0.0"));
        errorWindow.CallStack(QStringLiteral("[modAdoFM] Public Function FnInitDB() As Boolean"));
        errorWindow.ArrangeControls();
        errorWindow.show();
        expectNoFaults(&errorWindow, QStringLiteral("ErrPtnr"));
    }
    {
        FrmFeldAusWahl &selection = *w->fieldSelectionDialog();
        selection.show();
        expectNoFaults(&selection, QStringLiteral("FrmFeldAusWahl"));
        // With the file choice of the volume-table import beside it, a checked table in its grid.
        selection.showVolumeTableFiles();
        selection.volumeTableSummary->addItem(QStringLiteral("Fi\tBrandel 1990\t6\t150"));
        expectNoFaults(&selection, QStringLiteral("FrmFeldAusWahl with the volume-table import"));
        selection.hide();
    }
}

// The plan evaluation window, loaded with a computed plan (no control of the main window opens it).
TEST_F(WindowLayout, PlanEvaluationWindow)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    w->mnuNTZPlanung->trigger();
    run();
    bool shown = false;
    scriptedDialogs().answerModal([&](QWidget &window) {
        shown = qobject_cast<FrmBenutzerNTZEvaluate *>(&window) != nullptr;
        window.show();
        expectNoFaults(&window, QStringLiteral("FrmBenutzerNTZEvaluate"));
        return 0;
    });
    w->ComUserNTZ_Click();
    EXPECT_TRUE(shown);
}

// The chart and the table of a view lie in the free part of the area, at the start size and maximised
// (the whole screen of 1600 by 1200), with the legend and the axes inside the chart's visible part.
TEST_F(WindowLayout, ResultWindowsBesideTheSettingsPanel)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    menuBSA(2);
    run();
    for (const QSize size : {QSize(), QSize(1600, 1200)}) {
        if (size.isValid()) {
            w->resize(size);
            QCoreApplication::processEvents();
        }
        SCOPED_TRACE(size.width());
        for (bool table : {false, true}) {
            SCOPED_TRACE(table);
            if (table)
                showTable();
            else
                showChart();
            QWidget *shown = table ? static_cast<QWidget *>(tableWindow()) : chartWindow();
            ASSERT_NE(shown, nullptr);
            auto *frame = qobject_cast<QMdiSubWindow *>(shown->parentWidget());
            ASSERT_NE(frame, nullptr);
            // 13000 twips of content and the frame's title bar and borders.
            const int designedHeight
                = twipsToPixels(13000) + frame->contentsMargins().top() + frame->contentsMargins().bottom();
            EXPECT_TRUE(insideArea(*frame, *w->MDIClient))
                << frame->geometry().width() << 'x' << frame->geometry().height() << " in "
                << w->MDIClient->viewport()->width() << 'x' << w->MDIClient->viewport()->height();
            // Designed wider than the free part at both sizes, they take all of its width; as high as
            // designed where it is high enough, else all of its height.
            const QSize room = w->MDIClient->viewport()->size();
            EXPECT_EQ(frame->geometry().right(), room.width() - 1);
            EXPECT_EQ(frame->geometry().bottom(),
                      std::min(room.height(), frame->geometry().top() + designedHeight) - 1);
            // The area lies beside the settings panel, not under it.
            const QRect area(w->MDIClient->mapTo(w.get(), QPoint(0, 0)), w->MDIClient->size());
            const QRect panel(w->PicEinstellen->mapTo(w.get(), QPoint(0, 0)), w->PicEinstellen->size());
            EXPECT_FALSE(area.intersects(panel));
            expectNoFaults(shown, table ? QStringLiteral("table") : QStringLiteral("chart"));
            if (!table) {
                QChart *chart = chartWindow()->renderedChart();
                const QRectF view(QPointF(0, 0), QSizeF(chartWindow()->chartView()->viewport()->size()));
                EXPECT_TRUE(view.contains(chart->legend()->geometry()));
                EXPECT_TRUE(view.contains(chart->plotArea()));
                for (QAbstractAxis *axis : chart->axes())
                    EXPECT_TRUE(axis->isVisible());
                EXPECT_TRUE(view.contains(QRectF(chart->pos(), chart->size())))
                    << chart->size().width() << 'x' << chart->size().height();
            }
        }
    }
}

} // namespace
