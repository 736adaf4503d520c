#pragma once
// Picks one image for the application, shrunk to fit a largest width and
// height and encoded as JPEG at a given quality. The platform layer brings
// the desktop's picker, installed by the app at start-up; while none is
// installed no source is offered.

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QObject;

enum class ImageSource { Gallery, Camera };

// A picked image: its file's name (the last segment of its path; empty when
// the source has none) and the JPEG bytes.
struct PickedImage {
    QString name;
    QByteArray bytes;
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // Whether `source` can be offered on this platform.
    virtual bool supports(ImageSource source) const = 0;

    // One image from `source` as JPEG bytes, with its file's name, no larger than maxWidth x maxHeight
    // (never enlarged, proportions kept) at `quality` (0 to 100); nullopt when
    // the student cancels. Throws std::runtime_error when the chosen file
    // cannot be read or is not an image. `context` is the view that asks (the
    // picker places its dialog over that view's window).
    virtual QCoro::Task<std::optional<PickedImage>> pickImage(const QObject* context, ImageSource source, int maxWidth,
                                                              int maxHeight, int quality) = 0;

    // The picker in use: the installed one, else one that offers nothing.
    static ImagePicker& current();
    // Installs `picker` (not owned); nullptr: none.
    static void setCurrent(ImagePicker* picker);
};
