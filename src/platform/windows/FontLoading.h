#pragma once

// The system's font list read on a thread of its own while the program starts: reading fontconfig's
// configuration and fonts costs about as much as building the main window, and the first text a window
// measures waits for it. Qt's font database is safe to use from any thread and keeps what the thread read
// for the whole process; a text measured before the reading ends waits for it.
#include <memory>

class QThread;

class FontLoading
{
public:
    // Starts the reading. The application object must exist.
    FontLoading();
    FontLoading(const FontLoading &) = delete;
    FontLoading &operator=(const FontLoading &) = delete;
    // Waits for the reading to end.
    ~FontLoading();

private:
    std::unique_ptr<QThread> m_thread;
};
