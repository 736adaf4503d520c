#pragma once
// Picks one image for the application, shrunk to fit a largest width and
// height and encoded as JPEG at a given quality.
// Stand-in for the image picking of the native plug-in "FileSelectorPlugin":
// the gallery is a file dialog over the student's pictures; this platform has
// no camera, so that source is reported unavailable.
//
// Tests install their own picker with setCurrent().

#include <QByteArray>
#include <QImage>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

enum class ImageSource { Gallery, Camera };

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // Whether `source` can be offered on this platform.
    virtual bool supports(ImageSource source) const = 0;

    // One image from `source` as JPEG bytes no larger than maxWidth x maxHeight
    // (never enlarged, proportions kept) at `quality` (0 to 100); nullopt when
    // the student cancels. Throws std::runtime_error when the chosen file
    // cannot be read or is not an image. `context` places the dialog.
    virtual QCoro::Task<std::optional<QByteArray>> pickImage(const QWidget* context, ImageSource source, int maxWidth,
                                                             int maxHeight, int quality) = 0;

    // Shrinks `image` to fit maxWidth x maxHeight and encodes it as JPEG.
    // Throws std::runtime_error for a null image or a failed encoding.
    static QByteArray toJpeg(const QImage& image, int maxWidth, int maxHeight, int quality);
    // Decodes `bytes` (any format Qt reads) and passes it through toJpeg().
    static QByteArray shrinkToJpeg(const QByteArray& bytes, int maxWidth, int maxHeight, int quality);

    // The picker in use: the desktop's unless another was installed.
    static ImagePicker& current();
    // Installs `picker` (not owned); nullptr restores the desktop's.
    static void setCurrent(ImagePicker* picker);
};

// The desktop's picker: a file dialog for the gallery, no camera.
class DesktopImagePicker final : public ImagePicker {
public:
    bool supports(ImageSource source) const override { return source == ImageSource::Gallery; }
    QCoro::Task<std::optional<QByteArray>> pickImage(const QWidget* context, ImageSource source, int maxWidth,
                                                     int maxHeight, int quality) override;
};
