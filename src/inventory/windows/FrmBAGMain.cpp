/*
 * Lets the user sort the species of the loaded inventory into groups by moving names between two
 * lists. The state is kept in globals shared with the import dialog: gBAGNZB holds the species
 * without a group, gBAGDat the members of each group, and gBIDat the group codes and their count.
 * These records count from 1 while grid rows count from 0, so entry i stands in row i - 1. Clicks
 * change a record and then redraw its grid from it. Accepting saves the grouping and sets
 * gBIDat.bBAGOK, and cancelling clears the codes only while that flag is unset.
 */
#include "inventory/windows/FrmBAGMain.h"

#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "foundation/windows/WindowHelpers.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryQueries.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WidgetBuilders.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString moduleName = QStringLiteral("FrmBAGMain");

// The values are in blue-green-red order, so 0xC00000 has its C0 in the blue byte and is dark
// blue, not dark red.
constexpr std::uint32_t chosenBack = 0xC00000;
constexpr std::uint32_t chosenFore = 0xFFFFFF;
constexpr std::uint32_t plainBack = 0xFFFFFF;
constexpr std::uint32_t plainFore = 0x000000;

constexpr int speciesWidth = 1350;
constexpr int groupWidth = 1950;

FlexGrid *makeGrid(QWidget *parent, const QString &name, int left, int width)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(name);
    grid->setCols(1);
    placeTwips(grid, left, 600, width, 3000);
    return grid;
}

// The first group (1 to gBIDat.nBAG) of that code; 0 when none.
int groupOfCode(const QString &code)
{
    for (int i = 1; i <= gBIDat.nBAG; ++i)
        if (gBIDat.BAGName(i) == code)
            return i;
    return 0;
}

} // namespace

// The grid's current cell is the only address this function has, so a caller must set row and
// column first or rely on the cell just clicked.
void markCurrentCell(FlexGrid &grid, bool chosen)
{
    grid.setCellBackColor(colorFromBgr(chosen ? chosenBack : plainBack));
    grid.setCellForeColor(colorFromBgr(chosen ? chosenFore : plainFore));
}

