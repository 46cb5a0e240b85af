#include "import/windows/FrmdbAuswahl.h"

#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/DepartmentDatabase.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/PassedErrors.h"
#include "foundation/modAdoFM.h"
#include "import/windows/frmZefImport.h"
#include "inventory/InventoryAttachment.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/MousePointer.h"
#include "platform/Recordset.h"
#include "platform/SqlFunctions.h"
#include "platform/windows/Controls.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("FrmdbAuswahl");

} // namespace

// ---- Progress bar -------------------------------------------------------------------------------

ImportProgressBar::ImportProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    QProgressBar::setRange(0, 100);
    show();
}

void ImportProgressBar::setMinimum(float minimum)
{
    m_minimum = minimum;
    show();
}

void ImportProgressBar::setMaximum(float maximum)
{
    m_maximum = maximum;
    show();
}

void ImportProgressBar::setValue(float value)
{
    m_value = value;
    show();
}

void ImportProgressBar::show()
{
    const int lo = int(std::lround(m_minimum));
    const int hi = std::max(lo, int(std::lround(m_maximum)));
    QProgressBar::setRange(lo, hi);
    QProgressBar::setValue(std::clamp(int(std::lround(m_value)), lo, hi));
}

// ---- Window -------------------------------------------------------------------------------------

FrmdbAuswahl::FrmdbAuswahl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Daten importieren"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setTwipsSize(this, 6960, 5640, true);

    FrameDatenquelle = new QGroupBox(QStringLiteral("Datenbankquelle"), this);
    FrameDatenquelle->setObjectName(QStringLiteral("FrameDatenquelle"));
    placeTwips(FrameDatenquelle, 120, 120, 6720, 735);
    OptdbQuelle = new OptionArray(this, 0);
    OptdbQuelle->setObjectName(QStringLiteral("OptdbQuelle"));
    const char *sources[] = {"Vfl-Daten", "BI-Daten", "TXT-Daten"};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(sources[i]), FrameDatenquelle);
        option->setObjectName(QStringLiteral("OptdbQuelle_%1").arg(i));
        placeTwips(option, 240 + 2160 * i, 330, 1900, 300);
        OptdbQuelle->add(option);
    }
    OptdbQuelle->onClick([this](std::int16_t index) { OptdbQuelle_Click(index); });

    FramedbJQ = new QGroupBox(QStringLiteral("Aus Vfl-Daten"), this);
    FramedbJQ->setObjectName(QStringLiteral("FramedbJQ"));
    placeTwips(FramedbJQ, 120, 960, 6720, 3360);

    sdcVFL = new ComboBox(FramedbJQ, false);
    sdcVFL->setObjectName(QStringLiteral("sdcVFL"));
    placeTwips(sdcVFL, 240, 360, 4200, 315);
    sdcVFL->onCloseUp([this] { sdcVFL_CloseUp(); });
    setKeyFilter(sdcVFL, KeySet::None);

    lblFeld = new QLabel(QStringLiteral("Ausgewählte Parzellen"), FramedbJQ);
    lblFeld->setObjectName(QStringLiteral("lblFeld"));
    placeTwips(lblFeld, 240, 840, 4200, 255);
    lbxFeld = new CheckedListBox(FramedbJQ);
    lbxFeld->setObjectName(QStringLiteral("lbxFeld"));
    placeTwips(lbxFeld, 240, 1110, 4200, 2040);
    lbxFeld->onKeyPress([](std::int16_t &KeyAscii) { KeyAscii = 0; });

    ComImport = new QPushButton(QStringLiteral("Importieren"), FramedbJQ);
    ComImport->setObjectName(QStringLiteral("ComImport"));
    placeTwips(ComImport, 4800, 1110, 1695, 375);
    connect(ComImport, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ComImport_Click"), [this] { ComImport_Click(); }); });

    // Beyond the frame's right edge, as the window was laid out: the frame clips them from sight.
    lblOK = new QLabel(QStringLiteral("Bestätigte"), FramedbJQ);
    lblOK->setObjectName(QStringLiteral("lblOK"));
    placeTwips(lblOK, 6960, 840, 2400, 255);
    lbxOK = new CheckedListBox(FramedbJQ);
    lbxOK->setObjectName(QStringLiteral("lbxOK"));
    placeTwips(lbxOK, 6960, 1110, 2400, 2040);
    lbxOK->onKeyPress([](std::int16_t &KeyAscii) { KeyAscii = 0; });
    ComBestaetigen = new QPushButton(QStringLiteral("Bestätigen"), FramedbJQ);
    ComBestaetigen->setObjectName(QStringLiteral("ComBestaetigen"));
    placeTwips(ComBestaetigen, 6960, 360, 1695, 375);
    connect(ComBestaetigen, &QPushButton::clicked, this, [this] {
        runUserEvent(QStringLiteral("ComBestaetigen_Click"), [this] { ComBestaetigen_Click(); });
    });

    departmentNote = new QLabel(FramedbJQ);
    departmentNote->setObjectName(QStringLiteral("departmentNote"));
    departmentNote->setWordWrap(true);
    departmentNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    departmentNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    placeTwips(departmentNote, 240, 840, 4200, 2310);
    departmentNote->hide();

    unlistedNote = new QLabel(this);
    unlistedNote->setObjectName(QStringLiteral("unlistedNote"));
    unlistedNote->setWordWrap(true);
    unlistedNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    unlistedNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    placeTwips(unlistedNote, 120, 4800, 4905, 720);
    unlistedNote->hide();

    PrgBarImport = new ImportProgressBar(this);
    PrgBarImport->setObjectName(QStringLiteral("PrgBarImport"));
    PrgBarImport->setTextVisible(false);
    placeTwips(PrgBarImport, 120, 4440, 6720, 255);

    CommEnde = new QPushButton(QStringLiteral("Ende"), this);
    CommEnde->setObjectName(QStringLiteral("CommEnde"));
    placeTwips(CommEnde, 5145, 4920, 1695, 375);
    connect(CommEnde, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommEnde_Click"), [this] { CommEnde_Click(); }); });

    Form_Load();
}

void FrmdbAuswahl::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"),
              QStringLiteral("[FrmdbAuswahl] Private Sub Form_Load()"));
    trap.run({[&] { move(int(width() / 1.5), height() / 3); },
              [&] {
                  // Without the department's database (a new installation has none) there is
                  // nothing to list: no program fault, so the frame says so instead of the error window.
                  if (const QString problem = departmentDatabaseProblem(DataEnv1.conndbjq2k);
                      !problem.isEmpty()) {
                      departmentNote->setText(problem);
                      lblFeld->hide();
                      lbxFeld->hide();
                      departmentNote->show();
                      return;
                  }
                  dbJQFeldGet(*this);
                  showUnlistedPlots();
              },
              [&] {
                  ComImport->setEnabled(false);
                  ComBestaetigen->setEnabled(false);
              }});
}

