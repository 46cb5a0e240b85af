/*
 * Leads the user through the import of inventory data as a pseudo-field: choose an enterprise,
 * choose strata, group the species, then import. Progress is kept in gBIDat, which the grouping
 * dialog opened from here changes too, so the handlers read it afresh instead of keeping copies.
 * Choosing an enterprise unlocks the strata part and withdraws an accepted grouping. The import
 * command does not rely on locked controls but checks name, key and grouping itself before it
 * calls importPseudoField. Handlers run their work as steps of a Trap, and most return early when
 * a step reports failure.
 */
#include "inventory/windows/FrmdbBIEinlesen.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ImportLimits.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/clsMausZeiger.h"
#include "foundation/modAdoFM.h"
#include "inventory/InventoryImport.h"
#include "inventory/InventoryLoad.h"
#include "inventory/InventoryQueries.h"
#include "inventory/windows/FrmBAGMain.h"
#include "inventory/windows/FrmdbBIWET.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WidgetBuilders.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

const QString moduleName = QStringLiteral("FrmdbBIEinlesen");

// The same values as in the grouping dialog, whose markCurrentCell also paints this window's group
// grid through BArtGrpGridFill. Change them in both places, or the marking will differ depending
// on which code painted last.
constexpr std::uint32_t chosenBack = 0xC00000;
constexpr std::uint32_t chosenFore = 0xFFFFFF;
constexpr std::uint32_t plainBack = 0xFFFFFF;
constexpr std::uint32_t plainFore = 0x000000;

QLineEdit *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    placeTwips(box, left, top, width, 315);
    return box;
}

} // namespace

