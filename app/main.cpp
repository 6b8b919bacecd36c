#include <QApplication>
#include <QMainWindow>

// Stand-in entry point until the main window exists.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norquill"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
