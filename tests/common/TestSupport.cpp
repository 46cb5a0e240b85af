#include "TestSupport.h"

#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"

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

QString demoDataFolder()
{
    return QDir::cleanPath(QDir(schemaDir()).filePath(QStringLiteral("../../../tools/demo")));
}

int errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.number();
    }
    return 0;
}

VbArray<double> vec(const std::vector<double> &values)
{
    VbArray<double> v(0, static_cast<int>(values.size()));
    for (int i = 1; i <= static_cast<int>(values.size()); ++i)
        v(i) = values[static_cast<size_t>(i - 1)];
    return v;
}