FrmdbBIEinlesen::FrmdbBIEinlesen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("BI-Daten Einlesen"));
    setTwipsSize(this, 7440, 6300, true);

    FrameBetrieb = new QGroupBox(this);
    FrameBetrieb->setObjectName(QStringLiteral("FrameBetrieb"));
    placeTwips(FrameBetrieb, 120, 60, 7200, 1140);
    Label8
        = makeLabel(FrameBetrieb, QStringLiteral("Label8"), QStringLiteral("Betrieb"), 240, 300, 1000, 255);
    sdcForstbetrieb = new DataCombo(FrameBetrieb);
    sdcForstbetrieb->setObjectName(QStringLiteral("sdcForstbetrieb"));
    sdcForstbetrieb->setColumnCaptions(
        {QStringLiteral("Betriebname"), QStringLiteral("Betriebnummer"), QStringLiteral("N_Aufnahmen")});
    placeTwips(sdcForstbetrieb, 1320, 270, 5640, 315);
    sdcForstbetrieb->onCloseUp([this] { sdcForstbetrieb_CloseUp(); });
    LblAufnahme = makeLabel(FrameBetrieb, QStringLiteral("LblAufnahme"), QStringLiteral("Aufnahme"), 240, 720,
                            1000, 255);
    SdcBetrieb = new DataCombo(FrameBetrieb);
    SdcBetrieb->setObjectName(QStringLiteral("SdcBetrieb"));
    SdcBetrieb->setColumnCaptions(
        {QStringLiteral("Verfahren"), QStringLiteral("Jahr"), QStringLiteral("N_STP")});
    placeTwips(SdcBetrieb, 1320, 690, 5640, 315);
    SdcBetrieb->onCloseUp([this] { SdcBetrieb_CloseUp(); });

    FrameWETGruppierung = new QGroupBox(this);
    FrameWETGruppierung->setObjectName(QStringLiteral("FrameWETGruppierung"));
    placeTwips(FrameWETGruppierung, 120, 1260, 7200, 1200);
    LblBezeichn = makeLabel(FrameWETGruppierung, QStringLiteral("LblBezeichn"), QStringLiteral("WET"), 240,
                            300, 1000, 255);
    TxtBezeichn = makeTextBox(FrameWETGruppierung, QStringLiteral("TxtBezeichn"), 1320, 270, 3480);
    LblNr = makeLabel(FrameWETGruppierung, QStringLiteral("LblNr"), QStringLiteral("WET_Nr."), 240, 750, 1000,
                      255);
    TxtNr = makeTextBox(FrameWETGruppierung, QStringLiteral("TxtNr"), 1320, 720, 1200);
    CmdWET_BHT = makeButton(FrameWETGruppierung, QStringLiteral("CmdWET_BHT"),
                            QStringLiteral("WET_BHT-Gruppierung"), 4920, 660, 2040, 435);

    FrameBAG = new QGroupBox(this);
    FrameBAG->setObjectName(QStringLiteral("FrameBAG"));
    placeTwips(FrameBAG, 120, 2520, 7200, 3060);
    LblCombBArt = makeLabel(FrameBAG, QStringLiteral("LblCombBArt"), QStringLiteral("Baumartengruppe:"), 240,
                            300, 1800, 255);
    CombBArt = new ComboBox(FrameBAG, false);
    CombBArt->setObjectName(QStringLiteral("CombBArt"));
    placeTwips(CombBArt, 240, 570, 1800, 315);
    CombBArt->onClick([this] { CombBArt_Click(); });
    CmdBAG = makeButton(FrameBAG, QStringLiteral("CmdBAG"), QStringLiteral("Baumartengruppierung ..."), 4920,
                        240, 2040, 435);
    LblBArtGrupp = makeLabel(FrameBAG, QStringLiteral("LblBArtGrupp"), QStringLiteral("Baumartengruppen:"),
                             240, 1020, 1800, 255);
    MSFlxGridBArtGrp = new FlexGrid(FrameBAG);
    MSFlxGridBArtGrp->setObjectName(QStringLiteral("MSFlxGridBArtGrp"));
    placeTwips(MSFlxGridBArtGrp, 240, 1290, 1800, 1560);
    MSFlxGridBArtGrp->onClick([this] { MSFlxGridBArtGrp_Click(); });
    LblEinz = makeLabel(FrameBAG, QStringLiteral("LblEinz"), QStringLiteral("zugeordnete Baumarten"), 2280,
                        300, 2400, 255);
    MSFlGridEinz = new FlexGrid(FrameBAG);
    MSFlGridEinz->setObjectName(QStringLiteral("MSFlGridEinz"));
    MSFlGridEinz->setCols(1);
    MSFlGridEinz->setColWidth(0, 1800);
    placeTwips(MSFlGridEinz, 2280, 570, 2400, 2280);

    CmdBIdatImportieren = makeButton(this, QStringLiteral("CmdBIdatImportieren"),
                                     QStringLiteral("Daten importieren"), 3360, 5700, 1920, 435);
    CmdAbrechen
        = makeButton(this, QStringLiteral("CmdAbrechen"), QStringLiteral("Abbrechen"), 5400, 5700, 1920, 435);

    wireClick(this, CmdWET_BHT, QStringLiteral("CmdWET_BHT_Click"), &FrmdbBIEinlesen::CmdWET_BHT_Click);
    wireClick(this, CmdBAG, QStringLiteral("CmdBAG_Click"), &FrmdbBIEinlesen::CmdBAG_Click);
    wireClick(this, CmdBIdatImportieren, QStringLiteral("CmdBIdatImportieren_Click"),
              &FrmdbBIEinlesen::CmdBIdatImportieren_Click);
    wireClick(this, CmdAbrechen, QStringLiteral("CmdAbrechen_Click"), &FrmdbBIEinlesen::CmdAbrechen_Click);

    // Comes last because loading hides, locks and fills the controls created above.
    Form_Load();
}

// Records that the window was ended by one of its own commands. The flag is set before close() so
// that it is already valid when the window has gone.
void FrmdbBIEinlesen::unload()
{
    m_unloaded = true;
    close();
}

// ---- Loading and the enterprise ------------------------------------------------------------------------

void FrmdbBIEinlesen::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"));
    trap.run({[&] {
                  // Hidden controls are still used: dbBIInventurListeGet writes into SdcBetrieb,
                  // and the group grid is filled and marked by BArtGrpGridFill and CombBArt_Click.
                  LblAufnahme->hide();
                  SdcBetrieb->hide();
                  LblBArtGrupp->hide();
                  MSFlxGridBArtGrp->hide();
              },
              [&] {
                  // Button and frame are locked separately. In Qt a button disabled by itself
                  // stays disabled when its frame is enabled again, so unlocking has to name both,
                  // as sdcForstbetrieb_CloseUp does.
                  CmdWET_BHT->setEnabled(false);
                  FrameWETGruppierung->setEnabled(false);
                  CmdBAG->setEnabled(false);
                  FrameBAG->setEnabled(false);
              },
              [&] { dbForstbetriebListeGet(*this, BetriebIDListe); },
              [&] {
                  // The position follows from the window's own size, not from the screen: 7440 by
                  // 6300 twips gives about 2976 twips from the left and 1575 from the top.
                  move(twipsToPixels(pixelsToTwips(width()) / 2.5),
                       twipsToPixels(pixelsToTwips(height()) / 4.0));
              }});
}

