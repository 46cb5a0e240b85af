#pragma once

// Helpers of the main window's panel tests.
#include "mainwindow/MDIFormZEF.h"
#include "platform/windows/Controls.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QStringList>

// Selects one option without running its handler, as a panel left by earlier choices.
inline void selectQuietly(OptionArray *options, int index)
{
    for (int i = 1; i <= options->count(); ++i)
        options->member(i)->setChecked(i == index);
}

// The list entries of a combo box.
inline QStringList entries(const ComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->listCount(); ++i)
        list << combo->list(i);
    return list;
}

// The frames of the settings panel that are shown, by name.
inline QStringList visibleFrames(const MDIFormZEF &w)
{
    QStringList names;
    for (QWidget *frame : std::initializer_list<QWidget *> {
             w.FrmBP, w.FrmXY, w.FrmHomo, w.FramePLWEinstellen, w.FramePlw, w.FrmNutzung, w.FrmPLWKurve,
             w.FrameGenEinstellen, w.FrameBSA1Einstellen, w.FrameBSA2Einstellen, w.FrameBSA3Einstellen,
             w.FrameBSA4Einstellen})
        if (frame->isVisibleTo(w.PicEinstellen->widget()))
            names << frame->objectName();
    return names;
}
