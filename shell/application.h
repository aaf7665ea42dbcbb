// The application object: the event loop's error boundary. An error that escapes an event
// handler ends that one event with the error box showing its text; the silent abort shows
// nothing. The program goes on with the next event either way.
#pragma once

#include <QApplication>
#include <functional>

class TApplication final : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// One delivery inside the boundary; false when an error ended it.
bool DeliverGuarded(const std::function<bool()>& deliver);
