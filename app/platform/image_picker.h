#pragma once
// The desktop's image picker. Stand-in for the image picking of the native
// plug-in "FileSelectorPlugin": the gallery is a file dialog over the
// student's pictures; this platform has no camera, so that source is
// reported unavailable.

#include "core/image_picker.h"

#include <QImage>

class DesktopImagePicker final : public ImagePicker {
public:
    bool supports(ImageSource source) const override { return source == ImageSource::Gallery; }
    QCoro::Task<std::optional<PickedImage>> pickImage(const QObject* context, ImageSource source, int maxWidth,
                                                      int maxHeight, int quality) override;

    // Shrinks `image` to fit maxWidth x maxHeight and encodes it as JPEG.
    // Throws std::runtime_error for a null image or a failed encoding.
    static QByteArray toJpeg(const QImage& image, int maxWidth, int maxHeight, int quality);
    // Decodes `bytes` (any format Qt reads) and passes it through toJpeg().
    // A picture larger than kLargestPixels is refused before it is decoded.
    static QByteArray shrinkToJpeg(const QByteArray& bytes, int maxWidth, int maxHeight, int quality);
    static constexpr qint64 kLargestPixels = 100'000'000;
    // A file larger than this is not read at all.
    static constexpr qint64 kLargestFile = 40LL * 1024 * 1024;
};
