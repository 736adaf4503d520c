// kit-gallery: renders every component of the kit, light and dark, 1280 and
// 370 pixels wide, at twice the device pixel ratio, to PNG files in the
// folder given on the command line:
//
//   QT_QPA_PLATFORM=offscreen build/kit-gallery /tmp/kit
//
// writes <folder>/<component>-<light|dark>-<width>.png.
#include "gallery_pages.h"

#include "ui/animation.h"
#include "ui/style.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>

int main(int argc, char** argv) {
    // The application's fonts sit in data/ beside this program.
    if (qEnvironmentVariableIsEmpty("VELORANE_OUTFIT_DIR")) {
        const QString fonts = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/data/fonts/outfit");
        if (QFileInfo::exists(fonts)) qputenv("VELORANE_OUTFIT_DIR", fonts.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        err << "usage: kit-gallery <output folder>\n";
        return 2;
    }
    const QString dir = args.at(1);
    if (!QDir().mkpath(dir)) {
        err << "kit-gallery: cannot create " << dir << "\n";
        return 1;
    }
    ui::Motion::setEnabled(false);  // every animation at its end
    ui::Theme::install();
    int failed = 0;
    for (const gallery::Component& component : gallery::components()) {
        for (bool dark : {false, true}) {
            for (int width : {1280, 370}) {
                const gallery::Rendered shot = gallery::render(component, width, dark, 2.0);
                const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(dir, component.name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(width);
                if (!shot.image.save(file)) {
                    err << "kit-gallery: cannot write " << file << "\n";
                    ++failed;
                }
                delete shot.frame;
            }
        }
    }
    return failed ? 1 : 0;
}
