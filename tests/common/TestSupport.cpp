#include "TestSupport.h"

#include "platform/ProgramInfo.h"

#include <QDir>

TempProgramFolder::TempProgramFolder()
{
    setProgramFolderOverride(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    setProgramFolderOverride({});
}

QString testFixture(const QString &relative)
{
    return QDir(QStringLiteral(ZEF_TEST_FIXTURES)).filePath(relative);
}

QString schemaDir()
{
    return QStringLiteral(ZEF_SCHEMA_DIR);
}
