/*
 * Lets the user pick a field of the project database, tick its main and secondary species and open
 * it in the working database, and imports volume tables from text files. Choosing a field fills
 * the record xBestand with key and survey dates and offers the species; OK adds the ticked species
 * with their volume tables, copies the record to gBestand and starts the transfer. A
 * SavedOpenField taken before the first global change lets a failed opening go back to the field
 * open before. The import has two stages joined by m_checkedFile: a file must pass the check
 * before it can be imported. Many methods split their work into steps of a Trap, whose result
 * decides whether the later steps follow.
 */
#include "import/windows/FrmFeldAusWahl.h"

#include "database/ModdbManag.h"
#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MenuControl.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/TrappedUnit.h"
#include "foundation/clsMausZeiger.h"
#include "foundation/modAdoFM.h"
#include "foundation/windows/WindowHelpers.h"
#include "import/VolumeTableImport.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/TextCodec.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WidgetBuilders.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace {

// Serves both as the dialog's object name and as the module name that the Trap objects below are
// given.
const QString moduleName = QStringLiteral("FrmFeldAusWahl");

// Widths of the dialog without and with the file choice of the volume-table import (twips).
constexpr int compactWidth = 5415;
// This is the width added for the file choice, not the total: with it open the window is 5415 +
// 5175 = 10590 twips wide.
constexpr int filesWidth = 5175;
constexpr int dialogHeight = 4950;

// The pairs of species key and table name of a Massentafel, in the database's text order.
const QString volumeTablePairs
    = QStringLiteral("SELECT KeyBaumart, KeyMataName FROM Massentafel GROUP BY KeyBaumart, KeyMataName "
                     "ORDER BY KeyBaumart, KeyMataName");
// The same with each table's diameter and height range.
const QString volumeTableRanges = QStringLiteral(
    "SELECT KeyBaumart, KeyMataName, Min(KeyDurchmesser) AS Dmin, Max(KeyDurchmesser) AS Dmax, "
    "Min(KeyHoehe) AS Hmin, Max(KeyHoehe) AS Hmax FROM Massentafel GROUP BY KeyBaumart, KeyMataName "
    "ORDER BY KeyBaumart, KeyMataName");

// Makes one grid row: DataGrid::addItem is given the cells as a single text, so their order must
// be that of the grid's column captions.
QString tabbed(const QStringList &cells)
{
    return cells.join(u'\t');
}

// The source the code of a field's source row names; None for a code that names none.
fieldSource::Source sourceOfCode(const QString &code)
{
    // The number is optional. Without one the answer is None, so callers can leave the judgement
    // to fieldSource::isSource and need not look at the text themselves.
    const auto number = wholeNumberFromText(code);
    return number ? fieldSource::fromNumber(*number) : fieldSource::None;
}

// The field is chosen from the open list only: keys that would step through the closed list, and the
// mouse wheel, are dropped (typed characters are dropped by the key handler).
class ClosedListGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here, before the combo box sees it; false or the base class's
    // answer lets it through. Qt passes in the events of the object the filter is installed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // This must stand before the switch: Alt+Down also carries Key_Down and would be
            // dropped there, leaving no way to open the list with it. The wheel is tested earlier,
            // so holding Alt does not let it through.
            if (key->modifiers() & Qt::AltModifier)
                return false; // Alt+Down opens the list
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Counts the whole list without stopping at a limit, so that withinLimits can compare the true
// number with maxSpecies before the ticked keys go into arrays of that size.
int tickedEntries(const CheckedListBox &list)
{
    int ticked = 0;
    for (int i = 0; i < list.listCount(); ++i)
        if (list.selected(i))
            ++ticked;
    return ticked;
}

} // namespace

