/*
 * Builds dialogs and sheets from a setup struct and lets a coroutine await the id of the button or
 * row that was chosen. The chained builders only fill the setup; show() copies it into a coroutine
 * that finds the root navigator, derives the route's options, wraps the setup in a content widget
 * and waits on the route. Clicks on actions and option rows go through one helper, which asks the
 * optional guard first and then completes the route with the id. Dialogs and sheets share the
 * button factory and ActionBar, which measures and places its buttons by hand, in a row or stacked
 * when the width is too small.
 */
#include "ui/dialogs.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/focus_ring.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Used both for measuring and for placing. naturalWidth(), heightForWidth() and resizeEvent() must
// agree on it, or the buttons would not fit the size the bar asked for.
constexpr int kActionGap = 10;

// Raises the first character only and keeps the rest, so "saveAll" becomes "SaveAll". The result
// is the tail of generated object names.
QString capitalised(const QString& id) {
    if (id.isEmpty()) return id;
    return id.left(1).toUpper() + id.mid(1);
}

Button::Variant variantOf(DialogAction::Style style) {
    switch (style) {
    case DialogAction::Style::Primary: return Button::Variant::Primary;
    case DialogAction::Style::Secondary: return Button::Variant::Secondary;
    case DialogAction::Style::Text: return Button::Variant::Text;
    case DialogAction::Style::Destructive: return Button::Variant::Destructive;
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so
    // compilers can warn when a new style is added without a case.
    return Button::Variant::Primary;
}

// Closes the route of `owner` with `id` unless the guard keeps it open.
void choose(QWidget* owner, const std::function<bool(const QString&)>& guard, const QString& id) {
    // The guard runs before the route is touched and is asked for every id, a cancelling action
    // included, so it has to return true for the ids that may close. Without a guard every choice
    // closes.
    if (guard && !guard(id)) return;
    if (auto* route = Route::of(owner)) route->complete(id);
}

// The buttons of `actions`, each closing the route of `owner` with its id.
QList<Button*> makeActions(QWidget* owner, const QList<DialogAction>& actions, const QString& name,
                           const std::function<bool(const QString&)>& guard) {
    QList<Button*> out;
    for (const DialogAction& a : actions) {
        auto* b = new Button(a.text, variantOf(a.style), owner);
        // An explicit object name wins. Otherwise the name is built from the parts: "confirm" with
        // the id "ok" gives "confirmActionOk".
        b->setObjectName(a.objectName.isEmpty() ? name + QStringLiteral("Action") + capitalised(a.id) : a.objectName);
        b->setPadding(QMargins(16, 12, 16, 12));
        // The lambda outlives this loop, so it holds its own copies of the id and the guard. With
        // `owner` as the connection's context, the connection ends when the owner is destroyed.
        const QString id = a.id;
        QObject::connect(b, &QAbstractButton::clicked, owner, [owner, guard, id] { choose(owner, guard, id); });
        out << b;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// ActionBar

ActionBar::ActionBar(const QList<Button*>& buttons, bool fill, QWidget* parent)
    : QWidget(parent), m_buttons(buttons), m_fill(fill) {
    // makeActions() created the buttons under the content widget. The bar takes them over as
    // children because resizeEvent() sets their geometry in the bar's own coordinates; from then
    // on it also deletes them.
    for (auto* b : m_buttons) b->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets the surrounding layout ask heightForWidth(), which is how the bar gets more height once
    // its buttons are stacked.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Weights run parallel to the buttons by index. `fill` is passed as false but plays no part once a
// weight is positive, since the weighted case is tested first in both naturalWidth() and
// resizeEvent().
ActionBar::ActionBar(const QList<Button*>& buttons, const QList<int>& weights, QWidget* parent)
    : ActionBar(buttons, false, parent) {
    m_weights = weights;
}

// One positive weight switches the whole bar to shares; a list of zeros leaves it to `fill`.
bool ActionBar::weighted() const {
    return std::any_of(m_weights.cbegin(), m_weights.cend(), [](int w) { return w > 0; });
}

// A missing entry reads as 0, and anything below 1 counts as 1. In a weighted bar, weights 0 and 2
// therefore share the room 1 : 2 and no button vanishes.
int ActionBar::weightOf(int index) const { return std::max(1, m_weights.value(index)); }

// The tallest button sets the height for all of them, in a row as well as stacked.
int ActionBar::rowHeight() const {
    int h = 0;
    for (auto* b : m_buttons) h = std::max(h, b->sizeHint().height());
    return h;
}

// The least width at which the buttons still fit side by side in the current mode; isStacked()
// compares the real width with it. For buttons 80 and 100 wide, `fill` needs 2 * 100 + 10 = 210,
// because all get the widest one's width, while the plain row needs 80 + 100 + 10 = 190.
int ActionBar::naturalWidth() const {
    if (m_buttons.isEmpty()) return 0;
    int widest = 0, sum = 0;
    for (auto* b : m_buttons) {
        widest = std::max(widest, b->sizeHint().width());
        sum += b->sizeHint().width();
    }
    const int gaps = kActionGap * int(m_buttons.size() - 1);
    if (weighted()) {
        // Wide enough that every button gets its own width from its share.
        int total = 0;
        for (int i = 0; i < m_buttons.size(); ++i) total += weightOf(i);
        // The button that needs the most width per unit of weight decides. Widths 90 and 120 with
        // weights 1 and 2 need 90 and 60 per unit, so 90 * 3 + 10 = 280. At that width the shares
        // are 90 and 180, and both texts fit.
        qreal perWeight = 0;
        for (int i = 0; i < m_buttons.size(); ++i) {
            perWeight = std::max(perWeight, m_buttons[i]->sizeHint().width() / qreal(weightOf(i)));
        }
        return int(std::ceil(perWeight * total)) + gaps;
    }
    return (m_fill ? widest * int(m_buttons.size()) : sum) + gaps;
}

// A bar exactly as wide as its natural width stays a row, and a single button never counts as
// stacked.
bool ActionBar::isStacked(int width) const { return m_buttons.size() > 1 && naturalWidth() > width; }

QSize ActionBar::sizeHint() const { return {naturalWidth(), rowHeight()}; }

QSize ActionBar::minimumSizeHint() const {
    // As narrow as the widest button stacked; the height follows the width
    // (heightForWidth), so the least is one row.
    int w = 0;
    for (auto* b : m_buttons) w = std::max(w, b->minimumSizeHint().width());
    return {w, rowHeight()};
}

// Has to mirror the choice in resizeEvent(), as both ask isStacked(). Three stacked buttons of
// height 44 take 3 * 44 + 2 * 10 = 152.
int ActionBar::heightForWidth(int width) const {
    if (m_buttons.isEmpty()) return 0;
    if (!isStacked(width)) return rowHeight();
    return int(m_buttons.size()) * rowHeight() + kActionGap * int(m_buttons.size() - 1);
}

// Places the buttons without a QLayout. The order of the tests matters: stacking overrides
// weights, and weights override `fill`.
void ActionBar::resizeEvent(QResizeEvent*) {
    const int h = rowHeight();
    if (isStacked(width())) {
        // Stacked, the main action (the last) on top.
        int y = 0;
        for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
            (*it)->setGeometry(0, y, width(), h);
            y += h + kActionGap;
        }
        return;
    }
    if (weighted()) {
        const int n = int(m_buttons.size());
        int total = 0;
        for (int i = 0; i < n; ++i) total += weightOf(i);
        const qreal unit = (width() - kActionGap * (n - 1)) / qreal(std::max(1, total));
        qreal x = 0;
        for (int i = 0; i < n; ++i) {
            const qreal w = unit * weightOf(i);
            // Both edges are rounded and the width is their difference, so fractions don't add up
            // along the row. At width 300 with three equal weights a share is 93.33, and the
            // widths become 93, 94 and 93, with the last edge exactly at 300.
            m_buttons[i]->setGeometry(int(std::round(x)), 0, int(std::round(x + w)) - int(std::round(x)), h);
            x += w + kActionGap;
        }
        return;
    }
    if (m_fill) {
        const int n = int(m_buttons.size());
        const qreal w = (width() - kActionGap * (n - 1)) / qreal(std::max(1, n));
        for (int i = 0; i < n; ++i) {
            // Rounds edges as the weighted case does. Two buttons in 301 pixels get 145.5 each:
            // the first spans 0 to 146 and the second 156 to 301, which keeps the gap at 10 and
            // reaches the right edge.
            const int x = int(std::round(i * (w + kActionGap)));
            const int right = int(std::round(i * (w + kActionGap) + w));
            m_buttons[i]->setGeometry(x, 0, right - x, h);
        }
        return;
    }
    // Right-aligned at their own widths, laid out from the last button backwards. In a width of
    // 400, buttons of 80 and 100 land at x = 210 and x = 300.
    int x = width();
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
        const int w = (*it)->sizeHint().width();
        x -= w;
        (*it)->setGeometry(x, 0, w, h);
        x -= kActionGap;
    }
}

// ---------------------------------------------------------------------------
// DialogContent

DialogContent::DialogContent(DialogSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    // `setup` has been moved from by now, so everything below reads m_setup. The object name also
    // serves as the prefix for the names of the parts.
    setObjectName(m_setup.objectName);
    const QString name = m_setup.objectName;
    const Qt::Alignment align = m_setup.centered ? Qt::AlignHCenter : Qt::AlignLeft;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_setup.icon.isEmpty()) {
        m_disc = new IconDisc(m_setup.icon, 52, 28, this);
        m_disc->setObjectName(name + QStringLiteral("Icon"));
        column->addWidget(m_disc, 0, align);
        column->addSpacing(16);
    }
    auto* title = new Label(m_setup.title, TextStyles::Title, this);
    title->setObjectName(m_setup.titleObjectName.isEmpty() ? name + QStringLiteral("Title") : m_setup.titleObjectName);
    title->setAlignment(align);
    title->setWordWrap(true);
    if (m_setup.titleTrailing) {
        // The title line with a button of its own at the right.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(title, 1, Qt::AlignVCenter);
        // The row has no parent widget until addLayout() below, so the caller's widget is given
        // its owner here.
        m_setup.titleTrailing->setParent(this);
        row->addWidget(m_setup.titleTrailing, 0, Qt::AlignVCenter);
        column->addLayout(row);
    } else {
        column->addWidget(title);
    }
    if (!m_setup.body.isEmpty()) {
        column->addSpacing(8);
        auto* body = new Label(m_setup.body, TextStyles::Body, this);
        body->setObjectName(m_setup.bodyObjectName.isEmpty() ? name + QStringLiteral("Body") : m_setup.bodyObjectName);
        body->setTextStyle(TextStyles::get(TextStyles::Body).size, 400);
        body->setRole(AppColors::Role::TextSecondary);
        body->setAlignment(align);
        body->setWordWrap(true);
        body->setLineHeight(1.4);
        column->addWidget(body);
    }
    if (m_setup.content) {
        column->addSpacing(16);
        m_setup.content->setParent(this);
        column->addWidget(m_setup.content);
    }
    if (!m_setup.actions.isEmpty()) {
        column->addSpacing(22);
        // The buttons come back in the order of the actions. defaultAction() relies on that when
        // it uses one index for both lists.
        m_buttons = makeActions(this, m_setup.actions, name, m_setup.guard);
        QList<int> weights;
        for (const DialogAction& a : m_setup.actions) weights.append(a.weight);
        const bool weighted = std::any_of(weights.cbegin(), weights.cend(), [](int w) { return w > 0; });
        // With no positive weight, `centered` picks the look: equal widths across the dialog when
        // it is set, otherwise natural widths at the right.
        column->addWidget(weighted ? new ActionBar(m_buttons, weights, this) : new ActionBar(m_buttons, m_setup.centered, this));
    }
    restyle();
    onThemeChange(this, [this] { restyle(); });
}

// Runs once at construction and again on a theme change, as the disc keeps the colours it was
// given. A dialog without an icon has no disc and nothing to recolour here.
void DialogContent::restyle() {
    if (!m_disc) return;
    const QColor ink = m_setup.destructive ? QColor::fromRgba(AppColors::danger) : AppColors::primary(this);
    m_disc->setColors(AppColors::withOpacity(ink, 0.15), ink);
}

// Searches from the end, so the last Primary or Destructive action wins: for "Cancel" (Secondary)
// and "Delete" (Destructive) it is "Delete". With only Secondary and Text actions the result is
// null, and Enter is left to the normal handling.
QAbstractButton* DialogContent::defaultAction() const {
    for (int i = int(m_setup.actions.size()) - 1; i >= 0; --i) {
        const auto style = m_setup.actions[i].style;
        if (style == DialogAction::Style::Primary || style == DialogAction::Style::Destructive) return m_buttons.value(i);
    }
    return nullptr;
}

// The route is looked up here and not in the constructor, because the content is built before the
// navigator is handed it. Remembering the filtered route keeps later shows from installing the
// filter again.
void DialogContent::showEvent(QShowEvent* event) {
    // Enter on the dialog itself (no button focused) chooses the default action.
    if (Route* route = Route::of(this); route && m_filtered != route) {
        route->installEventFilter(this);
        m_filtered = route;
    }
    QWidget::showEvent(event);
}

bool DialogContent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filtered && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QAbstractButton* b = defaultAction(); b && b->isEnabled()) {
                // A real click, so Enter takes the same path as the mouse, guard included.
                // Returning true keeps the route from handling the key as well; a disabled default
                // action lets it through.
                b->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the setup by reference and must run before the setup is moved into the content.
DialogOptions DialogContent::optionsFor(const DialogSetup& setup) {
    DialogOptions o;
    o.objectName = setup.routeObjectName.isEmpty() ? setup.objectName + QStringLiteral("Route") : setup.routeObjectName;
    o.maxWidth = setup.maxWidth;
    o.barrierDismissible = setup.barrierDismissible;
    o.padding = QMargins(22, 22, 22, 22);
    const bool destructive = setup.destructive;
    // The decoration is called later, when `setup` may be gone, so it captures just the one flag
    // by value. Colours are looked up from the context on each call and not stored.
    o.decoration = [destructive](const QWidget* context) {
        BoxDecoration d;
        d.color = AppColors::getCardSurface(context);
        d.radius = CornerRadii::all(22);
        d.borderColor = destructive ? AppColors::withOpacity(AppColors::danger, 0.30) : AppColors::getCardBorder(context);
        d.borderWidth = destructive ? 1.2 : 1;
        d.shadows << BoxShadow{AppColors::withOpacity(QColor(Qt::black), 0.40), {0, 10}, 24, 0};
        return d;
    };
    return o;
}

// ---------------------------------------------------------------------------
// DialogBuilder

DialogBuilder::DialogBuilder(const QString& title) { m_setup.title = title; }

// Like the other setters, only records the value and returns the builder for chaining; no widget
// is made before show().
DialogBuilder& DialogBuilder::body(const QString& text) {
    m_setup.body = text;
    return *this;
}

DialogBuilder& DialogBuilder::icon(const QString& name) {
    m_setup.icon = name;
    return *this;
}

DialogBuilder& DialogBuilder::destructive(bool on) {
    m_setup.destructive = on;
    return *this;
}

DialogBuilder& DialogBuilder::centered(bool on) {
    m_setup.centered = on;
    return *this;
}

DialogBuilder& DialogBuilder::content(QWidget* widget) {
    m_setup.content = widget;
    return *this;
}

DialogBuilder& DialogBuilder::titleTrailing(QWidget* widget) {
    m_setup.titleTrailing = widget;
    return *this;
}

// The order of the calls is the order in the row. The last action sits rightmost, or on top when
// stacked, and is the first one considered for Enter.
DialogBuilder& DialogBuilder::action(const QString& id, const QString& text, DialogAction::Style style,
                                     const QString& objectName, int weight) {
    m_setup.actions.append({id, text, style, objectName, weight});
    return *this;
}

DialogBuilder& DialogBuilder::guard(std::function<bool(const QString&)> guard) {
    m_setup.guard = std::move(guard);
    return *this;
}

DialogBuilder& DialogBuilder::maxWidth(int px) {
    m_setup.maxWidth = px;
    return *this;
}

DialogBuilder& DialogBuilder::barrierDismissible(bool on) {
    m_setup.barrierDismissible = on;
    return *this;
}

DialogBuilder& DialogBuilder::objectName(const QString& name) {
    m_setup.objectName = name;
    return *this;
}

// Passes a copy of the setup, so the builder may be a temporary that is gone while the dialog is
// still open. The copy refers to the same content widgets; they are not cloned.
QCoro::Task<std::optional<QString>> DialogBuilder::show(const QWidget* context) const {
    return showDialogSetup(context, m_setup);
}

QCoro::Task<std::optional<QString>> showDialogSetup(const QWidget* context, DialogSetup setup) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        // Nobody else will adopt the caller's widgets when there is no navigator, so they are
        // deleted here. The caller gives up ownership in either case.
        delete setup.content.data();
        delete setup.titleTrailing.data();
        co_return std::nullopt;
    }
    // Has to stay a statement of its own ahead of the next one, which moves the setup away.
    const DialogOptions options = DialogContent::optionsFor(setup);
    Route* route = navigator->showDialog(new DialogContent(std::move(setup)), options);
    co_return co_await awaitRoute<QString>(route);
}

