#pragma once
// Small pieces of the home and the leaderboard: a rounded pill with a text,
// a round avatar that shows a picture from the web or an initial.

#include "ui/label.h"
#include "ui/surface.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

namespace dashboard {

// A rounded label: fill, outline and text colour of its own.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColors(const QColor& fill, const QColor& border, const QColor& text);
    void setTextStyle(qreal px, int weight);
    void setPadding(int horizontal, int vertical);
    void setRadius(qreal radius);
    QColor textColor() const { return m_textColor; }
    // Whether a click emits clicked() (with a hand cursor).
    void setTappable(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_tappable = false;
    QString m_text;
    QColor m_fill = Qt::transparent, m_border = Qt::transparent, m_textColor = Qt::white;
    qreal m_px = 11;
    int m_weight = 700;
    int m_padH = 8, m_padV = 3;
    qreal m_radius = 8;
};

// A round avatar: the picture at `url` when it is an http(s) address and has
// loaded through the shared picture cache, else the name's initial.
class Avatar : public QWidget {
    Q_OBJECT
public:
    Avatar(int diameter, QWidget* parent = nullptr);
    void setPerson(const QString& name, const std::optional<QString>& url);
    void setRing(const QColor& color, qreal width, bool glow);
    void setInitialColor(const QColor& color);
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
    QString m_url;  // empty: no picture to load
    QColor m_ring = Qt::transparent;
    qreal m_ringWidth = 0;
    bool m_glow = false;
    QColor m_initialColor;
};

}  // namespace dashboard