// Builds and wires the controls once and reads no data; Form_Load resets and fills them at each
// fresh showing. The controls get the dialog or one of its children as parent, so Qt deletes them
// together with the dialog.
FrmFeldAusWahl::FrmFeldAusWahl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Datenauswahl"));
    setTwipsSize(this, compactWidth, dialogHeight, true);

    LblFeld = makeLabel(this, QStringLiteral("LblFeld"), QStringLiteral("Bestand / Stratum"), 120, 120, 3000,
                        255);
    sdcVFL = new ComboBox(this, false);
    sdcVFL->setObjectName(QStringLiteral("sdcVFL"));
    sdcVFL->setToolTip(QStringLiteral("Feldname"));
    placeTwips(sdcVFL, 120, 375, 5175, 315);
    // The choice is taken when the list closes, so moving through the open list does not start the
    // database reads of sdcVFL_CloseUp for each field passed over.
    sdcVFL->onCloseUp([this] { sdcVFL_CloseUp(); });
    sdcVFL->onKeyPress([this](std::int16_t &KeyAscii) { sdcVFL_KeyPress(KeyAscii); });
    // The guard has the combo box as parent and so lives as long as the box it watches.
    sdcVFL->installEventFilter(new ClosedListGuard(sdcVFL));

    LblHauptArt
        = makeLabel(this, QStringLiteral("LblHauptArt"), QStringLiteral("Hauptbaumart"), 120, 840, 2460, 255);
    lbxHauptArt = new CheckedListBox(this);
    lbxHauptArt->setObjectName(QStringLiteral("lbxHauptArt"));
    placeTwips(lbxHauptArt, 120, 1095, 2520, 2175);
    // Of the two lists only this one reacts to a tick at once, because a main species must leave
    // the secondary list. Ticks in the secondary list are read later, by nBArtCount.
    lbxHauptArt->onItemCheck([this](std::int16_t index) { lbxHauptArt_ItemCheck(index); });
    lbxHauptArt->onKeyPress([this](std::int16_t &KeyAscii) { lbxHauptArt_KeyPress(KeyAscii); });

    LblNebenArt = makeLabel(this, QStringLiteral("LblNebenArt"), QStringLiteral("Nebenbaumart"), 2775, 840,
                            2460, 255);
    lbxNebenArt = new CheckedListBox(this);
    lbxNebenArt->setObjectName(QStringLiteral("lbxNebenArt"));
    placeTwips(lbxNebenArt, 2775, 1095, 2520, 2175);
    lbxNebenArt->onKeyPress([this](std::int16_t &KeyAscii) { lbxNebenArt_KeyPress(KeyAscii); });

    LblDatQuelle = makeLabel(this, QStringLiteral("LblDatQuelle"), QStringLiteral("Datenquelle"), 120, 3390,
                             2460, 255);
    // The object names count from 1, as TxtDatQuelle does, while the array counts from 0:
    // TxtDatQuelle_1 is m_txtDatQuelle[0] and shows the code, TxtDatQuelle_2 shows the source's
    // text.
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TxtDatQuelle_%1").arg(i + 1));
        // The source is the stored one; nobody edits it here.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        m_txtDatQuelle[i] = box;
    }
    placeTwips(m_txtDatQuelle[0], 120, 3645, 600, 315);
    placeTwips(m_txtDatQuelle[1], 780, 3645, 1860, 315);

    CommOK = new QPushButton(QStringLiteral("&OK"), this);
    CommOK->setObjectName(QStringLiteral("CommOK"));
    placeTwips(CommOK, 2775, 4320, 1200, 435);
    CommCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CommCancel->setObjectName(QStringLiteral("CommCancel"));
    placeTwips(CommCancel, 4095, 4320, 1200, 435);
    // Enter in the lists must not press a button the user did not choose.
    CommOK->setAutoDefault(false);
    CommCancel->setAutoDefault(false);
    connect(CommOK, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommOK_Click"), [this] { CommOK_Click(); }); });
    connect(CommCancel, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommCancel_Click"), [this] { CommCancel_Click(); }); });

    // The file choice of the volume-table import.
    volumeTableFilesButton = new QPushButton(QStringLiteral("&Massentafel importieren..."), this);
    volumeTableFilesButton->setObjectName(QStringLiteral("volumeTableFilesButton"));
    volumeTableFilesButton->setAutoDefault(false);
    placeTwips(volumeTableFilesButton, 120, 4320, 2520, 435);
    connect(volumeTableFilesButton, &QPushButton::clicked, this, [this] {
        runUserEvent(QStringLiteral("volumeTableFilesButton_Click"), [this] { showVolumeTableFiles(); });
    });

    volumeTableFiles = new QGroupBox(QStringLiteral("Massentafel importieren"), this);
    volumeTableFiles->setObjectName(QStringLiteral("volumeTableFiles"));
    // The box begins where the compact window ends, so it lies outside until the window is
    // widened. Its width of 5175 - 120 = 5055 twips then leaves a margin of 120 at the right edge.
    placeTwips(volumeTableFiles, compactWidth, 120, filesWidth - 120, 4635);
    QLabel *folderLabel = makeLabel(volumeTableFiles, QStringLiteral("LblMSTOrdner"),
                                    QStringLiteral("Ordner"), 120, 240, 2340, 255);
    volumeTableFolder = new FolderList(volumeTableFiles);
    volumeTableFolder->setObjectName(QStringLiteral("volumeTableFolder"));
    placeTwips(volumeTableFolder, 120, 495, 2340, 2040);
    makeLabel(volumeTableFiles, QStringLiteral("LblMSTDateien"), QStringLiteral("Dateien (*.txt)"), 2580, 240,
              2340, 255);
    FilexMST = new FileList(volumeTableFiles);
    FilexMST->setObjectName(QStringLiteral("FilexMST"));
    placeTwips(FilexMST, 2580, 495, 2340, 2040);
    PicOpen = new QToolButton(volumeTableFiles);
    PicOpen->setObjectName(QStringLiteral("PicOpen"));
    PicOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    PicOpen->setToolTip(QStringLiteral("Datei prüfen"));
    PicOpen->setAutoRaise(true);
    placeTwips(PicOpen, 120, 2655, 480, 480);
    volumeTableSummary = new DataGrid(volumeTableFiles);
    volumeTableSummary->setObjectName(QStringLiteral("volumeTableSummary"));
    volumeTableSummary->setColumnCaptions({QStringLiteral("Baumart"), QStringLiteral("Massentafel"),
                                           QStringLiteral("Dmin"), QStringLiteral("Dmax")});
    volumeTableSummary->setColumnsFillWidth(true);
    volumeTableSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placeTwips(volumeTableSummary, 720, 2655, 4200, 855);
    volumeTableProgress = new QProgressBar(volumeTableFiles);
    volumeTableProgress->setObjectName(QStringLiteral("volumeTableProgress"));
    volumeTableProgress->setValue(0);
    placeTwips(volumeTableProgress, 120, 3600, 4800, 255);
    volumeTableImport = new QPushButton(QStringLiteral("&Importieren"), volumeTableFiles);
    volumeTableImport->setObjectName(QStringLiteral("volumeTableImport"));
    volumeTableImport->setAutoDefault(false);
    // Stays off until xMSTCheck has accepted a file; updateImportButton is what turns it on.
    volumeTableImport->setEnabled(false);
    placeTwips(volumeTableImport, 3720, 3960, 1200, 435);
    volumeTableFiles->hide();

    // The file list follows the folder list; a new choice must be checked before it is imported.
    volumeTableFolder->onChange([this, folderLabel] {
        showFolderPath(*folderLabel, volumeTableFolder->path());
        // The file list must have the new folder before updateImportButton runs, since that builds
        // the chosen path from the folder and the file name selected here.
        FilexMST->setPath(volumeTableFolder->path());
        updateImportButton();
    });
    FilexMST->onClick([this] { updateImportButton(); });
    FilexMST->onDblClick([this] { FilexMST_DblClick(); });
    connect(PicOpen, &QToolButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("PicOpen_Click"), [this] { PicOpen_Click(); }); });
    connect(volumeTableImport, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("xMSTGet"), [this] { xMSTGet(); }); });
    setKeyFilter(volumeTableFolder, KeySet::None);
    setKeyFilter(FilexMST, KeySet::None);

    // The grids of the volume-table view are not placed: nothing in the dialog shows them.
    SSOleDBMTBArtIn = new DataGrid(this);
    SSOleDBMTBArtIn->setObjectName(QStringLiteral("SSOleDBMTBArtIn"));
    SSOleDBMTBArtIn->setColumnCaptions({QStringLiteral("Nr"), QStringLiteral("Baumart"),
                                        QStringLiteral("Massentafel"), QStringLiteral("Ausgewählt")});
    SSOleDBMTBArtIn->onClick([this] { SSOleDBMTBArtIn_Click(); });
    SSOldbGridMAT = new DataGrid(this);
    SSOldbGridMAT->setObjectName(QStringLiteral("SSOldbGridMAT"));
    SSOldbGridMAT->setColumnCaptions({QStringLiteral("Nr"), QStringLiteral("Auswahl"),
                                      QStringLiteral("Baumart"), QStringLiteral("Massentafel"),
                                      QStringLiteral("Dmin"), QStringLiteral("Dmax"), QStringLiteral("Hmin"),
                                      QStringLiteral("Hmax")});
    SSOldbGridMAT->onClick([this] { SSOldbGridMAT_Click(); });
    speciesWithoutTable = new DataGrid(this);
    speciesWithoutTable->setObjectName(QStringLiteral("speciesWithoutTable"));
    speciesWithoutTable->setColumnCaptions({QStringLiteral("Nr"), QStringLiteral("Baumart")});
    // Hidden explicitly: Qt shows the children together with their parent, and these grids, which
    // have no place of their own, would then cover the dialog's corner. Their rows can still be
    // filled and read while they are hidden.
    for (DataGrid *grid : {SSOleDBMTBArtIn, SSOldbGridMAT, speciesWithoutTable})
        grid->hide();
}

// The index counts from 1: box 1 holds the source code, box 2 its text. Another index raises error
// 340, as a control array does for an element it does not have.
QLineEdit *FrmFeldAusWahl::TxtDatQuelle(int index) const
{
    if (index < 1 || index > 2)
        raiseError(340, QStringLiteral("Steuerelementfeld-Element existiert nicht"));
    return m_txtDatQuelle[static_cast<size_t>(index - 1)];
}

// A dialog that is already visible is only brought to the front, so the chosen field and the ticks
// stay as they are. Otherwise both databases must be open and Form_Load must have come through
// before the window appears.
void FrmFeldAusWahl::showDialog(ShowMode mode)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // A field is opened from the project database into the working database.
    if (!databasesOpenFor(QStringLiteral("Datei öffnen"), {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF}))
        return;
    // A field list that another program's lock (or a full disk) kept from being read is no dialog to choose
    // from.
    const PassedErrorWatch watch;
    // Form_Load handles its errors in a Trap of its own and returns nothing. The watch, created
    // before the call, is what tells afterwards whether the load was broken off.
    Form_Load();
    if (watch.brokenOff())
        return;
    if (mode == ShowMode::Modal) {
        showModalWindow(*this);
    } else {
        // Set at each showing of this kind, because a window keeps its modality from one showing
        // to the next.
        setWindowModality(Qt::NonModal);
        show();
        raise();
        activateWindow();
    }
}

// ---- Handlers -------------------------------------------------------------------------------------