// ---------------------------------------------------------------------------
// Sheets

namespace {

// A row of a built sheet's list: icon on a tinted disc, text, subtitle.
class SheetOptionRow : public PaintedButton {
public:
    SheetOptionRow(const SheetOption& option, QWidget* parent) : PaintedButton(parent), m_option(option) {
        setLabel(option.text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        onThemeChange(this, [this] { update(); });
    }
    // A subtitle adds 8 pixels of height for the second line. minimumSizeHint() takes its height
    // from here, so the two stay in step.
    QSize sizeHint() const override { return {240, m_option.subtitle.isEmpty() ? 52 : 60}; }
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the antialiased outline of the focus ring stays inside
        // the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor ink = m_option.destructive ? AppColors::getDanger(this) : AppColors::getTextPrimary(this);
        if ((underMouse() || isDown()) && isEnabled()) {
            QColor hover = ink;
            // Pressed wins over hovered and tints twice as strongly.
            hover.setAlphaF(isDown() ? 0.12 : 0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(r, 14, 14);
        }
        if (ringVisible()) paintFocusRing(p, r, 14, this);
        qreal x = 12;
        if (!m_option.icon.isEmpty()) {
            const QColor tint = m_option.destructive    ? QColor::fromRgba(AppColors::danger)
                                : m_option.tint.isValid() ? m_option.tint
                                                          : AppColors::primary(this);
            const QRectF disc(x, (height() - 36) / 2.0, 36, 36);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(tint, 0.14));
            p.drawEllipse(disc);
            Icon::paint(p, disc, m_option.icon, 20, m_option.destructive ? AppColors::getDanger(this) : tint);
            x += 36 + 12;
        }
        // The text gets what is left after the icon and a right margin of 12. A row 240 wide
        // leaves 240 - 60 - 12 = 168 with an icon and 216 without; longer text is elided.
        const qreal w = width() - x - 12;
        const QFont titleFont = TextStyles::font(TextStyles::Body, 600);
        const QFontMetricsF tm(titleFont);
        p.setFont(titleFont);
        p.setPen(ink);
        if (m_option.subtitle.isEmpty()) {
            p.drawText(QRectF(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter,
                       tm.elidedText(m_option.text, Qt::ElideRight, w));
            return;
        }
        const QFont subFont = TextStyles::font(TextStyles::Caption);
        const QFontMetricsF sm(subFont);
        // Centres the two lines and the 2 pixels between them as one block. With a height of 60
        // and lines of 20 and 16, the title starts at 11 and the subtitle at 33, leaving 11 below.
        const qreal top = (height() - tm.height() - 2 - sm.height()) / 2;
        p.drawText(QRectF(x, top, w, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(m_option.text, Qt::ElideRight, w));
        p.setFont(subFont);
        p.setPen(AppColors::getTextSecondary(this));
        p.drawText(QRectF(x, top + tm.height() + 2, w, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(m_option.subtitle, Qt::ElideRight, w));
    }

private:
    SheetOption m_option;
};

}  // namespace

SheetContent::SheetContent(SheetSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(m_setup.objectName);
    const QString name = m_setup.objectName;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 28, 20, 24);  // room above for the drag handle
    column->setSpacing(0);
    if (!m_setup.title.isEmpty()) {
        auto* title = new Label(m_setup.title, TextStyles::Title, this);
        title->setObjectName(name + QStringLiteral("Title"));
        title->setWordWrap(true);
        column->addWidget(title);
    }
    if (!m_setup.subtitle.isEmpty()) {
        column->addSpacing(4);
        auto* sub = new Label(m_setup.subtitle, TextStyles::Caption, this);
        sub->setObjectName(name + QStringLiteral("Subtitle"));
        sub->setWordWrap(true);
        column->addWidget(sub);
    }
    if (!m_setup.options.isEmpty()) {
        column->addSpacing(12);
        for (const SheetOption& option : m_setup.options) {
            auto* row = new SheetOptionRow(option, this);
            row->setObjectName(option.objectName.isEmpty() ? name + QStringLiteral("Option") + capitalised(option.id)
                                                           : option.objectName);
            const QString id = option.id;
            // Unlike the buttons from makeActions(), a row reads the guard from m_setup when it is
            // clicked. Both end in choose(), so options and actions obey the same guard.
            connect(row, &QAbstractButton::clicked, this, [this, id] { choose(this, m_setup.guard, id); });
            column->addWidget(row);
        }
    }
    if (m_setup.content) {
        column->addSpacing(16);
        m_setup.content->setParent(this);
        column->addWidget(m_setup.content);
    }
    if (!m_setup.actions.isEmpty()) {
        column->addSpacing(20);
        // Sheets always use equal widths; the weight of an action is not read here.
        column->addWidget(new ActionBar(makeActions(this, m_setup.actions, name, m_setup.guard), true, this));
    }
    onThemeChange(this, [this] { update(); });
}

// Draws the handle in the top margin the constructor reserves: it covers y = 10 to 14, above the
// content that begins at 28. In a sheet 400 wide it spans x = 180 to 220.
void SheetContent::paintEvent(QPaintEvent*) {
    if (!m_setup.dismissible) return;  // a sheet that stays shows no handle
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::getCardBorder(this));
    p.drawRoundedRect(QRectF((width() - 40) / 2.0, 10, 40, 4), 2, 2);
}

SheetOptions SheetContent::optionsFor(const SheetSetup& setup) {
    // The scroll-controlled preset replaces the whole options object, so it has to be chosen
    // before the single fields are set.
    SheetOptions o = setup.scrollControlled ? SheetOptions::scrollControlled() : SheetOptions();
    o.dismissible = setup.dismissible;
    o.objectName = setup.objectName + QStringLiteral("Route");
    return o;
}

SheetBuilder::SheetBuilder(const QString& title) { m_setup.title = title; }

SheetBuilder& SheetBuilder::subtitle(const QString& text) {
    m_setup.subtitle = text;
    return *this;
}

// Takes no tint or object name; a SheetOption put into a SheetSetup directly can carry both.
// Without a valid tint the row paints its icon in the primary colour.
SheetBuilder& SheetBuilder::option(const QString& id, const QString& icon, const QString& text, const QString& subtitle,
                                   bool destructive) {
    m_setup.options.append({id, icon, text, subtitle, destructive, {}});
    return *this;
}

SheetBuilder& SheetBuilder::content(QWidget* widget) {
    m_setup.content = widget;
    return *this;
}

SheetBuilder& SheetBuilder::action(const QString& id, const QString& text, DialogAction::Style style,
                                   const QString& objectName) {
    m_setup.actions.append({id, text, style, objectName});
    return *this;
}

SheetBuilder& SheetBuilder::guard(std::function<bool(const QString&)> guard) {
    m_setup.guard = std::move(guard);
    return *this;
}

SheetBuilder& SheetBuilder::dismissible(bool on) {
    m_setup.dismissible = on;
    return *this;
}

SheetBuilder& SheetBuilder::scrollControlled(bool on) {
    m_setup.scrollControlled = on;
    return *this;
}

SheetBuilder& SheetBuilder::objectName(const QString& name) {
    m_setup.objectName = name;
    return *this;
}

QCoro::Task<std::optional<QString>> SheetBuilder::show(const QWidget* context) const {
    return showSheetSetup(context, m_setup);
}

// Follows showDialogSetup(): the context is used only to find the navigator, before the wait
// begins, and the options are derived before the setup is moved. Without a navigator the content
// widget is deleted and the result is nullopt.
QCoro::Task<std::optional<QString>> showSheetSetup(const QWidget* context, SheetSetup setup) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete setup.content.data();
        co_return std::nullopt;
    }
    const SheetOptions options = SheetContent::optionsFor(setup);
    Route* route = navigator->showSheet(new SheetContent(std::move(setup)), options);
    co_return co_await awaitRoute<QString>(route);
}

}  // namespace ui
