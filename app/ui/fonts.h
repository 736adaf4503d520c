#pragma once
// The fonts of the application: Outfit for text (its files sit in
// fonts/outfit beside app.so, or in VELORANE_OUTFIT_DIR), then Inter, then the
// system sans; and the Material icon font, drawn by icon name.
//
// The Outfit files carry one family name per weight ("Outfit Light",
// "Outfit ExtraBold"…). They are registered as one family "Outfit" with six
// weights, so a font asks for "Outfit" and a weight like any other family.

#include "ui/app_theme.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

class Fonts {
public:
    struct Report {
        QString textFamily;        // "Outfit", "Inter" or the system sans
        QStringList loadedFiles;   // Outfit files registered
        QStringList problems;      // files that could not be read
        QString iconFamily;        // "Material Icons", or empty when missing
        QString emojiFamily;       // the colour emoji font, or empty when missing
    };

    // Registers the fonts once; later calls return the first report. Only
    // on the UI thread.
    static const Report& load();
    // Whether load() has run: until then nothing should measure or draw text.
    static bool isLoaded();
    // Reads and converts the Outfit files for load(), on any thread (the
    // start-up does it on the thread pool while the first frame shows).
    static void prepare();
    static QString textFamily() { return load().textFamily; }
    static QString iconFamily() { return load().iconFamily; }
    static QString emojiFamily() { return load().emojiFamily; }

    // The folder searched for the Outfit files.
    static QString outfitDirectory();

    // Registers every Outfit file of `dir`; returns the files registered and
    // adds unreadable ones to `problems`.
    static QStringList registerOutfit(const QString& dir, QStringList* problems = nullptr);

    // An Outfit file of a folder, ready for the font database: its data
    // converted to OpenType under the one family (empty when unreadable).
    struct FontFile {
        QString name;
        QByteArray data;
    };
    static QList<FontFile> readOutfit(const QString& dir);
    static QStringList registerFiles(const QList<FontFile>& files, QStringList* problems = nullptr);

    // A WOFF 1.0 file as a plain OpenType font; empty when malformed.
    static QByteArray woffToSfnt(const QByteArray& woff);
    // The font with its typographic family set to `family` (and its
    // typographic style taken from the legacy names), when its legacy family
    // is `family` or `family` followed by a style; otherwise unchanged.
    static QByteArray withTypographicFamily(const QByteArray& sfnt, const QString& family);
};

// A text font of `px` pixels in the application's family.
QFont font(qreal px, int weight = 400, qreal letterSpacing = 0);
QFont font(const TextStyle& style);
// The icon font at `px` pixels.
QFont iconFont(qreal px);

}  // namespace ui