void FrmFeldAusWahl::Form_Load()
{
    // Prepares a fresh showing in three steps: place the window, empty the controls, then let
    // dbFeldGet read the fields. The reading comes last, so what it fills in is not cleared again.
    Trap trap(moduleName, QStringLiteral("Form_Load"), traceText(moduleName, "Private Sub Form_Load()"));
    trap.run({
        [&] {
            // Placed by its designed compact size: the size the import's file choice left it with, or the
            // one the layout gave it when first shown, would put it elsewhere each time.
            QPoint origin(0, 0);
            if (QScreen *s = screen())
                origin = s->geometry().topLeft();
            // Half the window's size away from the screen's corner. At 15 twips to a pixel, 5415
            // by 4950 twips are 361 by 330 pixels, and the window goes to 180, 165.
            move(origin + QPoint(twipsToPixels(compactWidth) / 2, twipsToPixels(dialogHeight) / 2));
        },
        [&] {
            // A dialog shown afresh starts with empty controls; its record stays as it was.
            lbxHauptArt->clearList();
            lbxNebenArt->clearList();
            for (QLineEdit *box : m_txtDatQuelle)
                box->clear();
            // Hiding the box also makes the import button work again: showVolumeTableFiles acts
            // only while the box is hidden.
            volumeTableFiles->hide();
            setTwipsSize(this, compactWidth, dialogHeight, true);
        },
        [&] { dbFeldGet(*this, DataEnv1.ConndbZEF); },
    });
}

void FrmFeldAusWahl::sdcVFL_CloseUp()
{
    // The record is emptied and given its key before the three reads, because they query with
    // xBestand.KeyFeld. The key is not compared with the one chosen before: closing the list loads
    // the field again, and ticks already set are lost.
    Trap trap(moduleName, QStringLiteral("sdcVFL_CloseUp"),
              traceText(moduleName, "Private Sub sdcVFL_CloseUp()"));
    clsMausZeiger mouse;
    // A read the user left ends the choice: the reads after it would meet the same cause again.
    trap.leaveWhenACalleeIsLeft();
    trap.run({
        [&] { mouse.SetMaus(11); },
        [&] {
            resetRecord();
            xBestand.KeyFeld = sdcVFL->text();
        },
        [&] { InitsdcBart(); },
        [&] { InitsdcAufnahme(); },
        [&] { DatQuelleGet(); },
    });
}

void FrmFeldAusWahl::resetRecord()
{
    // Every field starts from the record of a new start of the program. Kept counts of the field opened
    // before would make BestandInit give their species the limits 4 to 120 cm, and the next field's class
    // grid would reach 120 cm whatever its trees (other stand tables than a new start stores).
    xBestand = Bestand();
    // Runs on the record just emptied, so what it sets up depends on no count left over from
    // another field.
    BestandInit(xBestand);
}

void FrmFeldAusWahl::DatQuelleGet()
{
    // The boxes show the chosen field's source only: a field without a source row leaves them empty,
    // never with the code of the field chosen before.
    for (QLineEdit *box : m_txtDatQuelle)
        box->clear();
    // The join demands the same code in Feld and DatQuelle. A source row that the field has under
    // another code is not found, and the boxes then stay empty.
    Recordset rs = FnRsOpen(DataEnv1.ConndbZEF,
                            QStringLiteral("SELECT DatQuelle.dQuelle, DatQuelle.dQuelletext FROM DatQuelle "
                                           "INNER JOIN Feld ON DatQuelle.KeyFeld = Feld.KeyFeld "
                                           "AND DatQuelle.dQuelle = Feld.dQuelle WHERE Feld.KeyFeld = ?"),
                            {xBestand.KeyFeld});
    if (rs.isNothing() || rs.recordCount() < 1)
        return;
    // Each row with a code writes to the same boxes, so if there are several, the last one decides
    // the code shown.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString code = rs[u"dQuelle"].textOrEmpty().trimmed();
        if (code.isEmpty())
            continue;
        // The code is shown even if it names no known source, because CommOK_Click reads it back
        // from this box and refuses it with a message. The text beside it appears only for a known
        // source.
        TxtDatQuelle(1)->setText(code);
        if (fieldSource::isSource(sourceOfCode(code)))
            TxtDatQuelle(2)->setText(rs[u"dQuelletext"].textOrEmpty().toUpper());
    }
    rs.close();
}

void FrmFeldAusWahl::sdcVFL_KeyPress(std::int16_t &KeyAscii)
{
    // KeyAscii comes by reference, so the filter can take the typed character away before the
    // control uses it.
    filterKeyAscii(KeyAscii, KeySet::None);
}

// Must be asked before nBArtCount, which writes the ticked species into arrays of maxSpecies
// entries. The limits are tested in turn and the first one exceeded gives the message; exactly
// maxSpecies entries or maxSurveys surveys are still accepted.
bool FrmFeldAusWahl::withinLimits()
{
    if (tickedEntries(*lbxHauptArt) > maxSpecies) {
        MsgBox(QStringLiteral(" Bitte höchstens %1 Hauptbaumarten auswählen !").arg(maxSpecies));
        return false;
    }
    if (tickedEntries(*lbxNebenArt) > maxSpecies) {
        MsgBox(QStringLiteral(" Bitte höchstens %1 Nebenbaumarten auswählen !").arg(maxSpecies));
        return false;
    }
    // The lists hold entries only once a field has been chosen in this showing.
    if (lbxHauptArt->listCount() > 0 && xBestand.nAufn > maxSurveys) {
        // nAufn holds the number of surveys found, although InitsdcAufnahme stores no more than
        // maxSurveys dates, so the message can name the real number.
        MsgBox(QStringLiteral(" Das Feld hat %1 Aufnahmen; es können höchstens %2 Aufnahmen ausgewertet "
                              "werden !")
                   .arg(xBestand.nAufn)
                   .arg(maxSurveys));
        return false;
    }
    return true;
}

// Tests come first and work on xBestand and the controls, so a return before SavedOpenField leaves
// the open field's gBestand and gProgSet alone. Then come the global changes and the transfer, and
// only after their success the loaded flag, the menu and the closing of the dialog.
void FrmFeldAusWahl::CommOK_Click()
{
    Trap trap(moduleName, QStringLiteral("CommOK_Click"),
              traceText(moduleName, "Private Sub CommOK_Click()"));
    clsMausZeiger mouse;
    bool goOn = false;
    if (!trap.step([&] { mouse.SetMaus(11); }))
        return;
    // The step's own result says only that it ran through; the answer of withinLimits comes out
    // through goOn. Both must be true to go on.
    if (!trap.step([&] { goOn = withinLimits(); }) || !goOn)
        return;
    // The volume tables not read (the user left the read) would open the field without them.
    const PassedErrorWatch binding;
    // dbMSTCheck catches errors in Traps of its own, so this step can succeed although the user
    // left a read inside it. That is why binding.left() is asked as well.
    if (!trap.step([&] {
            // With the volume-table view in use, CommMST_Click has already run dbMSTCheck. Running
            // it again would start with nBArtCount, which empties the tables chosen in the view.
            if (!volumeTableView)
                dbMSTCheck();
        })
        || binding.left())
        return;
    // Looks at the main species alone: ticks in the secondary list are not enough to open a field.
    // The count is made by nBArtCount, so this test cannot stand before dbMSTCheck.
    if (xBestand.nBArt < 1) {
        MsgBox(QStringLiteral(" Baumarten bitte auswählten !"));
        return;
    }
    // Only the known sources can be opened: an unknown or missing code would open the field as something it
    // is not.
    const fieldSource::Source source = sourceOfCode(TxtDatQuelle(1)->text());
    if (!fieldSource::isSource(source)) {
        MsgBox(
            QStringLiteral(" Die Datenquelle des Feldes \"%1\" ist unbekannt; das Feld kann nicht geöffnet "
                           "werden !")
                .arg(xBestand.KeyFeld));
        return;
    }

    // What the opening changes is put back when the new field cannot be copied into the working database,
    // which then still holds the field before whole.
    const SavedOpenField before;
    // The first step that changes global data; the saved state above must exist before it, or
    // restore would bring back data already deleted.
    if (!trap.step([] { GlobDatLoeschen(); })) {
        before.restore();
        return;
    }
    // Two kinds of failure are told apart: done is false when a step broke off, copied is false
    // when the transfer itself reported no success. Either one means the field is not open.
    bool copied = false;
    bool workingDatabaseLost = false;
    // The order of the steps matters: the height checks query with the key and species of
    // gBestand, and the switch chooses its check by AufnahmeStatus, so both are set before.
    const bool done = trap.run({
        [&] { gBestand = xBestand; },
        [&] { gProgSet.AufnahmeStatus = fieldSource::surveyKindOf(source); },
        [&] {
            // Height data count as present until a check below finds none.
            gProgSet.bHoehenDat = vbTrue;
            switch (gProgSet.AufnahmeStatus) {
            case surveyKind::PlotSurveys: {
                std::int16_t noMeasurements = 0;
                std::int16_t noParameters = 0;
                dbJQhdDatCheck(noMeasurements);
                dbJQhkParameterCheck(noParameters);
                // The checks give 1 for nothing found, so either source is enough: with
                // measurements missing (1) but curve parameters there (0), bHoehenDat stays true.
                if (noMeasurements == 1 && noParameters == 1)
                    gProgSet.bHoehenDat = vbFalse;
                break;
            }
            case surveyKind::CompanyInventory: {
                std::int16_t groupsWithout = 0;
                dbBIhdDatCheck(groupsWithout);
                // The flag falls only when no main species has enough measurements: with three
                // species and two of them short of data it stays true. The test for more than 0
                // keeps an empty species list from counting as missing data.
                if (groupsWithout > 0 && groupsWithout >= gBestand.nBArt) {
                    gProgSet.bHoehenDat = vbFalse;
                    MsgBox(QStringLiteral(" keine Höhendaten vorhanden!"));
                }
                break;
            }
            case surveyKind::None:
                break;
            }
        },
        [&] { ZEFInitial(); },
        [&] { ZEFModusSet(); },
        [&] { copied = TransferdbZEFToTZEF(gBestand.KeyFeld, &workingDatabaseLost); },
    });
    if (!done || !copied) {
        // A refused opening (the working database locked, read only or full; a step the user left): the
        // transfer or the error window has told the user, and the working database still holds the field
        // before whole. That field stays open as it was, with its settings on the panel and its results
        // (or, before the first opening, none is); the dialog stays open for another try. A working
        // database that was gone or damaged, and made again empty, holds no field: then none is open.
        before.restore();
        if (workingDatabaseLost) {
            noFieldOpen();
            return;
        }
        // Only a field that was open before has settings to put back on the panel; the menu is set
        // again in either case.
        if (gStatusFlags.bFeldGeladen)
            ProgSetToForm();
        MenuControl();
        return;
    }
    // Raised only after a complete copy and before MenuControl runs, so that the menu is set with
    // the field already marked as open.
    if (!trap.step([&] { gStatusFlags.bFeldGeladen = vbTrue; }))
        return;
    if (!trap.step([&] { MenuControl(); }))
        return;
    trap.step([&] {
        // The dialog is closed first, so it is gone by the time the message appears.
        accept();
        MsgBox(QStringLiteral(" Daten eingelesen !"));
    });
}

