/*
 * Lets the user pick a folder, a field file and a tree file from it, shows both split into
 * columns, and imports them into the project database as one unit. Choosing a folder fills both
 * file lists; choosing a file, or another separator, reads it into a TextFileTable that a
 * TextFileGrid displays through its model without copying it. The line counts nFeld and nBaum set
 * by that reading decide whether the import can start and how many lines each pass handles. The
 * import works on the tables already read, not on the files again, so what the grids show is what
 * is imported.
 */
#include "import/windows/frmZefImport.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/TrappedUnit.h"
#include "foundation/clsMausZeiger.h"
#include "foundation/modAdoFM.h"
#include "foundation/windows/WindowHelpers.h"
#include "import/TextImportRun.h"
#include "import/windows/ChangeDirForm.h"
#include "import/windows/FrmdbAuswahl.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/Geometry.h"
#include "platform/RuntimeError.h"
#include "platform/windows/Controls.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <optional>

namespace {

const QString moduleName = QStringLiteral("frmZefImport");

// These captions stand over the grids while no file is shown; a successful reading replaces them
// with the line count, and takeFolder or a refused file brings them back.
const QString fieldGridCaption = QStringLiteral("Felddaten");
const QString treeGridCaption = QStringLiteral("Einzelbaumdaten");

} // namespace

// ---- The grid of a file ---------------------------------------------------------------------------

class TextFileGrid::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat, so a valid parent has no rows. Qt counts rows in int, so a longer
        // table is cut off at INT_MAX for display, while nFeld and nBaum take the full
        // lineCount().
        return parent.isValid() || !m_table ? 0 : int(std::min<qsizetype>(m_table->lineCount(), INT_MAX));
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // The number of columns follows the captions, not the file: the grid keeps its columns
        // while it is empty, and cells of a line beyond the last caption are not displayed.
        return parent.isValid() ? 0 : int(m_captions.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_table || !index.isValid())
            return {};
        // Cells are fetched from the table when the view asks for them, so showing a large file
        // costs no second copy of its text.
        return m_table->cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Line numbers in the row header count from 1, while the model's rows and cellText count
        // from 0.
        if (orientation == Qt::Vertical)
            return section + 1;
        return m_captions.value(section);
    }

    // Takes a borrowed pointer, or null for an empty grid. The model is not told when the table's
    // content changes, so the table has to be detached before it is cleared or refilled, and shown
    // again afterwards.
    void setTable(const TextFileTable *table)
    {
        beginResetModel();
        m_table = table;
        endResetModel();
    }
    void setCaptions(const QStringList &captions)
    {
        beginResetModel();
        m_captions = captions;
        endResetModel();
    }
    // Expects a valid column, which TextFileGrid::setColumnCaption checks first. Only the one
    // header section is announced as changed; a model reset here would lose the selection.
    void setCaption(int column, const QString &caption)
    {
        m_captions[column] = caption;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
    const QStringList &captions() const { return m_captions; }
    const TextFileTable *table() const { return m_table; }

private:
    // Not owned: the dialog's m_fieldTable or m_treeTable, which must live as long as it is set
    // here.
    const TextFileTable *m_table = nullptr;
    QStringList m_captions;
};

TextFileGrid::TextFileGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new Model(this))
{
    // The model is a child of the grid, which therefore deletes it; setModel alone would not take
    // ownership.
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows of one height: a file of a million lines scrolls without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void TextFileGrid::setColumnCaptions(const QStringList &captions)
{
    m_model->setCaptions(captions);
}

QString TextFileGrid::columnCaption(int column) const
{
    // Valid columns run from 0 to the number of captions less one, so 0 to 9 for the ten columns
    // of the tree grid. Anything else raises error 9 instead of reading past the list.
    if (column < 0 || column >= m_model->captions().size())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return m_model->captions()[column];
}

void TextFileGrid::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_model->captions().size())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    m_model->setCaption(column, caption);
}

QStringList TextFileGrid::columnCaptions() const
{
    return m_model->captions();
}

void TextFileGrid::showTable(const TextFileTable *table)
{
    m_model->setTable(table);
}

int TextFileGrid::rows() const
{
    return m_model->rowCount();
}