void FrmdbAuswahl::dbJQFeldGet(FieldListDialog &FrmFenster)
{
    Trap trap(
        moduleName, QStringLiteral("dbJQFeldGet"),
        QStringLiteral("[FrmdbAuswahl] Public Sub dbJQFeldGet(FrmFenster As Form, cnn As ADODB.Connection)"));
    Recordset rs;
    if (!trap.step([&] {
            // Read through the department's connection, opened first so that a missing or unreadable
            // file raises its own error naming the path.
            rs = departmentRecordset(
                QStringLiteral(" SELECT Feld.IDFeld, Feld.VflName, Feld.FeldNr")
                + QStringLiteral(" From feld")
                + QStringLiteral(" GROUP BY Feld.IDFeld, Feld.VflName, Feld.FeldNr")
                // (Of two plots with one key, the one listed is that of the lower number.)
                + QStringLiteral(" ORDER BY Feld.VflName, Feld.FeldNr, Feld.IDFeld"));
        }))
        return;
    if (!trap.step([&] {
            FrmFenster.sdcVFLRemoveAll();
            unnamedPlots.clear();
            sharedKeyPlots.clear();
        }))
        return;
    QHash<QString, std::int32_t> listedKeys; // the plot listed under each key, as the database compares keys
    // Without a recordset (the user went on past the failed read) there is no row to list.
    if (rs.isNothing() || rs.state() != 1)
        return;
    int count = 0;
    if (!trap.step([&] {
            count = rs.recordCount();
            if (count >= 1) {
                nFeldID = CInt(count);
                FeldIDListe.ReDim(0, nFeldID);
                rs.moveFirst();
            }
        }))
        return;
    for (int r = 0; r < count; ++r, rs.moveNext()) {
        // One row is one step: "continue" after a row that cannot be named goes on with the next row.
        if (!trap.step([&] {
                if (rs[u"IDFeld"].isNull())
                    return;
                if (rs[u"VflName"].isNull()) {
                    unnamedPlots.append(rs[u"IDFeld"].toInt32());
                    return;
                }
                const QString name = departmentFieldKey(rs[u"VflName"], rs[u"FeldNr"]);
                const std::int32_t plot = rs[u"IDFeld"].toInt32();
                const QString key = textKeyIdentity(name);
                if (const auto listed = listedKeys.constFind(key); listed != listedKeys.cend()) {
                    // Listed twice, either entry would import the first plot into the one field.
                    sharedKeyPlots.append({plot, name, *listed});
                    return;
                }
                listedKeys.insert(key, plot);
                FeldIDListe(r + 1) = FeldIDSatz {plot, name};
                FrmFenster.sdcVFLAddItem(name);
            }))
            return;
    }
    trap.step([&] { rs.close(); });
}

