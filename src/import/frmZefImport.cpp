/*
 * Turns two delimited text files into database rows by way of two grids. Picking a folder, a file
 * or a separator leads through ZeigeBaumTxtDaten and ZeigeFeldTxtdaten to readIntoGrid, which
 * fills a grid and yields its line count. The import run does not go back to the files: it walks
 * the grids by their current row, with nFeld and nBaum as loop limits, so counts and grids must
 * stay in step. It writes through the FnInsert functions, fields before tree lines, because a tree
 * line needs its field, and derived rows last, because they are queried from the trees and
 * calipers just written.
 */
#include "import/frmZefImport.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/WindowHelpers.h"
#include "foundation/clsMausZeiger.h"
#include "foundation/modAdoFM.h"
#include "import/ChangeDirForm.h"
#include "import/FrmdbAuswahl.h"
#include "import/TextImportFiles.h"
#include "import/modImportJQ.h"
#include "platform/Controls.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/SqlFunctions.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <optional>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("frmZefImport");

// Gives Trap the procedure's signature with the module name in front; the text is decoded as
// UTF-8, so a signature may hold umlauts.
QString traceText(const char *signature)
{
    return QStringLiteral("[frmZefImport] ") + QString::fromUtf8(signature);
}

// The data-source code of text-imported fields.
constexpr std::int16_t textImportSource = 3;

// One field of the field grid during a run: its key and its area in the file's unit, when the file gave
// one that converted.
struct Feldsatz
{
    QString KeyFeld;
    // Stays empty until an area has been taken over. The tree loop reads an empty value as "area
    // unknown" and then accepts lines of existing surveys only.
    std::optional<float> Feldgroesse;
};

// Reads the grid's current row from left to right, so an index in the result is the column's
// position: for the tree grid 0 is the field key and 1 the survey date. The caller must have moved
// the grid to the wanted row first.
QStringList currentCells(const DataGrid *grid)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->cellText(c);
    return cells;
}

} // namespace