// The import dialog is the Qt parent and also the reference through which OK and Abbrechen switch
// its CmdBAG button, so it has to outlive this window.
FrmBAGMain::FrmBAGMain(FrmdbBIEinlesen &importDialog)
    : QDialog(&importDialog)
    , m_importDialog(importDialog)
{
    setObjectName(moduleName);
    setTwipsSize(this, 6660, 4500, true);

    Frame1 = new QGroupBox(QStringLiteral("Gruppierung"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 60, 6420, 4380);
    // Headings and grids share these positions so that each heading stands above its grid: 0 is
    // the unassigned species, 1 the groups, 2 the members. The first column ends at 240 + 1680 =
    // 1920 and the second at 2040 + 2280 = 4320, which leaves a gap of 120 before each next one.
    const std::array<int, 3> lefts {240, 2040, 4440};
    const std::array<int, 3> widths {1680, 2280, 1680};
    for (size_t k = 0; k < Text1.size(); ++k) {
        Text1[k] = new QLineEdit(Frame1);
        Text1[k]->setObjectName(QStringLiteral("Text1_%1").arg(k));
        Text1[k]->setReadOnly(true);
        Text1[k]->setFrame(false);
        placeTwips(Text1[k], lefts[k], 300, widths[k], 285);
    }
    MSFlGridNZB = makeGrid(Frame1, QStringLiteral("MSFlGridNZB"), lefts[0], widths[0]);
    MSFlGridBAG = makeGrid(Frame1, QStringLiteral("MSFlGridBAG"), lefts[1], widths[1]);
    MSFlGridBIG = makeGrid(Frame1, QStringLiteral("MSFlGridBIG"), lefts[2], widths[2]);
    MSFlGridBAG->onClick([this] { MSFlGridBAG_Click(); });
    // One click is enough to put a species into a group, while taking a member out needs a
    // double-click.
    MSFlGridNZB->onClick([this] { MSFlGridNZB_Click(); });
    MSFlGridNZB->onDblClick([this] { MSFlGridNZB_DblClick(); });
    MSFlGridBIG->onDblClick([this] { MSFlGridBIG_DblClick(); });

    CommNeu = makeButton(Frame1, QStringLiteral("CommNeu"), QStringLiteral("Auswahl"), 240, 3780, 1320, 435);
    CommDelete
        = makeButton(Frame1, QStringLiteral("CommDelete"), QStringLiteral("Löschen"), 1680, 3780, 1320, 435);
    CmdBAGMain
        = makeButton(Frame1, QStringLiteral("CmdBAGMain"), QStringLiteral("OK"), 3600, 3780, 1320, 435);
    CommCancel = makeButton(Frame1, QStringLiteral("CommCancel"), QStringLiteral("Abbrechen"), 5040, 3780,
                            1320, 435);
    wireClick(this, CommNeu, QStringLiteral("CommNeu_Click"), &FrmBAGMain::CommNeu_Click);
    wireClick(this, CommDelete, QStringLiteral("CommDelete_Click"), &FrmBAGMain::CommDelete_Click);
    wireClick(this, CmdBAGMain, QStringLiteral("CmdBAGMain_Click"), &FrmBAGMain::CmdBAGMain_Click);
    wireClick(this, CommCancel, QStringLiteral("CommCancel_Click"), &FrmBAGMain::CommCancel_Click);

    // Comes last because loading writes into the boxes and grids created above.
    Form_Load();
}

// The flag is set before close(), so code that runs once the window has closed already sees it.
// The close box does not pass through here, which leaves unloaded() false.
void FrmBAGMain::unload()
{
    m_unloaded = true;
    close();
}

void FrmBAGMain::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"));
    trap.run({[&] { FormZentrierenOben(*this); },
              [&] {
                  MSFlGridNZB->setColWidth(0, speciesWidth);
                  MSFlGridBIG->setColWidth(0, speciesWidth);
                  MSFlGridBAG->setColWidth(0, groupWidth);
              },
              [&] {
                  // Only the code is forgotten. gChosenGroupRow and gChosenGroupCol keep their
                  // values from an earlier showing, so they must be tested against the grid before
                  // use.
                  m_chosenGroup.clear();
                  MSFlGridBAG->clearCells();
              },
              [&] {
                  setWindowTitle(QString());
                  Text1[0]->setText(QStringLiteral("Nicht zugeordnete Baumarten"));
                  Text1[1]->setText(QStringLiteral("     Baumartengruppen"));
                  Text1[2]->setText(QStringLiteral("Baumarten in der Gruppe"));
              },
              [&] { dbBIBaumartenListeGet(*this); }});
}

void dbBIBaumartenListeGet(FrmBAGMain &form)
{
    const std::vector<InventorySpeciesRow> species = stagedSpeciesRows();
    form.MSFlGridNZB->setCols(1);
    form.MSFlGridNZB->setColWidth(0, speciesWidth);
    // Every species must fit the list of unassigned species (and so any group).
    if (species.size() > static_cast<size_t>(maxGroupMembers)) {
        MsgBox(
            QStringLiteral("Die geladenen Straten enthalten %1 Baumarten; es können höchstens %2 Baumarten "
                           "gruppiert werden.")
                .arg(species.size())
                .arg(maxGroupMembers),
            vbExclamation);
        // The constructor is still running here, so the refusal is only noted; the import dialog
        // asks refused() afterwards and then does not show the window.
        form.m_refused = true;
        return;
    }
    // Emptied before the test for no species, so that an inventory without any does not keep the
    // list of the one before.
    gBAGNZB = {};
    if (species.empty())
        return;
    const int n = static_cast<int>(species.size());
    form.MSFlGridNZB->setVisible(true);
    // One row more than there are species: with 5 species rows 0 to 4 are filled and row 5 stays
    // blank. A click on the blank row yields an empty name, which MSFlGridNZB_Click ignores.
    form.MSFlGridNZB->setRows(n + 1);
    for (int r = 0; r < n; ++r) {
        form.MSFlGridNZB->setTextMatrix(r, 0, species[static_cast<size_t>(r)].abbreviation);
        gBAGNZB.nBAEinzel = static_cast<std::int16_t>(r + 1);
        gBAGNZB.BAEinzel(r + 1) = form.MSFlGridNZB->textMatrix(r, 0);
    }
}

