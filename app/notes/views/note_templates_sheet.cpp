/*
 * Builds the sheet from which a note template is chosen: a header with a close button, then one
 * card for each entry of NoteTemplateItem::all(). A card is a button that paints its own
 * background and leaves its content to child widgets. Clicking it completes the surrounding route
 * with the entry's index, while the close button dismisses the route without one. The sheet keeps
 * no selection of its own, so the result reaches the caller through the route alone, and outside a
 * route the clicks have no effect.
 */
#include "notes/views/note_templates_sheet.h"

#include "notes/views/notes_palette.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/root_navigator.h"
#include "ui/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace notesui {

namespace {

using namespace notes::palette;

// One template: its icon on a tint of its colour, its title with the
// category beside it, and its description.
class TemplateCard : public QAbstractButton {
public:
    TemplateCard(const NoteTemplateItem& item, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("template_") + item.id);
        setCursor(Qt::PointingHandCursor);
        // The card can be reached with Tab but does not take the focus on a click, so the coloured
        // border marks keyboard focus.
        setFocusPolicy(Qt::TabFocus);
        // The texts are child labels and the button's own text stays empty, so assistive tools
        // need the name from here.
        setAccessibleName(item.title);
        const QColor color = templateColor(item.color);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        auto* tile = new ui::IconDisc(item.icon, 40, 22, this);
        tile->setColors(AppColors::withOpacity(color, 0.15), color);
        row->addWidget(tile, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        auto* title = new ui::Label(item.title, ui::TextStyles::Label, 700, AppColors::Role::TextPrimary, this);
        title->setWordWrap(true);
        titleLine->addWidget(title, 1);
        titleLine->addWidget(ui::Badge::tinted(item.category, color, this), 0, Qt::AlignTop);
        texts->addLayout(titleLine);
        auto* description = new ui::Label(item.description, ui::TextStyles::Caption, this);
        description->setWordWrap(true);
        description->setLineHeight(1.35);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        // Lets clicks and hovering pass through the labels and the icon to the card itself. It has
        // to come after all children are made, since a child added later would catch the mouse
        // over its area.
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Needs the layout that the constructor installs.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = kTemplateCard.pick(AppColors::isDark(this));
        // Hovered and pressed look the same. The fill moves away from the ground in either theme:
        // a quarter brighter in the dark one, slightly darker in the light one.
        if (underMouse() || isDown()) fill = AppColors::isDark(this) ? fill.lighter(125) : fill.darker(103);
        p.setBrush(fill);
        p.setPen(QPen(hasFocus() ? AppColors::primary(this) : AppColors::getCardBorder(this), 1));
        p.drawRoundedRect(box, 14, 14);
    }
    // The fill depends on underMouse(), so entering and leaving must both ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

}  // namespace

QColor templateColor(NoteTemplateAccent accent) {
    // With no default branch, a compiler can warn when an accent is added without a colour. The
    // return after the switch covers a value outside the enumeration, with the same colour as sky.
    switch (accent) {
    case NoteTemplateAccent::sky: return QColor::fromRgba(AppColors::accent);
    case NoteTemplateAccent::orange: return QColor::fromRgba(AppColors::orange);
    case NoteTemplateAccent::violet: return QColor::fromRgba(AppColors::violet);
    case NoteTemplateAccent::red: return QColor::fromRgba(AppColors::failure);
    }
    return QColor::fromRgba(AppColors::accent);
}

NoteTemplatesSheet::NoteTemplatesSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noteTemplatesSheet"));
    auto* column = new QVBoxLayout(this);
    // The top margin of 22 leaves room for the handle that paintEvent draws between 8 and 12.
    column->setContentsMargins(18, 22, 18, 20);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* tile = new ui::IconDisc(QStringLiteral("auto_awesome"), 36, 20, this);
    const QColor sky = QColor::fromRgba(AppColors::accent);
    tile->setColors(AppColors::withOpacity(sky, 0.15), sky);
    header->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ui::Label(tr("Study Templates"), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary, this));
    auto* subtitle = new ui::Label(tr("Jumpstart structured notes designed for competitive exams"), ui::TextStyles::Caption,
                                   AppColors::Role::TextMuted, this);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    header->addLayout(texts, 1);
    header->setAlignment(texts, Qt::AlignVCenter);
    auto* close = new ui::IconButton(QStringLiteral("close"), tr("Close"), 22, this);
    close->setObjectName(QStringLiteral("templatesClose"));
    close->setRole(AppColors::Role::TextMuted);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(6);
    const auto& items = NoteTemplateItem::all();
    for (int i = 0; i < items.size(); ++i) {
        auto* card = new TemplateCard(items[i], this);
        // The position is captured by value, as the loop variable is gone by the time of the
        // click. It counts from zero in the order of NoteTemplateItem::all(), so whoever receives
        // it must look it up in that same list.
        connect(card, &QAbstractButton::clicked, this, [this, i] {
            if (auto* route = ui::Route::of(this)) route->complete(i);
        });
        column->addWidget(card);
    }
}

void NoteTemplatesSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(AppColors::getTextMuted(this), 0.3));
    // Centred by taking half of the width of 38 from the middle: on a sheet 400 wide it runs from
    // 181 to 219.
    p.drawRoundedRect(QRectF(width() / 2.0 - 19, 8, 38, 4), 2, 2);
}

}  // namespace notesui