void FrmdbAuswahl::sdcVFL_CloseUp()
{
    Trap trap(moduleName, QStringLiteral("sdcVFL_CloseUp"),
              QStringLiteral("[FrmdbAuswahl] Private Sub sdcVFL_CloseUp()"));
    trap.step([&] { ItemCheck(); });
}

void FrmdbAuswahl::ItemCheck()
{
    Trap trap(moduleName, QStringLiteral("ItemCheck"),
              QStringLiteral("[FrmdbAuswahl] Private Sub ItemCheck()"));
    const QString text = sdcVFL->text();
    if (text.isEmpty())
        return;
    bool listed = false;
    for (int i = 0; i < lbxFeld->listCount() && !listed; ++i)
        listed = lbxFeld->list(i) == text;
    if (!listed && !trap.step([&] { FeldMarkieren(); }))
        return;
    trap.run({[&] {
                  for (int i = 0; i < lbxFeld->listCount(); ++i)
                      lbxFeld->setSelected(i, true);
              },
              [&] {
                  if (lbxFeld->listCount() >= 1)
                      ComImport->setEnabled(true);
              }});
}

void FrmdbAuswahl::FeldMarkieren()
{
    Trap trap(moduleName, QStringLiteral("FeldMarkieren"),
              QStringLiteral("[FrmdbAuswahl] Private Sub FeldMarkieren()"));
    trap.step([&] {
        lbxFeld->addItem(sdcVFL->text());
        lbxFeld->setSelected(lbxFeld->listCount() - 1, true);
    });
}

bool FrmdbAuswahl::FeldlisteGet(VbArray<QString> &FeldZEFList, std::int16_t &AnzZeilen)
{
    Trap trap(moduleName, QStringLiteral("FeldlisteGet"),
              QStringLiteral("[FrmdbAuswahl] Private Sub FeldlisteGet(FeldZEFList() As String, AnzZeilen As "
                             "Integer)"));
    Recordset rs;
    bool ok = false;
    bool read = false;
    trap.run({[&] { FnConnOpenDM(DataEnv1.ConndbZEF); },
              [&] {
                  // Not opened (another program held it, and the user went on): nothing can be read.
                  if (DataEnv1.ConndbZEF.state() == 1)
                      AdoOpenRecordset(QStringLiteral(" SELECT Feld.KeyFeld") + QStringLiteral(" FROM Feld;"),
                                       DataEnv1.ConndbZEF, rs, ok);
              },
              [&] {
                  // A read that failed (another program holding the database, whatever the user chose in
                  // its error window) has no rows to tell: it is no project without fields.
                  if (rs.isNothing() || rs.state() != 1)
                      return;
                  if (rs.recordCount() >= 1) {
                      const int count = rs.recordCount();
                      FeldZEFList.ReDim(0, count);
                      AnzZeilen = CInt(count);
                      int r = 1;
                      for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                          FeldZEFList(r++) = rs[u"KeyFeld"].textOrEmpty();
                  }
                  read = true;
              },
              [&] { AdoCloseRecordset(rs); }});
    return read;
}