frmZefImport::frmZefImport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Dateiimport Textdatei"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Sizes and positions are in twips, 1440 to the inch, so 12000 by 8400 is about 8.33 by 5.83
    // inches. The size has to be set before Form_Load, which derives the window position from it.
    setTwipsSize(this, 12000, 8400, true);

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
        // The name and the member pointer are captured by value because the click comes long after
        // this helper has returned. The event name is put together from the object name, for
        // example "pbtDir_Click".
        connect(b, &QPushButton::clicked, this, [this, name, handler] {
            runUserEvent(name + QStringLiteral("_Click"), [&] { (this->*handler)(); });
        });
        return b;
    };
    const auto fileList = [this](const QString &name, void (frmZefImport::*handler)()) {
        auto *box = new ComboBox(this, false);
        box->setObjectName(name);
        // File lists call their handler directly; cbxFeld_Click and cbxBaum_Click each set up
        // their own Trap.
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
                  // With a width of 1440, option 2 starts at 120 + 2 * 1440 = 3000 and is 1380
                  // wide, which leaves a gap of 60 to the next one.
                  placeTwips(option, 120 + width * i, 270, width - 60, 300);
                  array->add(option);
              }
              // Option 0 is set before the caller attaches its onClick handler. With the handler
              // in place earlier, optEinheit_Click could reach sdgTabelle before that grid has
              // been created.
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
    optTrenn = options(FrameTrenn, QStringLiteral("optTrenn"),
                       {QStringLiteral("Tabstopp"), QStringLiteral("Semikolon"),
                        QStringLiteral("Leerzeichen"), QStringLiteral("sonst.")},
                       1440);
    optTrenn->onClick([this](std::int16_t index) { optTrenn_Click(index); });
    // What is typed here takes effect when separator() is next asked with option 3 chosen, that
    // is, at the next reading of a file.
    txtSonstiges = new TextBox(FrameTrenn);
    txtSonstiges->setObjectName(QStringLiteral("txtSonstiges"));
    placeTwips(txtSonstiges, 5880, 255, 720, 315);

    FrameEinheit
        = frame(QStringLiteral("Einheit D1/D2"), QStringLiteral("FrameEinheit"), 6960, 1500, 2340, 660);
    optEinheit = options(FrameEinheit, QStringLiteral("optEinheit"),
                         {QStringLiteral("[cm]"), QStringLiteral("[mm]")}, 1080);
    optEinheit->onClick([this](std::int16_t index) { optEinheit_Click(index); });
    FrameEinheitFG = frame(QStringLiteral("Einheit Feldgrösse"), QStringLiteral("FrameEinheitFG"), 9420, 1500,
                           2460, 660);
    optEinheitFG = options(FrameEinheitFG, QStringLiteral("optEinheitFG"),
                           {QStringLiteral("[m ²]"), QStringLiteral("[ha]")}, 1140);
    optEinheitFG->onClick([this](std::int16_t index) { optEinheitFG_Click(index); });

    FrameFeld = frame(QStringLiteral("Felddaten"), QStringLiteral("FrameFeld"), 120, 2280, 3780, 5400);
    sdgFeld = new DataGrid(FrameFeld);
    sdgFeld->setObjectName(QStringLiteral("sdgFeld"));
    placeTwips(sdgFeld, 90, 270, 3600, 5040);
    // The order is that of the field file: the run reads column 0 as the key and column 1 as the
    // area, and optEinheitFG_Click rewrites the caption of column 1.
    sdgFeld->setColumnCaptions({QStringLiteral("Vfl./Feld"), QStringLiteral("Feldgrösse [m2]")});

    FrameTabelle
        = frame(QStringLiteral("Einzelbaumdaten"), QStringLiteral("FrameTabelle"), 4020, 2280, 7860, 5400);
    sdgTabelle = new DataGrid(FrameTabelle);
    sdgTabelle->setObjectName(QStringLiteral("sdgTabelle"));
    placeTwips(sdgTabelle, 90, 270, 7680, 5040);
    // The column positions are fixed by their users: the run takes the field key from 0 and the
    // survey date from 1, and optEinheit_Click renames 5 and 6. Moving a column means changing
    // those places too.
    sdgTabelle->setColumnCaptions({QStringLiteral("Vfl./Feld"), QStringLiteral("Aufnahme"),
                                   QStringLiteral("BaumNr."), QStringLiteral("Kollektiv"),
                                   QStringLiteral("Baumart"), QStringLiteral("D1 [cm]"),
                                   QStringLiteral("D2 [cm]"), QStringLiteral("Höhe [m]"),
                                   QStringLiteral("A.-Grund"), QStringLiteral("A.-Datum")});

    pbtImportStart = button(this, QStringLiteral("&Import starten"), QStringLiteral("pbtImportStart"),
                            &frmZefImport::pbtImportStart_Click);
    placeTwips(pbtImportStart, 120, 7860, 2160, 375);
    // Stays off until ZeigeBaumTxtDaten has read a tree file with at least one line.
    pbtImportStart->setEnabled(false);
    pbtAbbrechen = button(this, QStringLiteral("Abbrechen"), QStringLiteral("pbtAbbrechen"),
                          &frmZefImport::pbtAbbrechen_Click);
    placeTwips(pbtAbbrechen, 7560, 7860, 2040, 375);
    pbtEnde = button(this, QStringLiteral("&End"), QStringLiteral("pbtEnde"), &frmZefImport::pbtEnde_Click);
    placeTwips(pbtEnde, 9840, 7860, 2040, 375);

    Form_Load();
}

// Returns the frame's title, which carries the line count once a field file has been read.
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
    // A constructor cannot report failure by a return value, so the result is kept for loaded(),
    // which the opener has to ask before showing the dialog.
    m_loaded = FnInitDB();
    if (!m_loaded) {
        hide();
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The offset comes from the dialog's own size, not the screen's: a dialog of 800 by 600
        // pixels lands 200 right of and 200 below the screen's corner.
        move(area.left() + width() / 4, area.top() + height() / 3);
    }
}

