#pragma once

// A stand-in for the main window as the result windows see it: a child-window area, shown, registered
// as the result windows' host while it lives.
#include "charts/windows/ResultWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class ResultWindowTestHost final : public ResultWindowHost
{
public:
    ResultWindowTestHost()
    {
        m_area.resize(1600, 1000);
        m_area.show();
        setResultWindowHost(this);
    }
    ~ResultWindowTestHost() override
    {
        if (resultWindowHost() == this)
            setResultWindowHost(nullptr);
    }

    QMdiArea *resultArea() const override { return const_cast<QMdiArea *>(&m_area); }
    QWidget *loadedWindow(const QString &name) const override
    {
        for (QMdiSubWindow *sub : m_area.subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name)
                return sub->widget();
        return nullptr;
    }
    void unloadWindow(QWidget *window) override
    {
        if (!window)
            return;
        QWidget *frame = window->parentWidget();
        if (frame->close())
            delete frame;
    }

private:
    QMdiArea m_area;
};
