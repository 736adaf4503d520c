#pragma once
// A note's photos and other attachments in the editor: the strip of tiles
// under the blocks, the zoomable preview, the pictures of inline data URLs
// (decoded once, within limits), and a picked photo made into an attachment.

#include "notes/domain/study_note.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace notesui {

// Whether the attachment shows as a picture; whether it is a sketch.
bool isImageLike(const NoteAttachment& attachment);
bool isSketch(const NoteAttachment& attachment);

// The picture of a "data:image/…" URL: its base64 after the last comma,
// decoded at most once for each size (`bounds` fits it inside, keeping its
// proportions; an empty size decodes it whole). A null image when the text
// is too long, the picture claims too many pixels, or it does not decode.
QImage dataUrlImage(const QString& url, const QSize& bounds = QSize());
// The limits of that decoding.
inline constexpr qsizetype kLongestDataUrl = 48 * 1024 * 1024;
inline constexpr qint64 kMostPixels = 40'000'000;

// Picked bytes as a photo attachment: JPEG no larger than 1600 x 1600 at
// quality 85 (re-encoded when the bytes are another format or larger), named
// after the file ("Photo Note" when it has no name). Throws
// std::runtime_error when the bytes are no picture.
NoteAttachment photoAttachment(const QString& fileName, const QByteArray& bytes);

// One tile of the strip: the picture (or a document mark), the sketch
// label, and a remove button.
class AttachmentTile : public QWidget {
    Q_OBJECT
public:
    AttachmentTile(const NoteAttachment& attachment, QWidget* parent = nullptr);
    const NoteAttachment& attachment() const { return m_attachment; }
    // What the tile shows now: "picture", "loading", "broken" or "document".
    QString shown() const;
    QRect removeRect() const;

Q_SIGNALS:
    void removeClicked();
    void previewClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture() const;
    NoteAttachment m_attachment;
};

// The header and the row of tiles.
class AttachmentsStrip : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentsStrip(QWidget* parent = nullptr);
    void setAttachments(const QList<NoteAttachment>& attachments);
    QList<AttachmentTile*> tiles() const { return m_tiles; }

Q_SIGNALS:
    void removeRequested(int index);
    void previewRequested(int index);

private:
    class QLabel* m_header = nullptr;
    QWidget* m_row = nullptr;
    QList<AttachmentTile*> m_tiles;
};

// The preview's content: a header with the name and a close button, and the
// picture, shown whole, that the wheel zooms and a drag pans.
class ImagePreview : public QWidget {
    Q_OBJECT
public:
    // `pictureHeight`: the height of the picture's area (see pictureBox).
    ImagePreview(const NoteAttachment& attachment, int pictureHeight, QWidget* parent = nullptr);
    // The size the picture takes when shown whole within `room`; a picture
    // not (yet) loaded gets a box for the broken-picture mark.
    static QSize pictureBox(const NoteAttachment& attachment, const QSize& room);
    bool failed() const;
    qreal zoom() const;
};

}  // namespace notesui
