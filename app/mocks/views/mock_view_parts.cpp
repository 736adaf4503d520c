/*
 * Builds the small widgets that mock screens assemble, and empties layouts that are to be filled
 * again. The card and box helpers hand over decoration callbacks that look colours up through the
 * widget passed in, rather than fixing them at construction. The exam card is one-way: a screen
 * fills it through show(), a user's pick leaves as picked(), and the card stores no choice beyond
 * the combo's current row.
 */
#include "mocks/views/mock_view_parts.h"

#include "core/auth_service.h"
#include "mocks/domain/mock_screen_rules.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/dropdown_field.h"
#include "ui/label.h"
#include "ui/tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

namespace mocks {

ui::Card* tintedBox(ColorRole role, qreal fill, qreal border, int radius) {
    auto* box = new ui::Card;
    // The arguments are captured by value because the callback outlives this call.
    box->setDecoration([role, fill, border, radius](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::get(role, fill, w);
        if (border > 0) {
            d.borderColor = AppColors::get(role, border, w);
            d.borderWidth = 1;
        }
        d.radius = CornerRadii::all(radius);
        return d;
    });
    return box;
}

ui::Card* borderedCard(ColorRole role, qreal border) {
    auto* card = new ui::Card;
    card->setDecoration([role, border](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.borderColor = AppColors::get(role, border, w);
        d.borderWidth = 1;
        return d;
    });
    return card;
}

ui::Label* roleLabel(const QString& text, ui::TextStyles::Name style, ColorRole role, int weight) {
    // A weight of 0 or less leaves the weight to the named style.
    if (weight > 0) return new ui::Label(text, style, weight, role);
    return new ui::Label(text, style, role);
}

// Takes items from the front until takeAt() returns null, so an empty layout is a no-op. Nested
// layouts are emptied first, depth first.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() waits for the event loop, so hiding keeps the old widget from showing
            // beside its replacements until then.
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        // For a widget this frees only the layout's wrapper item; for a nested layout the item is
        // the layout itself.
        delete item;
    }
}

std::optional<UserProfile> signedInStudent() { return AuthService::instance().currentUser.value(); }

ExamFocusCard::ExamFocusCard(const QString& heading, const QString& badge, QWidget* parent) : ui::Card(parent) {
    auto* column = this->column(ui::Space::inset, ui::Space::block);
    auto* top = new QHBoxLayout;
    top->setSpacing(ui::Space::md);
    auto* title = new ui::Label(heading, ui::TextStyles::Heading);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    auto* mark = ui::Badge::tag(badge, AppColors::getAccent(), {}, false);
    mark->setObjectName(QStringLiteral("examFocusBadge"));
    m_badge = mark;
    top->addWidget(mark, 0, Qt::AlignVCenter);
    column->addLayout(top);
    auto* field = new ui::DropdownField({.label = {}, .prefixIcon = QStringLiteral("school")});
    field->setObjectName(QStringLiteral("examFocus"));
    m_combo = field->comboBox();
    column->addWidget(field);
    // activated fires on user interaction only, even when the current row is picked again, so
    // filling the combo in code never emits picked().
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_combo->itemData(index);
        if (value.isValid()) Q_EMIT picked(value.toString());
    });
}

void ExamFocusCard::show(const QStringList& options, const QString& selected, const std::optional<UserProfile>& user) {
    // Clearing and refilling moves the current index; blocking keeps those interim changes from
    // listeners on the combo.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    QFont bold = ui::TextStyles::font(ui::TextStyles::Body, 800);
    for (const QString& option : options) {
        const bool own = isProfileExam(user, option);
        // The row shows a label, perhaps starred, but carries the raw option as its data, which
        // picked(), findData() and options() rely on.
        m_combo->addItem((own ? QStringLiteral("★ ") : QString()) + focusChoiceLabel(option), option);
        if (own) {
            m_combo->setItemData(m_combo->count() - 1, bold, Qt::FontRole);
            m_combo->setItemData(m_combo->count() - 1, AppColors::get(ColorRole::AccentInk, this), Qt::ForegroundRole);
        }
    }
    // findData() gives -1 for a value not listed, which max() turns into 0, the first row.
    m_combo->setCurrentIndex(std::max(0, m_combo->findData(shownFocusChoice(selected, options))));
    m_badge->setVisible(isProfileExam(user, selected));
}

QStringList ExamFocusCard::options() const {
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i) out << m_combo->itemData(i).toString();
    return out;
}

// With no rows the data is invalid and this returns an empty string.
QString ExamFocusCard::shownOption() const { return m_combo->currentData().toString(); }

}  // namespace mocks
