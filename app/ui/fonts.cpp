/*
 * Turns font files into fonts Qt can draw with under one family name, and picks the families used
 * for text, emoji and icons. File bytes pass through readOutfit(), which unpacks WOFF and rewrites
 * the name table, and then through registerFiles(), which hands them to the font database. load()
 * runs this chain once and takes the list prepare() left behind when there is one; otherwise it
 * reads the folder itself. font() and iconFont() get their families through load(), so the first
 * call to either triggers the registration.
 */
#include "ui/fonts.h"

#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cmath>
#include <dlfcn.h>

namespace ui {

namespace {

const QString kOutfit = QStringLiteral("Outfit");
const QString kInter = QStringLiteral("Inter");
const QString kIconFamily = QStringLiteral("Material Icons");
const QString kIconFile = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Neither reader checks bounds: the caller must already know that two bytes (four for u32) exist
// from `at` on.
quint16 u16(const QByteArray& d, qsizetype at) { return qFromBigEndian<quint16>(d.constData() + at); }
quint32 u32(const QByteArray& d, qsizetype at) { return qFromBigEndian<quint32>(d.constData() + at); }
void put16(QByteArray& d, quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    d.append(b, 2);
}
void put32(QByteArray& d, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    d.append(b, 4);
}
// Appends zero bytes up to the next multiple of four: 5 bytes become 8, while 8 bytes and an empty
// array stay as they are.
void pad4(QByteArray& d) {
    while (d.size() % 4) d.append('\0');
}

// Sums the table as big-endian 32-bit words, wrapping on overflow as the sfnt format defines it.
// The padding goes on a copy, so the last partial word can be read whole while the caller's table
// keeps its real length.
quint32 checksum(const QByteArray& table) {
    QByteArray t = table;
    pad4(t);
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) sum += u32(t, i);
    return sum;
}

// dladdr() looks up the shared object that contains the given function, so the path follows the
// library itself even when the executable lives elsewhere. The executable's folder is the
// fallback.
QString library_directory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Fonts::outfitDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// The text stays as raw bytes in the encoding of its platform, so records that are only carried
// over are written back unchanged.
struct NameRecord {
    quint16 platform, encoding, language, nameId;
    QByteArray text;
};

// Platforms 0 and 3 store UTF-16 in big-endian order, so each byte pair becomes one QChar and a
// stray last byte is ignored. Other platforms are read one byte per character.
QString decodeName(const NameRecord& r) {
    if (r.platform == 0 || r.platform == 3) {
        QString s;
        for (qsizetype i = 0; i + 1 < r.text.size(); i += 2) s.append(QChar(u16(r.text, i)));
        return s;
    }
    return QString::fromLatin1(r.text);
}

QByteArray encodeUtf16(const QString& s) {
    QByteArray out;
    for (QChar c : s) put16(out, c.unicode());
    return out;
}

// Writes the header, then the directory, then the table data in the same order. The list is taken
// by value because it gets sorted here.
QByteArray rebuildSfnt(quint32 flavor, QList<QPair<QByteArray, QByteArray>> tables) {
    // Readers may search the directory by bisection, so its entries must be in ascending tag
    // order.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const quint16 n = quint16(tables.size());
    // Finds the largest power of two that does not exceed n. For 10 tables the loop stops at 3,
    // which gives a searchRange of 8 * 16 = 128 and a last field of 160 - 128 = 32.
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= n) ++entrySelector;
    const quint16 searchRange = quint16((1u << entrySelector) * 16);
    QByteArray out;
    put32(out, flavor);
    put16(out, n);
    put16(out, searchRange);
    put16(out, entrySelector);
    put16(out, quint16(n * 16 - searchRange));
    // Table data starts right after the 12-byte header and the 16-byte entries, at 172 for 10
    // tables.
    quint32 offset = 12 + 16u * n;
    for (const auto& [tag, data] : tables) {
        out.append(tag);
        put32(out, checksum(data));
        put32(out, offset);
        // The entry keeps the real length while the offset advances by the padded one: a 5-byte
        // table is listed as 5 and moves the next one by 8. This must match the padding added
        // after each table below.
        put32(out, quint32(data.size()));
        offset += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto& t : tables) {
        out.append(t.second);
        pad4(out);
    }
    return out;
}

