/*
 * Runs the dialog in which the user marks strata, forms the key of a pseudo-field and loads the
 * matching trees. Each click on a mark flips an entry of the shared array gWETAuswahl, after which
 * dbBIWETListeGet rebuilds the selection in gBIDat from listedStrata and refills the second grid
 * and the name and number boxes. "ID-Vergabe" joins those boxes and the serial into a key and
 * remembers it; "Fertig stellen" goes on only while that same key is shown. Marking, forming the
 * key and finishing therefore have to happen in this order. Results reach the import dialog
 * through gBIDat and by direct access to its controls.
 */
#include "inventory/windows/FrmdbBIWET.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ImportLimits.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/clsMausZeiger.h"
#include "foundation/windows/WindowHelpers.h"
#include "inventory/InventoryLoad.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WidgetBuilders.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString moduleName = QStringLiteral("FrmdbBIWET");
// Start text of the serial box and also the test for "no serial entered": CmdOK_Click replaces it
// with 1, and CmdFertig_Click refuses while it is shown.
const QString serialPlaceholder = QStringLiteral("Serien-Nr");
// WETAuswahlSet recognises the clickable column by this caption, so the grid and the test have to
// share the constant.
const QString markCaption = QStringLiteral("Auswahl");
// These positions follow the order of the captions given to sdgLWET in the constructor; reordering
// the captions means changing them too.
constexpr int markColumn = 0;
constexpr int wetColumn = 1;
constexpr int wetNameColumn = 2;
constexpr qsizetype longestWetName = 50;

// Both grids share the left edge and the width, so callers pass just the vertical placement, in
// twips. The parent owns the grid, as usual in Qt.
DataGrid *makeGrid(QWidget *parent, const QString &name, const QStringList &captions, int top, int height)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setColumnCaptions(captions);
    placeTwips(grid, 240, top, 9120, height);
    return grid;
}

} // namespace

// The import dialog is taken twice: as Qt parent, which owns this window, and as a reference,
// through which the finish and cancel handlers reach its controls.
FrmdbBIWET::FrmdbBIWET(FrmdbBIEinlesen &importDialog)
    : QDialog(&importDialog)
    , m_importDialog(importDialog)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("WET-BHT-Typen"));
    setTwipsSize(this, 9840, 7320, true);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    placeTwips(Frame4, 120, 60, 9600, 7140);
    PicWETBHT = new QLabel(Frame4);
    PicWETBHT->setObjectName(QStringLiteral("PicWETBHT"));
    placeTwips(PicWETBHT, 240, 120, 9120, 120);

    sdgLWET
        = makeGrid(Frame4, QStringLiteral("sdgLWET"),
                   {markCaption, QStringLiteral("WET_Nr."), QStringLiteral("WET_Bezeichnung"),
                    QStringLiteral("BHT_Nr."), QStringLiteral("BHT_Bezeichnung"), QStringLiteral("N_STP")},
                   300, 2520);
    sdgLWET->onClick([this] { sdgLWET_Click(); });
    sdgWET = makeGrid(Frame4, QStringLiteral("sdgWET"),
                      {QStringLiteral("Nr."), QStringLiteral("WET_Nr."), QStringLiteral("WET_Beschreibung"),
                       QStringLiteral("BHT_Nr."), QStringLiteral("BHT_Bezeichnung")},
                      2940, 1800);

    LblWETString
        = makeLabel(Frame4, QStringLiteral("LblWETString"), QStringLiteral("WET-Name"), 240, 4950, 1080, 255);
    TxtWETString = makeTextBox(Frame4, QStringLiteral("TxtWETString"), 1320, 4920, 4440, 315);
    TxtWETString->onChange([this] { TxtWETString_Change(); });
    LblWETNR
        = makeLabel(Frame4, QStringLiteral("LblWETNR"), QStringLiteral("WET-Nr.:"), 6000, 4950, 960, 255);
    TXTWETNR = makeTextBox(Frame4, QStringLiteral("TXTWETNR"), 6960, 4920, 1200, 315);
    TXTWETNR->onChange([this] { TXTWETNR_Change(); });
    // Digits only (and Backspace): the number is a whole number.
    TXTWETNR->onKeyPress([](std::int16_t &KeyAscii) {
        // The key code is changed in place, so 0 replaces each rejected key. A minus sign (45)
        // lies below '0' (48) and is dropped as well.
        if (KeyAscii != 8 && (KeyAscii < '0' || KeyAscii > '9'))
            KeyAscii = 0;
    });

    TxtSerieNr = makeTextBox(Frame4, QStringLiteral("TxtSerieNr"), 240, 5520, 1080, 315);
    TxtSerieNr->setText(serialPlaceholder);
    TxtSerieNr->onClick([this] { TxtSerieNr_Click(); });
    LblStratName = makeLabel(Frame4, QStringLiteral("LblStratName"), QStringLiteral("ZEF-Codierung"), 1440,
                             5550, 1320, 255);
    txtStratName = makeTextBox(Frame4, QStringLiteral("txtStratName"), 2760, 5520, 3000, 315);
    txtStratName->setText(QStringLiteral("ZEF - Codierung"));
    txtStratName->onClick([this] { txtStratName_Click(); });
    CmdOK = makeButton(Frame4, QStringLiteral("CmdOK"), QStringLiteral("ID-Vergabe"), 6000, 5460, 1560, 435);

    Frame1 = new QGroupBox(Frame4);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 240, 6060, 9120, 60);
    CmdFertig = makeButton(Frame4, QStringLiteral("CmdFertig"), QStringLiteral("Fertig stellen"), 240, 6420,
                           1800, 435);
    CmdAbbrechen = makeButton(Frame4, QStringLiteral("CmdAbbrechen"), QStringLiteral("Abbrechen"), 7560, 6420,
                              1800, 435);

    wireClick(this, CmdOK, QStringLiteral("CmdOK_Click"), &FrmdbBIWET::CmdOK_Click);
    wireClick(this, CmdFertig, QStringLiteral("CmdFertig_Click"), &FrmdbBIWET::CmdFertig_Click);
    wireClick(this, CmdAbbrechen, QStringLiteral("CmdAbbrechen_Click"), &FrmdbBIWET::CmdAbbrechen_Click);

    // Comes last, when the controls exist and the window has its size, which centring depends on.
    Form_Load();
}

