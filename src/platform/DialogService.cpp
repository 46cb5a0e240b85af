#include "platform/DialogService.h"
#include "platform/MousePointer.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString defaultTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("ZEF") : title;
}

class QtDialogService final : public DialogService
{
public:
    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(defaultTitle(title));
        box.setText(prompt);
        switch (buttons & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
        }
        struct Choice
        {
            QString text;
            QMessageBox::ButtonRole role;
            int code;
        };
        QList<Choice> choices;
        switch (buttons & 0x7) {
        case vbOKCancel:
            choices = {{QStringLiteral("OK"), QMessageBox::AcceptRole, vbOK},
                       {QStringLiteral("Abbrechen"), QMessageBox::RejectRole, vbCancel}};
            break;
        case vbAbortRetryIgnore:
            choices = {{QStringLiteral("&Abbrechen"), QMessageBox::RejectRole, vbAbort},
                       {QStringLiteral("&Wiederholen"), QMessageBox::AcceptRole, vbRetry},
                       {QStringLiteral("&Ignorieren"), QMessageBox::AcceptRole, vbIgnore}};
            break;
        case vbYesNoCancel:
            choices = {{QStringLiteral("&Ja"), QMessageBox::YesRole, vbYes},
                       {QStringLiteral("&Nein"), QMessageBox::NoRole, vbNo},
                       {QStringLiteral("Abbrechen"), QMessageBox::RejectRole, vbCancel}};
            break;
        case vbYesNo:
            choices = {{QStringLiteral("&Ja"), QMessageBox::YesRole, vbYes},
                       {QStringLiteral("&Nein"), QMessageBox::NoRole, vbNo}};
            break;
        case vbRetryCancel:
            choices = {{QStringLiteral("&Wiederholen"), QMessageBox::AcceptRole, vbRetry},
                       {QStringLiteral("Abbrechen"), QMessageBox::RejectRole, vbCancel}};
            break;
        default:
            choices = {{QStringLiteral("OK"), QMessageBox::AcceptRole, vbOK}};
        }
        QList<QAbstractButton *> added;
        for (const auto &c : choices)
            added << box.addButton(c.text, c.role);
        const int defaultIndex = (buttons & vbDefaultButton3) ? 2 : ((buttons & vbDefaultButton2) ? 1 : 0);
        if (defaultIndex < added.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex]));
        // Without a cancel choice, Escape does nothing but a single OK answers it.
        if (choices.size() == 1)
            box.setEscapeButton(added[0]);
        MousePointerGuard arrow(MousePointerShape::Default);
        box.exec();
        const int index = added.indexOf(box.clickedButton());
        if (index < 0) // closed by Escape
            return choices.size() == 1 ? choices[0].code : vbCancel;
        return choices[index].code;
    }

    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), defaultTitle(title), prompt,
                                                   QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    }

    int showModal(QWidget &window) override
    {
        if (auto *dialog = qobject_cast<QDialog *>(&window))
            return dialog->exec();
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        while (window.isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return 0;
    }

    int errorWindow(const ErrorReport &report) override
    {
        if (errorFunction)
            return errorFunction(report);
        // Before the error window exists: a plain message with the four choices.
        const QString text = QStringLiteral("Fehler %1 (%2)\nModul: %3\nProzedur: %4")
                                 .arg(report.number)
                                 .arg(report.description, report.module, report.procedure);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("ACHTUNG ! Ein Fehler ist aufgetreten ..."), text);
        QList<QAbstractButton *> buttons {
            box.addButton(QStringLiteral("Befehl wieder&holen"), QMessageBox::AcceptRole),
            box.addButton(QStringLiteral("Fortsetzen mit &nächsten Befehl"), QMessageBox::AcceptRole),
            box.addButton(QStringLiteral("&Prozedur verlassen"), QMessageBox::AcceptRole),
            box.addButton(QStringLiteral("Programm &beenden"), QMessageBox::AcceptRole),
        };
        box.exec();
        const int index = buttons.indexOf(box.clickedButton());
        return index < 0 ? 2 : index;
    }

    void beep() override { QApplication::beep(); }

    std::function<int(const ErrorReport &)> errorFunction;
};

QtDialogService &qtService()
{
    static QtDialogService service;
    return service;
}

DialogService *current = nullptr;

} // namespace

DialogService &dialogs()
{
    return current ? *current : qtService();
}

void setDialogService(DialogService *service)
{
    current = service;
}

void setErrorWindowFunction(std::function<int(const ErrorReport &)> function)
{
    qtService().errorFunction = std::move(function);
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    return dialogs().msgBox(prompt, buttons, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return dialogs().inputBox(prompt, title, defaultText);
}
