#pragma once

// The main-window controls that foundation code sets. The main window implements this interface
// and installs itself; without a main window (tools, computation tests) the default does nothing.
// Option arrays are addressed by element from 1; selecting an element runs its click handler.

class MainWindowControls
{
public:
    virtual ~MainWindowControls() = default;

    // Entry controls of the general panel.
    virtual void setTxtDMinEnabled(bool enabled) = 0;
    virtual void setTxtbStufEnabled(bool enabled) = 0;
    virtual void setCombBArtEnabled(bool enabled) = 0;

    // Option arrays of the general panel: OptDMin (1 "Beliebig", 2 "6 cm"), OptBHDk (1 "Beliebig",
    // 2 "4 cm"), OptBArtGruppen (1 "Gruppen", 2 "Einzeln"), OptInHektar (1 "Je Hektar", 2 "Je
    // Bestand"), OptnBHDvDf (1 "Vor Eingriff", 2 "Nach Eingriff").
    virtual void selectOptDMin(int element) = 0;
    virtual void selectOptBHDk(int element) = 0;
    virtual void selectOptBArtGruppen(int element) = 0;
    virtual void selectOptInHektar(int element) = 0;
    virtual void selectOptnBHDvDf(int element) = 0;

    // The settings panel and the panel of the analyses.
    virtual void setPicEinstellenVisible(bool visible) = 0;
    virtual void setPicMainComponentVisible(bool visible) = 0;
};

// The current implementation: the installed main window, or the "no window" default.
MainWindowControls &mainWindowControls();
// Installs the main window's implementation; nullptr restores the default. The caller keeps
// ownership and uninstalls it before the object goes away.
void setMainWindowControls(MainWindowControls *controls);
