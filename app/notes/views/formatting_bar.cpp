/*
 * Lays out a strip of custom-painted buttons and turns each click into one triggered(action)
 * signal. The constructor makes every button without a parent, and its add helper then gives it a
 * parent, an object name and a connection. button() finds a button again by that same object name,
 * so actionName ties the enum, the names and the lookup together. Painting and hover are handled
 * inside the two button classes, while the bar itself paints its background and bottom line and
 * turns the wheel sideways.
 */
#include "notes/views/formatting_bar.h"

#include "notes/views/notes_palette.h"
#include "ui/app_colors.h"
#include "ui/divider.h"
#include "ui/focus_ring.h"
#include "ui/icon.h"
#include "ui/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace notesui {

namespace {

using namespace notes::palette;

// A square button showing a letter face ("B", "H1") or an icon.
class FormatButton : public QAbstractButton {
public:
    // An icon wins over the label, since paintEvent draws the label only when icon is empty. A
    // colour replaces the theme's text colour and also lifts a label that is not bold to weight
    // 700.
    struct Face {
        QString label;
        QString icon;
        bool bold = false;
        bool italic = false;
        bool strike = false;
        std::optional<QRgb> color;
    };
    FormatButton(const Face& face, const QString& tip, QWidget* parent) : QAbstractButton(parent), m_face(face) {
        setToolTip(tip);
        setAccessibleName(tip);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kFormatButton, kFormatButton);
        // The button takes focus from the Tab key and not from a click, so the ring drawn in
        // paintEvent marks where the keyboard is.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppColors::isDark(this);
        // A one-pixel pen is centred on its path, so the half-pixel inset lets the border cover
        // whole pixels and stay inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = kFormatButtonFill.pick(dark);
        // QColor::darker divides the brightness by factor / 100, so 106 darkens the light fill
        // slightly while 80 makes the dark fill a quarter brighter. Hover and press thus stand out
        // in both themes.
        if (isDown() || underMouse()) fill = fill.darker(dark ? 80 : 106);
        p.setBrush(fill);
        p.setPen(QPen(AppColors::withOpacity(AppColors::getCardBorder(this), kButtonBorderOpacity), 1));
        p.drawRoundedRect(box, 8, 8);
        const QColor ink = m_face.color ? QColor::fromRgba(*m_face.color) : AppColors::getTextPrimary(this);
        if (!m_face.icon.isEmpty()) {
            ui::Icon::paint(p, box, m_face.icon, kFormatIconPx, ink);
        } else {
            // Bold is tested before colour: "B" gets 900, "H1" with its accent colour 700, and the
            // plain "I" and "S" 600.
            const int weight = m_face.bold ? 900 : m_face.color ? 700 : 600;
            QFont f = ui::TextStyles::font(ui::TextStyles::Label, weight);
            f.setItalic(m_face.italic);
            f.setStrikeOut(m_face.strike);
            p.setFont(f);
            p.setPen(ink);
            p.drawText(box, Qt::AlignCenter, m_face.label);
        }
        if (hasFocus()) {
            p.setPen(QPen(AppColors::primary(this), 1.5));
            p.setBrush(Qt::NoBrush);
            // The focus ring lies one pixel inside the border, and its radius is one less than the
            // border's 8, so the two curves stay parallel.
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 7, 7);
        }
    }
    // The fill depends on underMouse(), so entering and leaving must ask for a repaint or the
    // hover colour would appear late and linger.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    Face m_face;
};