bool FrmdbAuswahl::FeldWahlCheck()
{
    Trap trap(moduleName, QStringLiteral("FeldWahlCheck"),
              QStringLiteral("[FrmdbAuswahl] Private Sub FeldWahlCheck()"));
    VbArray<QString> keys;
    std::int16_t nKeys = 0;
    int k = 0;
    bool listed = false;
    if (!trap.run({[&] {
                       FeldWahl.ReDim(0, lbxFeld->listCount());
                       FeldErsetzen.ReDim(0, lbxFeld->listCount());
                   },
                   [&] { listed = FeldlisteGet(keys, nKeys); }, [&] { lbxOK->clearList(); }}))
        return false;
    if (!listed)
        return false;
    for (int i = 0; i < lbxFeld->listCount(); ++i) {
        // One entry of lbxFeld is one step.
        if (!trap.step([&] {
                if (!lbxFeld->selected(i))
                    return;
                const QString entry = lbxFeld->list(i);
                QString replaced;
                for (int j = 1; j <= nKeys; ++j) {
                    // As the database compares keys: a field "ABC/  1" is the plot "abc/  1". The question
                    // names the field as the project spells it: that is the one replaced.
                    if (compareTextKeys(keys(j), entry) != 0)
                        continue;
                    if (MsgBox(QStringLiteral("Das Feld ") + keys(j)
                                   + QStringLiteral(" besteht bereits. Möchten Sie es erstzten ?"),
                               vbYesNo)
                        != vbYes)
                        return;
                    replaced = keys(j);
                }
                ++k;
                FeldWahl(k) = entry;
                FeldErsetzen(k) = replaced;
                lbxOK->addItem(entry);
                lbxOK->setSelected(k - 1, true);
            }))
            return false;
    }
    return true;
}

void FrmdbAuswahl::ComBestaetigen_Click()
{
    Trap trap(moduleName, QStringLiteral("ComBestaetigen_Click"),
              QStringLiteral("[FrmdbAuswahl] Private Sub ComBestaetigen_Click()"));
    trap.run({[&] { lbxOK->clearList(); },
              [&] {
                  if (!FeldWahlCheck())
                      lbxOK->clearList();
              },
              [&] {
                  if (lbxOK->listCount() >= 1)
                      ComImport->setEnabled(true);
              }});
}

FrmdbAuswahl::PlotOutcome FrmdbAuswahl::importPlot(int k, Connection &cnnZEF, QString &refusal,
                                                   std::vector<NamedRow> &named)
{
    const QString name = FeldWahl(k);
    FeldIDSatz plot;
    if (!IDFeldSuchen(nFeldID, name, FeldIDListe, plot)) {
        refusal = QStringLiteral(" Die Parzelle \"%1\" ist in der Vfl-Datenbank nicht verzeichnet und wird "
                                 "nicht importiert !")
                      .arg(name);
        return PlotOutcome::Refused;
    }
    const QString replaced = FeldErsetzen(k);
    // A field replaced loses its inventory rows too: another program's write lock of that database is met
    // before the unit begins, and said as what it keeps from beginning.
    if (!replaced.isEmpty()
        && !databasesWritableFor(QStringLiteral("Feld „%1“ ersetzen").arg(replaced), {&DataEnv1.ConndbBI}))
        return PlotOutcome::Failed;
    try {
        // The inventory file is attached before the unit begins: the engine attaches no file inside one.
        std::optional<InventoryAttachment> inventory;
        if (!replaced.isEmpty())
            inventory.emplace(cnnZEF);
        Transaction unit(cnnZEF);
        // A failed deletion or copy has told the user; the unit rolls back, the old field stays whole.
        if (!replaced.isEmpty() && !LoeschenFelddbZOF(replaced, cnnZEF))
            return PlotOutcome::Failed;
        std::vector<NamedRow> rows;
        if (!dbJQFeldImportieren(plot, cnnZEF, *PrgBarImport, &rows))
            return PlotOutcome::Failed;
        unit.commit();
        named = std::move(rows);
    } catch (const PlotRefused &e) {
        // Caught outside the unit, which has rolled back: the replaced field is whole again.
        refusal = e.description();
        return PlotOutcome::Refused;
    }
    return PlotOutcome::Imported;
}