// ---- Grids -----------------------------------------------------------------------------------------

void FrmBAGMain::BAGGridAufbauen(std::int16_t i)
{
    MSFlGridBIG->clearCells();
    MSFlGridBIG->setCols(1);
    MSFlGridBIG->setVisible(true);
    // The member grid takes over the row count of the species grid, which is enough even if one
    // group receives all the species.
    MSFlGridBIG->setRows(MSFlGridNZB->rows());
    const BAGSatz &group = gBAGDat(i);
    for (int j = 1; j <= group.nBAEinzel; ++j)
        MSFlGridBIG->setTextMatrix(j - 1, 0, group.BAEinzel(j));
}

// Unlike BAGGridAufbauen this leaves the row count alone, so the grid must already be large
// enough. Clearing first matters after a removal: when a list shrinks from 4 entries to 3, the old
// text in row 3 would otherwise remain.
void FrmBAGMain::BAGListeAufbauen(const BAGSatz &group, bool members)
{
    FlexGrid *grid = members ? MSFlGridBIG : MSFlGridNZB;
    grid->clearCells();
    for (int j = 1; j <= group.nBAEinzel; ++j)
        grid->setTextMatrix(j - 1, 0, group.BAEinzel(j));
}

// Needed because repainting moves the current cell: MSFlGridBAG_Click visits the rows one by one
// and ends on the last. With 3 rows the valid numbers are 0 to 2, so a remembered 3 is refused and
// the current cell stays where it was.
bool FrmBAGMain::returnToChosenGroup()
{
    if (gChosenGroupRow >= MSFlGridBAG->rows() || gChosenGroupCol >= MSFlGridBAG->cols())
        return false;
    MSFlGridBAG->setRow(gChosenGroupRow);
    MSFlGridBAG->setCol(gChosenGroupCol);
    return true;
}

void FrmBAGMain::CommNeu_Click()
{
    Trap trap(moduleName, QStringLiteral("CommNeu_Click"));
    trap.run({[&] { BAGStandardSet(); },
              [&] {
                  // The row count and the codes both come from gBIDat, so the default groups have
                  // to be installed in the step before.
                  MSFlGridBAG->setRows(gBIDat.nBAG);
                  for (int i = 1; i <= gBIDat.nBAG; ++i)
                      MSFlGridBAG->setTextMatrix(i - 1, 0, gBIDat.BAGName(i));
              }});
}

void FrmBAGMain::MSFlGridBAG_Click()
{
    Trap trap(moduleName, QStringLiteral("MSFlGridBAG_Click"));
    if (!trap.step([&] {
            // Position and code are remembered before the loop below moves the current cell away
            // from the click.
            gChosenGroupCol = static_cast<std::int16_t>(MSFlGridBAG->col());
            gChosenGroupRow = static_cast<std::int16_t>(MSFlGridBAG->row());
            m_chosenGroup = MSFlGridBAG->text();
            markCurrentCell(*MSFlGridBAG, false);
        }))
        return;
    // Visits all the groups so that the former choice loses its colour. With 3 groups and a click
    // on the second, rows 0 and 2 become plain, row 1 is marked, and the members of group 2 are
    // listed.
    for (int i = 1; i <= gBIDat.nBAG && i <= MSFlGridBAG->rows(); ++i) {
        if (!trap.step([&] {
                MSFlGridBAG->setRow(i - 1);
                MSFlGridBAG->setCol(0);
                const bool chosen = gBIDat.BAGName(i) == m_chosenGroup;
                markCurrentCell(*MSFlGridBAG, chosen);
                if (chosen)
                    BAGGridAufbauen(static_cast<std::int16_t>(i));
            }))
            return;
    }
}

