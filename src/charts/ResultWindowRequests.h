#pragma once

// What the chart routines ask of the result windows (the chart window "frmOlectra" and the table window
// "frmTabelle"): they build the series and titles, the windows show them. The windows install their
// answer (charts/windows/ResultWindowHost.h); without it (tools, computation tests) nothing opens or
// closes.
class ResultWindowRequests
{
public:
    virtual ~ResultWindowRequests() = default;
    // Closes the chart window, then the table window, when they are open.
    virtual void closeResultWindows() = 0;
    // Opens the chart window on the series built last, or shows it when it is loaded.
    virtual void showChartWindow() = 0;
};

// The installed answer, or the default that does nothing.
ResultWindowRequests &resultWindowRequests();
// Installs the windows' answer; nullptr restores the default. The caller keeps ownership.
void setResultWindowRequests(ResultWindowRequests *requests);
