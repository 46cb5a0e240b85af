// The harvest-planning panel: the planning period and the per-species targets.
#include "mainwindow/MDIFormZEF.h"

#include "foundation/ErrorTrap.h"
#include "foundation/clsMausZeiger.h"
#include "harvest/FrmBenutzerNTZEvaluate.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

#include <QGroupBox>
#include <QScrollArea>

namespace {

const QString harvestModule = QStringLiteral("MDIFormZEF");
const QString userPlanTrace = QStringLiteral("[MDIFormZEF] Sub ComUserNTZ_Click()");
const QString evaluationWindowName = QStringLiteral("FrmBenutzerNTZEvaluate");

} // namespace

void MDIFormZEF::ComNTZ_Click(std::int16_t Index)
{
    Trap trap(harvestModule, QStringLiteral("ComNTZ_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub ComNTZ_Click(Index As Integer)"));
    trap.run({
        [&] {
            PicEinstellen->show();
            for (QWidget *frame :
                 {static_cast<QWidget *>(FrmNutzung), static_cast<QWidget *>(FrmPLWKurve),
                  static_cast<QWidget *>(FrameGenEinstellen), static_cast<QWidget *>(FramePLWEinstellen),
                  static_cast<QWidget *>(FrameBSA1Einstellen), static_cast<QWidget *>(FrameBSA2Einstellen),
                  static_cast<QWidget *>(FrameBSA3Einstellen), static_cast<QWidget *>(FrameBSA4Einstellen)})
                frame->hide();
        },
        [&] {
            if (Index == 0) {
                FramePLWEinstellen->show();
            } else if (Index == 1) {
                FrmNutzung->show();
                FrameGenEinstellen->show();
                // Loaded, not shown; a window already loaded stays as it is.
                if (!loadedWindow(evaluationWindowName)) {
                    auto *window = new FrmBenutzerNTZEvaluate(this);
                    window->setAttribute(Qt::WA_DeleteOnClose);
                    window->Form_Load();
                }
            }
        },
    });
}

void MDIFormZEF::ComUserNTZ_Click()
{
    ProgBenutzerNTZ();
}

void MDIFormZEF::ProgBenutzerNTZ()
{
    Trap trap(harvestModule, QStringLiteral("ComUserNTZ_Click"), userPlanTrace);
    clsMausZeiger pointer;
    std::int16_t ErrIn = 0;
    bool checked = false;
    trap.run({
        [&] { pointer.SetMaus(11); },
        [&] { giAufnAktuell = gBestand.nAufn; },
        [&] {
            if (!gStatusFlags.bBenutzerNTZOK) {
                GenParameterCheck(ErrIn);
                NTZParameterCheck(ErrIn);
            }
        },
        [&] {
            if (ErrIn > 0) {
                MsgBox(QStringLiteral(" Fehler"));
                pointer.SetMaus(0);
                return;
            }
            checked = true;
        },
    });
    if (!checked)
        return;
    trap.run({
        [&] { ParameterChangeTake(ErrIn); },
        [&] {
            if (ErrIn != 0)
                return;
            const int year = Year(gBestand.AufnDatum(gBestand.nAufn));
            for (int i = 1; i <= gPlanParameter.nPrognose; ++i)
                gPlanParameter.PrognoseJahr(i) = CInt(double(year) + double(gProgSet.lPrognose) * i);
        },
        [&] { gPlanParameter.bNTZEval = vbFalse; },
        [&] { NTZCheckTransfer(); },
        [&] { pointer.SetMaus(0); },
        [&] {
            FrmBenutzerNTZEvaluate window(this);
            window.Form_Load();
            dialogs().showModal(window);
            // Unloaded with its records however the showing ended.
            window.close();
        },
    });
}

void MDIFormZEF::NTZCheckTransfer()
{
    Trap trap(harvestModule, QStringLiteral("NTZCheckTransfer"),
              QStringLiteral("[MDIFormZEF] Sub NTZCheckTransfer()"));
    trap.run({
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { gPlanParameter.bNTZGraphik = vbTrue; },
        [&] { xStatusFlags.bNTZOK = gStatusFlags.bNTZOK; },
        [&] { xPlanParameter.bNTZBerechnet = gPlanParameter.bNTZBerechnet; },
    });
}

void MDIFormZEF::NTZVorgabeUpdate()
{
    // stub: the harvest-planning panel
}

void MDIFormZEF::NTZDefination()
{
    // stub: the harvest-planning panel
}
