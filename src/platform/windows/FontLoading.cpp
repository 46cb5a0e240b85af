#include "platform/windows/FontLoading.h"

#include <QFontDatabase>
#include <QThread>

FontLoading::FontLoading()
    : m_thread(QThread::create([] { QFontDatabase::families(); }))
{
    m_thread->start();
}

FontLoading::~FontLoading()
{
    m_thread->wait();
}
