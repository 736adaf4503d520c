#pragma once
// A plain-text label in the application's font, coloured from the palette.
// Text is never interpreted as rich text. Optional line height (a multiple
// of the font size) and eliding. Its size and weight come from one of the
// named text styles (ui/text_styles.h).
//
//   auto* title = new ui::Label(tr("Delete Note?"), ui::TextStyles::Title, this);
//   title->setAlignment(Qt::AlignHCenter);
//   title->setWordWrap(true);

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/text_styles.h"

#include <QLabel>
#include <optional>

namespace ui {

struct LabelMeasureKey;

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);
    Label(const QString& text, qreal px, int weight, AppColors::Role role, QWidget* parent = nullptr);
    // In a named style and that style's text level.
    Label(const QString& text, TextStyles::Name style, QWidget* parent = nullptr);
    // In a named style at a text level of its own; `weight` (when given)
    // makes it heavier or lighter than the style, as a badge's or a small
    // heading's capitals are.
    Label(const QString& text, TextStyles::Name style, AppColors::Role role, QWidget* parent = nullptr);
    Label(const QString& text, TextStyles::Name style, int weight, AppColors::Role role, QWidget* parent = nullptr);

    void setTextStyle(qreal px, int weight = 400, qreal letterSpacing = 0);
    void setTextStyle(const TextStyle& style);
    // A named style and its text level (the role may be changed after).
    void setTextStyle(TextStyles::Name style);
    // A named style at another weight, keeping the text level; capitals may
    // be spread by `letterSpacing` pixels.
    void setTextStyle(TextStyles::Name style, int weight, qreal letterSpacing = 0);
    // Colour: a palette role (follows the brightness) or a fixed colour.
    void setRole(AppColors::Role role);
    void setColor(const QColor& color);
    QColor color() const;
    // Line height as a multiple of the font size; 0 keeps the font's own.
    void setLineHeight(qreal factor);
    // One line, cut with an ellipsis where it does not fit.
    void setElide(Qt::TextElideMode mode);
    // One line whose text is drawn smaller where it does not fit (down to
    // `minScale` of its size), and cut with an ellipsis beyond that: a title
    // or a date that reads whole on a narrow page.
    void setShrinkToFit(qreal minScale = 0.6);
    // A label that acts on a click (a to-do's title opens its editor): a
    // pointing hand, and tapped() on a click.
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the measures below depend on (label.cpp).
    struct LabelMeasureKey measureKey(int kind, int width) const;
    QSize measureSizeHint() const;
    QSize measureMinimumSizeHint() const;
    int measureHeightForWidth(int width) const;
    qreal lineSpacing() const;
    int layoutHeight(int width) const;
    AppColors::Role m_role = AppColors::Role::TextPrimary;
    std::optional<QColor> m_fixed;
    qreal m_lineHeight = 0;
    std::optional<Qt::TextElideMode> m_elide;
    qreal m_minScale = 1;
    bool m_tappable = false;
};

}  // namespace ui
