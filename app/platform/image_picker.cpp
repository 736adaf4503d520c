#include "platform/image_picker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>
#include <algorithm>
#include <stdexcept>

QByteArray DesktopImagePicker::toJpeg(const QImage& image, int maxWidth, int maxHeight, int quality) {
    if (image.isNull()) throw std::runtime_error("the file is not a readable image");
    QImage out = image;
    if (out.width() > maxWidth || out.height() > maxHeight) {
        out = out.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // JPEG has no transparency: transparent parts become white, not black.
    if (out.hasAlphaChannel()) {
        QImage flat(out.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, out);
        p.end();
        out = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(out)) throw std::runtime_error(("the image could not be encoded: " + writer.errorString()).toStdString());
    return bytes;
}

QByteArray DesktopImagePicker::shrinkToJpeg(const QByteArray& bytes, int maxWidth, int maxHeight, int quality) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // photos keep their upright orientation
    // A small file may claim an enormous picture: decoding it would take
    // gigabytes. Larger pictures than any camera takes are refused.
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kLargestPixels)
        throw std::runtime_error("the picture is too large to open");
    const QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error(("the file is not a readable image (" + reader.errorString() + ")").toStdString());
    return toJpeg(image, maxWidth, maxHeight, quality);
}

QCoro::Task<std::optional<PickedImage>> DesktopImagePicker::pickImage(const QObject* context, ImageSource source,
                                                                      int maxWidth, int maxHeight, int quality) {
    if (source == ImageSource::Camera) throw std::runtime_error("no camera is available on this computer");
    const auto* view = qobject_cast<const QWidget*>(context);
    QWidget* parent = view ? view->window() : nullptr;
    // The pictures folder when there is one (else the dialog would offer its
    // name as the file to open), the home folder otherwise.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString start = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    // The dialog outlives its closing until its choice is read: the coroutine
    // resumes after the signal, when a dialog deleted on close would be gone.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QObject::tr("Choose a photo"), start,
                                                   QObject::tr("Images (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    dialog->open();
    const int result = co_await std::move(finished);
    if (!dialog) co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty()) co_return std::nullopt;

    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("the file could not be opened: " + file.errorString()).toStdString());
    }
    if (file.size() > kLargestFile) throw std::runtime_error("the file is too large (over 40 MB)");
    const QByteArray bytes = file.readAll();
    co_return PickedImage{QFileInfo(file.fileName()).fileName(), shrinkToJpeg(bytes, maxWidth, maxHeight, quality)};
}