void FrmFeldAusWahl::CommCancel_Click()
{
    // Besides closing the dialog this empties the record of the abandoned choice. gBestand, the
    // record of the field that is open, is not assigned here.
    Trap trap(moduleName, QStringLiteral("CommCancel_Click"),
              traceText(moduleName, "Private Sub CommCancel_Click()"));
    trap.run({
        [&] { resetRecord(); },
        [&] { reject(); },
    });
}

// ---- Species, volume tables and surveys --------------------------------------------------------------

void FrmFeldAusWahl::InitsdcBart()
{
    // Gives both lists the same species, sorted by key and each one once, however many rows
    // Baumarten has for it. The lists drift apart only through lbxHauptArt_ItemCheck.
    Trap trap(moduleName, QStringLiteral("InitsdcBart"), traceText(moduleName, "Private Sub InitsdcBart()"));
    Recordset rs;
    trap.run({
        [&] {
            rs = FnRsOpen(DataEnv1.ConndbZEF,
                          QStringLiteral("SELECT DISTINCT KeyBaumart FROM Baumarten WHERE KeyFeld = ? "
                                         "AND KeyBaumart IS NOT NULL ORDER BY KeyBaumart"),
                          {xBestand.KeyFeld});
        },
        [&] {
            // Emptied before the row test, so a field without species shows empty lists and not
            // the species of the field chosen before.
            lbxHauptArt->clearList();
            lbxNebenArt->clearList();
        },
        [&] {
            if (rs.isNothing() || rs.recordCount() < 1)
                return;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                const QString key = rs[u"KeyBaumart"].toText();
                lbxHauptArt->addItem(key);
                lbxNebenArt->addItem(key);
            }
        },
    });
}

void FrmFeldAusWahl::InitsdcAufnahme()
{
    Trap trap(moduleName, QStringLiteral("InitsdcAufnahme"),
              traceText(moduleName, "Private Sub InitsdcAufnahme()"));
    Recordset rs;
    trap.run({
        [&] {
            // Sorted by KeyAufnahme, so when a field has more surveys than the record can hold,
            // the ones stored are the first in that order.
            rs = FnRsOpen(DataEnv1.ConndbZEF,
                          QStringLiteral("SELECT KeyFeld, KeyAufnahme FROM Aufnahme WHERE KeyFeld = ? "
                                         "AND KeyAufnahme IS NOT NULL ORDER BY KeyAufnahme"),
                          {xBestand.KeyFeld});
        },
        [&] {
            // A field without surveys opens with none (the run then refuses it); more than the record
            // holds keep their number, which OK refuses.
            const int rows = rs.isNothing() ? 0 : rs.recordCount();
            xBestand.nAufn = CInt(rows);
            if (rows < 1)
                return;
            // The dates are stored from index 1. As j < maxSurveys is tested before ++j, the last
            // index written is maxSurveys itself.
            int j = 0;
            for (rs.moveFirst(); !rs.eof() && j < maxSurveys; rs.moveNext())
                xBestand.AufnDatum(++j) = rs[u"KeyAufnahme"].toDate();
        },
    });
}

// Keeps a species from being main and secondary at once: of A, B and C in both lists, ticking B
// here leaves A and C in the secondary list, and unticking B adds it there again. It comes back as
// a new entry, so a tick it had there before is not carried over.
void FrmFeldAusWahl::lbxHauptArt_ItemCheck(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("lbxHauptArt_ItemCheck"),
              traceText(moduleName, "Private Sub lbxHauptArt_ItemCheck(Item As Integer)"));
    trap.run({
        [&] {
            const QString key = lbxHauptArt->list(Index);
            int found = -1;
            // Stops at the first match; found stays -1 if the species is not listed. Ticking a
            // species already gone, or unticking one still there, therefore changes nothing and
            // makes no duplicate.
            for (int i = 0; i < lbxNebenArt->listCount() && found < 0; ++i)
                if (lbxNebenArt->list(i) == key)
                    found = i;
            if (lbxHauptArt->selected(Index)) {
                if (found >= 0)
                    lbxNebenArt->removeItem(found);
            } else if (found < 0) {
                lbxNebenArt->addItem(key);
            }
        },
        [&] { lbxNebenArt->update(); },
    });
}

void FrmFeldAusWahl::lbxHauptArt_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void FrmFeldAusWahl::lbxNebenArt_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void FrmFeldAusWahl::dbMSTCheck()
{
    Trap trap(moduleName, QStringLiteral("dbMSTCheck"), traceText(moduleName, "Private Sub dbMSTCheck()"));
    // The order is fixed: nBArtCount writes the species and empties their tables and bound flags,
    // then MSTBArtIndbZEFCheck fills these for the species counted.
    trap.run({[&] { nBArtCount(); }, [&] { MSTBArtIndbZEFCheck(); }});
}

