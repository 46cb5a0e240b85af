#include "mainwindow/MDIFormZEF.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIFormZEF window;
    window.MDIForm_Load();
    return app.exec();
}