QString TextFileGrid::cellText(int row, int column) const
{
    // Without a table the result is an empty string; with one, row and column go to the table as
    // given, both counted from 0.
    return m_model->table() ? m_model->table()->cell(row, column) : QString();
}

// ---- The dialog -----------------------------------------------------------------------------------

frmZefImport::frmZefImport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Dateiimport Textdatei"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setTwipsSize(this, 12000, 8400, true);

    // These local builders set the object name and position the same way for each kind of control.
    // The distances are passed on in twips, in the order left, top, width, height.
    const auto label = [this](const QString &caption, const QString &name, int left, int top, int width) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(name);
        placeTwips(l, left, top, width, 255);
        return l;
    };
    const auto button = [this](QWidget *parent, const QString &caption, const QString &name,
                               void (frmZefImport::*handler)()) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // The control's name and handler are captured by value because the connection outlives the
        // constructor. The name also forms the event name, as in "pbtDir_Click".
        connect(b, &QPushButton::clicked, this, [this, name, handler] {
            runUserEvent(name + QStringLiteral("_Click"), [&] { (this->*handler)(); });
        });
        return b;
    };
    const auto fileList = [this](const QString &name, void (frmZefImport::*handler)()) {
        auto *box = new ComboBox(this, false);
        box->setObjectName(name);
        box->onClick([this, handler] { (this->*handler)(); });
        return box;
    };
    // An option array from 0 in a frame, its members side by side.
    const auto options
        = [this](QGroupBox *frame, const QString &name, const QStringList &captions, int width) {
              auto *array = new OptionArray(this, 0);
              array->setObjectName(name);
              for (int i = 0; i < captions.size(); ++i) {
                  auto *option = new QRadioButton(captions[i], frame);
                  option->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
                  // Each option gets a slot of the given width and leaves 60 of it free. With 1440
                  // for the separators the fourth option starts at 120 + 3 * 1440 = 4440 and ends
                  // at 5820, just before txtSonstiges at 5880.
                  placeTwips(option, 120 + width * i, 270, width - 60, 300);
                  array->add(option);
              }
              // The first option is preselected here, before the callers attach their onClick
              // handlers: those handlers use the grids, which are only created further down.
              array->setValue(0, true);
              return array;
          };
    const auto frame
        = [this](const QString &caption, const QString &name, int left, int top, int width, int height) {
              auto *f = new QGroupBox(caption, this);
              f->setObjectName(name);
              placeTwips(f, left, top, width, height);
              return f;
          };

    lblTextQuelle
        = label(QStringLiteral("Ordner mit Quelldaten :"), QStringLiteral("lblTextQuelle"), 120, 180, 3060);
    txtTextQuelle = new TextBox(this);
    txtTextQuelle->setObjectName(QStringLiteral("txtTextQuelle"));
    placeTwips(txtTextQuelle, 3240, 120, 6300, 315);
    // A typed folder is taken over on Return only. Until then m_folder, and with it the file
    // lists, stays at the last folder accepted.
    connect(txtTextQuelle, &QLineEdit::returnPressed, this, [this] {
        runUserEvent(QStringLiteral("txtTextQuelle_Return"), [this] { txtTextQuelle_Return(); });
    });
    pbtDir = button(this, QStringLiteral("&Ordner auswählen..."), QStringLiteral("pbtDir"),
                    &frmZefImport::pbtDir_Click);
    placeTwips(pbtDir, 9720, 90, 2160, 375);

    lblFeld
        = label(QStringLiteral("Textdatei mit Flächendaten :"), QStringLiteral("lblFeld"), 120, 660, 3060);
    cbxFeld = fileList(QStringLiteral("cbxFeld"), &frmZefImport::cbxFeld_Click);
    placeTwips(cbxFeld, 3240, 600, 4200, 315);
    lblBaum = label(QStringLiteral("Textdatei mit Einzelbaumdaten :"), QStringLiteral("lblBaum"), 120, 1080,
                    3060);
    cbxBaum = fileList(QStringLiteral("cbxBaum"), &frmZefImport::cbxBaum_Click);
    placeTwips(cbxBaum, 3240, 1020, 4200, 315);

    FrameTrenn = frame(QStringLiteral("Trennzeichen"), QStringLiteral("FrameTrenn"), 120, 1500, 6720, 660);
    // The position of a caption is the index that separator() evaluates, so the order here has to
    // match separatorOption.
    optTrenn = options(FrameTrenn, QStringLiteral("optTrenn"),
                       {QStringLiteral("Tabstopp"), QStringLiteral("Semikolon"),
                        QStringLiteral("Leerzeichen"), QStringLiteral("sonst.")},
                       1440);
    optTrenn->onClick([this](std::int16_t index) { optTrenn_Click(index); });
    txtSonstiges = new TextBox(FrameTrenn);
    txtSonstiges->setObjectName(QStringLiteral("txtSonstiges"));
    placeTwips(txtSonstiges, 5880, 255, 720, 315);

    FrameEinheit
        = frame(QStringLiteral("Einheit D1/D2"), QStringLiteral("FrameEinheit"), 6960, 1500, 2340, 660);
    // Index 0 is centimetres and index 1 millimetres; both the column captions and nDFaktor depend
    // on this order.
    optEinheit = options(FrameEinheit, QStringLiteral("optEinheit"),
                         {QStringLiteral("[cm]"), QStringLiteral("[mm]")}, 1080);
    optEinheit->onClick([this](std::int16_t index) { optEinheit_Click(index); });
    FrameEinheitFG = frame(QStringLiteral("Einheit Feldgrösse"), QStringLiteral("FrameEinheitFG"), 9420, 1500,
                           2460, 660);
    optEinheitFG = options(FrameEinheitFG, QStringLiteral("optEinheitFG"),
                           {QStringLiteral("[m ²]"), QStringLiteral("[ha]")}, 1140);
    optEinheitFG->onClick([this](std::int16_t index) { optEinheitFG_Click(index); });

    FrameFeld = frame(fieldGridCaption, QStringLiteral("FrameFeld"), 120, 2280, 3780, 5400);
    sdgFeld = new TextFileGrid(FrameFeld);
    sdgFeld->setObjectName(QStringLiteral("sdgFeld"));
    placeTwips(sdgFeld, 90, 270, 3600, 5040);
    // The second column's caption is rewritten by position in optEinheitFG_Click, and the captions
    // as they stand are handed to the import run.
    sdgFeld->setColumnCaptions({QStringLiteral("Vfl./Feld"), QStringLiteral("Feldgrösse [m2]")});

    FrameTabelle = frame(treeGridCaption, QStringLiteral("FrameTabelle"), 4020, 2280, 7860, 5400);
    sdgTabelle = new TextFileGrid(FrameTabelle);
    sdgTabelle->setObjectName(QStringLiteral("sdgTabelle"));
    placeTwips(sdgTabelle, 90, 270, 7680, 5040);
    // Columns 5 and 6 must stay D1 and D2, because optEinheit_Click renames them by these numbers.
    sdgTabelle->setColumnCaptions({QStringLiteral("Vfl./Feld"), QStringLiteral("Aufnahme"),
                                   QStringLiteral("BaumNr."), QStringLiteral("Kollektiv"),
                                   QStringLiteral("Baumart"), QStringLiteral("D1 [cm]"),
                                   QStringLiteral("D2 [cm]"), QStringLiteral("Höhe [m]"),
                                   QStringLiteral("A.-Grund"), QStringLiteral("A.-Datum")});

    pbtImportStart = button(this, QStringLiteral("&Import starten"), QStringLiteral("pbtImportStart"),
                            &frmZefImport::pbtImportStart_Click);
    placeTwips(pbtImportStart, 120, 7860, 2160, 375);
    // Stays disabled until updateImportButton finds both files chosen and tree lines read.
    pbtImportStart->setEnabled(false);
    pbtAbbrechen = button(this, QStringLiteral("Abbrechen"), QStringLiteral("pbtAbbrechen"),
                          &frmZefImport::pbtAbbrechen_Click);
    placeTwips(pbtAbbrechen, 7560, 7860, 2040, 375);
    pbtEnde = button(this, QStringLiteral("&End"), QStringLiteral("pbtEnde"), &frmZefImport::pbtEnde_Click);
    placeTwips(pbtEnde, 9840, 7860, 2040, 375);
    // Return in the folder box takes the folder typed there; no button is pressed by it.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Runs last, when all controls exist, since it places the window by its final size.
    Form_Load();
}

