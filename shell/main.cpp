// The program's entry.
#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vorn-online"_s);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMainWindow window;
    window.setObjectName(u"MainFrm"_s);
    window.setWindowTitle(u"Vorn-online"_s);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
