/*
 * Moves field names through three lists: the combo box read from the database, the gathered names
 * in lbxFeld and the confirmed names in lbxOK, which are the ones deleted. FeldWahl mirrors lbxOK
 * but counts from 1 while list rows count from 0, so FeldWahl(n) belongs to row n - 1 and the two
 * must be rebuilt together. Confirming enables the delete button. After a deletion the combo box
 * is read again, and its new content decides which confirmed names remain.
 */
#include "import/windows/FrmEntfernen.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/MousePointer.h"
#include "platform/windows/Controls.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

const QString moduleName = QStringLiteral("FrmEntfernen");

// The key code comes by reference; setting it to 0 discards the key press, so typing does not
// alter the lists.
void dropEveryKey(std::int16_t &KeyAscii)
{
    KeyAscii = 0;
}

} // namespace

FrmEntfernen::FrmEntfernen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("Daten löschen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setTwipsSize(this, 7200, 4920, true);

    lblVFL = new QLabel(QStringLiteral("Feldliste der dbZEF"), this);
    lblVFL->setObjectName(QStringLiteral("lblVFL"));
    placeTwips(lblVFL, 240, 240, 4200, 255);
    sdcVFL = new ComboBox(this, false);
    sdcVFL->setObjectName(QStringLiteral("sdcVFL"));
    placeTwips(sdcVFL, 240, 510, 4200, 315);
    sdcVFL->onCloseUp([this] { sdcVFL_CloseUp(); });
    sdcVFL->onKeyPress(dropEveryKey);

    lblFeld = new QLabel(QStringLiteral("Ausgewählte Felde:"), this);
    lblFeld->setObjectName(QStringLiteral("lblFeld"));
    placeTwips(lblFeld, 240, 1020, 3300, 255);
    lbxFeld = new CheckedListBox(this);
    lbxFeld->setObjectName(QStringLiteral("lbxFeld"));
    placeTwips(lbxFeld, 240, 1290, 3300, 2520);
    lbxFeld->onKeyPress(dropEveryKey);

    lblOK = new QLabel(QStringLiteral("Bestätigte Felde"), this);
    lblOK->setObjectName(QStringLiteral("lblOK"));
    placeTwips(lblOK, 3660, 1020, 3300, 255);
    lbxOK = new CheckedListBox(this);
    lbxOK->setObjectName(QStringLiteral("lbxOK"));
    placeTwips(lbxOK, 3660, 1290, 3300, 2520);
    lbxOK->onKeyPress(dropEveryKey);

    const auto button
        = [this](const QString &caption, const QString &name, int left, void (FrmEntfernen::*handler)()) {
              auto *b = new QPushButton(caption, this);
              b->setObjectName(name);
              placeTwips(b, left, 4080, 1455, 375);
              connect(b, &QPushButton::clicked, this, [this, name, handler] {
                  runUserEvent(name + QStringLiteral("_Click"), [&] { (this->*handler)(); });
              });
              return b;
          };
    CommBestaetigen = button(QStringLiteral("&Bestätigen"), QStringLiteral("CommBestaetigen"), 240,
                             &FrmEntfernen::CommBestaetigen_Click);
    CommEntfernen = button(QStringLiteral("&Löschen"), QStringLiteral("CommEntfernen"), 3660,
                           &FrmEntfernen::CommEntfernen_Click);
    Command3
        = button(QStringLiteral("&Ende"), QStringLiteral("Command3"), 5505, &FrmEntfernen::Command3_Click);

    // Must come last: loading uses the button and the combo box created above.
    Form_Load();
}

void FrmEntfernen::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"),
              QStringLiteral("[FrmEntfernen] Private Sub Form_Load()"));
    // Without a primary screen the dialog keeps its position and loading goes on. With a screen
    // 1920 pixels wide and a dialog 480 wide, x becomes (1920 - 480) / 2 = 720. dbFeldGet receives
    // the dialog itself and fills the field list through the FieldListDialog functions at the end.
    trap.run({[&] {
                  if (QScreen *screen = QGuiApplication::primaryScreen()) {
                      const QRect area = screen->geometry();
                      move((area.width() - width()) / 2, (area.height() - height()) / 2);
                  }
              },
              [&] { CommEntfernen->setEnabled(false); }, [&] { dbFeldGet(*this, DataEnv1.ConndbZEF); }});
}

void FrmEntfernen::sdcVFL_CloseUp()
{
    Trap trap(moduleName, QStringLiteral("sdcVFL_CloseUp"),
              QStringLiteral("[FrmEntfernen] Private Sub sdcVFL_CloseUp()"));
    trap.step([&] { vflCheck(); });
}

void FrmEntfernen::vflCheck()
{
    Trap trap(moduleName, QStringLiteral("vflCheck"),
              QStringLiteral("[FrmEntfernen] Private Sub vflCheck()"));
    const QString text = sdcVFL->text();
    if (text.isEmpty())
        return;
    // The return inside the search loop leaves only this first step, not vflCheck, so a field
    // already listed is not added twice and the redraw step is still there to follow.
    trap.run({[&] {
                  for (int i = 0; i < lbxFeld->listCount(); ++i)
                      if (lbxFeld->list(i) == text)
                          return;
                  // The new field is ticked; an entry the user unticked stays unticked, so that
                  // confirming never brings back a field the user took out.
                  lbxFeld->addItem(text);
                  // The added entry is the last row: with two entries before it, listCount() is
                  // now 3 and the new row is 2.
                  lbxFeld->setSelected(lbxFeld->listCount() - 1, true);
              },
              [&] { lbxFeld->update(); }});
}

