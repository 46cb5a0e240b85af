/*
 * Lets the user pick the stand collective for an external harvest program, the stand age that goes
 * with it, and the program file itself. Choosing an option stores its index in gHarvestHandOff
 * and, for a user-selectable collective, reads the stand's ages into the combo beside it; OK then
 * settles the age, looks for the program in the file list and marks the hand-off as confirmed. The
 * window runs either modally through DirName, which returns its tag, or through showModeless. The
 * flags m_modal and m_unloaded decide which code path deletes it, so they must be set before the
 * window is closed or hidden.
 */
#include "simulation/windows/FrmHolzernte.h"

#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/PassedErrors.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/ProgramInfo.h"
#include "platform/windows/Controls.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString moduleName = QStringLiteral("FrmHolzernte");

// The age tables by collective option; nothing else ever names a table here.
QString ageTable(int index)
{
    switch (index) {
    case collectiveOption::ChosenBefore:
        return QStringLiteral("BHD_vDf");
    case collectiveOption::ChosenAfter:
        return QStringLiteral("BHD_nDf");
    case collectiveOption::ChosenHarvest:
        return QStringLiteral("BHD_aDf");
    default:
        // The empty name tells BHDDfAlterGet to stop before it touches a combo or a database.
        return {};
    }
}

QLabel *label(QWidget *parent, const QString &caption, int left, int top, int width)
{
    auto *l = new QLabel(caption, parent);
    placeTwips(l, left, top, width, 255);
    return l;
}

} // namespace

FrmHolzernte::FrmHolzernte(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHolzernte"));
    setWindowTitle(QStringLiteral("zum Programm Rozezeduz "));
    setTwipsSize(this, 8400, 5520, true);

    Label1 = label(this, QStringLiteral("Bestandskollektiv"), 120, 60, 3000);
    Label1->setObjectName(QStringLiteral("Label1"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 300, 8160, 2940);
    FrmeHolzErnte = new QGroupBox(Frame1);
    FrmeHolzErnte->setObjectName(QStringLiteral("FrmeHolzErnte"));
    placeTwips(FrmeHolzErnte, 60, 60, 8040, 2820);

    // Three groups top to bottom: label 0 with options 1 and 2, label 2 with 3 and 4, label 1 with 5
    // and 6; each "Benutzerwählbar" option 2k goes with combo k.
    const std::array<int, 3> groupLabel = {0, 2, 1};
    const std::array<QString, 3> labelCaptions
        = {QStringLiteral("Bestand Vor Eingriff (BvDf)"), QStringLiteral("Nutzungen (AB)"),
           QStringLiteral("Bestand nach Eingriff (BB)")};
    const std::array<QString, 6> optionCaptions
        = {QStringLiteral("Startverteilung"), QStringLiteral("Benutzerwählbar"),
           QStringLiteral("Letzter Bestand"), QStringLiteral("Benutzerwählbar"),
           QStringLiteral("Alle Nutzungen"),  QStringLiteral("Benutzerwählbar")};
    OptBHDKollektiv = new OptionArray(this);
    // Positions and indexes follow from g: for g = 1 the group starts at 1020 twips, takes label
    // 2, options 3 and 4, and combo 2, which sits in sdcHZ[1].
    for (int g = 0; g < 3; ++g) {
        const int top = 120 + g * 900;
        const int l = groupLabel[g];
        LblHZ[l] = label(FrmeHolzErnte, labelCaptions[l], 120, top, 3000);
        LblHZ[l]->setObjectName(QStringLiteral("LblHZ_%1").arg(l));
        for (int k = 0; k < 2; ++k) {
            const int index = 2 * g + k + 1;
            auto *option = new QRadioButton(optionCaptions[index - 1], FrmeHolzErnte);
            option->setObjectName(QStringLiteral("OptBHDKollektiv_%1").arg(index));
            placeTwips(option, 240 + k * 2400, top + 300, 2280, 300);
            OptBHDKollektiv->add(option);
        }
        auto *combo = new DataCombo(FrmeHolzErnte);
        combo->setObjectName(QStringLiteral("sdcHZ_%1").arg(g + 1));
        combo->setColumnCaptions({QStringLiteral("Alter")});
        placeTwips(combo, 5040, top + 270, 1800, 315);
        sdcHZ[g] = combo;
        const std::int16_t comboIndex = static_cast<std::int16_t>(g + 1);
        // comboIndex is captured by value because the callback runs long after the loop has ended;
        // it counts from 1, as combo() expects.
        combo->onCloseUp([this, comboIndex] { sdcHZ_CloseUp(comboIndex); });
        if (g < 2) {
            lines[g] = new QFrame(FrmeHolzErnte);
            lines[g]->setObjectName(QStringLiteral("Line%1").arg(g + 2));
            lines[g]->setFrameShape(QFrame::HLine);
            placeTwips(lines[g], 120, top + 780, 7800, 30);
        }
    }
    lines[2] = new QFrame(this);
    lines[2]->setObjectName(QStringLiteral("Line4"));
    lines[2]->setFrameShape(QFrame::HLine);
    placeTwips(lines[2], 120, 3300, 8160, 30);
    OptBHDKollektiv->onClick([this](std::int16_t index) { OptBHDKollektiv_Click(index); });

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    placeTwips(Drive1, 120, 3420, 3600, 315);
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    placeTwips(Dir1, 120, 3780, 3600, 1620);
    File1 = new FileList(this);
    File1->setObjectName(QStringLiteral("File1"));
    placeTwips(File1, 3840, 3420, 2880, 1980);
    CommOK = new QPushButton(QStringLiteral("OK"), this);
    CommOK->setObjectName(QStringLiteral("CommOK"));
    placeTwips(CommOK, 6960, 3420, 1320, 435);
    CommAbbrech = new QPushButton(QStringLiteral("Abbrechen"), this);
    CommAbbrech->setObjectName(QStringLiteral("CommAbbrech"));
    placeTwips(CommAbbrech, 6960, 3960, 1320, 435);

    // The lists start in the program's folder, as the program's current folder.
    Dir1->setPath(programFolder());
    // The paths are set by hand before the change handlers are attached, so all three lists must
    // be brought into step here.
    File1->setPath(Dir1->path());
    Drive1->showFolder(Dir1->path());
    Drive1->onChange([this] { Drive1_Change(); });
    Dir1->onChange([this] { Dir1_Change(); });
    connect(CommOK, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommOK_Click"), [this] { CommOK_Click(); }); });
    connect(CommAbbrech, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("CommAbbrech_Click"), [this] { CommAbbrech_Click(); }); });

    // Comes last because selecting an option concerns the click handler, which writes to all three
    // combos; they must exist by then.
    Form_Load();
}

