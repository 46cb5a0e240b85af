// The floors of the program's start: an empty Qt window of the main window's size, shown, and nothing else;
// with "--ausgestattet" the same window with what any window with menus pays Qt and the system for before
// its first frame, and the empty one does not: a menu bar of five menus, a tool bar of eleven pictures (most
// of them not in use), a line of text (the fonts read, the menu bar offered to the desktop, the tool bar
// painted).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1032, 761);
    if (argc > 1 && std::strcmp(argv[1], "--ausgestattet") == 0) {
        for (const char *title : {"&Datei", "&Strukturanalyse", "&Nutzungsplanung", "&Ergebnis", "Info"})
            window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Eintrag"));
        QToolBar *tools = window.addToolBar(QStringLiteral("Werkzeuge"));
        tools->setIconSize(QSize(16, 16));
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGreen);
        for (int i = 0; i < 11; ++i)
            tools->addAction(QIcon(picture), QStringLiteral("Knopf"))->setEnabled(i == 0);
        window.setCentralWidget(new QLabel(QStringLiteral("Planung im Plenterwald")));
    }
    window.show();
    return app.exec();
}
