#pragma once

// Helpers shared by the tests. Every test starts from reset globals, a reset random generator,
// a German locale and a fresh scripted dialog service (see TestMain.cpp).
#include "ScriptedDialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary program folder for the duration of a test: the program's files (databases,
// settings, protocols) are looked for and written there.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Paths of test data.
QString testFixture(const QString &relative);   // tests/fixtures/...
QString schemaDir();                            // src/database/schema
