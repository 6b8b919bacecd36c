#include "shellext/QtProgressWindow.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/MenuPictures.h"
#include "shellext/ProgressDialogWidget.h"

#include "platform/com/HostServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace qorshell {

QtProgressWindow::QtProgressWindow(CQorProgressDlg* dialog)
    : ProgressWindow(dialog), m_widget(new ProgressDialogWidget([this](unsigned message, quintptr wParam) {
          qintptr result = 0;
          m_dialog->ProcessWindowMessage(message, wParam, 0, result);
      }))
{
}

QtProgressWindow::~QtProgressWindow() { delete m_widget; }

void QtProgressWindow::initialise()
{
    const QImage picture = menuImage();
    if (!picture.isNull())
        m_widget->setWindowIcon(QPixmap::fromImage(picture));
    // No owner window reaches a Qt dialog here: centre on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_widget->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_widget->move(frame.topLeft());
    }
}

int QtProgressWindow::runModal()
{
    qintptr ignored = 0;
    m_dialog->ProcessWindowMessage(WM_INITDIALOG, 0, 0, ignored);
    int result = 0;
    if (!endRequested(&result)) {
        com::notifyWindowEvent(this, com::WindowEvent::Created);
        // An end requested from now on is queued to the widget and handled
        // inside exec().
        m_widget->exec();
        endRequested(&result);
    }
    markClosed();
    com::notifyWindowEvent(this, com::WindowEvent::Destroyed);
    return result;
}

void QtProgressWindow::onEndRequested()
{
    int result = 0;
    endRequested(&result);
    QPointer<ProgressDialogWidget> widget = m_widget;
    QMetaObject::invokeMethod(
        m_widget,
        [widget, result] {
            if (widget)
                widget->done(result);
        },
        Qt::QueuedConnection);
}

void QtProgressWindow::onTextChanged(int controlId)
{
    if (controlId != IDC_FILE_PATH)
        return;
    const QString text = itemText(controlId);
    ProgressDialogWidget* widget = m_widget;
    QMetaObject::invokeMethod(widget, [widget, text] { widget->setFilePath(text); }, Qt::QueuedConnection);
}

void QtProgressWindow::postClick(int controlId, std::function<void()> handled)
{
    QMetaObject::invokeMethod(
        m_widget,
        [this, controlId, handled] {
            handleClick(controlId);
            handled();
        },
        Qt::QueuedConnection);
}

}  // namespace qorshell
