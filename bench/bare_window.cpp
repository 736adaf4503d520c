// A bare Qt window of the program's size (1280 × 720), the baseline of
// bench/startup.sh.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 720);
    window.move(10, 10);
    window.show();
    return app.exec();
}