FrmHolzernte *FrmHolzernte::showModeless(QWidget *parent)
{
    FrmHolzernte *window = nullptr;
    // An open window is reused, so parent matters only when a new one is made. Unloaded windows
    // are passed over: they may still be listed while they wait for their deferred deletion.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<FrmHolzernte *>(w); candidate && !candidate->unloaded())
            window = candidate;
    if (!window)
        window = new FrmHolzernte(parent);
    window->setModal(false);
    window->show();
    window->raise();
    return window;
}

DataCombo &FrmHolzernte::combo(int index) const
{
    // Counts from 1 like the control names: 1 to 3 are valid, and 0 or 4 raises error 340 instead
    // of reading outside the array.
    if (index < 1 || index > 3)
        raiseError(340, QStringLiteral("Steuerelementfeld-Element %1 existiert nicht").arg(index));
    return *sdcHZ[index - 1];
}

void FrmHolzernte::Form_Load()
{
    // Errors are ignored for the whole handler: the window then opens without a selected option.
    try {
        const int index = gHarvestHandOff.HZEIndex;
        // A stored index outside the option array selects nothing.
        if (index >= OptBHDKollektiv->lBound() && index <= OptBHDKollektiv->uBound())
            OptBHDKollektiv->setValue(index, true);
    } catch (const RuntimeError &) { }
    move(width() / 2, height() / 2);
}

void FrmHolzernte::OptBHDKollektiv_Click(std::int16_t Index)
{
    // Must be stored before BHDDfAlterGet runs, which takes both the table and the combo from it.
    gHarvestHandOff.HZEIndex = Index;
    for (DataCombo *c : sdcHZ)
        c->setText(QString());
    // True for even indexes only, the user-selectable options. Index 4 gives 2 * 2 = 4; for index
    // 3, twice a whole number can never be 3, however CInt rounds 1.5.
    if (CInt(Index / 2.0) * 2 == Index)
        BHDDfAlterGet();
}

