/*
 * Routes calls for the main window's controls through one pointer, which starts on an object whose
 * setters do nothing, so callers need no null test.
 */
#include "foundation/MainWindowControls.h"

namespace {
class NoMainWindow final : public MainWindowControls
{
public:
    void setTxtDMinEnabled(bool) override { }
    void setTxtbStufEnabled(bool) override { }
    void setCombBArtEnabled(bool) override { }
    void setTxtDMinText(const QString &) override { }
    void setTxtbStufText(const QString &) override { }
    void selectOptDMin(int) override { }
    void selectOptBHDk(int) override { }
    void selectOptBArtGruppen(int) override { }
    void selectOptInHektar(int) override { }
    void selectOptnBHDvDf(int) override { }
    void setPicEinstellenVisible(bool) override { }
    void setPicMainComponentVisible(bool) override { }
};

NoMainWindow noMainWindow;
MainWindowControls *current = &noMainWindow;
} // namespace

MainWindowControls &mainWindowControls()
{
    return *current;
}

// Takes no ownership: a window must pass null here before it is destroyed, or current would
// dangle.
void setMainWindowControls(MainWindowControls *controls)
{
    current = controls ? controls : &noMainWindow;
}