// Works in steps that hand their results on through two locals: folder stays empty when no folder
// was given, taken stays false when it holds no text file, and the later steps then do nothing.
void frmZefImport::pbtDir_Click()
{
    Trap trap(moduleName, QStringLiteral("pbtDir_Click"), traceText("Private Sub pbtDir_Click()"));
    QString folder;
    bool taken = false;
    trap.run({[&] {
                  // The lists and the import button are reset before the folder is asked for, so
                  // names from the previous folder cannot be combined with the new path.
                  cbxFeld->clearList();
                  cbxBaum->clearList();
                  pbtImportStart->setEnabled(false);
              },
              [&] { txtTextQuelle->setText(ChangeDirForm::instance().DirName()); },
              [&] {
                  if (trimBlanks(txtTextQuelle->text()).isEmpty())
                      return;
                  const QFileInfo info(txtTextQuelle->text());
                  if (!info.isDir())
                      raiseError(76, QStringLiteral("Pfad nicht gefunden: %1").arg(txtTextQuelle->text()));
                  folder = info.absoluteFilePath();
                  // The absolute path is written back because cbxFeld_Click and cbxBaum_Click
                  // build their file paths from this text box; a relative one would depend on the
                  // working directory.
                  txtTextQuelle->setText(folder);
              },
              [&] {
                  if (folder.isEmpty())
                      return;
                  // The sort order decides which file is shown first, as the last match wins
                  // below: a.txt and B.TXT are listed in this order, and B.TXT ends up in both
                  // paths.
                  const QStringList files
                      = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
                  for (const QString &name : files) {
                      if (SelString(name).compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0)
                          continue;
                      cbxFeld->addItem(name);
                      cbxBaum->addItem(name);
                      sFeldDatei = joinFolderPath(folder, name);
                      sBaumDatei = sFeldDatei;
                      taken = true;
                  }
              },
              [&] {
                  // Without a match sFeldDatei and sBaumDatei may still name files of an earlier
                  // folder, and reading them now would show data that does not belong to the new
                  // one.
                  if (!taken)
                      return;
                  ZeigeBaumTxtDaten();
                  ZeigeFeldTxtdaten();
              }});
}

void frmZefImport::cbxFeld_Click()
{
    Trap trap(moduleName, QStringLiteral("cbxFeld_Click"), traceText("Private Sub cbxFeld_Click()"));
    // The path is stored first because ZeigeFeldTxtdaten reads sFeldDatei and not the list; a
    // later change of separator uses the same stored path.
    trap.run({[&] { sFeldDatei = joinFolderPath(txtTextQuelle->text(), cbxFeld->text()); },
              [&] { ZeigeFeldTxtdaten(); }});
}

void frmZefImport::cbxBaum_Click()
{
    Trap trap(moduleName, QStringLiteral("cbxBaum_Click"), traceText("Private Sub cbxBaum_Click()"));
    trap.run({[&] { sBaumDatei = joinFolderPath(txtTextQuelle->text(), cbxBaum->text()); },
              [&] { ZeigeBaumTxtDaten(); }});
}

// Lines are split while they are read and not kept unsplit, so a new separator means reading
// again. The index is not needed, since separator() asks optTrenn itself; optTrenn must therefore
// already hold the new choice when this is called.
void frmZefImport::optTrenn_Click(std::int16_t)
{
    ZeigeBaumTxtDaten();
    ZeigeFeldTxtdaten();
}

void frmZefImport::optEinheit_Click(std::int16_t Index)
{
    // The cells keep their numbers; conversion is left to the run, which takes nDFaktor from the
    // same option.
    const QString unit = Index == 0 ? QStringLiteral("[cm]") : QStringLiteral("[mm]");
    sdgTabelle->horizontalHeaderItem(5)->setText(QStringLiteral("D1 ") + unit);
    sdgTabelle->horizontalHeaderItem(6)->setText(QStringLiteral("D2 ") + unit);
}