void FrmHolzernte::BHDDfAlterGet()
{
    Trap trap(moduleName, QStringLiteral("BHDDfAlterGet"),
              QStringLiteral("[FrmHolzernte] Public Sub BHDDfAlterGet()"));
    const QString table = ageTable(gHarvestHandOff.HZEIndex);
    if (table.isEmpty())
        return; // no user-selectable collective: there is no table to read
    // Options 2, 4 and 6 lead to combos 1, 2 and 3.
    DataCombo &target = combo(gHarvestHandOff.HZEIndex / 2);
    if (!databasesOpenFor(QStringLiteral("Altersangaben lesen"), {&DataEnv1.ConndbZEF}))
        return;

    // A connection of its own, set up like the shared one, so that closing it at the end leaves
    // ConndbZEF as it was.
    Connection connection(QStringLiteral("ConndbZEF"));
    Connection *conn = &connection;
    Recordset rs;
    QString firstAge;
    // Ages not read (the user went on past the failed read) are no stand without ages.
    const PassedErrorWatch watch;
    // The read is split into steps so that going on past a failed one still reaches those after
    // it, with the closing of the connection as the last.
    trap.run({
        [&] {
            connection.setUpLike(DataEnv1.ConndbZEF);
            ConnDataSourseOpen(QString(), conn);
        },
        [&] {
            // A placeholder can bind a value but not a table name, so the table is inserted as
            // text from the fixed names of ageTable and only the stand number is bound. GROUP BY
            // yields each age once.
            rs = FnRsOpen(*conn,
                          QStringLiteral("SELECT \"Alter\" FROM %1 WHERE BestNr = ? GROUP BY \"Alter\" "
                                         "ORDER BY \"Alter\"")
                              .arg(table),
                          {gHarvestHandOff.BestNr});
        },
        [&] {
            // The other two combos are emptied as well, so ages of a collective chosen earlier do
            // not remain on offer.
            for (DataCombo *c : sdcHZ)
                c->removeAll();
        },
        [&] {
            // The recordset is nothing when the query step failed and was passed over; bof and eof
            // together mean that it has no rows.
            if (rs.isNothing() || (rs.bof() && rs.eof()))
                return;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                // GROUP BY gathers missing ages into a row of their own, which is no age to
                // choose.
                if (rs.isNull(u"Alter"))
                    continue;
                const QString age = rs[u"Alter"].toText();
                if (firstAge.isEmpty())
                    firstAge = age;
                target.addRow(age);
            }
            rs.close();
        },
        [&] {
            // After an incomplete read neither the message nor a new age is justified, so HZAlter
            // keeps its value.
            if (!watch.complete())
                return;
            // A stand without ages leaves the combo empty instead of failing on an empty number.
            if (firstAge.isEmpty()) {
                gHarvestHandOff.HZAlter = 0;
                MsgBox(QStringLiteral("Keine Altersangaben für diesen Bestand vorhanden !"));
                return;
            }
            target.setText(firstAge);
            // Set here as well as in sdcHZ_CloseUp, because the preselected age must count even if
            // the user never opens the list.
            gHarvestHandOff.HZAlter = CInt(numberFromFileField(firstAge));
        },
        [&] { conn->close(); },
    });
}

void FrmHolzernte::sdcHZ_CloseUp(std::int16_t Index)
{
    const QString text = combo(Index).text();
    // A combo closed without a text keeps the age stored before.
    if (!text.isEmpty())
        gHarvestHandOff.HZAlter = CInt(numberFromFileField(text));
}

void FrmHolzernte::Drive1_Change()
{
    // Sets the folder list only; the file list is brought up to date in Dir1_Change.
    Dir1->setPath(Drive1->drive());
}

void FrmHolzernte::Dir1_Change()
{
    // The box shows the folder of the lists, not only the root or home folder that holds it.
    Drive1->showFolder(Dir1->path());
    File1->setPath(Dir1->path());
}