QString frmZefImport::sdgFeldCaption() const
{
    return FrameFeld->title();
}

QString frmZefImport::sdgTabelleCaption() const
{
    return FrameTabelle->title();
}

// ---- Handlers -------------------------------------------------------------------------------------

void frmZefImport::Form_Load()
{
    // The import writes into the project database alone: that one must serve, and another program's write
    // lock on it is waited for, as the import's unit waits for it. (The start has opened the databases.)
    m_loaded = databasesWritableFor(windowTitle(), {&DataEnv1.ConndbZEF});
    // m_loaded keeps the outcome, because a constructor cannot return it. Without a writable
    // project database the window is not placed either.
    if (!m_loaded) {
        hide();
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The offsets are a quarter of the dialog's own width and a third of its own height,
        // measured from the corner of the primary screen, not of the parent window.
        move(area.left() + width() / 4, area.top() + height() / 3);
    }
}

void frmZefImport::pbtDir_Click()
{
    Trap trap(moduleName, QStringLiteral("pbtDir_Click"),
              traceText(moduleName, "Private Sub pbtDir_Click()"));
    // Declared outside the steps because the first one fills it and the second one reads it. If it
    // is still blank, the present folder and the chosen files remain.
    QString chosen;
    trap.run({[&] { chosen = ChangeDirForm::instance().DirName(m_folder); },
              [&] {
                  if (!trimBlanks(chosen).isEmpty())
                      takeFolder(chosen);
              }});
}

