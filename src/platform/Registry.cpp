/*
 * Holds one process-wide pointer to the registry in use, at first a built-in object that finds no
 * value but can still start programs.
 */
#include "platform/Registry.h"

#include <QProcess>

namespace {

class NoRegistry final : public Registry
{
public:
    std::optional<RegistryValue> queryValue(std::int32_t, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool startProgram(const QString &path) override { return QProcess::startDetached(path, {}); }
};

NoRegistry linuxRegistry;
Registry *current = &linuxRegistry;

} // namespace

Registry &registry()
{
    return *current;
}

void setRegistry(Registry *replacement)
{
    // Only the address is kept, so a replacement must outlive its use here.
    current = replacement ? replacement : &linuxRegistry;
}
