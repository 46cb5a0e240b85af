// The floor of the program's start: an empty Qt window of the main window's size, shown, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1032, 761);
    window.show();
    return app.exec();
}