void frmZefImport::txtTextQuelle_Return()
{
    const QString typed = txtTextQuelle->text();
    // Return on the unchanged folder does nothing, so the chosen files and filled grids are kept.
    // The comparison works because takeFolder writes the cleaned path back into the box.
    if (typed == m_folder)
        return;
    if (trimBlanks(typed).isEmpty()) {
        txtTextQuelle->setText(m_folder);
        return;
    }
    takeFolder(typed);
}

// Both checks come before anything is changed: a refused path only puts the old folder back into
// the box and leaves lists, tables and grids alone.
void frmZefImport::takeFolder(const QString &path)
{
    const QFileInfo info(path);
    // (A folder that may not be entered is named so, not said to be missing.)
    if (const std::optional<NamedFileCause> hidden = unenterableFolder(path)) {
        MsgBox(fileCauseSentence(hidden->cause, hidden->whose) + QStringLiteral(". ")
                   + fileCauseRemedy(hidden->cause),
               vbOKOnly);
        txtTextQuelle->setText(m_folder);
        return;
    }
    if (!info.isDir()) {
        MsgBox(QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(path), vbOKOnly);
        txtTextQuelle->setText(m_folder);
        return;
    }
    // Stored absolute and without redundant parts, so a later change of the working directory does
    // not matter: "D:/daten/../plots/" becomes "D:/plots".
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    txtTextQuelle->setText(m_folder);

    // A new folder: its files are listed, none is chosen yet, so both grids are empty.
    cbxFeld->clearList();
    cbxBaum->clearList();
    sFeldDatei.clear();
    sBaumDatei.clear();
    // The grids let go of the tables before these are cleared; otherwise the models would still
    // report the old rows over emptied tables.
    sdgFeld->showTable(nullptr);
    sdgTabelle->showTable(nullptr);
    m_fieldTable.clear();
    m_treeTable.clear();
    nFeld = 0;
    nBaum = 0;
    FrameFeld->setTitle(fieldGridCaption);
    FrameTabelle->setTitle(treeGridCaption);
    for (const QString &name : QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // Only names for which SelString yields "txt", in upper or lower case, are offered. They
        // go into both lists, as nothing in a name tells a field file from a tree file.
        if (SelString(name).compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0)
            continue;
        cbxFeld->addItem(name);
        cbxBaum->addItem(name);
    }
    // With both paths and counts just emptied, this disables the import.
    updateImportButton();
}

void frmZefImport::cbxFeld_Click()
{
    Trap trap(moduleName, QStringLiteral("cbxFeld_Click"),
              traceText(moduleName, "Private Sub cbxFeld_Click()"));
    // The full path is stored first, because ZeigeFeldTxtdaten reads the file named in sFeldDatei
    // and not the text of the list.
    trap.run({[&] { sFeldDatei = joinFolderPath(m_folder, cbxFeld->text()); }, [&] { ZeigeFeldTxtdaten(); }});
}