void FrmFeldAusWahl::nBArtCount()
{
    Trap trap(moduleName, QStringLiteral("nBArtCount"), traceText(moduleName, "Private Sub nBArtCount()"));
    // Each list gives the ticked species in list order; the entries behind them are emptied, so that
    // no species of an earlier choice is read with them.
    auto countList
        = [](const CheckedListBox &list, std::int16_t &n, FixedArray<QString, maxSpecies> &keys,
             FixedArray<QString, maxSpecies> &tables, FixedArray<std::int16_t, maxSpecies> &bound) {
              // Counts the ticked entries and is at the same time their index from 1. With A, B, C
              // listed and B, C ticked, keys(1) is B, keys(2) is C and n becomes 2. No more than
              // maxSpecies entries may be ticked, which withinLimits makes sure of on the way from
              // OK.
              int k = 0;
              for (int i = 0; i < list.listCount(); ++i) {
                  if (!list.selected(i))
                      continue;
                  ++k;
                  keys(k) = list.list(i);
                  bound(k) = vbFalse;
                  tables(k).clear();
              }
              n = static_cast<std::int16_t>(k);
              for (int i = k + 1; i <= maxSpecies; ++i) {
                  keys(i).clear();
                  tables(i).clear();
                  bound(i) = vbFalse;
              }
          };
    trap.run({
        [&] {
            countList(*lbxNebenArt, xBestand.nBArt2, xBestand.KeyBArt2, xBestand.MSTArt2, xBestand.bMSTArt2);
        },
        [&] { countList(*lbxHauptArt, xBestand.nBArt, xBestand.KeyBArt, xBestand.MSTArt, xBestand.bMSTArt); },
    });
}

void FrmFeldAusWahl::MSTBArtIndbZEFCheck()
{
    // Offers each pair of species and table in Massentafel to both species lists of xBestand.
    // Species that no pair matches keep the empty table and the false flag from nBArtCount.
    Trap trap(moduleName, QStringLiteral("MSTBArtIndbZEFCheck"),
              traceText(moduleName, "Private Sub MSTBArtIndbZEFCheck()"));
    Recordset rs;
    if (!trap.step([&] {
            rs = FnRsOpen(
                DataEnv1.ConndbZEF,
                QStringLiteral("SELECT KeyBaumart, KeyMataName FROM Massentafel GROUP BY KeyBaumart, "
                               "KeyMataName ORDER BY KeyBaumart, KeyMataName"));
        }))
        return;
    if (rs.isNothing() || rs.recordCount() < 1)
        return;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                // Leaves only this row's step; the loop goes on with the next row.
                if (rs.isNull(u"KeyBaumart") || rs.isNull(u"KeyMataName"))
                    return;
                const QString key = rs[u"KeyBaumart"].toText();
                const QString table = rs[u"KeyMataName"].toText();
                HBArtInCheck(key, table);
                NBArtInCheck(key, table);
            }))
            return;
    }
    rs.close();
}

namespace {

// The first unbound species of the list with the key (ignoring case) gets the table.
void bindFirstUnbound(std::int16_t n, const FixedArray<QString, maxSpecies> &keys,
                      FixedArray<QString, maxSpecies> &tables, FixedArray<std::int16_t, maxSpecies> &bound,
                      const QString &sBArt, const QString &sMSTName)
{
    // As bound entries are passed over, the first table offered to a species stays. With rows F/T1
    // and F/T2 in the sorted query, F gets T1, and T2 finds no unbound F and changes nothing.
    const QString key = sBArt.toLower();
    for (int i = 1; i <= n; ++i) {
        if (keys(i).toLower() == key && bound(i) == vbFalse) {
            bound(i) = vbTrue;
            tables(i) = sMSTName;
            return;
        }
    }
}

} // namespace

void FrmFeldAusWahl::HBArtInCheck(const QString &sBArt, const QString &sMSTName)
{
    Trap trap(moduleName, QStringLiteral("HBArtInCheck"),
              traceText(moduleName, "Private Sub HBArtInCheck(sBArt As String, sMSTName As String)"));
    trap.step([&] {
        bindFirstUnbound(xBestand.nBArt, xBestand.KeyBArt, xBestand.MSTArt, xBestand.bMSTArt, sBArt,
                         sMSTName);
    });
}

// Does for the secondary species what HBArtInCheck does for the main ones. The two are
// independent: a pair that was bound to a main species is still offered here.
void FrmFeldAusWahl::NBArtInCheck(const QString &sBArt, const QString &sMSTName)
{
    Trap trap(moduleName, QStringLiteral("NBArtInCheck"),
              traceText(moduleName, "Private Sub NBArtInCheck(sBArt As String, sMSTName As String)"));
    trap.step([&] {
        bindFirstUnbound(xBestand.nBArt2, xBestand.KeyBArt2, xBestand.MSTArt2, xBestand.bMSTArt2, sBArt,
                         sMSTName);
    });
}

// This and sdcVFLAddItem let a caller fill the field list without handling the combo box itself.
void FrmFeldAusWahl::sdcVFLRemoveAll()
{
    sdcVFL->clearList();
}

void FrmFeldAusWahl::sdcVFLAddItem(const QString &key)
{
    sdcVFL->addItem(key);
}

// ---- Volume-table import -------------------------------------------------------------------------

void FrmFeldAusWahl::showVolumeTableFiles()
{
    // Pressing the button while the box is open does nothing, so the folder and the file chosen
    // there are not set back to the start.
    if (volumeTableFiles->isHidden()) {
        setTwipsSize(this, compactWidth + filesWidth, dialogHeight, true);
        volumeTableFiles->show();
        xMSTpfadeSet();
    }
}

void FrmFeldAusWahl::xMSTpfadeSet()
{
    Trap trap(moduleName, QStringLiteral("xMSTpfadeSet"),
              traceText(moduleName, "Private Sub xMSTpfadeSet()"));
    trap.run({
        [&] { FilexMST->setPattern(QStringLiteral("*.txt")); },
        [&] {
            // The file list takes its path from the folder list and not from programFolder()
            // directly, so that both show the same folder whatever form the folder list gives the
            // path.
            volumeTableFolder->setPath(programFolder());
            FilexMST->setPath(volumeTableFolder->path());
        },
        [&] { updateImportButton(); },
    });
}

// Gives an empty text when no file is selected. The path remembered in m_checkedFile was built
// here too, which is why updateImportButton can compare the two as plain texts.
QString FrmFeldAusWahl::chosenVolumeTableFile() const
{
    const QString name = FilexMST->fileName();
    return name.isEmpty() ? QString() : volumeTableFolder->path() + u'/' + name;
}

void FrmFeldAusWahl::updateImportButton()
{
    // Choosing another file turns the import off, and going back to the checked one turns it on
    // again without a new check. The empty test is needed because with nothing checked and nothing
    // chosen two empty texts would be equal.
    volumeTableImport->setEnabled(!m_checkedFile.isEmpty() && chosenVolumeTableFile() == m_checkedFile);
}

// Checks the chosen file and, if it is accepted, releases it for the import. ierr becomes 1
// without a chosen file, 2 if the file does not exist, and otherwise the code of a refused check.
// It is not written on success or when a step breaks off, so the caller must set it to 0 first.
void FrmFeldAusWahl::xMSTCheck(std::int16_t &ierr)
{
    Trap trap(moduleName, QStringLiteral("xMSTCheck"),
              traceText(moduleName, "Private Sub xMSTCheck(ierr As Integer)"));
    clsMausZeiger mouse;
    QString path;
    if (!trap.step([&] {
            // The earlier approval is dropped before anything else, so each return below leaves
            // the import switched off.
            m_checkedFile.clear();
            updateImportButton();
        }))
        return;
    if (FilexMST->fileName().isEmpty()) {
        MsgBox(QStringLiteral("Datei bitte auswählen !"));
        ierr = 1;
        return;
    }
    if (!trap.step([&] {
            mouse.SetMaus(11);
            path = chosenVolumeTableFile();
        }))
        return;
    if (!FileExistsApi(path)) {
        ierr = 2;
        return;
    }
    VolumeTableCheck check;
    // Two outcomes are kept apart: a false result is a failure raised as error 75 with its text,
    // while a file that was read but has unfit content gives true and a check.code other than 0.
    if (!trap.step([&] {
            QString error;
            if (!checkVolumeTableFile(path, check, &error))
                raiseError(75, error);
        }))
        return;
    if (!trap.step([&] {
            m_checkedLines = check.lineCount;
            // Bounds 1 to 1: the file brings a single table, and xMSTGet takes its key and name
            // from entry 1. They are stored before the code is tested, but a refused file leaves
            // m_checkedFile empty and so cannot be imported.
            collectedTables.ReDim(1, 1);
            collectedCount = 1;
            collectedTables(1).KeyBaumart = check.KeyBaumart;
            collectedTables(1).KeyMataName = check.KeyMataName;
        }))
        return;
    if (check.code != 0) {
        ierr = check.code;
        MsgBox(volumeTableRefusal(QFileInfo(path).fileName(), check));
        return;
    }
    trap.step([&] {
        volumeTableSummary->removeAll();
        volumeTableSummary->addItem(tabbed(
            {check.KeyBaumart, check.KeyMataName, QString::number(check.DMin), QString::number(check.DMax)}));
        // Set only here, after all tests have passed. updateImportButton has to follow, since it
        // compares the chosen path with this value.
        m_checkedFile = path;
        updateImportButton();
    });
}