void FrmdbBIWET::unload()
{
    // Set here and not on a plain close, so unloaded() lets the caller tell finishing or
    // cancelling from the close box.
    m_unloaded = true;
    close();
}

void FrmdbBIWET::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"));
    trap.step([&] { FormZentrieren(*this); });
}

// ---- Marks -----------------------------------------------------------------------------------------

void FrmdbBIWET::sdgLWET_Click()
{
    Trap trap(moduleName, QStringLiteral("sdgLWET_Click"));
    trap.step([&] { WETAuswahlSet(); });
}

// The mark is written first and the whole selection is then rebuilt from all marks, instead of
// adding or removing one stratum. Marking and unmarking thus share one path and gBIDat cannot
// drift from the list.
void FrmdbBIWET::WETAuswahlSet()
{
    const int r = sdgLWET->bookmark();
    const int c = sdgLWET->col();
    // No current row or column gives a negative index; a click on another column leaves the marks
    // alone.
    if (r < 0 || c < 0 || sdgLWET->columnCaption(c) != markCaption)
        return;
    // Grid rows count from 0, the marks from 1: row 0 belongs to gWETAuswahl(1).
    const bool marking = !gWETAuswahl(r + 1);
    if (marking && r < static_cast<int>(listedStrata.size())) {
        // Every id of a marked stratum goes into gBIDat.BHTAuswahl: refused before the list is full.
        size_t ids = listedStrata[static_cast<size_t>(r)].treatmentTypes.size();
        // The clicked row is still unmarked in gWETAuswahl, so its ids, counted above, are not
        // added twice. With 3 ids in the clicked stratum and 2 and 4 in marked ones, the sum is 9.
        // A sum equal to maxStrata still passes.
        for (int i = 1; i <= gnWETListe && i <= static_cast<int>(listedStrata.size()); ++i)
            if (gWETAuswahl(i))
                ids += listedStrata[static_cast<size_t>(i - 1)].treatmentTypes.size();
        if (ids > static_cast<size_t>(maxStrata)) {
            MsgBox(
                QStringLiteral("Es können höchstens %1 Behandlungstypen ausgewählt werden; der Stratum wird "
                               "nicht markiert.")
                    .arg(maxStrata),
                vbExclamation);
            // Leaves before the mark is written, so grid, marks and gBIDat stay as they were.
            return;
        }
    }
    gWETAuswahl(r + 1) = marking ? vbTrue : vbFalse;
    sdgLWET->setCellText(markColumn, QString::number(gWETAuswahl(r + 1)));

    dbBIWETListeGet(*this);

    // The rebuild writes "0" into the number box when no row is marked; the box is to be empty
    // instead.
    if (gBIDat.nWETAuswahl == 0) {
        TXTWETNR->setText(QString());
        return;
    }
    // A name of 50 characters passes, one of 51 brings the message. It is a warning: the mark and
    // the ids taken over remain.
    if (sdgLWET->cellText(wetNameColumn).size() > longestWetName) {
        MsgBox(QStringLiteral("WET_BHT-Bezeichnung ist zu lang"), vbExclamation);
        TxtWETString->setFocus();
    }
    if (marking)
        TXTWETNR->setText(sdgLWET->cellText(wetColumn));
}

