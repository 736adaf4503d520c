/*
 * Puts a QComboBox that paints only its text and chevron inside a shared FieldFrame, with an error
 * label below. The combo holds the items and the choice, and its text signal is relayed as the
 * field's own. The field keeps the error text, which the frame reads back through hasError. Focus
 * changes reach the frame through an event filter on the combo, and a theme change reruns restyle
 * for the popup list.
 */
#include "ui/dropdown_field.h"

#include "ui/app_colors.h"
#include "ui/field_frame.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui {

namespace {

// The combo box without its own frame: the chosen text and a chevron. It
// takes the mouse wheel only while it has focus: over an unfocused
// drop-down the wheel scrolls the page instead of changing the choice.
class PlainCombo : public QComboBox {
public:
    // StrongFocus leaves out focus by wheel. With WheelFocus a turn of the wheel would focus the
    // box first and so pass the hasFocus() check below.
    explicit PlainCombo(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* e) override {
        if (!hasFocus()) {
            // An ignored wheel event travels on to the parent widget, which is how a surrounding
            // scroll area gets it.
            e->ignore();
            return;
        }
        QComboBox::wheelEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = AppColors::getTextPrimary(this);
        const int chevron = 22;
        p.setFont(font());
        p.setPen(text);
        // Keeps the text 4 pixels clear of the 22-pixel chevron: a box 200 wide leaves 174 for it,
        // and longer text is elided.
        const QRect textRect = rect().adjusted(0, 0, -chevron - 4, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
        Icon::paint(p, QRectF(width() - chevron, (height() - chevron) / 2.0, chevron, chevron),
                    QStringLiteral("keyboard_arrow_down"), chevron, AppColors::getTextMuted(this));
    }
};

}  // namespace

DropdownField::DropdownField(const Options& options, QWidget* parent) : QWidget(parent) {
    const FieldParts parts = buildFieldParts(this, options.label, options.prefixIcon);
    m_label = parts.label;
    m_frame = parts.frame;
    m_frame->hasError = [this] { return !m_errorText.isEmpty(); };
    QHBoxLayout* row = parts.row;
    row->setContentsMargins(14, 0, 10, 0);
    m_combo = new PlainCombo(m_frame);
    m_combo->setFont(TextStyles::font(TextStyles::Body));
    m_combo->setMinimumHeight(46);
    m_combo->setCursor(Qt::PointingHandCursor);
    // The width hint follows the 8-character minimum set next, not the longest item, so long
    // entries do not widen the form.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));  // rows styled as the list says
    m_combo->installEventFilter(this);
    row->addWidget(m_combo, 1);
    connect(m_combo, &QComboBox::currentTextChanged, this, &DropdownField::currentTextChanged);
    m_error = new Label(QString(), TextStyles::Caption, this);
    m_error->setRole(AppColors::Role::Danger);
    m_error->setWordWrap(true);
    m_error->hide();
    parts.column->addWidget(m_error);
    restyle();
    onThemeChange(this, [this] { restyle(); });
}

void DropdownField::setFocusColor(const QColor& color) { m_frame->setFocusColor(color); }

void DropdownField::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    m_combo->setObjectName(name + QStringLiteral("Combo"));
    m_error->setObjectName(name + QStringLiteral("Error"));
}

void DropdownField::setError(const QString& error) {
    m_errorText = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_frame->update();
}

void DropdownField::setItems(const QStringList& items) {
    // Filling an empty combo makes its first item current. The blocker keeps that and the clearing
    // silent, so currentTextChanged is not emitted here.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItems(items);
}

QStringList DropdownField::items() const {
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i) out << m_combo->itemText(i);
    return out;
}

QString DropdownField::currentText() const { return m_combo->currentText(); }

// While the combo is not editable, a text that matches no item leaves the choice as it was.
void DropdownField::setCurrentText(const QString& text) { m_combo->setCurrentText(text); }

void DropdownField::restyle() {
    // The list: card surface, roomy rows, the chosen row tinted with the accent.
    QAbstractItemView* view = m_combo->view();
    view->setFont(TextStyles::font(TextStyles::Body));
    const QColor highlight = AppColors::withOpacity(AppColors::accent, AppColors::isDark(this) ? 0.20 : 0.16);
    // The colours are written into the sheet as text, so it has to be rebuilt when the theme
    // changes. The highlight needs HexArgb because plain name() drops the alpha.
    view->setStyleSheet(QStringLiteral("QAbstractItemView{background:%1;color:%2;border:1px solid %3;padding:4px;outline:0;}"
                                       "QAbstractItemView::item{min-height:34px;padding:0 10px;border-radius:8px;}"
                                       "QAbstractItemView::item:selected{background:%4;color:%2;}")
                            .arg(AppColors::getCardSurface(this).name(), AppColors::getTextPrimary(this).name(),
                                 AppColors::getCardBorder(this).name(), highlight.name(QColor::HexArgb)));
    m_frame->update();
}

bool DropdownField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_frame->followFocus(event);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