// Imports the checked file in this order: ask whether to replace an existing table, read the file
// again, open a connection, write everything as one unit. Until the unit starts, Massentafel is
// not changed, so each return before it needs no undoing.
void FrmFeldAusWahl::xMSTGet()
{
    Trap trap(moduleName, QStringLiteral("xMSTGet"), traceText(moduleName, "Private Sub xMSTGet()"));
    clsMausZeiger mouse;
    if (!trap.step([&] { mouse.SetMaus(11); }))
        return;
    if (m_checkedFile.isEmpty() || collectedCount < 1)
        return;
    const QString key = collectedTables(1).KeyBaumart;
    const QString name = collectedTables(1).KeyMataName;
    bool replace = false;
    // The answer is used twice: it decides whether the user is asked, and whether the unit deletes
    // the old table before it writes.
    if (!trap.step([&] { replace = FnMSTExit(key, name, DataEnv1.ConndbZEF); }))
        return;
    // No and Cancel both end the import; only Yes goes on.
    if (replace
        && MsgBox(QStringLiteral("Soll die bereits existierende Massentafel ersetzt werden ? "),
                  vbYesNoCancel)
            != vbYes)
        return;

    VolumeTableCheck file;
    Connection *project = nullptr;
    // Also supplies the rows to be written: xMSTCheck kept just the key, the name and the number
    // of lines.
    if (!trap.step([&] {
            QString error;
            if (!checkVolumeTableFile(m_checkedFile, file, &error))
                raiseError(75, error);
        }))
        return;
    // The file may have changed since its check: a line that is no row now stops the import before
    // anything is changed.
    if (file.code != 0) {
        MsgBox(volumeTableRefusal(QFileInfo(m_checkedFile).fileName(), file));
        m_checkedFile.clear();
        updateImportButton();
        return;
    }
    // The unit below runs on this connection and not on DataEnv1.ConndbZEF. A step that succeeds
    // but leaves the pointer null ends the import too.
    if (!trap.step([&] { ConnDataSourseOpen(programFolder() + u'/' + dbZEFFileName, project); }) || !project)
        return;
    if (!trap.step([&] {
            volumeTableProgress->setMinimum(0);
            // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
            // indicator and no progress.
            volumeTableProgress->setMaximum(std::max(m_checkedLines, 1));
            volumeTableProgress->setValue(0);
        }))
        return;

    // The replaced table goes only together with the whole new one: a line that fails and is not
    // skipped leaves Massentafel as it was.
    const auto total = static_cast<std::int32_t>(file.rows.size());
    // The bar moves in steps of about one percent.
    const std::int32_t progressStep = std::max<std::int32_t>(total / 100, 1);
    // The function's result tells runUnit whether the whole table was written. A false from any
    // place in it counts as a failure, so the deletion of the old table does not stand without the
    // new rows.
    const bool stored = runUnit(trap, *project, [&] {
        Recordset table;
        if (!runWhole(trap, [&] {
                volumeTableProgress->setValue(0);
                // Stands inside the unit and before the first new row; otherwise old and new rows
                // would be together under the same species and name.
                if (replace)
                    dbiBArtMSTLoeschen(key, name, *project);
                table.openTable(QStringLiteral("Massentafel"), *project);
            }))
            return false;
        for (std::int32_t i = 0; i < total; ++i) {
            if (!trap.step([&] {
                    // A row that failed and was skipped can still be in edit. It is discarded
                    // here, so that addNew starts from a clean state and no half-filled row is
                    // carried along.
                    if (table.editMode() != Recordset::EditNone)
                        table.cancelUpdate();
                    const VolumeTableRow &row = file.rows[static_cast<std::size_t>(i)];
                    table.addNew();
                    table.setValue(u"KeyBaumart", row.KeyBaumart);
                    table.setValue(u"KeyMataName", row.KeyMataName);
                    table.setValue(u"KeyHoehe", row.KeyHoehe);
                    table.setValue(u"KeyDurchmesser", row.KeyDurchmesser);
                    table.setValue(u"Volumen", row.Volumen);
                    table.update();
                    // With 250 rows the bar moves every 250 / 100 = 2 rows; with 40 rows the
                    // quotient 0 is raised to 1, which also keeps the remainder from dividing by
                    // zero. The last row moves it in any case. The maximum comes from the line
                    // count and not from the rows, hence the min: QProgressBar ignores values
                    // above it.
                    if ((i + 1) % progressStep == 0 || i + 1 == total)
                        volumeTableProgress->setValue(std::min(i + 1, volumeTableProgress->maximum()));
                }))
                return false;
        }
        // Closing the table belongs to the unit: if it fails, the import does not count as stored
        // and no closing message appears.
        return runWhole(trap, [&] { table.close(); });
    });
    if (stored)
        MsgBox(QStringLiteral("Import beendet!"));
}

void FrmFeldAusWahl::FilexMST_DblClick()
{
    Trap trap(moduleName, QStringLiteral("FilexMST_DblClick"),
              traceText(moduleName, "Private Sub FilexMST_DblClick()"));
    // Must start at 0, since xMSTCheck writes it only on refusal. The value is not used further
    // here: messages and the import button show the result.
    std::int16_t ierr = 0;
    trap.step([&] { xMSTCheck(ierr); });
}

void FrmFeldAusWahl::PicOpen_Click()
{
    Trap trap(moduleName, QStringLiteral("PicOpen_Click"),
              traceText(moduleName, "Private Sub PicOpen_Click()"));
    std::int16_t ierr = 0;
    trap.step([&] { xMSTCheck(ierr); });
}

// ---- Volume-table view -----------------------------------------------------------------------------

void FrmFeldAusWahl::CommMST_Click()
{
    // Fills the volume-table view. The flag is set first and stays set, so CommOK_Click no longer
    // calls dbMSTCheck and keeps the bindings made here. The project's tables can be listed only
    // after dbMSTCheck, as they are matched with the species it counted.
    Trap trap(moduleName, QStringLiteral("CommMST_Click"),
              traceText(moduleName, "Private Sub CommMST_Click()"));
    trap.leaveWhenACalleeIsLeft();
    if (!trap.run({[&] { volumeTableView = vbTrue; }, [&] { dbMSTCheck(); }}))
        return;
    // The department's tables come from a database of their own: when the user leaves their read, the
    // project's tables are listed all the same.
    trap.leaveWhenACalleeIsLeft(false);
    if (!trap.step([&] { MSTBArtIndbJQ(); }))
        return;
    trap.leaveWhenACalleeIsLeft();
    trap.run({[&] { MSTBArtIndbZEF(); }, [&] { kMSTBArt(0); }});
}

