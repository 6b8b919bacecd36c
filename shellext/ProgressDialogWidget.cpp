/*
 * Builds the progress dialog's widgets at fixed positions converted from dialog units. The logo is
 * the 14-pixel menu picture scaled onto a white square. The Stop button, Esc and the close box do
 * not act on the dialog themselves: each is handed to the onMessage callback as a window message.
 * The path label shows an elided path and keeps the full one as its tooltip.
 */
#include "shellext/ProgressDialogWidget.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/MenuPictures.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace qorshell {

namespace {

// Integer arithmetic rounds down: 429 units give 1287 / 2 = 643 pixels, and 90 vertical units give
// 1170 / 8 = 146.
int dluX(int units) { return units * 3 / 2; }
int dluY(int units) { return units * 13 / 8; }

// The logo ("LOGOWHITE", 123 x 123): the menu picture, enlarged, on white.
QPixmap logoPixmap()
{
    QImage logo(123, 123, QImage::Format_RGB32);
    logo.fill(Qt::white);
    const QImage picture = menuImage();
    if (!picture.isNull()) {
        QPainter painter(&logo);
        // 112 = 8 × 14, so each picture pixel becomes an 8 × 8 block, with 5 white pixels above
        // and left and 6 below and right. A null picture leaves the square plain white.
        painter.drawImage(QRect(5, 5, 112, 112), picture);
    }
    return QPixmap::fromImage(logo);
}

}  // namespace

ProgressDialogWidget::ProgressDialogWidget(std::function<void(unsigned, quintptr)> onMessage)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_onMessage(std::move(onMessage))
{
    setObjectName(QStringLiteral("CQorProgressDlg"));
    setWindowTitle(kDialogCaption);
    setModal(true);
    setFixedSize(dluX(429), dluY(90));

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(logoPixmap());
    // The logo's size is in pixels, not dialog units, so the image is never scaled by the label.
    logo->setGeometry(dluX(7), dluY(7), 123, 123);

    auto* caption = new QLabel(kCurrentlyProcessed, this);
    caption->setObjectName(QStringLiteral("label_%1").arg(IDC_CAPTION_TEXT));
    caption->setGeometry(dluX(106), dluY(22), dluX(303), dluY(10));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_filePath = new QLabel(kFilePathPlaceholder, this);
    m_filePath->setObjectName(QStringLiteral("label_%1").arg(IDC_FILE_PATH));
    m_filePath->setGeometry(dluX(106), dluY(46), dluX(305), dluY(13));
    m_filePath->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_filePath->setTextFormat(Qt::PlainText);

    m_stop = new QPushButton(kStopText, this);
    m_stop->setObjectName(QStringLiteral("button_%1").arg(IDC_STOP));
    m_stop->setGeometry(dluX(215), dluY(62), dluX(66), dluY(14));
    // Stop does not become the default button when it gets focus, and a mouse click does not focus
    // it; only Tab does.
    m_stop->setAutoDefault(false);
    m_stop->setFocusPolicy(Qt::TabFocus);
    connect(m_stop, &QPushButton::clicked, this,
            [this] { m_onMessage(WM_COMMAND, quintptr(IDC_STOP) | (quintptr(BN_CLICKED) << 16)); });
}

void ProgressDialogWidget::setFilePath(const QString& path)
{
    m_filePath->setToolTip(path);
    // Elides to the label's fixed width, set in the constructor. The tooltip keeps the whole path.
    m_filePath->setText(m_filePath->fontMetrics().elidedText(path, Qt::ElideMiddle, m_filePath->width()));
}

// Returns the elided text, not the full path.
QString ProgressDialogWidget::shownFilePath() const { return m_filePath->text(); }

// Overriding reject keeps QDialog from closing on Esc.
void ProgressDialogWidget::reject()
{
    // Esc: IDCANCEL, which the dialog does not handle.
    m_onMessage(WM_COMMAND, quintptr(com::IDCANCEL));
}

void ProgressDialogWidget::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; SC_CLOSE is the system command for the close box.
    event->ignore();
    constexpr quintptr SC_CLOSE = 0xF060;
    m_onMessage(WM_SYSCOMMAND, SC_CLOSE);
}

}  // namespace qorshell
