#include "platform/windows/FontLoading.h"

#include <QFontDatabase>
#include <QThread>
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
    m_read.wait();
}

FontLoading::FontLoading(const FontConfigurationReading &configuration)
    : m_thread(QThread::create([&configuration] {
        configuration.wait();
        QFontDatabase::families();
    }))
{
    m_thread->start();
}

FontLoading::~FontLoading()
{
    m_thread->wait();
}