// The tables of a plain OpenType font, by tag; empty when malformed.
QList<QPair<QByteArray, QByteArray>> sfntTables(const QByteArray& sfnt, quint32* flavor) {
    QList<QPair<QByteArray, QByteArray>> tables;
    if (sfnt.size() < 12) return {};
    *flavor = u32(sfnt, 0);
    const quint16 n = u16(sfnt, 4);
    // The whole directory has to fit before any entry is read, since u32() would otherwise run
    // past the end.
    if (sfnt.size() < 12 + 16 * qsizetype(n)) return {};
    for (quint16 i = 0; i < n; ++i) {
        const qsizetype rec = 12 + 16 * qsizetype(i);
        const quint32 off = u32(sfnt, rec + 8), len = u32(sfnt, rec + 12);
        // Both values are widened before the addition, so two large 32-bit numbers do not wrap
        // round to a small sum. One bad entry rejects the whole font.
        if (qsizetype(off) + qsizetype(len) > sfnt.size()) return {};
        // The stored checksum is left behind, because rebuildSfnt() computes each one from the
        // data.
        tables.append({sfnt.mid(rec, 4), sfnt.mid(off, len)});
    }
    return tables;
}

}  // namespace

QByteArray Fonts::woffToSfnt(const QByteArray& woff) {
    // 44 bytes is the fixed WOFF header, and each directory entry after it takes 20.
    if (woff.size() < 44 || u32(woff, 0) != 0x774F4646 /* wOFF */) return {};
    const quint32 flavor = u32(woff, 4);
    const quint16 n = u16(woff, 12);
    if (n == 0 || woff.size() < 44 + 20 * qsizetype(n)) return {};
    QList<QPair<QByteArray, QByteArray>> tables;
    for (quint16 i = 0; i < n; ++i) {
        const qsizetype e = 44 + 20 * qsizetype(i);
        const quint32 off = u32(woff, e + 4), comp = u32(woff, e + 8), orig = u32(woff, e + 12);
        // A table may be stored at its original size or smaller, never larger. The limit of 64 MiB
        // per table bounds what a damaged length field can make the decompression allocate.
        if (qsizetype(off) + qsizetype(comp) > woff.size() || comp > orig || orig > (64u << 20)) return {};
        QByteArray data = woff.mid(off, comp);
        // Equal lengths mean the table is stored as it is; a shorter one is a zlib stream.
        // qUncompress() expects the unpacked length as four big-endian bytes in front of the
        // stream, which WOFF keeps in its directory instead.
        if (comp < orig) {
            QByteArray prefixed;
            put32(prefixed, orig);
            prefixed.append(data);
            data = qUncompress(prefixed);
            // A failed decompression gives an empty array, which also ends here because orig is
            // above zero in this branch.
            if (data.size() != qsizetype(orig)) return {};
        }
        tables.append({woff.mid(e, 4), data});
    }
    return rebuildSfnt(flavor, tables);
}

