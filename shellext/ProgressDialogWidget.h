#pragma once

// The Qt face of dialog 107: 429 x 90 dialog units of an 8-point dialog font
// (1.5 pixels per horizontal unit, 1.625 per vertical one), the logo at its
// real size, "Currently processed:", the file path elided in its middle, and
// Stop. Esc and the close box go to the dialog's message handling, which
// ignores them; only done() from the worker's end closes it.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace qorshell {

class ProgressDialogWidget final : public QDialog
{
public:
    // onMessage gets WM_COMMAND/WM_SYSCOMMAND as (message, wParam).
    explicit ProgressDialogWidget(std::function<void(unsigned, quintptr)> onMessage);

    // Shows a path elided in its middle to the label's width.
    void setFilePath(const QString& path);
    QString shownFilePath() const;
    QPushButton* stopButton() const { return m_stop; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void(unsigned, quintptr)> m_onMessage;
    QLabel* m_filePath;
    QPushButton* m_stop;
};

}  // namespace qorshell