namespace {

// "Felder 2 („Mühlhalde/  3“, „Kreuzbühl/  7“)": the count of the fields, and the first ten by name.
QString namedFields(const QStringList &names)
{
    constexpr int shown = 10;
    QStringList quoted;
    for (const QString &name : names.mid(0, shown))
        quoted << QStringLiteral("„%1“").arg(name);
    if (names.size() > shown)
        quoted << QStringLiteral("… und %1 weitere").arg(names.size() - shown);
    return QStringLiteral("Felder %1 (%2)").arg(names.size()).arg(quoted.join(QStringLiteral(", ")));
}

// The rows of an imported field that the import names, under two lines that count them: first those left out
// because they name nothing of its plot, those without whose trees the field's results are first; then those
// imported with a note (a key read without its trailing blank, a collective the plot does not have). Beyond ten
// rows of either, their count.
QString namedRows(const QString &field, std::vector<NamedRow> rows)
{
    constexpr std::size_t shown = 10;
    const auto leftOutEnd
        = std::stable_partition(rows.begin(), rows.end(), [](const NamedRow &row) { return !row.imported; });
    std::stable_partition(rows.begin(), leftOutEnd, [](const NamedRow &row) { return row.lacksTrees; });
    const auto section = [&](auto begin, auto end, const QString &oneRow, const QString &rowsOf) {
        const auto count = std::size_t(end - begin);
        if (count == 0)
            return QString();
        const auto withTrees
            = std::size_t(std::count_if(begin, end, [](const NamedRow &row) { return row.lacksTrees; }));
        QString text = count == 1 ? oneRow.arg(field) : rowsOf.arg(field).arg(count);
        for (std::size_t i = 0; i < count && i < shown; ++i)
            text += QStringLiteral("\n- ") + begin[std::ptrdiff_t(i)].text;
        if (count > shown) {
            const std::size_t restWithTrees = withTrees > shown ? withTrees - shown : 0;
            text += QStringLiteral("\n- … und %1 weitere").arg(count - shown);
            if (restWithTrees > 0)
                text += QStringLiteral(
                            ", davon %1 mit Bäumen, ohne die die Ergebnisse der Versuchsfläche sind")
                            .arg(restWithTrees);
        }
        return text;
    };
    return section(
               rows.begin(), leftOutEnd,
               QStringLiteral("\nIn „%1“ nicht importiert: 1 Zeile, die nichts der Versuchsfläche nennt"),
               QStringLiteral("\nIn „%1“ nicht importiert: %2 Zeilen, die nichts der Versuchsfläche nennen"))
        + section(leftOutEnd, rows.end(), QStringLiteral("\nIn „%1“ mit Hinweis importiert: 1 Zeile"),
                  QStringLiteral("\nIn „%1“ mit Hinweis importiert: %2 Zeilen"));
}

// "Versuchsflächen Nummer 106 („mühlhalde/  3“ wie Nummer 101), 107 („Mühlhalde/  3“ wie Nummer 101)".
QString sharedKeyPlotsText(const QList<FrmdbAuswahl::SharedKey> &sharedKeys)
{
    QStringList plots;
    for (const FrmdbAuswahl::SharedKey &shared : sharedKeys)
        plots
            << QStringLiteral("%1 („%2“ wie Nummer %3)").arg(shared.plot).arg(shared.name).arg(shared.listed);
    return QStringLiteral("%1 Nummer %2")
        .arg(sharedKeys.size() == 1 ? QStringLiteral("Versuchsfläche") : QStringLiteral("Versuchsflächen"),
             plots.join(QStringLiteral(", ")));
}

// What an import did, as its closing message says it, of the plots chosen: the fields imported and those
// not, and nothing of success when none was imported; then the department's plots of a key chosen that no
// import takes because another plot has their key ("Mit dem Feldschlüssel einer anderen nicht importiert:
// Versuchsfläche Nummer 106 („mühlhalde/  3“ wie Nummer 101)"); then the rows each field imported was named
// for (namedRows).
QString importSummary(const QStringList &imported, const QStringList &notImported, bool stopped,
                      const QList<FrmdbAuswahl::SharedKey> &sharedKeys,
                      const std::vector<std::pair<QString, std::vector<NamedRow>>> &named)
{
    QString text = imported.isEmpty()
        ? QStringLiteral("Es wurde nichts importiert.")
        : (stopped ? QStringLiteral("Import abgebrochen!") : QStringLiteral("Import beendet!"))
            + QStringLiteral("\nImportiert: ") + namedFields(imported);
    if (!notImported.isEmpty())
        text += QStringLiteral("\nNicht importiert: ") + namedFields(notImported);
    QList<FrmdbAuswahl::SharedKey> ofKeysChosen;
    for (const FrmdbAuswahl::SharedKey &shared : sharedKeys)
        if (std::any_of(imported.cbegin(), imported.cend(),
                        [&](const QString &key) { return compareTextKeys(key, shared.name) == 0; })
            || std::any_of(notImported.cbegin(), notImported.cend(),
                           [&](const QString &key) { return compareTextKeys(key, shared.name) == 0; }))
            ofKeysChosen << shared;
    if (!ofKeysChosen.isEmpty())
        text += QStringLiteral("\nMit dem Feldschlüssel einer anderen nicht importiert: ")
            + sharedKeyPlotsText(ofKeysChosen);
    for (const auto &[field, rows] : named)
        text += namedRows(field, rows);
    return text;
}

} // namespace