void frmZefImport::cbxBaum_Click()
{
    Trap trap(moduleName, QStringLiteral("cbxBaum_Click"),
              traceText(moduleName, "Private Sub cbxBaum_Click()"));
    trap.run({[&] { sBaumDatei = joinFolderPath(m_folder, cbxBaum->text()); }, [&] { ZeigeBaumTxtDaten(); }});
}

void frmZefImport::optTrenn_Click(std::int16_t)
{
    // The separator is applied while a file is read, so a new one means reading both files again.
    // A file not chosen yet is skipped by its own method.
    ZeigeBaumTxtDaten();
    ZeigeFeldTxtdaten();
}

void frmZefImport::optEinheit_Click(std::int16_t Index)
{
    // Only the captions change; the displayed numbers stay as they are in the file. The conversion
    // is settled when the import starts, from the option selected then.
    const QString unit
        = Index == diameterUnitOption::Centimetre ? QStringLiteral("[cm]") : QStringLiteral("[mm]");
    sdgTabelle->setColumnCaption(5, QStringLiteral("D1 ") + unit);
    sdgTabelle->setColumnCaption(6, QStringLiteral("D2 ") + unit);
}

void frmZefImport::optEinheitFG_Click(std::int16_t Index)
{
    sdgFeld->setColumnCaption(1,
                              Index == areaUnitOption::SquareMetre ? QStringLiteral("Feldgrösse [m ²]")
                                                                   : QStringLiteral("Feldgrösse [ha]"));
}

void frmZefImport::pbtAbbrechen_Click()
{
    // Unlike pbtEnde_Click, this also clears the option in the window that opened the dialog. The
    // cast gives null for another parent or none, and then the dialog just closes.
    if (auto *opener = qobject_cast<FrmdbAuswahl *>(parentWidget()))
        opener->OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
    done(QDialog::Rejected);
}

void frmZefImport::pbtEnde_Click()
{
    done(QDialog::Rejected);
}

// ---- Reading the files ----------------------------------------------------------------------------

QString frmZefImport::separator() const
{
    // Asked anew for each reading. The default covers the tab option as well as no selection, and
    // the free text is returned exactly as typed.
    switch (optTrenn->selectedIndex()) {
    case separatorOption::Semicolon:
        return QStringLiteral(";");
    case separatorOption::Blank:
        return QStringLiteral(" ");
    case separatorOption::Other:
        return txtSonstiges->text();
    default:
        return QStringLiteral("\t");
    }
}

frmZefImport::FileRead frmZefImport::readIntoGrid(const QString &path, TextFileTable &table,
                                                  TextFileGrid *grid)
{
    // The grid is detached before the table changes and gets it back only after a complete
    // reading, so a file refused or stopped halfway never appears in part.
    grid->showTable(nullptr);
    table.clear();
    if (!FileExistsApi(path))
        return FileRead::Missing;
    // A large file shows how far the reading has come, and may be left.
    constexpr qint64 steps = 1000;
    TaskProgress progress(QStringLiteral("Die Datei „%1“ wird gelesen ...").arg(QFileInfo(path).fileName()),
                          steps);
    // The reader's position is scaled to the 1000 steps of the progress window: 3000 of 12000
    // gives step 250. A total of 0 counts as step 0, which avoids dividing by zero. The answer of
    // advance goes back to the reader, which is how the user's stop reaches it.
    const TextFileTable::ReadResult read = table.read(path, separator(), [&](qint64 done, qint64 total) {
        return progress.advance(total > 0 ? done * steps / total : 0);
    });
    switch (read.outcome) {
    case TextFileReader::Outcome::Read:
        grid->showTable(&table);
        return FileRead::Shown;
    case TextFileReader::Outcome::Unreadable:
        // raiseError does not return, so control never falls into the next case; the error is
        // handled by the trap of the calling method.
        raiseError(75, read.error);
    case TextFileReader::Outcome::LineTooLong:
        // No file of the import holds such a line: it is the file's fault, not the program's.
        MsgBox(read.error + QStringLiteral("\nDie Datei wird nicht gelesen."), vbOKOnly | vbExclamation);
        break;
    case TextFileReader::Outcome::Stopped:
        break;
    }
    return FileRead::NotRead;
}