void dbForstbetriebListeGet(FrmdbBIEinlesen &window, VbArray<QString> &BetriebIDListe)
{
    const std::vector<EnterpriseRow> rows = enterpriseRows();
    // Emptied before the test for no rows, so that a repeated load without enterprises does not
    // leave old entries on display.
    window.sdcForstbetrieb->removeAll();
    if (rows.empty())
        return;
    const int n = static_cast<int>(rows.size());
    // The ids run parallel to the rows of the list, shifted by one: with 3 enterprises, rows 0 to
    // 2 belong to slots 1 to 3, and slot 0 is not filled. sdcForstbetrieb_CloseUp relies on the
    // same shift.
    BetriebIDListe.ReDim(0, n);
    for (int r = 0; r < n; ++r) {
        const EnterpriseRow &row = rows[static_cast<size_t>(r)];
        // Tabs separate the columns, whose order must match the captions set in the constructor.
        // Column 0 is read back later as the enterprise name.
        window.sdcForstbetrieb->addRow(QStringList {row.name, row.number, row.inventories}.join(u'\t'));
        BetriebIDListe(r + 1) = QString::number(row.id);
    }
}

void FrmdbBIEinlesen::sdcForstbetrieb_CloseUp()
{
    Trap trap(moduleName, QStringLiteral("sdcForstbetrieb_CloseUp"));
    clsMausZeiger pointer;
    if (!trap.step([&] { pointer.SetMaus(11); }))
        return;
    const int row = sdcForstbetrieb->row();
    // Covers a list closed without a choice, ids that were never loaded, and a row beyond the last
    // id.
    if (row < 0 || !BetriebIDListe.isAllocated() || row + 1 > BetriebIDListe.UBound())
        return;
    const std::int32_t id = BetriebIDListe(row + 1).toInt();
    // The enterprise of an earlier showing must be unlocked again: only a choice repeated in this
    // showing changes nothing.
    if (m_chosenEnterprise == id)
        return;
    // The order counts: dbBIInventurListeGet takes the enterprise from gFKInventurbetrieb, not
    // from a parameter, so the id has to be stored first.
    const bool done = trap.run({[&] { gFKInventurbetrieb = id; },
                                [&] { gsForstbetrieb = sdcForstbetrieb->columnText(0); },
                                [&] { dbBIInventurListeGet(*this); },
                                [&] {
                                    // A grouping accepted for the enterprise before does not count
                                    // for the new one, so the import command will ask for it
                                    // again.
                                    gBIDat.bBAGOK = vbFalse;
                                    gBIDat.bBIKopiert = vbFalse;
                                },
                                [&] {
                                    CmdWET_BHT->setEnabled(true);
                                    FrameWETGruppierung->setEnabled(true);
                                }});
    // Remembered only after success, so that choosing the same enterprise again repeats a load
    // that failed.
    if (done)
        m_chosenEnterprise = id;
}

void dbBIInventurListeGet(FrmdbBIEinlesen &window)
{
    const std::vector<InventoryRow> rows = inventoryRows(gFKInventurbetrieb);
    window.SdcBetrieb->removeAll();
    // Only the procedure of the last row is shown, as plain text; no rows are added to the list. A
    // last row with enterprise 0 is treated like no inventory.
    if (!rows.empty() && rows.back().enterprise != 0)
        window.SdcBetrieb->setText(rows.back().procedure);
    else
        window.SdcBetrieb->setText(QString());
    // The strata of the enterprise chosen, also when it has no inventory with sample plots (its strata
    // list is then empty, not another enterprise's).
    gBIDat.FKInventurbetrieb = gFKInventurbetrieb;
}

void FrmdbBIEinlesen::SdcBetrieb_CloseUp()
{
    // The inventory list only shows the enterprise's inventories; the import takes them all.
}

// ---- Strata and species groups ---------------------------------------------------------------------