// Reads the tables into departmentTables and the grid at the same time. Entry k + 1 belongs to
// grid row k, and SSOldbGridMAT_Click and ReMSTBArtdbJQ rely on this.
void FrmFeldAusWahl::MSTBArtIndbJQ()
{
    Trap trap(moduleName, QStringLiteral("MSTBArtIndbJQ"),
              traceText(moduleName, "Private Sub MSTBArtIndbJQ()"));
    listDepartmentTables(
        trap,
        [&](int tables) {
            // Runs before the first row is built, so the array has its size by the time the row
            // function below writes into it.
            departmentCount = CInt(tables);
            departmentTables.ReDim(1, departmentCount);
        },
        [&](int k, const QString &key, const QString &table) {
            VolumeTableEntry &entry = departmentTables(k + 1);
            entry.KeyBaumart = key;
            entry.KeyMataName = table;
            entry.mark = vbFalse;
            return QString();
        });
}

// Fills the grid again and shows the marks kept in departmentTables, without resizing or changing
// that array. It needs MSTBArtIndbJQ to have run before and the query to give the same rows in the
// same order, since a mark is found by its row number alone.
void FrmFeldAusWahl::ReMSTBArtdbJQ()
{
    Trap trap(moduleName, QStringLiteral("ReMSTBArtdbJQ"),
              traceText(moduleName, "Private Sub ReMSTBArtdbJQ()"));
    listDepartmentTables(trap, nullptr, [&](int k, const QString &, const QString &) {
        return departmentTables(k + 1).mark ? QStringLiteral("-1") : QString();
    });
}

void FrmFeldAusWahl::listDepartmentTables(
    Trap &trap, const std::function<void(int)> &counted,
    const std::function<QString(int, const QString &, const QString &)> &markOf)
{
    listVolumeTables(trap, DataEnv1.conndbjq2k, volumeTableRanges, SSOldbGridMAT, counted,
                     [&](int k, const QString &key, const QString &table, const Recordset &rs) {
                         // The mark comes first: a row whose entry cannot be read or set is not shown.
                         const QString mark = markOf(k, key, table);
                         // The eight cells follow the captions of SSOldbGridMAT, with the mark as
                         // column 1 counted from 0; SSOldbGridMAT_Click writes to that column. The
                         // number shown starts at 1 for k = 0.
                         return QStringList {QString::number(k + 1),
                                             mark,
                                             key,
                                             table,
                                             rs[u"Dmin"].textOrEmpty(),
                                             rs[u"Dmax"].textOrEmpty(),
                                             rs[u"Hmin"].textOrEmpty(),
                                             rs[u"Hmax"].textOrEmpty()};
                     });
}

// The one reader behind the lists of the volume-table view: it runs the query, empties the grid
// and adds a line for each row, while the caller's functions decide what the cells hold. The grid
// is emptied before the row test, so a result without rows leaves it empty.
void FrmFeldAusWahl::listVolumeTables(
    Trap &trap, Connection &connection, const QString &sql, DataGrid *grid,
    const std::function<void(int)> &counted,
    const std::function<QStringList(int, const QString &, const QString &, const Recordset &)> &row)
{
    Recordset rs;
    trap.run({
        [&] { rs = FnRsOpen(connection, sql); },
        [&] { grid->removeAll(); },
        [&] {
            if (rs.isNothing() || rs.recordCount() < 1)
                return;
            // Callers that need no count pass nullptr, which makes an empty std::function; calling
            // that would throw.
            if (counted)
                counted(rs.recordCount());
            int k = 0;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++k) {
                const QString key = rs[u"KeyBaumart"].textOrEmpty();
                const QString table = rs[u"KeyMataName"].textOrEmpty();
                grid->addItem(tabbed(row(k, key, table, rs)));
            }
        },
    });
}

// Lists the project's tables and at the same time gives each main species the first table that
// fits its key, whatever MSTArt held before. For species F with tables T1 and T2, T1 is stored and
// marked -1, and T2 is shown with 0.
void FrmFeldAusWahl::MSTBArtIndbZEF()
{
    Trap trap(moduleName, QStringLiteral("MSTBArtIndbZEF"),
              traceText(moduleName, "Private Sub MSTBArtIndbZEF()"));
    // Has one element more than maxSpecies because the species count from 1; element 0 is not
    // used. It lives across all rows of the listing, which is how a second table of the same
    // species finds it already supplied.
    std::array<bool, maxSpecies + 1> taken {};
    listVolumeTables(trap, DataEnv1.ConndbZEF, volumeTablePairs, SSOleDBMTBArtIn, nullptr,
                     [&](int k, const QString &key, const QString &table, const Recordset &) {
                         QString mark = QStringLiteral("0");
                         for (int i = 1; i <= xBestand.nBArt; ++i) {
                             if (!taken[static_cast<size_t>(i)]
                                 && xBestand.KeyBArt(i).toLower() == key.toLower()) {
                                 taken[static_cast<size_t>(i)] = true;
                                 xBestand.MSTArt(i) = table;
                                 mark = QStringLiteral("-1");
                                 break;
                             }
                         }
                         return QStringList {QString::number(k + 1), key, table, mark};
                     });
}

// Draws the same grid as MSTBArtIndbZEF but assigns nothing: the marks are worked out from MSTArt
// as it stands, ignoring case, so a choice made by clicking is kept.
void FrmFeldAusWahl::MSTBArtChange()
{
    Trap trap(moduleName, QStringLiteral("MSTBArtChange"),
              traceText(moduleName, "Private Sub MSTBArtChange()"));
    listVolumeTables(trap, DataEnv1.ConndbZEF, volumeTablePairs, SSOleDBMTBArtIn, nullptr,
                     [&](int k, const QString &key, const QString &table, const Recordset &) {
                         bool bound = false;
                         for (int i = 1; i <= xBestand.nBArt && !bound; ++i)
                             bound = xBestand.MSTArt(i).toLower() == table.toLower();
                         return QStringList {QString::number(k + 1), key, table,
                                             bound ? QStringLiteral("-1") : QStringLiteral("0")};
                     });
}

void FrmFeldAusWahl::kMSTBArt(std::int16_t)
{
    // Lists the main species whose bound flag is false. n numbers the lines without gaps: if
    // species 2 and 5 have no table, they are shown as 1 and 2. The argument has no influence.
    speciesWithoutTable->removeAll();
    int n = 0;
    for (int i = 1; i <= xBestand.nBArt; ++i)
        if (xBestand.bMSTArt(i) == vbFalse)
            speciesWithoutTable->addItem(tabbed({QString::number(++n), xBestand.KeyBArt(i)}));
}

void FrmFeldAusWahl::SSOldbGridMAT_Click()
{
    Trap trap(moduleName, QStringLiteral("SSOldbGridMAT_Click"),
              traceText(moduleName, "Private Sub SSOldbGridMAT_Click()"));
    trap.step([&] {
        // Only a click in the mark column switches anything. A column below 0 has to be ruled out
        // first, before its caption is asked for.
        if (SSOldbGridMAT->col() < 0
            || SSOldbGridMAT->columnCaption(SSOldbGridMAT->col()) != QLatin1String("Auswahl"))
            return;
        const int r = SSOldbGridMAT->bookmark();
        // Grid rows count from 0 and the entries from 1. Entry and cell are changed together
        // below, since later steps read the mark from the entry and not from the grid.
        VolumeTableEntry &entry = departmentTables(r + 1);
        if (entry.mark) {
            entry.mark = vbFalse;
            SSOldbGridMAT->setCellText(1, QStringLiteral("0"));
        } else {
            entry.mark = vbTrue;
            SSOldbGridMAT->setCellText(1, QStringLiteral("-1"));
        }
    });
}