void FrmdbAuswahl::ComImport_Click()
{
    Trap trap(moduleName, QStringLiteral("ComImport_Click"),
              QStringLiteral("[FrmdbAuswahl] Sub ComImport_Click()"));
    Connection *cnnJQ = nullptr;
    Connection *cnnZEF = nullptr;
    Connection *cnnBI = nullptr;
    if (!trap.step([&] { ImportConnGet(cnnJQ, cnnZEF, cnnBI); }))
        return;
    // The default pointer comes back however the import ends.
    MousePointerGuard pointer(MousePointerShape::Hourglass);
    // Another program's lock of the project database is met before a plot is asked for or saved, and said as
    // what it keeps from beginning; broken off there, the import ends.
    bool chosen = false;
    for (int i = 0; i < lbxFeld->listCount() && !chosen; ++i)
        chosen = lbxFeld->selected(i);
    if (chosen && !databasesWritableFor(QStringLiteral("Vfl-Daten importieren"), {cnnZEF}))
        return;
    int K = 0;
    bool confirmed = false;
    if (!trap.run({[&] {
                       PrgBarImport->setMinimum(0.0f);
                       PrgBarImport->setMaximum(120.0f);
                       PrgBarImport->setValue(0.0f);
                   },
                   [&] { confirmed = FeldWahlCheck(); },
                   [&] {
                       K = confirmed ? lbxOK->listCount() : 0;
                       gnImportFelder = CInt(K);
                   }}))
        return;
    QStringList imported;
    QStringList notImported;
    std::vector<std::pair<QString, std::vector<NamedRow>>> named;
    // Without the confirmation nothing is imported: every ticked plot is named as not imported.
    if (!confirmed) {
        lbxOK->clearList();
        for (int i = 0; i < lbxFeld->listCount(); ++i)
            if (lbxFeld->selected(i))
                notImported << lbxFeld->list(i);
    }
    bool stopped = false;
    for (int k = 1; k <= K && !stopped; ++k) {
        // One plot is one step, in a unit of its own that an error rolls back before the error window
        // asks: "repeat" imports the plot again (its deletion included), "continue" goes on with the
        // next plot, "leave" keeps the plots imported before.
        const float barBefore = PrgBarImport->value();
        PlotOutcome outcome = PlotOutcome::Failed;
        QString refusal;
        std::vector<NamedRow> rows;
        const PassedErrorWatch watch;
        if (!trap.step([&] {
                PrgBarImport->setValue(barBefore);
                rows.clear();
                outcome = importPlot(k, *cnnZEF, refusal, rows);
            })
            || watch.brokenOff())
            return;
        (outcome == PlotOutcome::Imported ? imported : notImported) << FeldWahl(k);
        if (outcome == PlotOutcome::Imported && !rows.empty())
            named.emplace_back(FeldWahl(k), std::move(rows));
        if (outcome != PlotOutcome::Refused)
            continue;
        // A refusal of the plot's data is no fault of the program: a plain message, and repeating would
        // only refuse it again. The user goes on with the next plot or stops.
        if (!trap.step([&] {
                if (k == K) {
                    MsgBox(refusal, vbOKOnly + vbExclamation);
                    return;
                }
                stopped = MsgBox(refusal + QStringLiteral("\n\nMit der nächsten Versuchsfläche fortfahren ?"),
                                 vbYesNo + vbExclamation)
                    != vbYes;
            }))
            return;
    }
    for (int k = int(imported.size() + notImported.size()) + 1; k <= K; ++k)
        notImported << FeldWahl(k);
    trap.step(
        [&] { MsgBox(importSummary(imported, notImported, stopped, sharedKeyPlots, named), vbOKOnly); });
}

