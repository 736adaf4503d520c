#pragma once
// Material icons drawn by name ("delete_forever", "check_circle") from the
// icon font, at a size and colour. A name the font does not know draws
// nothing (never its letters).

#include "ui/app_colors.h"

#include <QWidget>
#include <optional>

class QPainter;

namespace ui {

class Icon : public QWidget {
    Q_OBJECT
public:
    explicit Icon(const QString& name = {}, qreal size = 24, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal px);
    // A palette role (follows the brightness) or a fixed colour.
    void setRole(AppColors::Role role);
    void setColor(const QColor& color);
    QColor color() const;

    QSize sizeHint() const override;

    // Whether the icon font draws `name` as one icon.
    static bool isKnown(const QString& name);
    // Paints icon `name` centred in `rect` at `px` pixels.
    static void paint(QPainter& p, const QRectF& rect, const QString& name, qreal px, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    AppColors::Role m_role = AppColors::Role::TextPrimary;
    std::optional<QColor> m_fixed;
};

class Spinner;

// An icon on a filled disc (the red bin of a delete question, the empty
// state's circle, a status mark beside a card's title). The disc may carry a
// 1 px ring, a diagonal gradient instead of its fill with a soft glow of its
// first colour around it (room for the glow is left around the disc), and a
// spinner in place of its icon while busy.
class IconDisc : public QWidget {
    Q_OBJECT
public:
    IconDisc(const QString& name, int diameter, qreal iconPx, QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const { return m_name; }
    void setColors(const QColor& fill, const QColor& icon, const QColor& ring = QColor());
    QColor fillColor() const { return m_fill; }
    // From the top left `from` to the bottom right `to`, glowing by `glow` pixels.
    void setGradient(const QColor& from, const QColor& to, int glow = 22);
    // A spinner in the icon's colour instead of the icon.
    void setBusy(bool busy);
    bool isBusy() const;
    QSize sizeHint() const override { return {m_diameter + 2 * m_glow, m_diameter + 2 * m_glow}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_diameter;
    qreal m_iconPx;
    QColor m_fill, m_icon, m_ring, m_to;
    int m_glow = 0;
    Spinner* m_spinner = nullptr;
};

}  // namespace ui
