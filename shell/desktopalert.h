// A small frameless window that greets the user for a moment over the desktop, and closes
// and frees itself when its time is up. A click on the message runs what it announces.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QLabel;

class TDesktopAlert final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor from;            // the colour gradient, top to bottom
        QColor to;
        QString header;         // empty: no header
        int fontSize = 11;
        bool bold = false;
        QColor textColor = Qt::black;
        int width = 0;          // 0: the alert's own width
        bool centred = false;   // else at the desktop's bottom corner
        int durationMs = 3000;
    };

    explicit TDesktopAlert(QWidget* parent = nullptr);

    void showAlert(const Look& look, const QString& message);
    QString header() const;
    QString message() const;
    int durationMs() const { return m_look.durationMs; }

Q_SIGNALS:
    void messageClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Look m_look;
    QLabel* m_header;
    QLabel* m_message;
    QTimer m_timer;
};

// The notice some commands show before their screen: header and message at the desktop's
// corner for a few seconds. It is held in DesktopAlert, so the screen it announces can close it.
TDesktopAlert* ShowDesktopAlert(const QString& header, const QString& message);
