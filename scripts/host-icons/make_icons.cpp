// Draws the program icon (the brand mark) at the seven sizes of icon group
// 101 and writes them as PNG files and as one Windows .ico file.
//
// Usage: make_icons <output folder>

#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

// Each size is drawn afresh from the same shapes, and that one picture serves both a separate PNG
// file and an entry of the icon file. The encoded entries are gathered first, because the
// directory at the head of the icon file needs their byte lengths to work out the offsets. The
// entries keep the order of this array, and main reads the sizes back from it by index when it
// writes the directory. A wrong argument count ends with 2, a failed write with 1.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A dark rounded square with a sky-blue figure of open arms and an orange head.
QImage drawMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths are fractions of the side, so 0.5 is the middle at
    // every size.
    p.scale(size, size);

    const qreal inset = size <= 24 ? 0.0 : 0.03;
    const QRectF tile(inset, inset, 1 - 2 * inset, 1 - 2 * inset);
    QLinearGradient background(tile.topLeft(), tile.bottomRight());
    background.setColorAt(0, QColor(0x1A, 0x22, 0x36));
    background.setColorAt(1, QColor(0x0A, 0x0D, 0x14));
    QPainterPath square;
    square.addRoundedRect(tile, 0.22, 0.22);
    p.fillPath(square, background);
    if (size >= 32) {
        // One pixel is 1/size in these units: at 48 the outline is 1/48, one pixel, and at 128 it
        // is 3/128, three pixels.
        p.setPen(QPen(QColor(0x38, 0xBD, 0xF8, 70), 1.0 / size * (size >= 128 ? 3 : 1)));
        p.drawPath(square);
    }

    QLinearGradient arms(QPointF(0.25, 0.25), QPointF(0.75, 0.78));
    arms.setColorAt(0, QColor(0x7D, 0xD3, 0xFC));
    arms.setColorAt(1, QColor(0x38, 0xBD, 0xF8));
    QPen pen(QBrush(arms), size <= 16 ? 0.16 : 0.135, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath v;
    v.moveTo(0.25, 0.30);
    v.lineTo(0.50, 0.76);
    v.lineTo(0.75, 0.30);
    p.drawPath(v);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF9, 0x73, 0x16));
    const qreal r = size <= 16 ? 0.095 : 0.085;
    p.drawEllipse(QPointF(0.50, 0.33), r, r);
    p.end();
    // Painting used premultiplied colour; dibImage copies the pixel words as they are, so they
    // must hold straight alpha by then.
    return image.convertToFormat(QImage::Format_ARGB32);
}

void put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}
void put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// A 32-bit DIB icon image: header, bottom-up BGRA pixels, then the AND mask.
QByteArray dibImage(const QImage& image) {
    const int w = image.width(), h = image.height();
    // One mask bit per pixel, each row padded to four bytes: 24 pixels take 4 bytes, 48 take (79 /
    // 32) * 4 = 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(w));
    // The height counts the colour rows and the mask rows together, so a 32-pixel image states 64.
    put32(out, static_cast<quint32>(h * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<quint32>(w * h * 4 + maskStride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) put32(out, line[x]);  // 0xAARRGGBB: B, G, R, A in the file
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Only fully
            // transparent pixels are masked out; soft edges rely on their alpha.
            if (qAlpha(line[x]) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray pngImage(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("icons"));

    std::vector<QByteArray> entries;
    for (int size : kSizes) {
        const QImage image = drawMark(size);
        if (!image.save(out.filePath(QStringLiteral("icons/kelvara_%1.png").arg(size)), "PNG")) return 1;
        // Vista and later read PNG images; the big one is kept small that way.
        entries.push_back(size >= 256 ? pngImage(image) : dibImage(image));
    }

    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<quint16>(entries.size()));
    // The first image follows the 6-byte header and one 16-byte record per entry: 6 + 16 * 7 =
    // 118.
    quint32 offset = 6 + 16 * static_cast<quint32>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int size = kSizes[i];
        // A side has one byte here, which cannot hold 256; the format writes that as 0.
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append('\0');
        ico.append('\0');
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, static_cast<quint32>(entries[i].size()));
        put32(ico, offset);
        offset += static_cast<quint32>(entries[i].size());
    }
    // The images must follow in the order in which the offsets were added up.
    for (const QByteArray& entry : entries) ico.append(entry);

    QFile file(out.filePath(QStringLiteral("kelvara.ico")));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) return 1;
    return 0;
}
