/*
 * Chains two background tasks: Qt's font listing blocks on its own thread until fontconfig's
 * initialisation has finished.
 */
#include "platform/windows/FontLoading.h"

#include <QFontDatabase>
#include <fontconfig/fontconfig.h>

FontConfigurationReading::FontConfigurationReading()
    : m_read(std::async(std::launch::async, [] { FcInit(); }))
{ }

FontConfigurationReading::~FontConfigurationReading()
{
    wait();
}

void FontConfigurationReading::wait() const
{
    // Unlike get(), this leaves the future valid, so the destructor can wait again.
    m_read.wait();
}

FontLoading::FontLoading(const FontConfigurationReading &configuration)
    : m_read(std::async(std::launch::async, [&configuration] {
        configuration.wait();
        // The returned list is dropped; the call is for its loading.
        QFontDatabase::families();
    }))
{ }

FontLoading::~FontLoading()
{
    m_read.wait();
}
