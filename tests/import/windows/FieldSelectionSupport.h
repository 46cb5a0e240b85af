#pragma once

// Driving the field selection dialog in tests: a program folder with the project database of
// tests/fixtures/fields_to_open.sql, and the user's picks and ticks.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"
#include "common/windows/ControlTexts.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "platform/windows/Controls.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QListWidgetItem>
#include <QTest>
#include <gtest/gtest.h>

// The program folder with the fixture's project database and empty working and inventory databases;
// the three connections point at them.
class FieldSelectionFolder
{
public:
    explicit FieldSelectionFolder(const QString &projectScript = readFile(testFixture("fields_to_open.sql")))
    {
        resetDataEnvironment();
        createDatabaseFile(folder.file(dbZEFFileName),
                           databaseSchema(DatabaseKind::Project) + u'\n' + projectScript);
        createMissingDatabases(folder.path());
        EXPECT_TRUE(FnInitDB());
    }
    ~FieldSelectionFolder() { resetDataEnvironment(); }

    // A connection of its own to a database of the folder, for looking at it.
    void open(Connection &c, const QString &file)
    {
        c.setDatabasePath(folder.file(file));
        c.open();
    }

    TempProgramFolder folder;
};

inline QStringList entries(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The user opens the field list and clicks the field (or closes the list on the field shown).
inline void pickField(FrmFeldAusWahl &dialog, const QString &key)
{
    ComboBox &combo = *dialog.sdcVFL;
    const int index = combo.findText(key, Qt::MatchExactly);
    ASSERT_GE(index, 0) << key.toStdString();
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    if (combo.view()->isVisible())
        combo.hidePopup();
    QCoreApplication::processEvents();
    ASSERT_EQ(combo.text(), key);
}

// The user ticks or unticks the entry with that text.
inline void tick(CheckedListBox &list, const QString &key, bool ticked = true)
{
    const int index = entries(list).indexOf(key);
    ASSERT_GE(index, 0) << key.toStdString();
    list.item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

inline void tickAll(CheckedListBox &list, const QStringList &keys)
{
    for (const QString &key : keys)
        tick(list, key);
}

inline void clickOK(FrmFeldAusWahl &dialog)
{
    QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
}