void FrmdbBIEinlesen::CmdWET_BHT_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdWET_BHT_Click"));
    if (!trap.step([&] {
            // An earlier choice is wiped before the strata window opens, so closing that window
            // without choosing leaves no old name or number standing.
            TxtNr->setText(QString());
            TxtBezeichn->setText(QString());
            gBIDat.WETNr = 0;
        }))
        return;
    // The strata window exists only during this call, so whatever must outlast it has to be stored
    // outside it.
    std::unique_ptr<FrmdbBIWET> strata;
    std::int16_t flag = vbFalse;
    if (!trap.step([&] { strata = std::make_unique<FrmdbBIWET>(*this); })
        || !trap.step([&] { WET_BHT_Einlesen(*strata, flag); }))
        return;
    // Without strata the user has already been told by WET_BHT_Einlesen, and no empty window is
    // opened.
    if (flag)
        trap.step([&] { showModalWindow(*strata); });
}

void FrmdbBIEinlesen::WET_BHT_Einlesen(FrmdbBIWET &window, std::int16_t &flag)
{
    window.sdgLWET->removeAll();
    window.sdgWET->removeAll();
    window.listedStrata.clear();
    // The list is read with no row marked, so no stratum stays chosen that the list does not show.
    for (int i = 1; i <= gBIDat.nWETAuswahl; ++i)
        gBIDat.BHTAuswahl(i) = 0;
    // Zeroed after the loop, which runs up to the old count. From here on CmdBAG_Click refuses
    // until a stratum has been chosen again.
    gBIDat.nWETAuswahl = 0;
    std::vector<StratumRow> strata = strataRows(gBIDat.FKInventurbetrieb);
    if (strata.empty()) {
        MsgBox(QStringLiteral(" WET noch nicht bestimmt "), vbExclamation);
        flag = vbFalse;
        return;
    }
    flag = vbTrue;
    // Has to be set before WET_Wahl_Neu, which sizes gWETAuswahl by it.
    gnWETListe = CInt(static_cast<double>(strata.size()));
    for (const StratumRow &stratum : strata)
        window.sdgLWET->addItem(QStringList {QString(), QString::number(stratum.wet), stratum.wetName,
                                             stratum.bhtNumber, stratum.bhtName, stratum.plots}
                                    .join(u'\t'));
    // Moved only after the loop has read the rows. Entry k of listedStrata belongs to row k of
    // sdgLWET, so the two must be filled in the same order.
    window.listedStrata = std::move(strata);
    WET_Wahl_Neu();
}

void FrmdbBIEinlesen::WET_Wahl_Neu()
{
    // Entries count from 1: 5 strata give slots 0 to 5, of which 1 to 5 are set to not chosen.
    gWETAuswahl.ReDim(0, gnWETListe);
    for (int i = 1; i <= gnWETListe; ++i)
        gWETAuswahl(i) = vbFalse;
}

void FrmdbBIEinlesen::CmdBAG_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdBAG_Click"));
    // Tells the handler to end, since a return inside a step leaves only its lambda.
    bool stop = false;
    if (!trap.step([&] {
            if (gBIDat.nWETAuswahl == 0) {
                MsgBox(QStringLiteral(" Keine WET ausgewählt"), vbExclamation);
                stop = true;
            }
        })
        || stop)
        return;
    if (!trap.step([&] {
            // Answering yes withdraws the acceptance before the dialog opens. Abbrechen then drops
            // the old codes, and the import command refuses until the grouping is accepted again.
            // Any other answer leaves everything as it was.
            if (gBIDat.bBAGOK && gBIDat.nBAG >= 1) {
                if (MsgBox(QStringLiteral("Wollen Sie die Baumart erneut gruppierung ?"), vbYesNo) != vbYes)
                    stop = true;
                else
                    gBIDat.bBAGOK = vbFalse;
            }
        })
        || stop)
        return;
    if (!trap.step([&] { giBAGAktuell = 1; }))
        return;
    // The grouping dialog counts the species when it loads and refuses an inventory it cannot hold; it is
    // then not shown and the groups stay as they were.
    std::unique_ptr<FrmBAGMain> grouping;
    if (!trap.step([&] { grouping = std::make_unique<FrmBAGMain>(*this); }))
        return;
    // The member records are set up afresh only once the dialog has taken the inventory, and
    // before the user can fill them. A refusal must not get as far as the ReDim.
    if (!grouping->refused()) {
        if (!trap.run({[&] { gBAGDat.ReDim(0, maxSpeciesGroups); }, [&] { showModalWindow(*grouping); }}))
            return;
    }
    // Also runs after a refusal or a cancelled dialog, so the lists show what gBIDat holds now.
    // BArtGrpGridFill sets giBAGAktuell to 1, and the second step then lists the members of that
    // group.
    trap.run({[&] { BArtGrpGridFill(*this); }, [&] { GridEinzTextEin(giBAGAktuell); }});
}

