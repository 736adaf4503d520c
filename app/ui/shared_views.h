#pragma once
// Small views that many screens share: the empty state of a list, a page's
// section header, and the row of category pills.

#include <QColor>
#include <QMap>
#include <QMargins>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace ui {
class Chip;
class Label;
}  // namespace ui

// Centred: an icon on a ringed disc, a title and a subtitle.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& icon, const QString& title, const QString& subtitle, int verticalPadding = 40,
                   QWidget* parent = nullptr);
    ui::Label* titleLabel() const { return m_title; }
    ui::Label* subtitleLabel() const { return m_subtitle; }

private:
    ui::Label* m_title;
    ui::Label* m_subtitle;
};

// A breadcrumb, then an icon tile beside the title and subtitle.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& breadcrumb, const QString& title, const QString& subtitle, const QString& icon,
                  const QColor& iconColor, QWidget* parent = nullptr);
    // A button (or any widget) at the right end of the title's row.
    void setTrailing(QWidget* widget);

private:
    QHBoxLayout* m_row;
};

// A horizontally scrolling row of filter pills. The bar keeps no selection
// of its own: a tap calls `onSelected` and the screen passes the new one.
class CategoryPillBar : public QScrollArea {
    Q_OBJECT
public:
    CategoryPillBar(const QStringList& categories, const QString& selected, std::function<void(const QString&)> onSelected,
                    const QMap<QString, int>& counts = {}, QMargins rowInsets = {}, QWidget* parent = nullptr);

    void setSelected(const QString& category);
    QString selected() const { return m_selected; }
    QList<ui::Chip*> pills() const { return m_pills; }
    // "Physics (12)" when `counts` holds a number for the category, else the name.
    static QString pillText(const QString& category, const QMap<QString, int>& counts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QStringList m_categories;
    QString m_selected;
    std::function<void(const QString&)> m_onSelected;
    QList<ui::Chip*> m_pills;
    QWidget* m_row;
};
