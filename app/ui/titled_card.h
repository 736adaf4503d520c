#pragma once
// Cards with a header, and the header of a page section.
//
// TitledCard: a card (AppTheme::cardDecoration) whose first row is an icon,
// a title and, at the right, an optional action (a text button, an icon
// button, a badge). Use it for any card that names what it holds; put the
// content into body().
//
//   auto* card = new ui::TitledCard(tr("Cloud Sync"), "cloud_done", this);
//   card->setTrailing(new ui::Button(tr("Sync now"), ui::Button::Variant::Text));
//   card->body()->addWidget(status);
//
// SectionTitle: the heading of a group of cards or rows on a page, in the
// Heading style (or, `caps`, a small spaced caption like "PREFERENCES"),
// with an optional action at the right ("See all").

#include "ui/surface.h"

#include <QColor>

class QHBoxLayout;
class QVBoxLayout;

namespace ui {

class Icon;
class Label;

class TitledCard : public Card {
    Q_OBJECT
public:
    explicit TitledCard(const QString& title, const QString& icon = {}, QWidget* parent = nullptr);

    Label* titleLabel() const { return m_title; }
    Icon* icon() const { return m_icon; }
    // The icon's colour (the primary colour by default).
    void setIconColor(const QColor& color);
    // Replaces the action at the right of the header (nullptr: none).
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return m_trailing; }
    // Where the content goes, under the header.
    QVBoxLayout* body() const { return m_body; }

private:
    QHBoxLayout* m_header;
    Icon* m_icon = nullptr;
    Label* m_title;
    QWidget* m_trailing = nullptr;
    QVBoxLayout* m_body;
    bool m_ownIconColor = false;
};

class SectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit SectionTitle(const QString& title, bool caps = false, QWidget* parent = nullptr);
    Label* titleLabel() const { return m_title; }
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return m_trailing; }

private:
    QHBoxLayout* m_row;
    Label* m_title;
    QWidget* m_trailing = nullptr;
};

}  // namespace ui