void frmZefImport::optEinheitFG_Click(std::int16_t Index)
{
    sdgFeld->horizontalHeaderItem(1)->setText(Index == 0 ? QStringLiteral("Feldgrösse [m ²]")
                                                         : QStringLiteral("Feldgrösse [ha]"));
}

void frmZefImport::pbtAbbrechen_Click()
{
    // The cast yields null when there is no parent or it is another kind of widget; then the
    // dialog just closes. The second argument false clears option 2 of the opener.
    if (auto *opener = qobject_cast<FrmdbAuswahl *>(parentWidget()))
        opener->OptdbQuelle->setValue(2, false);
    done(QDialog::Rejected);
}

void frmZefImport::pbtEnde_Click()
{
    done(QDialog::Rejected);
}

// ---- Reading the files ----------------------------------------------------------------------------

QString frmZefImport::separator() const
{
    switch (optTrenn->selectedIndex()) {
    case 1:
        return QStringLiteral(";");
    case 2:
        return QStringLiteral(" ");
    case 3:
        // Handed on exactly as typed, so blanks count and the text may be longer than one
        // character.
        return txtSonstiges->text();
    // Covers option 0 and also the case that no option is selected.
    default:
        return QStringLiteral("\t");
    }
}

std::optional<std::int32_t> frmZefImport::readIntoGrid(const QString &path, DataGrid *grid)
{
    // The grid is emptied before the file is looked for, so a missing file leaves an empty grid
    // and not the rows of the previous one. A missing file gives nullopt, an empty one 0, and one
    // that cannot be read raises error 75.
    grid->removeAll();
    const QString fieldSeparator = separator();
    grid->setFieldSeparator(fieldSeparator);
    if (!FileExistsApi(path))
        return std::nullopt;
    QStringList lines;
    QString error;
    if (!readTextLines(path, lines, &error))
        raiseError(75, error);
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(splitImportLine(line, fieldSeparator));
    grid->addRows(rows);
    // One row was added per line, so this count is also the number of grid rows the import loops
    // may step through.
    return std::int32_t(lines.size());
}

void frmZefImport::ZeigeBaumTxtDaten()
{
    Trap trap(moduleName, QStringLiteral("ZeigeBaumTxtDaten"), traceText("Private Sub ZeigeBaumTxtDaten()"));
    trap.step([&] {
        // No file chosen yet, as when the separator is changed before a folder has been picked:
        // count, title and grid stay as they are.
        if (trimBlanks(sBaumDatei).isEmpty())
            return;
        // Set to 0 before reading because readIntoGrid empties the grid first; if it then raises
        // an error or finds no file, the count still fits the empty grid.
        nBaum = 0;
        const std::optional<std::int32_t> count = readIntoGrid(sBaumDatei, sdgTabelle);
        if (!count)
            return;
        FrameTabelle->setTitle(QStringLiteral("Baumdatei :   %1 Quelldatensätze erfasst.").arg(*count));
        nBaum = *count;
        if (nBaum > 0)
            pbtImportStart->setEnabled(true);
    });
}

// Mirrors ZeigeBaumTxtDaten but leaves the import button alone. A run may thus start with nFeld 0;
// its tree lines are then accepted for fields and surveys the database already holds.
void frmZefImport::ZeigeFeldTxtdaten()
{
    Trap trap(moduleName, QStringLiteral("ZeigeFeldTxtdaten"), traceText("Private Sub ZeigeFeldTxtdaten()"));
    trap.step([&] {
        if (trimBlanks(sFeldDatei).isEmpty())
            return;
        nFeld = 0;
        const std::optional<std::int32_t> count = readIntoGrid(sFeldDatei, sdgFeld);
        if (!count)
            return;
        FrameFeld->setTitle(QStringLiteral("Felddatei :   %1 Quelldatensätze erfasst.").arg(*count));
        nFeld = *count;
    });
}