void frmZefImport::updateImportButton()
{
    // Has to be called after every change to the two paths or to nBaum, as takeFolder and both
    // reading methods do. One tree line is enough.
    pbtImportStart->setEnabled(!sFeldDatei.isEmpty() && !sBaumDatei.isEmpty() && nBaum > 0);
}

void frmZefImport::ZeigeBaumTxtDaten()
{
    Trap trap(moduleName, QStringLiteral("ZeigeBaumTxtDaten"),
              traceText(moduleName, "Private Sub ZeigeBaumTxtDaten()"));
    // The return for an empty path leaves only this step, so the button is still updated below, as
    // it is after an error in the reading.
    trap.step([&] {
        if (trimBlanks(sBaumDatei).isEmpty())
            return;
        // Set to 0 before the reading, so that a reading that fails does not leave the count of
        // the previous file and an enabled import button behind.
        nBaum = 0;
        switch (readIntoGrid(sBaumDatei, m_treeTable, sdgTabelle)) {
        case FileRead::Shown:
            nBaum = m_treeTable.lineCount();
            FrameTabelle->setTitle(QStringLiteral("Baumdatei :   %1 Quelldatensätze erfasst.").arg(nBaum));
            break;
        case FileRead::NotRead:
            // Nothing of a file refused or left unread is shown, nor taken as the tree file.
            FrameTabelle->setTitle(treeGridCaption);
            sBaumDatei.clear();
            // The list must not go on showing a name that sBaumDatei no longer holds.
            cbxBaum->setListIndex(-1);
            break;
        case FileRead::Missing:
            break;
        }
    });
    updateImportButton();
}

void frmZefImport::ZeigeFeldTxtdaten()
{
    Trap trap(moduleName, QStringLiteral("ZeigeFeldTxtdaten"),
              traceText(moduleName, "Private Sub ZeigeFeldTxtdaten()"));
    // Works like the tree file's reading, but with its own table, grid and count, so either file
    // can be chosen first or exchanged alone.
    trap.step([&] {
        if (trimBlanks(sFeldDatei).isEmpty())
            return;
        nFeld = 0;
        switch (readIntoGrid(sFeldDatei, m_fieldTable, sdgFeld)) {
        case FileRead::Shown:
            nFeld = m_fieldTable.lineCount();
            FrameFeld->setTitle(QStringLiteral("Felddatei :   %1 Quelldatensätze erfasst.").arg(nFeld));
            break;
        case FileRead::NotRead:
            // An import without the field file chosen would take it for an empty one.
            FrameFeld->setTitle(fieldGridCaption);
            sFeldDatei.clear();
            cbxFeld->setListIndex(-1);
            break;
        case FileRead::Missing:
            break;
        }
    });
    updateImportButton();
}

// ---- The import run ------------------------------------------------------------------------------