void FrmdbBIEinlesen::markGroupCell(bool chosen)
{
    MSFlxGridBArtGrp->setCellBackColor(colorFromBgr(chosen ? chosenBack : plainBack));
    MSFlxGridBArtGrp->setCellForeColor(colorFromBgr(chosen ? chosenFore : plainFore));
}

void FrmdbBIEinlesen::CombBArt_Click()
{
    Trap trap(moduleName, QStringLiteral("CombBArt_Click"));
    const QString code = CombBArt->text();
    trap.run({[&] {
                  // The code column exists only after BArtGrpGridFill has set two columns. The
                  // return ends this step alone; the member list is still refreshed by the steps
                  // that follow.
                  if (MSFlxGridBArtGrp->cols() < 2)
                      return;
                  for (int r = 0; r < MSFlxGridBArtGrp->rows(); ++r) {
                      MSFlxGridBArtGrp->setRow(r);
                      MSFlxGridBArtGrp->setCol(1);
                      markGroupCell(MSFlxGridBArtGrp->text() == code);
                  }
              },
              [&] { MSFlGridEinz->clearCells(); },
              [&] {
                  // The first group with the code wins. If none matches, giBAGAktuell keeps its
                  // value and the members of that group are listed again.
                  for (int i = 1; i <= gBIDat.nBAG; ++i) {
                      if (gBIDat.BAGName(i) == code) {
                          giBAGAktuell = static_cast<std::int16_t>(i);
                          break;
                      }
                  }
              },
              [&] { GridEinzTextEin(giBAGAktuell); }});
}

void FrmdbBIEinlesen::MSFlxGridBArtGrp_Click()
{
    Trap trap(moduleName, QStringLiteral("MSFlxGridBArtGrp_Click"));
    QString code;
    // The clicked code is read before the loop, which moves the current cell from row to row.
    if (!trap.step([&] { code = MSFlxGridBArtGrp->text(); }))
        return;
    for (int i = 1; i <= gBIDat.nBAG; ++i) {
        if (!trap.step([&] {
                MSFlxGridBArtGrp->setRow(i - 1);
                MSFlxGridBArtGrp->setCol(1);
                const bool chosen = gBIDat.BAGName(i) == code;
                markGroupCell(chosen);
                // The loop goes on after the match, because the rows below may still carry the
                // mark of the former choice.
                if (chosen) {
                    giBAGAktuell = static_cast<std::int16_t>(i);
                    CombBArt->setText(code);
                    MSFlGridEinz->clearCells();
                    GridEinzTextEin(giBAGAktuell);
                }
            }))
            return;
    }
}

void FrmdbBIEinlesen::GridEinzTextEin(std::int16_t i)
{
    // Before the first grouping the array is not allocated, so that test has to come before the
    // bounds are asked for. An unusable number empties the list instead of raising an error.
    if (!gBAGDat.isAllocated() || i < gBAGDat.LBound() || i > gBAGDat.UBound()) {
        MSFlGridEinz->setRows(0);
        return;
    }
    const BAGSatz &group = gBAGDat(i);
    MSFlGridEinz->setRows(group.nBAEinzel);
    for (int k = 1; k <= group.nBAEinzel; ++k)
        MSFlGridEinz->setTextMatrix(k - 1, 0, group.BAEinzel(k));
}

// ---- The import ----------------------------------------------------------------------------------------