// A labelled pill in its own colour: icon and label on a tint of it.
class ActionPill : public QAbstractButton {
public:
    ActionPill(QRgb color, const QString& icon, const QString& label, const QString& tip, QWidget* parent)
        : QAbstractButton(parent), m_color(QColor::fromRgba(color)), m_icon(icon) {
        setText(label);
        setToolTip(tip);
        setAccessibleName(tip);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(kFormatButton);
    }
    // The width is left margin 10, icon, gap 4, text and right margin 12. paintEvent places the
    // icon and text with the same 10 and 4, so both must change together or long labels get cut.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {10 + kPillIconPx + 4 + fm.horizontalAdvance(text()) + 12, kFormatButton};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal hover = underMouse() || isDown() ? 0.08 : 0;
        p.setBrush(AppColors::withOpacity(m_color, kPillFillOpacity + hover));
        // Keyboard focus shows as a nearly solid border here instead of a second ring.
        p.setPen(QPen(AppColors::withOpacity(m_color, hasFocus() ? 0.9 : kPillBorderOpacity), 1));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        ui::Icon::paint(p, QRectF(10, 0, kPillIconPx, height()), m_icon, kPillIconPx, m_color);
        p.setFont(font());
        p.setPen(m_color);
        // The text is left-aligned from the end of the icon, so the width given here is only an
        // upper bound and does not move it.
        p.drawText(QRectF(10 + kPillIconPx + 4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    void changeEvent(QEvent* e) override {
        QAbstractButton::changeEvent(e);
        // sizeHint() measures with the current font, so a new font makes the layout's stored width
        // stale until updateGeometry() has it ask again.
        if (e->type() == QEvent::FontChange) updateGeometry();
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QColor m_color;
    QString m_icon;
};

FormatButton::Face letterFace(const QString& label, bool bold, bool italic, bool strike, std::optional<QRgb> color) {
    FormatButton::Face face;
    face.label = label;
    face.bold = bold;
    face.italic = italic;
    face.strike = strike;
    face.color = color;
    return face;
}

FormatButton::Face iconFace(const QString& icon, std::optional<QRgb> color = std::nullopt) {
    FormatButton::Face face;
    face.icon = icon;
    face.color = color;
    return face;
}

// Gives the enumerator's own spelling through the meta-object, so Action::Bold becomes "Bold" and
// its button "formatBold". Renaming an enumerator therefore renames the button; this works because
// the enum is registered with Q_ENUM.
QString actionName(FormattingBar::Action action) {
    return QString::fromLatin1(QMetaEnum::fromType<FormattingBar::Action>().valueToKey(int(action)));
}

}  // namespace

FormattingBar::FormattingBar(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("formattingBar"));
    setFrameShape(QFrame::NoFrame);
    // The strip grows with the viewport when there is room and keeps its minimum width when there
    // is not, which is when the bar starts to scroll.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget(this);
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    // Every button must go through here: without the object name button() cannot find it, and
    // without the connection its click goes nowhere. The action is captured by value because the
    // inner lambda outlives this call.
    const auto add = [this, row, strip](Action action, QAbstractButton* b) {
        b->setParent(strip);
        b->setObjectName(QStringLiteral("format") + actionName(action));
        connect(b, &QAbstractButton::clicked, this, [this, action] { emit triggered(action); });
        row->addWidget(b);
    };
    const auto separator = [row, strip] {
        row->addSpacing(2);
        auto* d = new ui::Divider(Qt::Vertical, strip);
        d->setOpacity(kBarBorderOpacity);
        d->setFixedHeight(20);
        row->addWidget(d);
        row->addSpacing(2);
    };
    add(Action::Bold, new FormatButton(letterFace(QStringLiteral("B"), true, false, false, std::nullopt), tr("Bold"), nullptr));
    add(Action::Italic, new FormatButton(letterFace(QStringLiteral("I"), false, true, false, std::nullopt), tr("Italic"), nullptr));
    add(Action::Strike, new FormatButton(letterFace(QStringLiteral("S"), false, false, true, std::nullopt), tr("Strikethrough"), nullptr));
    separator();
    add(Action::Heading1, new FormatButton(letterFace(QStringLiteral("H1"), false, false, false, AppColors::accent),
                                           tr("Large Title Heading"), nullptr));
    add(Action::Heading2, new FormatButton(letterFace(QStringLiteral("H2"), false, false, false, AppColors::violet),
                                           tr("Section Heading"), nullptr));
    add(Action::Heading3, new FormatButton(letterFace(QStringLiteral("H3"), false, false, false, AppColors::success),
                                           tr("Sub-heading"), nullptr));
    separator();
    add(Action::Checklist, new FormatButton(iconFace(QStringLiteral("check_box_outline_blank")), tr("Checklist Item"), nullptr));
    add(Action::Bullets, new FormatButton(iconFace(QStringLiteral("format_list_bulleted")), tr("Bulleted List"), nullptr));
    add(Action::Numbers, new FormatButton(iconFace(QStringLiteral("format_list_numbered")), tr("Numbered List"), nullptr));
    add(Action::Highlight, new FormatButton(iconFace(QStringLiteral("border_color"), AppColors::yellow),
                                            tr("Highlight"), nullptr));
    add(Action::Quote, new FormatButton(iconFace(QStringLiteral("format_quote")), tr("Blockquote"), nullptr));
    add(Action::Code, new FormatButton(iconFace(QStringLiteral("code")), tr("Inline Code"), nullptr));
    add(Action::Divider, new FormatButton(iconFace(QStringLiteral("horizontal_rule")), tr("Insert Divider Line"), nullptr));
    separator();
    row->setSpacing(6);
    // The caption font is set after construction, which reaches the pill's changeEvent, so its
    // width is worked out for the font it is painted with.
    const auto pill = [](QRgb color, const char* icon, const QString& label, const QString& tip) {
        auto* b = new ActionPill(color, QString::fromLatin1(icon), label, tip, nullptr);
        b->setFont(ui::TextStyles::font(ui::TextStyles::Caption, 700));
        return b;
    };
    add(Action::Draw, pill(AppColors::yellow, "draw", tr("Draw Here"), tr("Insert Apple Pencil sketch in text")));
    add(Action::RawMarkdown, pill(AppColors::accent, "data_object", tr("Raw MD"), tr("Insert Raw Markdown Block in text")));
    add(Action::Photo, pill(AppColors::success, "camera_alt", tr("Photo"), tr("Take Photo or Choose from Library")));
    add(Action::Templates, pill(AppColors::orange, "auto_awesome", tr("Templates"), tr("Apply Study Template")));
    // The stretch takes the spare width at the end, which keeps the buttons together on the left
    // in a wide bar.
    row->addStretch(1);
    setWidget(strip);
    // Room for the horizontal scroll bar is reserved even while it is hidden, so its appearing
    // neither covers the buttons nor changes the bar's height. This has to follow the last add(),
    // since the strip's hint depends on its contents.
    setFixedHeight(strip->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
}

// The search is recursive, which it must be: the buttons are children of the strip inside the
// viewport, not of the bar.
QWidget* FormattingBar::button(Action action) const {
    return findChild<QWidget*>(QStringLiteral("format") + actionName(action));
}

void FormattingBar::paintEvent(QPaintEvent*) {
    // A scroll area receives the paint events of its viewport here, so the painter has to be
    // opened on the viewport and not on this.
    QPainter p(viewport());
    const bool dark = AppColors::isDark(this);
    p.fillRect(viewport()->rect(), kBarBackground.pick(dark));
    p.setPen(QPen(AppColors::withOpacity(AppColors::getCardBorder(this), kBarBorderOpacity), 1));
    p.drawLine(0, viewport()->height() - 1, viewport()->width(), viewport()->height() - 1);
}

void FormattingBar::wheelEvent(QWheelEvent* event) {
    // A vertical wheel scrolls the bar sideways.
    QScrollBar* bar = horizontalScrollBar();
    // The vertical angle is preferred and the horizontal one used when it is zero. A usual notch
    // of 120 moves the bar 60 pixels, to the left for a positive angle; setValue keeps the result
    // within the bar's range.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    bar->setValue(bar->value() - delta / 2);
    // Accepting the event keeps the wheel from also scrolling a page around the bar.
    event->accept();
}

}  // namespace notesui