void frmZefImport::pbtImportStart_Click()
{
    Trap trap(moduleName, QStringLiteral("pbtImportStart_Click"),
              traceText(moduleName, "Private Sub pbtImportStart_Click()"));
    // Checks the two paths again, independently of the button's state, before the connection is
    // touched.
    if (sFeldDatei.isEmpty() || sBaumDatei.isEmpty()) {
        MsgBox(QStringLiteral(
                   "Bitte zuerst die Textdatei mit Flächendaten und die mit Einzelbaumdaten auswählen."),
               vbOKOnly);
        return;
    }
    Connection &cnn = DataEnv1.ConndbZEF;
    clsMausZeiger mouse;
    if (!trap.run({[&] {
                       mouse.SetMaus(11);
                       if (cnn.state() != 1)
                           FnConnOpen(cnn);
                   },
                   [&] {
                       // A factor of 10 turns 25.3 cm into 253 mm, and 1 leaves millimetres as
                       // they are. For the area a divisor of 10000 turns 2500 m² into 0.25 ha, and
                       // 1 leaves hectares.
                       nDFaktor = optEinheit->value(diameterUnitOption::Millimetre) ? 1 : 10;
                       nFGDivisor = optEinheitFG->value(areaUnitOption::Hectare) ? 1 : 10000;
                   }}))
        return;

    // The run is one unit: a refused line, leaving at an error, "Abbrechen" in its progress window or ending
    // the program keeps the database as it was before the run.
    std::optional<TextImportRun> run;
    // Holds the message for the user once a line is refused. It is kept apart from an error, which
    // the trap deals with, and from the user's stop, because each ends the import differently.
    std::optional<QString> refused;
    // A step per line of each pass, and the leaving dates.
    std::optional<TaskProgress> progress;
    // The field lines count twice, once for importing and once for deriving, and the 1 is the
    // check of the leaving dates: 3 fields and 200 trees make 2 * 3 + 200 + 1 = 207 steps.
    progress.emplace(QStringLiteral("Die Textdateien werden importiert ..."), 2 * nFeld + nBaum + 1);
    qint64 done = 0;
    bool stopped = false;
    // Runs one pass over the lines, numbered from 0. It returns false when the user stops or the
    // trap gives up on a line, which ends the chain of passes. A refusal ends the loop but still
    // returns true; later passes then do no line because they test refused first, and the last
    // condition of the chain makes the unit fail.
    const auto pass = [&](qsizetype lines, const auto &importLine) {
        for (qsizetype i = 0; i < lines && !refused; ++i) {
            if (!progress->advance(done++)) {
                stopped = true;
                return false;
            }
            // Each line is a step of its own, so an error is handled for that line and not for the
            // pass as a whole.
            if (!trap.step([&] { importLine(i); }))
                return false;
        }
        return true;
    };
    // The body's result decides the unit: true only if all passes went through and nothing was
    // refused. Each time the body runs it starts with no refusal, a progress count of 0 and a new
    // TextImportRun.
    const bool stored = runUnit(trap, cnn, [&] {
        refused.reset();
        done = 0;
        // A row or more per line: the unit's pages stay in memory until its commit writes them.
        cnn.keepPagesUntilUnitEnds();
        // The run gets pointers to the dialog's tables, so these must not be cleared or reread
        // before it is finished. It is created inside the unit, and nothing follows if that fails.
        if (!runWhole(trap, [&] {
                run.emplace(cnn,
                            TextImportFile {&m_fieldTable, QFileInfo(sFeldDatei).fileName(),
                                            sdgFeld->columnCaptions()},
                            TextImportFile {&m_treeTable, QFileInfo(sBaumDatei).fileName(),
                                            sdgTabelle->columnCaptions()},
                            nDFaktor, nFGDivisor);
            }))
            return false;
        // Fields, then tree lines (with the indexes the run sets aside) and their leaving dates, then the
        // species rows and diameter ranges of every field of the field file. A refused line rolls the whole
        // run back, indexes and all.
        return runWhole(trap, [&] { run->setIndexesAside(); })
            && pass(nFeld, [&](qsizetype i) { refused = run->importFieldLine(i); })
            && pass(nBaum, [&](qsizetype j) { refused = run->importTreeLine(j); })
            && (refused || runWhole(trap, [&] { run->buildIndexes(); }))
            && pass(1, [&](qsizetype) { refused = run->leavingDateRefusal(); })
            && pass(nFeld, [&](qsizetype i) { run->deriveField(i); }) && !refused;
    });
    // Closes the progress window before one of the messages below opens.
    progress.reset();
    // The user's stop and a refusal are asked for before stored, since both also make the unit
    // fail but need their own message.
    if (stopped) {
        MsgBox(QStringLiteral("Der Import ist abgebrochen; es wurde nichts gespeichert."), vbOKOnly);
        return;
    }
    if (refused) {
        MsgBox(*refused + QStringLiteral("\nDer Import ist abgebrochen; es wurde nichts gespeichert."),
               vbOKOnly);
        return;
    }
    // What remains here is an error already handled by the trap, so no further message follows.
    // Past this point run is certain to hold a value, because the unit cannot succeed without
    // creating it.
    if (!stored)
        return;
    // What was new: a repeated import of the same files adds nothing and says so.
    const TextImportAdded &added = run->added();
    // The counts come from the run object, which is declared outside the unit so that it is still
    // there after the commit.
    MsgBox(QStringLiteral("Import beendet\nNeu in der Datenbank: Felder %1, Aufnahmen %2, Bäume %3")
               .arg(added.fields)
               .arg(added.surveys)
               .arg(added.trees),
           vbOKOnly);
}
