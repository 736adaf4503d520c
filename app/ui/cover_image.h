#pragma once
// A picture that fills its box, cropped to cover it (centred), with rounded
// corners: the preview of a picked screenshot or photo. Without a picture
// it paints nothing.
//
//   auto* preview = new ui::CoverImage(this);
//   preview->setFixedHeight(180);
//   preview->setImageData(bytes);   // false when the bytes are no image

#include <QImage>
#include <QWidget>

namespace ui {

class CoverImage : public QWidget {
    Q_OBJECT
public:
    explicit CoverImage(QWidget* parent = nullptr);
    bool setImageData(const QByteArray& bytes);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void setRadius(qreal radius);
    // The part of the picture shown in a box of `box` (centred, proportions kept).
    static QRectF sourceRect(QSizeF picture, QSizeF box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    qreal m_radius = 12;
};

}  // namespace ui