void FrmdbBIEinlesen::CmdBIdatImportieren_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdBIdatImportieren_Click"));
    clsMausZeiger pointer;
    Connection &cnn = DataEnv1.ConndbZEF;
    bool stop = false;
    // Some refusals come after SetMaus(11), so the pointer is set back before the message waits
    // for the user. Setting stop then ends the handler at the test after the step.
    const auto refuse = [&](const QString &message) {
        pointer.SetMaus(0);
        MsgBox(message, vbExclamation);
        stop = true;
    };
    if (!trap.step([&] { FnConnOpenDM(cnn); }))
        return;
    if (!trap.step([&] {
            if (TxtBezeichn->text().isEmpty())
                refuse(QStringLiteral("Stratenbezeichnung angeben"));
        })
        || stop)
        return;
    if (!trap.step([&] {
            // The boxes form the key only while none is set; a key already there is kept, whatever
            // the boxes say now.
            if (gBIDat.KeyFeld.isEmpty()) {
                // A name that shows nothing (separators, blanks only) names no plot, whatever the number.
                const QString name = BINameBereinigen(TxtBezeichn->text());
                if (const std::optional<QString> problem = plotNameProblem(name)) {
                    refuse(name.isEmpty() ? QStringLiteral("Stratenbezeichnung angeben")
                                          : pseudoFieldNameRefusal(name, *problem));
                    return;
                }
                // Name and number are joined without a separator: a cleaned name Nord and the
                // number 12 give Nord12. An empty number leaves the name alone.
                gBIDat.KeyFeld = name + TxtNr->text();
            }
            // Tests a key set earlier as well as one formed just now.
            if (gBIDat.KeyFeld.isEmpty()) {
                refuse(QStringLiteral("Stratenbezeichnung angeben"));
            } else if (const std::optional<QString> problem = keyTextProblem(gBIDat.KeyFeld)) {
                // A key no text import would take is no field key either; the boxes form it anew.
                refuse(pseudoFieldKeyRefusal(gBIDat.KeyFeld, *problem));
                gBIDat.KeyFeld.clear();
            }
        })
        || stop)
        return;
    if (!trap.step([&] {
            // The count alone is not enough: groups left behind when the grouping dialog was
            // closed by its close box were never accepted.
            if (gBIDat.nBAG == 0 || !gBIDat.bBAGOK)
                refuse(QStringLiteral("Baumartengruppieren"));
        })
        || stop)
        return;
    if (!trap.step([&] { pointer.SetMaus(11); }))
        return;
    if (!trap.step([&] {
            // All codes are checked before the import starts, so a blank one is reported while
            // nothing has been written yet.
            for (int i = 1; i <= gBIDat.nBAG; ++i) {
                if (gBIDat.BAGName(i).isEmpty()) {
                    refuse(QStringLiteral("Baumart auswählen"));
                    return;
                }
            }
        })
        || stop)
        return;
    QString refusal;
    // A failure with a text is shown as a refusal, one without a text ends silently here. Either
    // way unload() is not reached, and the window stays open for another attempt.
    if (!importPseudoField(trap, gBIDat.KeyFeld, cnn, &refusal)) {
        if (!refusal.isEmpty())
            refuse(refusal);
        return;
    }
    pointer.SetMaus(0);
    unload();
}

void FrmdbBIEinlesen::CmdAbrechen_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdAbrechen_Click"));
    // Both the parent and its option control are looked up and may be absent, for instance when
    // another window opened this one; the window then simply closes.
    trap.run({[&] {
                  // The department import dialog, when it opened this one: its option "BI-Daten" is cleared.
                  if (QWidget *opener = parentWidget())
                      if (auto *options = opener->findChild<OptionArray *>(QStringLiteral("OptdbQuelle")))
                          options->setValue(1, false);
              },
              [&] { unload(); }});
}

// ---- Operations no control calls ---------------------------------------------------------------------

bool FrmdbBIEinlesen::FndbBIIni()
{
    return FnConnStringOpen(DataEnv1.ConndbBI, QStringLiteral("Admin"), QString(), programFile(dbBIFileName));
}

// The number counts from 1, so n = 3 reads row 2. There are three answers: true for X, false for a
// blank cell, and no value for other text, which a caller must tell apart from false.
std::optional<bool> FrmdbBIEinlesen::StratifTabelleX(std::int16_t n) const
{
    const QString text = MSFlxGridBArtGrp->textMatrix(n - 1, 0);
    if (text == QLatin1String("X"))
        return true;
    if (text.isEmpty())
        return false;
    return std::nullopt;
}

// Works on the group records inside gBIDat, not on gBAGDat, which the grouping dialog edits. A
// member count of 0 becomes 1 and other counts stay, so no group is left with zero.
void FrmdbBIEinlesen::nAHST_Null_Check()
{
    for (int i = 1; i <= gBIDat.nBAG; ++i)
        if (gBIDat.BAG(i).nBAEinzel == 0)
            gBIDat.BAG(i).nBAEinzel = 1;
}