// Each early exit returns the input bytes untouched; the name table in `tables` is replaced only
// after the new one has been built and measured.
QByteArray Fonts::withTypographicFamily(const QByteArray& sfnt, const QString& family) {
    quint32 flavor = 0;
    auto tables = sfntTables(sfnt, &flavor);
    auto it = std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.first == "name"; });
    if (it == tables.end()) return sfnt;
    // Refers into `tables`, so the entry must not be replaced before the last read through `name`.
    const QByteArray& name = it->second;
    if (name.size() < 6 || u16(name, 0) != 0) return sfnt;
    const quint16 count = u16(name, 2), storage = u16(name, 4);
    if (name.size() < 6 + 12 * qsizetype(count)) return sfnt;
    QList<NameRecord> records;
    QString legacyFamily, legacyStyle;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * qsizetype(i);
        NameRecord rec{u16(name, r), u16(name, r + 2), u16(name, r + 4), u16(name, r + 6), {}};
        const quint16 len = u16(name, r + 8), off = u16(name, r + 10);
        // A single record pointing outside the table gives up the whole rewrite rather than
        // dropping that record.
        if (qsizetype(storage) + off + len > name.size()) return sfnt;
        rec.text = name.mid(storage + off, len);
        // Typographic family (16) and style (17) are dropped in every language, so the pair
        // appended below is the only one left.
        if (rec.nameId == 16 || rec.nameId == 17) continue;
        if (rec.platform == 3 && rec.language == 0x409) {
            if (rec.nameId == 1) legacyFamily = decodeName(rec);
            if (rec.nameId == 2) legacyStyle = decodeName(rec);
        }
        records.append(rec);
    }
    QString style;
    // The style is whatever the legacy family adds to the wanted one. "Outfit Light" with the
    // style "Regular" gives "Light", with "Italic" it gives "Light Italic", and plain "Outfit"
    // keeps its own style, such as "Bold". The space in the prefix test keeps out families that
    // merely begin with the same letters.
    if (legacyFamily == family) {
        style = legacyStyle;
    } else if (legacyFamily.startsWith(family + QLatin1Char(' '))) {
        style = legacyFamily.mid(family.size() + 1);
        if (!legacyStyle.isEmpty() && legacyStyle != QLatin1String("Regular")) style += QLatin1Char(' ') + legacyStyle;
    } else {
        return sfnt;
    }
    records.append({3, 1, 0x409, 16, encodeUtf16(family)});
    records.append({3, 1, 0x409, 17, encodeUtf16(style.isEmpty() ? QStringLiteral("Regular") : style)});
    // The name table format requires its records in this order, and the two new ones were appended
    // at the end.
    std::sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
        return std::tie(a.platform, a.encoding, a.language, a.nameId) <
               std::tie(b.platform, b.encoding, b.language, b.nameId);
    });
    QByteArray head, strings;
    put16(head, 0);
    put16(head, quint16(records.size()));
    // The strings start after the 6-byte header and the 12-byte records: at 42 for three records.
    put16(head, quint16(6 + 12 * records.size()));
    for (const auto& r : records) {
        put16(head, r.platform);
        put16(head, r.encoding);
        put16(head, r.language);
        put16(head, r.nameId);
        put16(head, quint16(r.text.size()));
        put16(head, quint16(strings.size()));
        strings.append(r.text);
    }
    // Lengths and offsets in this table are 16-bit. A larger result could hold truncated fields
    // from the casts above, so it is discarded and the font stays unchanged.
    if (head.size() + strings.size() > 0xFFFF) return sfnt;
    it->second = head + strings;
    return rebuildSfnt(flavor, tables);
}

// An empty variable counts as unset.
QString Fonts::outfitDirectory() {
    const QString over = qEnvironmentVariable("VELORANE_OUTFIT_DIR");
    if (!over.isEmpty()) return over;
    return library_directory() + QStringLiteral("/fonts/outfit");
}

// Gives one entry per matching file, even for one that cannot be read: its empty data lets
// registerFiles() report it by name. The font database is not touched here, which is what lets
// prepare() run on another thread.
QList<Fonts::FontFile> Fonts::readOutfit(const QString& dir) {
    QList<FontFile> out;
    const auto files = QDir(dir).entryInfoList({QStringLiteral("*.woff"), QStringLiteral("*.ttf"),
                                                QStringLiteral("*.otf")},
                                               QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        QFile file(f.absoluteFilePath());
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) data = file.readAll();
        // Only WOFF needs unpacking. A file that failed to open arrives as empty data and fails
        // the header test in woffToSfnt().
        QByteArray sfnt = f.suffix().compare(QLatin1String("woff"), Qt::CaseInsensitive) == 0 ? woffToSfnt(data) : data;
        out.append({f.fileName(), sfnt.isEmpty() ? QByteArray() : withTypographicFamily(sfnt, kOutfit)});
    }
    return out;
}

// Empty data never reaches the font database; it takes the same path as a font the database
// refuses. One bad file does not stop the others.
QStringList Fonts::registerFiles(const QList<FontFile>& files, QStringList* problems) {
    QStringList loaded;
    for (const FontFile& f : files) {
        const int id = f.data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(f.data);
        if (id < 0) {
            if (problems) *problems << f.name;
            vlog::debug(QStringLiteral("Fonts"), QStringLiteral("cannot read the font file ") + f.name);
            continue;
        }
        loaded << f.name;
    }
    return loaded;
}