void FrmEntfernen::CommBestaetigen_Click()
{
    Trap trap(moduleName, QStringLiteral("CommBestaetigen_Click"),
              QStringLiteral("[FrmEntfernen] Private Sub CommBestaetigen_Click()"));
    // The order matters: FeldWahlCheck appends to lbxOK and ticks row n - 1, which is the row just
    // added only if the list started empty. The button state is then taken from the finished list.
    trap.run({[&] { lbxOK->clearList(); }, [&] { FeldWahlCheck(); },
              // A confirmation that yields no field leaves nothing to delete: the button goes off.
              [&] { CommEntfernen->setEnabled(lbxOK->listCount() >= 1); }});
}

void FrmEntfernen::FeldWahlCheck()
{
    Trap trap(moduleName, QStringLiteral("FeldWahlCheck"),
              QStringLiteral("[FrmEntfernen] Private Sub FeldWahlCheck()"));
    trap.step([&] {
        // Sized for the case that every row is ticked; element 0 stays unused. With four rows of
        // which rows 1 and 3 are ticked, FeldWahl(1) and FeldWahl(2) are filled and 3 and 4 are
        // not, so the number of confirmed fields is lbxOK->listCount(), not the upper bound of the
        // array.
        FeldWahl.ReDim(0, lbxFeld->listCount());
        int n = 0;
        for (int i = 0; i < lbxFeld->listCount(); ++i) {
            if (!lbxFeld->selected(i))
                continue;
            ++n;
            FeldWahl(n) = lbxFeld->list(i);
            lbxOK->addItem(FeldWahl(n));
            lbxOK->setSelected(n - 1, true);
        }
    });
}

void FrmEntfernen::CommEntfernen_Click()
{
    Trap trap(moduleName, QStringLiteral("CommEntfernen_Click"),
              QStringLiteral("[FrmEntfernen] Private Sub CommEntfernen_Click()"));
    MousePointerGuard pointer(MousePointerShape::Hourglass);
    bool allDeleted = true;
    // Counts from 1 to match FeldWahl. When a step returns false, the handler ends at once: the
    // remaining fields are not tried and the lists are not rebuilt.
    for (int i = 1; i <= lbxOK->listCount(); ++i) {
        // A field that could not be deleted has been named to the user; the others go on.
        if (!trap.step([&] {
                // Asked before the deletion, because afterwards the field it asks about may be
                // gone.
                const bool open = isOpenField(FeldWahl(i));
                // (The open field goes from the working database in the same unit.)
                const bool deleted = LoeschenFelddbZOF(FeldWahl(i));
                // One failure holds to the end: results true, false, true leave allDeleted false,
                // and the closing message is not shown.
                allDeleted = deleted && allDeleted;
                // The open field is gone: no run or view may use it any more.
                if (deleted && open)
                    noFieldOpen();
            }))
            return;
    }
    // The field list must be read again before the last step, which compares the confirmed names
    // with it. Emptying lbxFeld and disabling the button means that another deletion needs a new
    // selection and confirmation.
    trap.run({[&] {
                  sdcVFL->clearList();
                  dbFeldGet(*this, DataEnv1.ConndbZEF);
              },
              [&] {
                  if (allDeleted)
                      MsgBox(QStringLiteral("Daten entfernt!"), vbOKOnly);
              },
              [&] {
                  lbxFeld->clearList();
                  CommEntfernen->setEnabled(false);
              },
              [&] { keepConfirmedFieldsStillStored(); }});
}

void FrmEntfernen::keepConfirmedFieldsStillStored()
{
    // The field list has just been read again from the database: a confirmed field missing from it is
    // gone and is no longer listed as confirmed.
    QStringList stored;
    for (int i = 0; i < sdcVFL->listCount(); ++i)
        stored.append(sdcVFL->list(i));
    // The surviving names are collected in a separate list first, because both sources, lbxOK for
    // the count and FeldWahl for the names, are reset below. If A, B and C were confirmed and only
    // B is still stored, kept holds B alone, which becomes FeldWahl(1) and row 0 of lbxOK.
    QStringList kept;
    for (int i = 1; i <= lbxOK->listCount(); ++i)
        if (stored.contains(FeldWahl(i)))
            kept.append(FeldWahl(i));
    lbxOK->clearList();
    // With nothing kept, only the unused element 0 remains and the loop does not run.
    FeldWahl.ReDim(0, kept.size());
    for (int n = 1; n <= kept.size(); ++n) {
        // kept counts from 0 and FeldWahl from 1, hence the shift by one here and for the row
        // ticked below.
        FeldWahl(n) = kept.at(n - 1);
        lbxOK->addItem(FeldWahl(n));
        lbxOK->setSelected(n - 1, true);
    }
}

void FrmEntfernen::Command3_Click()
{
    close();
}

void FrmEntfernen::sdcVFLRemoveAll()
{
    sdcVFL->clearList();
}

// Appends without looking for duplicates, so a refill has to start from an emptied list.
void FrmEntfernen::sdcVFLAddItem(const QString &key)
{
    sdcVFL->addItem(key);
}