void FrmHolzernte::CommOK_Click()
{
    // Stays empty for harvestProgram::None, and then only a file marked by the user can be
    // accepted.
    QString expected;
    switch (gHarvestHandOff.OptHolzErnte) {
    case harvestProgram::Kavro:
        expected = QStringLiteral("KAVRO.EXE");
        break;
    case harvestProgram::Tesk:
        expected = QStringLiteral("TESK.EXE");
        break;
    case harvestProgram::None:
        break;
    }

    // Counts the characters of the number: 99999 passes, 100000 is refused.
    if (QString::number(gHarvestHandOff.BestNr).length() > 5) {
        MsgBox(QStringLiteral(" Bestandesnummer zu lang!"));
        return;
    }
    // Takes the index from the option that is marked now; with none marked, the stored index
    // stays.
    for (int i = OptBHDKollektiv->lBound(); i <= OptBHDKollektiv->uBound(); ++i)
        if (OptBHDKollektiv->value(i))
            gHarvestHandOff.HZEIndex = static_cast<std::int16_t>(i);
    // The fixed collectives bring their own age and overwrite one chosen earlier in a combo.
    switch (gHarvestHandOff.HZEIndex) {
    case collectiveOption::StartDistribution:
        gHarvestHandOff.HZAlter = CInt(gHarvestHandOff.Alter);
        break;
    case collectiveOption::LastStand:
        gHarvestHandOff.HZAlter = CInt(gHarvestHandOff.AlterMax);
        break;
    case collectiveOption::AllHarvests:
        gHarvestHandOff.HZAlter = 0;
        break;
    default:
        break; // the age chosen in the combo stays
    }

    // Cleared before the search, so that a failed attempt does not leave the name of an earlier
    // program behind.
    gHolzernteProg.clear();
    bool found = false;
    // Walks the list from the top and stops at the first hit. An unmarked file counts if it has
    // the expected name, a marked one by its ending alone, both regardless of case; a marked file
    // with another ending ends the attempt with a message.
    for (int i = 0; i < File1->listCount() && !found; ++i) {
        const QString name = File1->list(i);
        if (!File1->selected(i)) {
            if (!expected.isEmpty() && name.toUpper() == expected.toUpper()) {
                gHolzernteProg = name;
                found = true;
            }
        } else if (StringEXE(name).toUpper() == QLatin1String("EXE")) {
            gHolzernteProg = name;
            found = true;
        } else {
            MsgBox(QStringLiteral(" Die ausgewählte Datei nicht richtig!"));
            return;
        }
    }
    if (!found) {
        MsgBox(QStringLiteral(" Holzernteprogramm nich gefunden !"));
        return;
    }
    // Reached only with a program found. The window is hidden, not unloaded, so m_unloaded stays
    // false and DirName does not delete it.
    gHarvestHandOff.programFolder = Dir1->path();
    gHarvestHandOff.confirmed = true;
    hide();
}

void FrmHolzernte::CommAbbrech_Click()
{
    // Leaves DirName an empty tag to return. The option index and age already stored stay as they
    // are; only the confirmation is withdrawn.
    m_tag.clear();
    gHarvestHandOff.confirmed = false;
    unload();
}

QString FrmHolzernte::StringEXE(const QString &text)
{
    // A text shorter than three characters comes back whole.
    return text.right(3);
}

QString FrmHolzernte::DirName()
{
    // Set for the whole modal run, so that closeEvent and unload leave the deletion to this
    // method, which still has to read m_tag afterwards.
    m_modal = true;
    showModalWindow(*this);
    m_modal = false;
    const QString tag = m_tag;
    if (m_unloaded)
        deleteLater();
    return tag;
}

void FrmHolzernte::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // A window already unloaded has its deletion arranged elsewhere; going on would only schedule
    // it again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (!m_modal)
        deleteLater();
}

void FrmHolzernte::unload()
{
    // Set before the window goes away, so that a close event arriving on the way returns early. In
    // a modal run done() also ends the dialog's event loop and lets DirName continue.
    m_unloaded = true;
    if (m_modal)
        done(QDialog::Rejected);
    else
        hide();
    // A modal run deletes the window once DirName has read its tag.
    if (!m_modal)
        deleteLater();
}