void dbBIWETListeGet(FrmdbBIWET &window)
{
    window.TXTWETNR->setText(QString());
    window.TxtWETString->setText(QString());
    window.sdgWET->removeAll();
    // These start values are what the boxes show when the loop meets no marked row.
    std::int32_t lastWet = 0;
    QString lastName;
    if (!window.listedStrata.empty()) {
        // The old count bounds the clearing, so it may be reset only after this loop.
        for (int i = 1; i <= gBIDat.nWETAuswahl; ++i)
            gBIDat.BHTAuswahl(i) = 0;
        gBIDat.nWETAuswahl = 0;
        int k = 0;
        const int listed = static_cast<int>(window.listedStrata.size());
        // The marks and the listed strata are separate lists; stopping at the shorter one keeps
        // both indexes valid.
        for (int i = 1; i <= gnWETListe && i <= listed; ++i) {
            if (!gWETAuswahl(i))
                continue;
            const StratumRow &stratum = window.listedStrata[static_cast<size_t>(i - 1)];
            // Numbers the shown rows, while nWETAuswahl counts ids: two marked strata with 2 and 3
            // ids give k = 2 and nWETAuswahl = 5.
            ++k;
            window.sdgWET->addItem(QStringList {QString::number(k), QString::number(stratum.wet),
                                                stratum.wetName, stratum.bhtNumber, stratum.bhtName}
                                       .join(u'\t'));
            // The ids the shown row stands for, not those of another query's row at the same position.
            for (const std::int32_t id : stratum.treatmentTypes) {
                // Entries count from 1, so the next free one is the count plus 1. The limit
                // checked in WETAuswahlSet before a mark is set keeps this list from overrunning.
                gBIDat.BHTAuswahl(gBIDat.nWETAuswahl + 1) = id;
                ++gBIDat.nWETAuswahl;
            }
            lastWet = stratum.wet;
            lastName = stratum.wetName;
        }
    }
    window.TXTWETNR->setText(QString::number(lastWet));
    window.TxtWETString->setText(lastName);
}

// ---- Texts -----------------------------------------------------------------------------------------

void FrmdbBIWET::TxtSerieNr_Click()
{
    TxtSerieNr->setText(QString());
}

void FrmdbBIWET::txtStratName_Click()
{
    txtStratName->setText(QString());
}

void FrmdbBIWET::TXTWETNR_Change()
{
    const QString text = TXTWETNR->text();
    if (text.isEmpty())
        return;
    bool ok = false;
    // Text that is no number, or is too large for an int, comes back with ok false. 40000 converts
    // but fails the range test below, so the earlier number is kept.
    const int value = text.toInt(&ok);
    // Outside 16 bits the number of before stays.
    if (ok && value >= -32768 && value <= 32767)
        gBIDat.WETNr = static_cast<std::int16_t>(value);
}

void FrmdbBIWET::TxtWETString_Change()
{
    if (!TxtWETString->text().isEmpty())
        gBIDat.WETBezeichnung = TxtWETString->text();
}

// ---- Key, finish, cancel ------------------------------------------------------------------------------