void FrmBAGMain::MSFlGridNZB_Click()
{
    Trap trap(moduleName, QStringLiteral("MSFlGridNZB_Click"));
    trap.step([&] {
        // Before any group exists there is no group to go into.
        if (!returnToChosenGroup())
            return;
        const QString species = MSFlGridNZB->text();
        // The target is read from the remembered row of the group grid; a blank cell there gives
        // an empty code and nothing moves.
        const QString code = MSFlGridBAG->text();
        if (species.isEmpty() || code.isEmpty())
            return;
        markCurrentCell(*MSFlGridNZB, true);
        const int i = groupOfCode(code);
        if (i == 0)
            return;
        // The species enters the group before it leaves the unassigned list, so an error between
        // the two steps leaves it in both lists rather than in neither.
        StrListeHinzufuegen(species, gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
        BAGGridAufbauen(static_cast<std::int16_t>(i));
        StrListeEntfernen(species, gBAGNZB.nBAEinzel, gBAGNZB.BAEinzel);
        BAGListeAufbauen(gBAGNZB, false);
    });
}

void FrmBAGMain::MSFlGridNZB_DblClick()
{
    Trap trap(moduleName, QStringLiteral("MSFlGridNZB_DblClick"));
    // The first click of the double-click has moved the species already.
    trap.step([&] { markCurrentCell(*MSFlGridNZB, false); });
}

void FrmBAGMain::MSFlGridBIG_DblClick()
{
    Trap trap(moduleName, QStringLiteral("MSFlGridBIG_DblClick"));
    trap.step([&] {
        markCurrentCell(*MSFlGridBIG, false);
        if (!returnToChosenGroup())
            return;
        const QString code = MSFlGridBAG->text();
        // Copied before the lists change, because the redraw of the member grid clears the cell it
        // comes from.
        const QString member = MSFlGridBIG->text();
        if (code.isEmpty() || member.isEmpty())
            return;
        const int i = groupOfCode(code);
        if (i == 0)
            return;
        StrListeEntfernen(member, gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
        BAGListeAufbauen(gBAGDat(i), true);
        StrListeHinzufuegen(member, gBAGNZB.nBAEinzel, gBAGNZB.BAEinzel);
        BAGListeAufbauen(gBAGNZB, false);
    });
}

void FrmBAGMain::CommDelete_Click()
{
    Trap trap(moduleName, QStringLiteral("CommDelete_Click"));
    trap.step([&] {
        // An empty choice must not reach groupOfCode, where it would match a group whose code is
        // blank.
        const int g = m_chosenGroup.isEmpty() ? 0 : groupOfCode(m_chosenGroup);
        if (g == 0)
            return;
        if (MsgBox(QStringLiteral(" Wollen Sie diese Baumart entgültig löschen ? "), vbYesNo) != vbYes)
            return;

        // A copy, not a reference: the shift below overwrites or clears slot g, and the member
        // count is still needed afterwards to blank the member grid.
        const BAGSatz deleted = gBAGDat(g);
        for (int j = 1; j <= deleted.nBAEinzel; ++j)
            StrListeHinzufuegen(deleted.BAEinzel(j), gBAGNZB.nBAEinzel, gBAGNZB.BAEinzel);
        BAGListeAufbauen(gBAGNZB, false);

        const int oldCount = gBIDat.nBAG;
        // Code and member record move together because both are found by the same number. With 4
        // groups and g = 2, group 3 moves to 2 and 4 to 3, then slot 4 is emptied and the count
        // becomes 3.
        for (int i = g; i < oldCount; ++i) {
            gBIDat.BAGName(i) = gBIDat.BAGName(i + 1);
            gBAGDat(i) = gBAGDat(i + 1);
        }
        gBAGDat(oldCount) = {};
        gBIDat.BAGName(oldCount).clear();
        for (int j = 0; j < deleted.nBAEinzel && j < MSFlGridBIG->rows(); ++j)
            MSFlGridBIG->setTextMatrix(j, 0, QString());
        gBIDat.nBAG = static_cast<std::int16_t>(oldCount - 1);

        // The remaining codes from row 0 on, none marked, the rows below blank.
        for (int r = 0; r < MSFlGridBAG->rows(); ++r) {
            MSFlGridBAG->setRow(r);
            MSFlGridBAG->setCol(0);
            markCurrentCell(*MSFlGridBAG, false);
            // The grid keeps its row count, so the old texts have to go. With 4 groups and g = 2,
            // rows 1 to 3 are blanked here and the loop below writes rows 0 to 2, which leaves row
            // 3 empty.
            if (r >= g - 1 && r < oldCount)
                MSFlGridBAG->setText(QString());
        }
        for (int i = 1; i <= gBIDat.nBAG; ++i)
            MSFlGridBAG->setTextMatrix(i - 1, 0, gBIDat.BAGName(i));
    });
}

// ---- Accept, cancel --------------------------------------------------------------------------------

void FrmBAGMain::BArtZuordnen()
{
    ::BArtZuordnen();
}

void FrmBAGMain::CmdBAGMain_Click()
{
    Trap trap(moduleName, QStringLiteral("CmdBAGMain_Click"));
    // Carries a refusal out of a step, since a return inside the lambda leaves only the lambda.
    bool stop = false;
    if (!trap.step([&] {
            if (gBIDat.nBAG == 0) {
                MsgBox(QStringLiteral("Baumartengruppen bitte erstellen ! !"), vbOKOnly);
                stop = true;
            }
        })
        || stop)
        return;
    if (!trap.step([&] {
            for (int i = 1; i <= gBIDat.nBAG; ++i) {
                if (gBAGDat(i).nBAEinzel == 0) {
                    MsgBox(QStringLiteral("Keine Baumarten in - ") + gBIDat.BAGName(i)
                               + QStringLiteral(" - Baumartengruppen !"),
                           vbOKOnly);
                    stop = true;
                    return;
                }
            }
        })
        || stop)
        return;
    // The open field keeps its volume tables: the pseudo-field binds its own when it is opened.
    bool saved = false;
    // The flag is the last statement of the step, so it is true only when both calls have
    // returned; the step's own result does not prove that.
    if (!trap.step([&] {
            BArtZuordnen();
            dbBAGZuordnungSave();
            saved = true;
        }))
        return;
    // A save the user skipped in the error window accepts nothing.
    if (!saved)
        return;
    // Set only after the save. The import command requires this flag, and it keeps a later
    // Abbrechen from dropping the codes.
    trap.run({[&] { gBIDat.bBAGOK = vbTrue; },
              [&] {
                  if (m_importDialog.CmdBAG->isEnabled())
                      m_importDialog.CmdBAG->setEnabled(false);
              },
              [&] { unload(); }});
}

void FrmBAGMain::CommCancel_Click()
{
    Trap trap(moduleName, QStringLiteral("CommCancel_Click"));
    trap.run({[&] {
                  // The names are cleared while the count is still valid, because the loop runs up
                  // to it. An accepted grouping skips this block and stays complete.
                  if (!gBIDat.bBAGOK) {
                      for (int i = 1; i <= gBIDat.nBAG; ++i)
                          gBIDat.BAGName(i).clear();
                      gBIDat.nBAG = 0;
                  }
              },
              [&] {
                  if (!m_importDialog.CmdBAG->isEnabled())
                      m_importDialog.CmdBAG->setEnabled(true);
              },
              [&] { unload(); }});
}

// ---- The import dialog's group list ----------------------------------------------------------------

void BArtGrpGridFill(FrmdbBIEinlesen &importDialog)
{
    FlexGrid &grid = *importDialog.MSFlxGridBArtGrp;
    // The codes go into column 1, where the click handlers of the import dialog look for them.
    grid.setCols(2);
    grid.setRows(gBIDat.nBAG);
    importDialog.CombBArt->clearList();
    grid.clearCells();
    for (int i = 1; i <= gBIDat.nBAG; ++i) {
        grid.setTextMatrix(i - 1, 1, gBIDat.BAGName(i));
        importDialog.CombBArt->addItem(gBIDat.BAGName(i));
    }
    // Slot 1 is read even when there is no group, and after a cancelled grouping it holds a blank
    // code. The grid then has no rows and the marking loop does nothing.
    giBAGAktuell = 1;
    importDialog.CombBArt->setText(gBIDat.BAGName(1));
    for (int r = 0; r < grid.rows(); ++r) {
        grid.setRow(r);
        grid.setCol(1);
        markCurrentCell(grid, grid.text() == importDialog.CombBArt->text());
    }
}