// ---- The import run ------------------------------------------------------------------------------

void frmZefImport::pbtImportStart_Click()
{
    Trap trap(moduleName, QStringLiteral("pbtImportStart_Click"),
              traceText("Private Sub pbtImportStart_Click()"));
    Connection &cnn = DataEnv1.ConndbZEF;
    clsMausZeiger mouse;
    std::vector<Feldsatz> fields;
    // The run is one unit: leaving it (or ending the program) keeps the database as it was before the run,
    // so no field is left with part of its lines and without its species rows and diameter ranges.
    std::optional<Transaction> unit;

    // Gives one entry per row of the field grid, so fields[i] belongs to grid row i in the loop
    // below.
    if (!trap.run({[&] { fields.assign(std::size_t(std::max(nFeld, 0)), Feldsatz {}); },
                   [&] {
                       mouse.SetMaus(11);
                       // State 1 is ADO's code for an open connection. The connection is shared,
                       // so it is opened only when needed, and this must come before the
                       // transaction starts on it.
                       if (cnn.state() != 1)
                           FnConnOpen(cnn);
                       unit.emplace(cnn);
                   },
                   [&] {
                       // Both units are fixed once for the whole run, so all its lines are
                       // converted alike. An area of 500 in m² becomes 500 / 10000 = 0.05 further
                       // down; in ha it is divided by 1.
                       nDFaktor = optEinheit->value(1) ? 1 : 10;
                       nFGDivisor = optEinheitFG->value(1) ? 1 : 10000;
                   }}))
        return;
    // The work below must not start without a transaction, so its presence is tested on its own
    // and not inferred from the result of trap.run.
    if (!unit)
        return;

    // Fields: plot, field, data source and the standard collectives; the area for the tree lines.
    bool areaMissing = false;
    sdgFeld->moveFirst();
    for (std::int32_t i = 0; i < nFeld && !areaMissing; ++i) {
        if (!trap.step([&] {
                const QString key = sdgFeld->cellText(0);
                // A copy, because FnInsertFeld overwrites its first argument with the plot name,
                // while the key is still needed unchanged for the calls after it.
                QString plot = key;
                FnInsertVfl(plot, cnn);
                FnInsertFeld(plot, key, textImportSource, cnn);
                FnInsertDatQuelle(key, textImportSource, cnn);
                FnInsertStdKollektive(key, cnn);
                fields[std::size_t(i)].KeyFeld = key;
                const QString area = sdgFeld->cellText(1);
                // A blank area ends the loop after this row, whose field has already been written.
                // An area that is filled in but does not convert leaves Feldgroesse empty and
                // matters only when a tree line would open a new survey.
                if (trimBlanks(area).isEmpty())
                    areaMissing = true;
                else
                    fields[std::size_t(i)].Feldgroesse = fieldFileArea(area);
            }))
            return;
        // Must run once per pass, since cellText reads the current row and i indexes fields.
        sdgFeld->moveNext();
    }
    if (areaMissing) {
        // The rows written so far are kept, as before; nothing else is imported.
        unit->commit();
        MsgBox(QStringLiteral(" Flächengröße prüfen !"), vbOKOnly);
        return;
    }

    // Tree lines: survey, tree (or its leaving data), calipering and height.
    std::optional<QString> areaOfKey;
    // Belongs to the key in areaOfKey; the two are changed together. An empty areaOfKey means that
    // nothing has been looked up yet, which an empty key could not express.
    std::optional<float> area;
    sdgTabelle->moveFirst();
    for (std::int32_t j = 0; j < nBaum; ++j) {
        if (!trap.step([&] {
                const QStringList cells = currentCells(sdgTabelle);
                const QString key = cells.value(0);
                const Date survey = DateValue(cells.value(1));
                // The field may come from this run or from an earlier import. If it is in neither,
                // the line is reported and skipped, and the loop goes on with the next.
                if (!FnExistFeld(key, cnn)) {
                    MsgBox(QStringLiteral("Datensatzzeile ") + QString::number(j)
                               + QStringLiteral(" kann nicht importiert werden: Feld-Datensatz ") + key
                               + QStringLiteral(" fehlt !")
                               + QStringLiteral(" Datentabelle Feld/Feldgrösse ergänzen ! "),
                           vbOKOnly);
                    return;
                }
                const TreeFileLine line = treeFileLine(cells, nDFaktor);
                // The area comes from the field file; keys compare as the database compares them. The
                // lines of a field follow each other, so the last lookup is kept.
                if (!areaOfKey || *areaOfKey != key) {
                    // Cleared before the search, or a key absent from the field file would inherit
                    // the area of the field before it. If the file lists a key twice, the first
                    // row counts.
                    area.reset();
                    const QString trimmedKey = trimBlanks(key);
                    for (const Feldsatz &field : fields) {
                        if (compareTextKeys(trimBlanks(field.KeyFeld), trimmedKey) == 0) {
                            area = field.Feldgroesse;
                            break;
                        }
                    }
                    areaOfKey = key;
                }
                if (area) {
                    // Called for each line of a field with a known area, yet a survey is written
                    // once, because the function checks for it first. An existing survey keeps its
                    // stored area.
                    FnInsertAufnahme(key, survey, CSng(double(*area) / nFGDivisor), cnn);
                } else if (!FnExistAufnahme(key, survey, cnn)) {
                    // A new survey needs its area; without one it would hold no valid per-hectare values.
                    MsgBox(QStringLiteral("Datensatzzeile ") + QString::number(j)
                               + QStringLiteral(" kann nicht importiert werden: Feldgrösse von Feld ") + key
                               + QStringLiteral(" fehlt !")
                               + QStringLiteral(" Datentabelle Feld/Feldgrösse ergänzen ! "),
                           vbOKOnly);
                    return;
                }
                // FnInsertBaum does not check for duplicates, so known trees are sorted out here.
                // They keep their species; just the leaving data is brought up to date.
                if (FnExistBaum(line.baum.KeyFeld, line.baum.KeyBNr, cnn)) {
                    // FnEintragADAT overwrites reason and date unconditionally, so a line without
                    // a reason must not reach it, or it would wipe out what an earlier line
                    // recorded.
                    if (!trimBlanks(line.baum.AusscheideGrund).isEmpty())
                        FnEintragADAT(line.baum, cnn);
                } else {
                    FnInsertBaum(line.baum, cnn);
                }
                FnInsertKlupp(line.klupp, cnn);
                // A height of 0 or less gets no row in the height table.
                if (line.klupp.HoeheGesamt > 0)
                    FnInsertHoeheNum(line.klupp, cnn);
            }))
            return;
        // Stands outside the step so that a line left early by a return is passed over as well.
        sdgTabelle->moveNext();
    }

    // Species rows and diameter ranges of every field of the field file.
    sdgFeld->moveFirst();
    for (std::int32_t i = 0; i < nFeld; ++i) {
        if (!trap.step([&] {
                const QString key = sdgFeld->cellText(0);
                // Reads back the trees stored for the field, including those of earlier imports,
                // so this has to follow the tree loop and use the same connection, which sees the
                // rows not yet committed.
                FnInsertBaumarten(key, FnBaumartenListe(key, cnn), cnn);
                VbArray<FlaechenAuswertungSatz> ranges;
                FnDvDfMinMaxGet(key, cnn, ranges);
                // The array stays unallocated when the field has no calipered trees, and the
                // writer needs an upper bound to loop to.
                if (ranges.isAllocated())
                    FnInsertFlaechenAuswertung(ranges, cnn);
            }))
            return;
        sdgFeld->moveNext();
    }

    // The returns inside the loops above leave without this call and so give up the run. It comes
    // before the message, so the transaction is not held open while the box waits.
    unit->commit();
    MsgBox(QStringLiteral("Import beendet"), vbOKOnly);
}