void FrmdbAuswahl::showUnlistedPlots()
{
    QStringList unlisted;
    if (!unnamedPlots.isEmpty()) {
        QStringList numbers;
        for (const std::int32_t plot : std::as_const(unnamedPlots))
            numbers << QString::number(plot);
        unlisted << QStringLiteral("ohne Namen (VflName) %1 Nummer %2")
                        .arg(unnamedPlots.size() == 1 ? QStringLiteral("Versuchsfläche")
                                                      : QStringLiteral("Versuchsflächen"),
                             numbers.join(QStringLiteral(", ")));
    }
    if (!sharedKeyPlots.isEmpty())
        unlisted << QStringLiteral("mit dem Feldschlüssel einer anderen ")
                + sharedKeyPlotsText(sharedKeyPlots);
    unlistedNote->setText(unlisted.isEmpty() ? QString()
                                             : QStringLiteral("Nicht in der Liste: ")
                                  + unlisted.join(QStringLiteral("; ")) + u'.');
    unlistedNote->setToolTip(unlistedNote->text());
    unlistedNote->setVisible(!unlisted.isEmpty());
}

void FrmdbAuswahl::CommEnde_Click()
{
    gsForstbetrieb.clear();
    close();
}

void FrmdbAuswahl::OptdbQuelle_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("OptdbQuelle_Click"),
              QStringLiteral("[FrmdbAuswahl] Private Sub OptdbQuelle_Click(Index As Integer)"));
    if (!trap.run({[&] { FramedbJQ->setEnabled(false); }, [&] { gsForstbetrieb.clear(); }}))
        return;
    switch (Index) {
    case dataSourceOption::DepartmentPlots:
        trap.run({[&] { FramedbJQ->setEnabled(true); },
                  [&] {
                      ComImport->setEnabled(false);
                      ComBestaetigen->setEnabled(false);
                  },
                  [&] {
                      OptdbQuelle->setValue(dataSourceOption::CompanyInventory, false);
                      OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
                  }});
        break;
    case dataSourceOption::CompanyInventory:
        trap.run({[&] {
                      // An inventory is read from the inventory database into the project database.
                      if (!databasesOpenFor(QStringLiteral("BI-Daten Einlesen"),
                                            {&DataEnv1.ConndbBI, &DataEnv1.ConndbZEF})) {
                          OptdbQuelle->setValue(dataSourceOption::CompanyInventory, false);
                          return;
                      }
                      // A list of enterprises that another program's lock (or a full disk) kept from being
                      // read is no dialog to import from: the option can be chosen again.
                      const PassedErrorWatch watch;
                      FrmdbBIEinlesen dialog(this);
                      if (watch.brokenOff()) {
                          OptdbQuelle->setValue(dataSourceOption::CompanyInventory, false);
                          return;
                      }
                      showModalWindow(dialog);
                  },
                  [&] {
                      OptdbQuelle->setValue(dataSourceOption::DepartmentPlots, false);
                      OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
                  }});
        break;
    case dataSourceOption::TextFiles:
        trap.run({[&] {
                      frmZefImport dialog(this);
                      // A dialog that could not open its databases has unloaded itself; the option can be
                      // chosen again.
                      if (!dialog.loaded()) {
                          OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
                          return;
                      }
                      showModalWindow(dialog);
                  },
                  [&] {
                      OptdbQuelle->setValue(dataSourceOption::DepartmentPlots, false);
                      OptdbQuelle->setValue(dataSourceOption::CompanyInventory, false);
                  }});
        break;
    default:
        break;
    }
}

void FrmdbAuswahl::sdcVFLRemoveAll()
{
    sdcVFL->clearList();
}

void FrmdbAuswahl::sdcVFLAddItem(const QString &key)
{
    sdcVFL->addItem(key);
}
