#pragma once

// The system's fonts read on threads of their own while the program starts, not when the first text a window
// measures waits for them: fontconfig's configuration (its files parsed, its cache of the fonts read), which
// costs about as much as making the application object, from the program's first steps on, in parallel with
// it; and Qt's font list from that configuration once the application object exists. Both are kept for the
// whole process: fontconfig's configuration is the process's, and Qt's font database is safe to use from any
// thread; a text measured before the reading ends waits for it.
#include <future>

class FontConfigurationReading
{
public:
    // Starts the reading; needs no application object.
    FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading &) = delete;
    FontConfigurationReading &operator=(const FontConfigurationReading &) = delete;
    // Waits for the reading to end.
    ~FontConfigurationReading();
    void wait() const;

private:
    std::future<void> m_read;
};

class FontLoading
{
public:
    // Starts Qt's reading of the font list once the configuration is read. The application object must exist;
    // `configuration` outlives this object.
    explicit FontLoading(const FontConfigurationReading &configuration);
    FontLoading(const FontLoading &) = delete;
    FontLoading &operator=(const FontLoading &) = delete;
    // Waits for the reading to end.
    ~FontLoading();

private:
    std::future<void> m_read;
};