void FrmFeldAusWahl::SSOleDBMTBArtIn_Click()
{
    Trap trap(moduleName, QStringLiteral("SSOleDBMTBArtIn_Click"),
              traceText(moduleName, "Private Sub SSOleDBMTBArtIn_Click()"));
    trap.run({
        [&] {
            if (SSOleDBMTBArtIn->col() < 0
                || SSOleDBMTBArtIn->columnCaption(SSOleDBMTBArtIn->col()) != QStringLiteral("Ausgewählt"))
                return;
            // The cell holds the state before the click: the text -1 means chosen and is taken
            // back below, 0 means not chosen and is set.
            const bool chosen = Val(SSOleDBMTBArtIn->cellText(3)) != 0.0;
            const QString key = SSOleDBMTBArtIn->cellText(1).toLower();
            for (int i = 1; i <= xBestand.nBArt; ++i) {
                if (xBestand.KeyBArt(i).toLower() == key) {
                    // Cell 2 is the table's name; an empty name takes the choice back. The first
                    // species with the key is changed and the search ends.
                    xBestand.MSTArt(i) = chosen ? QString() : SSOleDBMTBArtIn->cellText(2);
                    break;
                }
            }
            // The grid is built anew from MSTArt and not just changed in one cell: if species F
            // moves from T1 to T2, the mark in the row of T1 disappears as well.
            MSTBArtChange();
        },
    });
}

// Gathers the marked department tables into collectedTables. They are collected in kept first and
// taken over only after all questions are answered, so breaking off in between leaves the former
// collection as it was.
void FrmFeldAusWahl::MSTBArtInCheck()
{
    Trap trap(moduleName, QStringLiteral("MSTBArtInCheck"),
              traceText(moduleName, "Private Sub MSTBArtInCheck()"));
    std::vector<VolumeTableEntry> kept;
    for (int i = 1; i <= departmentCount; ++i) {
        if (!trap.step([&] {
                const VolumeTableEntry &entry = departmentTables(i);
                if (!entry.mark)
                    return;
                // The question comes only for a table the project already has. No and Cancel leave
                // out just this entry, and the loop goes on with the next one.
                if (FnMSTExit(entry.KeyBaumart, entry.KeyMataName, DataEnv1.ConndbZEF)
                    && MsgBox(QStringLiteral("Soll die bereits existierende Massentafel durch - ")
                                  + entry.KeyBaumart + QStringLiteral(" ( ") + entry.KeyMataName
                                  + QStringLiteral(" ) - ersetzt werden ? "),
                              vbYesNoCancel)
                        != vbYes)
                    return;
                kept.push_back(entry);
            }))
            return;
    }
    trap.run({
        [&] {
            // A collection that keeps no entry is empty.
            collectedCount = static_cast<std::int16_t>(kept.size());
            if (kept.empty()) {
                collectedTables.Erase();
                return;
            }
            collectedTables.ReDim(1, collectedCount);
            for (int k = 1; k <= collectedCount; ++k) {
                // kept counts from 0, the collection from 1. The mark is cleared in the copy only;
                // departmentTables keeps its marks, which ReMSTBArtdbJQ then shows.
                collectedTables(k) = kept[static_cast<size_t>(k - 1)];
                collectedTables(k).mark = vbFalse;
            }
        },
        [&] { ReMSTBArtdbJQ(); },
    });
}

void FrmFeldAusWahl::kAuswahlMST(std::int16_t &iErr)
{
    // Stays 0 if all main species have a table and becomes 2 after the message naming the others.
    // Flag and name are both tested, because SSOleDBMTBArtIn_Click can empty the name while the
    // flag remains set.
    iErr = 0;
    QStringList missing;
    for (int i = 1; i <= xBestand.nBArt; ++i)
        if (xBestand.bMSTArt(i) == vbFalse || xBestand.MSTArt(i).isEmpty())
            missing << xBestand.KeyBArt(i);
    if (missing.isEmpty())
        return;
    MsgBox(QStringLiteral("Folgende Baumart(en): ") + missing.join(u',')
               + QStringLiteral("  keine Massentafel !"),
           vbOKOnly);
    iErr = 2;
}

// Sets the bound flag of the first main species with this key, ignoring case. The table name is
// not touched, and a key that is not in the record changes nothing.
void FrmFeldAusWahl::MSTBArtSelect(const QString &sBArt)
{
    Trap trap(moduleName, QStringLiteral("MSTBArtSelect"),
              traceText(moduleName, "Private Function MSTBArtSelect(sBArt As String)"));
    trap.step([&] {
        const QString key = sBArt.toLower();
        for (int i = 1; i <= xBestand.nBArt; ++i) {
            if (xBestand.KeyBArt(i).toLower() == key) {
                xBestand.bMSTArt(i) = vbTrue;
                return;
            }
        }
    });
}

// ---- Height-data checks ------------------------------------------------------------------------------

void dbJQhdDatCheck(std::int16_t &iResult)
{
    // Only the presence of a row counts.
    Recordset rs = FnRsOpen(
        DataEnv1.ConndbZEF,
        QStringLiteral("SELECT HoehenNum.KeyFeld, Baum.Baumart, Klupp.D1, Klupp.D2, HoehenNum.HoeheGesamt "
                       "FROM (HoehenNum INNER JOIN Baum ON HoehenNum.KeyBNr = Baum.KeyBNr "
                       "AND HoehenNum.KeyFeld = Baum.KeyFeld) "
                       "INNER JOIN Klupp ON HoehenNum.KeyBNr = Klupp.KeyBNr "
                       "AND DateValue(HoehenNum.KeyAufnahme) = DateValue(Klupp.KeyAufnahme) "
                       "AND HoehenNum.KeyFeld = Klupp.KeyFeld "
                       "WHERE HoehenNum.KeyFeld = ? LIMIT 1"),
        {gBestand.KeyFeld});
    // 0 means that rows were found, 1 that there are none; a read without a result counts as none.
    // The query joins measurements by calendar day, as DateValue drops the time of day.
    // gBestand.KeyFeld must be set before the call.
    iResult = (!rs.isNothing() && rs.recordCount() > 0) ? 0 : 1;
}

// Finds out whether the field has at least one height curve with all three parameters different
// from 0; a null parameter fails the comparison too. One such species is enough. The result has
// the same sense as in dbJQhdDatCheck: 0 for found, 1 for none.
void dbJQhkParameterCheck(std::int16_t &iResult)
{
    Recordset rs
        = FnRsOpen(DataEnv1.ConndbZEF,
                   QStringLiteral("SELECT KeyFeld, KeyBaumart, Param1, Param2, Param3 FROM HoehenkurvePara "
                                  "WHERE KeyFeld = ? AND Param1 <> 0 AND Param2 <> 0 AND Param3 <> 0 "
                                  "LIMIT 1"),
                   {gBestand.KeyFeld});
    iResult = (!rs.isNothing() && rs.recordCount() > 0) ? 0 : 1;
}

// Unlike the two checks above, this one returns a number: how many main species have too few
// measurements. CommOK_Click compares it with nBArt to see whether all of them are affected.
void dbBIhdDatCheck(std::int16_t &iResult)
{
    iResult = 0;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        Recordset rs = FnRsOpen(DataEnv1.ConndbZEF,
                                QStringLiteral("SELECT Count(Durchmesser) AS nBHD, Count(\"Höhe\") AS nH "
                                               "FROM BI_Inventur WHERE KeyFeld = ? AND KeyBaumart = ? "
                                               "AND Durchmesser > 0 AND \"Höhe\" > 0"),
                                {gBestand.KeyFeld, gBestand.KeyBArt(i)});
        // Both counts start at 0, so a read that brings no row makes the species count as having
        // too few measurements.
        int nBHD = 0;
        int nH = 0;
        if (!rs.isNothing() && rs.recordCount() > 0) {
            nBHD = rs[u"nBHD"].toInt32();
            nH = rs[u"nH"].toInt32();
        }
        // The query takes only rows in which diameter and height are both above 0. A species with
        // 19 such rows is counted and reported, one with 20 passes. Each species concerned gets a
        // message of its own.
        if (nBHD < 20 || nH < 20) {
            ++iResult;
            MsgBox(QStringLiteral("Nicht genügende Durchmesser- oder Höhenmessungen (<20) für %1 vorhanden")
                       .arg(gBestand.KeyBArt(i)),
                   vbOKOnly + vbExclamation);
        }
    }
}