void FrmdbBIWET::CmdOK_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdOK_Click"));
    QString key;
    QString name; // the part before the serial number
    trap.run({[&] {
                  name = StrichStringWET(TxtWETString->text()) + TXTWETNR->text();
                  key = name;
              },
              [&] {
                  // Has to precede the step that appends the serial, or the placeholder text would
                  // end up in the key.
                  if (TxtSerieNr->text() == serialPlaceholder)
                      TxtSerieNr->setText(QStringLiteral("1"));
              },
              [&] { key += QStringLiteral("/  ") + TxtSerieNr->text(); },
              [&] {
                  // A key no text import would take is not formed: the name or the number is changed first.
                  std::optional<QString> problem = keyTextProblem(key);
                  // The second check runs only when the first found nothing, so the message names
                  // one problem.
                  if (!problem)
                      problem = keyPlotNameProblem(key, name);
                  if (problem) {
                      MsgBox(pseudoFieldKeyRefusal(key, *problem), vbExclamation);
                      // A refused key leaves gBIDat.KeyFeld, the key box and the remembered key
                      // unchanged.
                      return;
                  }
                  gBIDat.KeyFeld = key;
                  txtStratName->setText(key);
                  // CmdFertig_Click compares the key box with this copy, so a later edit of the
                  // box, or a click that empties it, calls for "ID-Vergabe" again.
                  m_formedKey = key;
              }});
}

void FrmdbBIWET::CmdFertig_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdFertig_Click"));
    // A return inside the step would leave just the lambda; this flag carries the refusal out to
    // the handler.
    bool stop = false;
    // Only a key formed by "ID-Vergabe" in this showing, and still shown, names the loaded trees.
    if (!trap.step([&] {
            // m_formedKey is tested before it is dereferenced; the order of these conditions
            // matters.
            if (gBIDat.WETBezeichnung.isEmpty() || TxtSerieNr->text() == serialPlaceholder || !m_formedKey
                || txtStratName->text() != *m_formedKey) {
                MsgBox(QStringLiteral("WET_BHT-Bezeichnung bitte angeben"), vbExclamation);
                txtStratName->setFocus();
                stop = true;
            }
        })
        || stop)
        return;
    clsMausZeiger pointer;
    bool loaded = false;
    QString report;
    // The open field keeps its key: the pseudo-field is opened through the field selection later.
    if (!trap.step([&] { pointer.SetMaus(11); }) || !trap.step([&] {
            report = dbBIDataBaseImportieren();
            // Reached only when the load returned, so an error inside it leaves the flag false
            // even if the step lets the handler continue.
            loaded = true;
        }))
        return;
    // A load the user skipped in the error window unlocks nothing.
    if (!loaded)
        return;
    // Trees left out, or none loaded: the import refuses a field without trees later.
    if (!report.isEmpty()) {
        pointer.SetMaus(0);
        MsgBox(report, vbExclamation);
    }
    trap.run({[&] {
                  gBIDat.bBIKopiert = vbTrue;
                  // A grouping accepted under another key belongs to another field: group again.
                  if (gBIDat.KeyFeld != gBAGZuordnungKeyFeld)
                      gBIDat.bBAGOK = vbFalse;
              },
              [&] {
                  m_importDialog.CmdBAG->setEnabled(true);
                  m_importDialog.FrameBAG->setEnabled(true);
                  // Taken from gBIDat, not from the boxes, so the import dialog shows the values
                  // really taken over, such as the earlier number when the typed one was out of
                  // range.
                  m_importDialog.TxtNr->setText(QString::number(gBIDat.WETNr));
                  m_importDialog.TxtBezeichn->setText(gBIDat.WETBezeichnung);
              },
              [&] {
                  pointer.SetMaus(0);
                  unload();
              }});
}

void FrmdbBIWET::CmdAbbrechen_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdAbbrechen_Click"));
    trap.run({[&] {
                  // The entries are cleared while the count still tells how many are in use. The
                  // marks in gWETAuswahl and the key in gBIDat are not touched here.
                  for (int i = 1; i <= gBIDat.nWETAuswahl; ++i)
                      gBIDat.BHTAuswahl(i) = 0;
                  gBIDat.nWETAuswahl = 0;
                  gBIDat.WETNr = 0;
              },
              [&] { unload(); }, [&] { m_importDialog.CmdBAG->setEnabled(false); }});
}