QStringList Fonts::registerOutfit(const QString& dir, QStringList* problems) {
    return registerFiles(readOutfit(dir), problems);
}

namespace {

// The Outfit files read ahead by Fonts::prepare(), until load() takes them.
struct PreparedFonts {
    // Guards `files`, which prepare() may write on one thread while load() takes it on another.
    QMutex mutex;
    std::optional<QList<Fonts::FontFile>> files;
};
PreparedFonts& prepared() {
    static PreparedFonts p;
    return p;
}
std::atomic<bool> g_fontsLoaded{false};

}  // namespace

// The slow reading happens before the lock is taken, so load() can wait only for the move of the
// list.
void Fonts::prepare() {
    QList<FontFile> files = readOutfit(outfitDirectory());
    PreparedFonts& p = prepared();
    const QMutexLocker lock(&p.mutex);
    p.files = std::move(files);
}

bool Fonts::isLoaded() { return g_fontsLoaded.load(std::memory_order_acquire); }

const Fonts::Report& Fonts::load() {
    // The static initialiser runs the lambda once, and a second thread arriving meanwhile waits
    // for it to finish.
    static Report report = [] {
        Report r;
        std::optional<QList<FontFile>> files;
        {
            PreparedFonts& p = prepared();
            const QMutexLocker lock(&p.mutex);
            files = std::move(p.files);
            // An optional that was moved from still counts as holding a value, so it is cleared
            // explicitly.
            p.files.reset();
        }
        // An absent list means prepare() has not finished. load() does not wait for it and reads
        // the folder here.
        r.loadedFiles = registerFiles(files ? *files : readOutfit(outfitDirectory()), &r.problems);
        // Asked after the registration, so that the families just added are in the list.
        const QStringList families = QFontDatabase::families();
        if (families.contains(kOutfit)) r.textFamily = kOutfit;
        else if (families.contains(kInter)) r.textFamily = kInter;
        else r.textFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (families.contains(QStringLiteral("Noto Color Emoji"))) r.emojiFamily = QStringLiteral("Noto Color Emoji");

        QString iconPath = qEnvironmentVariable("VELORANE_ICON_FONT");
        if (iconPath.isEmpty()) iconPath = kIconFile;
        // When the file is missing or refused, an installed family of the expected name is tried;
        // failing that, iconFamily stays empty.
        const int id = QFileInfo::exists(iconPath) ? QFontDatabase::addApplicationFont(iconPath) : -1;
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            r.iconFamily = QFontDatabase::applicationFontFamilies(id).first();
        else if (QFontDatabase::families().contains(kIconFamily))
            r.iconFamily = kIconFamily;
        // Set last, with release order: a thread that sees true in isLoaded() also sees the
        // registration done before it.
        g_fontsLoaded.store(true, std::memory_order_release);
        return r;
    }();
    return report;
}

QFont font(qreal px, int weight, qreal letterSpacing) {
    QFont f;
    const QString family = Fonts::textFamily();
    QStringList families{family};
    if (family != kInter) families << kInter;
    // Emoji in texts come from the colour emoji font, not from whichever
    // system font happens to have a monochrome glyph for them.
    if (!Fonts::emojiFamily().isEmpty()) families << Fonts::emojiFamily();
    f.setFamilies(families);
    // QFont takes pixel sizes only as integers, so a fractional size goes through points: 8.5
    // pixels at 96 dpi become 6.375 points. Sizes within 0.01 of a whole number take the pixel
    // path, with 1 as the minimum because QFont rejects zero and below.
    if (std::abs(px - std::round(px)) < 0.01) {
        f.setPixelSize(std::max(1, int(std::lround(px))));
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        f.setPointSizeF(px * 72.0 / dpi);
    }
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont font(const TextStyle& style) { return font(style.size, style.weight, style.letterSpacing); }

// Icons always use whole pixels, so 8.5 is rounded to 9 here while font() would keep the fraction.
QFont iconFont(qreal px) {
    QFont f(Fonts::iconFamily());
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace ui
