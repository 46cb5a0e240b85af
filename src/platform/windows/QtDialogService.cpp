#include "platform/windows/QtDialogService.h"

#include "platform/DialogService.h"
#include "platform/MousePointer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace {

QString defaultTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("ZEF") : title;
}

// Qt's progress dialog, modal while it is shown, so that only its "Abbrechen" takes input while the task
// runs; its events are handled whenever it is given a value. It shows itself once the task has taken a little
// while and, as its progress so far tells, will take longer than a moment in all. Its range is in
// thousandths of the task.
//
// What it costs the task: nothing is built for a task that ends within its first moments (most readings of a
// file), and once shown, it is given a value (and so painted) a few times a second, not at each thousandth.
class QtProgressWindow final : public ProgressWindow
{
public:
    // A moment: a task that ends within it shows nothing.
    static constexpr int momentMs = 500;
    // A task is not watched before it has run this long, a fifth of a second: most readings of a file end
    // sooner, and building the dialog would cost them more than the reading of a piece.
    static constexpr int firstMs = 200;
    // Between two values the shown dialog is given.
    static constexpr int paintMs = 50;
    static constexpr int steps = 1000;

    QtProgressWindow(const QString &label, qint64 total)
        : m_label(label)
        , m_total(total)
    {
        m_clock.start();
    }

    bool setValue(qint64 done) override
    {
        if (!m_dialog) {
            if (m_clock.elapsed() < firstMs)
                return true;
            build();
        }
        // (Cancelled, the dialog is hidden, and a new value would show it again.)
        if (m_dialog->wasCanceled())
            return false;
        const int value = m_total > 0 ? int(std::clamp<qint64>(done, 0, m_total) * steps / m_total) : 0;
        if (value != m_dialog->value() && (!m_dialog->isVisible() || m_sincePainted.elapsed() >= paintMs)) {
            m_dialog->setValue(value);
            m_sincePainted.start();
        }
        // The task's hourglass would hide that the dialog takes a click.
        if (!m_arrow && m_dialog->isVisible())
            m_arrow.emplace(MousePointerShape::Default);
        return !m_dialog->wasCanceled();
    }

private:
    void build()
    {
        m_dialog.emplace(m_label, QStringLiteral("Abbrechen"), 0, steps, QApplication::activeWindow());
        m_dialog->setWindowTitle(QStringLiteral("ZEF"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(std::max<int>(momentMs - int(m_clock.elapsed()), 0));
        m_dialog->setValue(0);
        m_sincePainted.start();
    }

    QString m_label;
    qint64 m_total;
    QElapsedTimer m_clock;
    QElapsedTimer m_sincePainted;
    std::optional<QProgressDialog> m_dialog;
    std::optional<MousePointerGuard> m_arrow;
};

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
        QMessageBox box(QMessageBox::Critical, QStringLiteral("ACHTUNG ! Ein Fehler ist aufgetreten ..."),
                        text);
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

    QString saveFileName(const FileDialogRequest &request) override { return fileName(request, true); }
    QString openFileName(const FileDialogRequest &request) override { return fileName(request, false); }

    std::unique_ptr<ProgressWindow> progressWindow(const QString &label, qint64 total) override
    {
        return qtProgressWindow(label, total);
    }

    bool printDialog(QPrinter &printer) override
    {
        // The dialog offers printing to a PDF file, so a user without a printer can still print.
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        MousePointerGuard arrow(MousePointerShape::Default);
        return dialog.exec() == QDialog::Accepted;
    }

    static QString fileName(const FileDialogRequest &request, bool save)
    {
        QFileDialog dialog(QApplication::activeWindow(), defaultTitle(request.title), request.initialFolder);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(fileDialogNameFilters(request.filter));
        QString suffix = request.defaultExtension;
        if (suffix.startsWith(u'.'))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        // A pattern as the initial name ("*.oc2") is what the filter already shows.
        if (!request.initialName.isEmpty() && !request.initialName.contains(u'*')
            && !request.initialName.contains(u'?'))
            dialog.selectFile(request.initialName);
        MousePointerGuard arrow(MousePointerShape::Default);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }

    std::function<int(const ErrorReport &)> errorFunction;
};

QtDialogService &qtService()
{
    static QtDialogService service;
    return service;
}

} // namespace

void installQtDialogService()
{
    setProgramDialogService(&qtService());
}

void setErrorWindowFunction(std::function<int(const ErrorReport &)> function)
{
    qtService().errorFunction = std::move(function);
}

std::unique_ptr<ProgressWindow> qtProgressWindow(const QString &label, qint64 total)
{
    return std::make_unique<QtProgressWindow>(label, total);
}
