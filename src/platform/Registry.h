#pragma once

// The Windows registry and the start of a program found through it, as the about box uses them. Linux
// has neither: its side finds no key, as the original does on a system without the entries. Tests
// install a fake.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Root keys as the registry numbers them.
constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u);

// Value types: 1 a string, 4 a 32-bit number.
constexpr std::int32_t REG_SZ = 1;
constexpr std::int32_t REG_DWORD = 4;

// One value as the query returns it: its type and its data up to the returned length (a string
// usually ends with its terminating zero).
struct RegistryValue
{
    std::int32_t type = 0;
    QByteArray data;
};

class Registry
{
public:
    virtual ~Registry() = default;
    // The value of a key, or nothing when the key cannot be opened or the value not read.
    virtual std::optional<RegistryValue> queryValue(std::int32_t root, const QString &keyPath,
                                                    const QString &valueName)
        = 0;
    // Starts a program in a normal window that takes the focus; false when it cannot be started.
    virtual bool startProgram(const QString &path) = 0;
};

// The registry in use (the Linux one unless another was installed).
Registry &registry();
// Installs a registry (not owned); nullptr restores the Linux one.
void setRegistry(Registry *replacement);
