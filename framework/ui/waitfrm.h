// The small borderless window with a moving picture that shows while a dataset opens.
#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

class TWaitFrm : public QWidget {
    Q_OBJECT
public:
    explicit TWaitFrm(QWidget* parent = nullptr);

    // Creates the shared instance on first need, starts the animation, shows and paints it
    // at once, since the open that follows blocks the event loop.
    static void startWait(QObject* owner);
    static void stopWait();

    QWidget* Animate1() const { return m_animate; }
    bool animating() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_animate;
    QTimer* m_timer;
};

// The shared instance, kept for the run once created.
extern QPointer<TWaitFrm> WaitFrm;

// The database-wait pointer for the length of a scope, also when the scope ends by an error.
struct TBusyCursor {
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
