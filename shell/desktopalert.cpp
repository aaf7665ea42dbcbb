/*
 * Shows a timed notice that paints itself from a stored Look. showAlert() copies the look into
 * m_look, styles the labels, sizes and places the window, then starts the timer; paintEvent()
 * reads the same m_look on each repaint. The timeout closes the window and closing frees it, so a
 * pointer to an alert is good only while it is open. ShowDesktopAlert() reuses the window held in
 * DesktopAlert and makes one only when there is none.
 */
#include "desktopalert.h"

#include "framework/session/globals.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kDefaultWidth = 330;
constexpr int kMargin = 12;
} // namespace

TDesktopAlert::TDesktopAlert(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_header(new QLabel(this)), m_message(new QLabel(this))
{
    setObjectName(u"DesktopAlert"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The notice must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    m_header->setObjectName(u"lblHeader"_s);
    m_message->setObjectName(u"lblMessage"_s);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(6);
    layout->addWidget(m_header);
    layout->addWidget(m_message, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void TDesktopAlert::showAlert(const Look& look, const QString& message)
{
    m_look = look;
    QFont font = this->font();
    font.setPointSize(look.fontSize);
    font.setBold(look.bold);
    m_message->setFont(font);
    QFont headerFont = font;
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, look.textColor);
    m_message->setPalette(palette);
    m_header->setPalette(palette);
    m_header->setText(look.header);
    // A hidden label takes no room in the layout, so a notice without a header is all message.
    m_header->setVisible(!look.header.isEmpty());
    m_message->setText(message);

    const int width = look.width > 0 ? look.width : kDefaultWidth;
    setFixedWidth(width);
    // The message wraps, so its height follows from the width, which must be settled first. At the
    // default 330 the two margins of 12 leave 306 for the text. 64 is the least height.
    const int height = qMax(layout()->heightForWidth(width), 64);
    setFixedHeight(height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        // On a desktop spanning 0 to 1919, a 330-wide alert in left-to-right mode starts at 1919 -
        // 330 - 12 = 1577.
        if (look.centred)
            move(desk.center() - QPoint(width / 2, height / 2));
        else   // the desktop's bottom corner on the reading side's end
            move(IsRightToLeft ? desk.left() + kMargin : desk.right() - width - kMargin,
                 desk.bottom() - height - kMargin);
    }
    show();
    raise();
    // Starting a running timer restarts it, so a reused alert gets its full time again.
    m_timer.start(look.durationMs);
}

QString TDesktopAlert::header() const
{
    return m_look.header;
}

QString TDesktopAlert::message() const
{
    return m_message->text();
}

void TDesktopAlert::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_look.from);
    gradient.setColorAt(1, m_look.to);
    painter.fillRect(rect(), gradient);
    painter.setPen(m_look.to.darker(140));
    // The outline is drawn one pixel past the rectangle's width and height; without the -1 its
    // right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TDesktopAlert::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT messageClicked();
    QWidget::mousePressEvent(event);
}

TDesktopAlert* ShowDesktopAlert(const QString& header, const QString& message)
{
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    if (!alert) {
        alert = new TDesktopAlert;
        DesktopAlert = alert;
    }
    // What is not set here keeps Look's defaults: size 11, not bold, own width, bottom corner.
    TDesktopAlert::Look look;
    look.from = QColor(255, 255, 255);
    look.to = QColor(198, 219, 247);
    look.header = header;
    look.textColor = QColor(0, 0, 128);
    look.durationMs = 3000;
    alert->showAlert(look, message);
    return alert;
}
