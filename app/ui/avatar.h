#pragma once
// A round avatar of a person: their picture from the web when it has loaded
// through the shared picture cache (ui/network_image.h), else their initial
// on the light card surface; optionally ringed and glowing in a colour (a
// podium place). The screen decides the initial and whether an address is a
// picture; the avatar only shows them.
//
//   auto* avatar = new ui::Avatar(44, this);
//   avatar->setPerson(QStringLiteral("A"), QStringLiteral("https://…/asha.jpg"));
//   avatar->setRing(QColor::fromRgba(AppColors::gold), 2, /*glow=*/true);

#include <QColor>
#include <QString>
#include <QWidget>

namespace ui {

class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(int diameter, QWidget* parent = nullptr);
    // The initial shown without a picture, and the picture's address (empty:
    // none); the picture is fetched at once.
    void setPerson(const QString& initial, const QString& pictureUrl);
    void setRing(const QColor& color, qreal width, bool glow);
    // The initial's colour (the primary text colour by default).
    void setInitialColor(const QColor& color);
    int diameter() const { return m_diameter; }
    QString initial() const { return m_initial; }
    // Whether a picture is shown (loaded) rather than the initial.
    bool showsPicture() const;
    QString pictureUrl() const { return m_url; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    QString m_initial;
    QString m_url;
    QColor m_ring;
    qreal m_ringWidth = 0;
    bool m_glow = false;
    QColor m_initialColor;
};

}  // namespace ui
