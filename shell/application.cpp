#include "application.h"

#include "framework/ui/questions.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver)
{
    bool handled = false;
    try {
        if (!runGuarded([&] { handled = deliver(); }))
            return false;
    } catch (...) {
        // Not one of the program's own errors: still no reason to end the program.
        questions().showError(QStringLiteral("An unexpected error occurred"));
        return false;
    }
    return handled;
}
