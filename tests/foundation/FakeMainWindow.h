#pragma once

// A stand-in for the main window's controls: it keeps the state foundation code sets and logs
// every call in order. It installs itself for its lifetime.
#include "foundation/MainWindowControls.h"

#include <QMap>
#include <QStringList>

class FakeMainWindow final : public MainWindowControls
{
public:
    FakeMainWindow() { setMainWindowControls(this); }
    ~FakeMainWindow() override { setMainWindowControls(nullptr); }

    void setTxtDMinEnabled(bool enabled) override { setEnabled(QStringLiteral("TxtDMin"), enabled); }
    void setTxtbStufEnabled(bool enabled) override { setEnabled(QStringLiteral("TxtbStuf"), enabled); }
    void setCombBArtEnabled(bool enabled) override { setEnabled(QStringLiteral("CombBArt"), enabled); }
    void setTxtDMinText(const QString &text) override { log(QStringLiteral("TxtDMin.Text=") + text); }
    void setTxtbStufText(const QString &text) override { log(QStringLiteral("TxtbStuf.Text=") + text); }
    void selectOptDMin(int element) override { select(QStringLiteral("OptDMin"), element); }
    void selectOptBHDk(int element) override { select(QStringLiteral("OptBHDk"), element); }
    void selectOptBArtGruppen(int element) override { select(QStringLiteral("OptBArtGruppen"), element); }
    void selectOptInHektar(int element) override { select(QStringLiteral("OptInHektar"), element); }
    void selectOptnBHDvDf(int element) override { select(QStringLiteral("OptnBHDvDf"), element); }
    void setPicEinstellenVisible(bool visible) override
    {
        setVisible(QStringLiteral("PicEinstellen"), visible);
    }
    void setPicMainComponentVisible(bool visible) override
    {
        setVisible(QStringLiteral("PicMainComponent"), visible);
    }
    // The window's state of the field: a number standing for it, made 0 anew.
    void newFieldView() override
    {
        log(QStringLiteral("newFieldView"));
        fieldView = 0;
    }
    std::function<void()> fieldViewPutBack() override
    {
        return [this, saved = fieldView] { fieldView = saved; };
    }

    QStringList calls; // "TxtDMin.Enabled=0", "OptDMin(2)", ...
    QMap<QString, bool> enabled; // control -> Enabled
    QMap<QString, bool> visible; // panel -> Visible
    QMap<QString, int> selected; // option array -> element
    QString failOn; // a call whose name starts with this raises error 5
    int fieldView = 0;

private:
    void log(const QString &call);
    void setEnabled(const QString &name, bool value)
    {
        log(name + QStringLiteral(".Enabled=") + QString::number(value));
        enabled[name] = value;
    }
    void setVisible(const QString &name, bool value)
    {
        log(name + QStringLiteral(".Visible=") + QString::number(value));
        visible[name] = value;
    }
    void select(const QString &name, int element)
    {
        log(name + u'(' + QString::number(element) + u')');
        selected[name] = element;
    }
};
