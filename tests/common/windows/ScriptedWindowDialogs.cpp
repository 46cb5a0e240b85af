/*
 * Names unexpected windows by object name and title, and answers print requests from a queue: each
 * request is counted and its orientation noted first, then an empty path declines the dialog and
 * another path directs the printer to that PDF file.
 */
#include "ScriptedWindowDialogs.h"

#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>

std::string ScriptedWindowDialogs::windowName(QWidget &window) const
{
    return window.objectName().toStdString() + " \"" + window.windowTitle().toStdString() + "\"";
}

bool ScriptedWindowDialogs::printDialog(QPrinter &printer)
{
    ++m_printRequests;
    m_printOrientation = printer.pageLayout().orientation();
    if (m_printAnswers.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    const QString pdfPath = m_printAnswers.front();
    m_printAnswers.pop_front();
    if (pdfPath.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return true;
}
