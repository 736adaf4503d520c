/*
 * Paints the marks of the coach and the student and sets one chat message beside its mark. A
 * ChatBubble keeps a copy of its message and builds its row once, in the constructor, where isUser
 * picks the mark, the way the text is set and the side of the row. The coach's round mark and the
 * square tile share one gradient and one icon, scaled to the widget's size.
 */
#include "content/views/chat_widgets.h"

#include "content/views/answer_text.h"
#include "content/views/content_palette.h"
#include "ui/icon.h"
#include "ui/surface.h"
#include "ui/text_styles.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace content {

namespace {

namespace pal = content::palette;

// The gradient runs from corner to corner in the painter's coordinates, so callers pass the same
// rectangle they fill.
QLinearGradient sparkleGradient(const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor::fromRgba(AppColors::accent));
    g.setColorAt(1, QColor::fromRgba(AppColors::violet));
    return g;
}

}  // namespace

ChatAvatar::ChatAvatar(Kind kind, int diameter, QWidget* parent) : QWidget(parent), m_kind(kind) {
    setFixedSize(diameter, diameter);
}

void ChatAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-pixel outline, centred on the ellipse's edge,
    // inside the widget: at diameter 32 the ellipse runs from 0.5 to 31.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (m_kind == Kind::Coach) {
        p.setBrush(sparkleGradient(r));
        p.drawEllipse(r);
        ui::Icon::paint(p, r, QStringLiteral("auto_awesome"), r.width() * 0.55, AppColors::getOnColor(this));
        return;
    }
    p.setBrush(AppColors::getCardSurfaceLight(this));
    p.setPen(QPen(AppColors::getCardBorder(this), 1));
    p.drawEllipse(r);
    p.setFont(ui::fitFont(ui::TextStyles::get(ui::TextStyles::Body).size));
    p.setPen(AppColors::getTextPrimary(this));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("👤"));
}

SparkleTile::SparkleTile(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

void SparkleTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, ui::Radius::inner, ui::Radius::inner);
    p.fillPath(path, sparkleGradient(r));
    ui::Icon::paint(p, r, QStringLiteral("auto_awesome"), r.width() * 0.55, AppColors::getOnColor(this));
}

ChatBubble::ChatBubble(const ChatMessage& message, QWidget* parent) : QWidget(parent), m_message(message) {
    setObjectName(message.isUser ? QStringLiteral("chatBubbleStudent") : QStringLiteral("chatBubbleCoach"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::Space::md);
    const bool user = message.isUser;
    auto* avatar = new ChatAvatar(user ? ChatAvatar::Kind::Student : ChatAvatar::Kind::Coach);
    auto* bubble = ui::messageBubble(user, kRadius, kTail);
    bubble->setMaximumWidth(pal::kBubbleMax);
    m_text = new AnswerText;
    m_text->setObjectName(QStringLiteral("chatBubbleText"));
    if (user) {
        // This call rebuilds while the text is still empty; setPlain() then finds the colour
        // stored and uses it instead of the role.
        m_text->setPlainColor(AppColors::getOnColor(this));
        m_text->setPlain(message.text, ui::TextStyles::Label, AppColors::Role::OnColor, 500);
    } else {
        m_text->setAnswer(message.text);
    }
    bubble->column(ui::Space::block)->addWidget(m_text);
    // The stretch takes spare width on the side away from the avatar, which pushes the student's
    // row to the right and the coach's to the left.
    if (user) {
        row->addStretch(1);
        row->addWidget(bubble, 0, Qt::AlignTop);
        row->addWidget(avatar, 0, Qt::AlignTop);
    } else {
        row->addWidget(avatar, 0, Qt::AlignTop);
        row->addWidget(bubble, 0, Qt::AlignTop);
        row->addStretch(1);
    }
}

}  // namespace content
