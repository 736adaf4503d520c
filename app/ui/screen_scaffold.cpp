/*
 * Keeps the bar and the offline note above one loader, which switches between a skeleton holder
 * and a stack of three pages. setState() picks the stack page, tells the loader whether to show
 * the skeleton and settles the note; the other setters fill the parts in without changing the
 * state. Refreshes from F5, from a pull and from a retry without its own callback meet in
 * runRefresh(), where m_refreshing lets one run at a time. Widths derive from m_contentWidth, so
 * the parts stay aligned when it changes.
 */
#include "ui/screen_scaffold.h"

#include "base/log.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/pull_to_refresh.h"
#include "ui/shared_views.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Side room of the bar beyond the content column (the back arrow sits in it).
constexpr int kBarInset = 8;

// A rounded strip in the warning tint: a crossed-out cloud and one line.
class OfflineNote : public QWidget {
public:
    explicit OfflineNote(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("scaffoldOfflineNote"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        m_icon = new Icon(QStringLiteral("cloud_off"), 18, this);
        m_icon->setRole(AppColors::Role::Warning);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        auto* text = new Label(tr("Offline — showing what was saved on this device"), TextStyles::Caption, this);
        text->setObjectName(QStringLiteral("scaffoldOfflineText"));
        text->setRole(AppColors::Role::Warning);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        // The strip is painted by hand with colours looked up at paint time, so a theme change has
        // to trigger a repaint.
        onThemeChange(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::warning, AppColors::isDark(this) ? 0.12 : 0.10);
        d.borderColor = AppColors::withOpacity(AppColors::warning, 0.40);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(12);
        paintBoxBody(p, QRectF(rect()), d);
    }

private:
    Icon* m_icon;
};

// The area and its viewport each have their own background fill; both are off so that the screen
// behind shows through. The page follows the width of the area and scrolls vertically only.
QScrollArea* transparentScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// `widget` centred in a row, at most `maxWidth` wide.
QHBoxLayout* centred(QWidget* widget) {
    // With stretches of 1, 1000 and 1 the widget takes nearly all the width until it reaches its
    // maximum; the outer stretches then share the rest. A 720 px widget in a 1000 px row gets 140
    // px on either side.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

}  // namespace

// The page order in m_stack is fixed here and relied on elsewhere by number: 0 content, 1 empty, 2
// error. setState() uses these indices and setContent() looks up page 0, so a new page belongs at
// the end.
ScreenScaffold::ScreenScaffold(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screenScaffold"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Back bar: [back] title / subtitle [actions].
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("scaffoldBar"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(kBarInset, 8, 16, 6);
    row->setSpacing(6);
    m_back = new IconButton(QStringLiteral("arrow_back"), tr("Back"), 22, m_bar);
    m_back->setObjectName(QStringLiteral("scaffoldBack"));
    m_back->setRole(AppColors::Role::TextPrimary);
    m_back->hide();
    // m_onBack is read at the click, so a callback set or replaced later takes effect without
    // reconnecting.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    m_title = new Label(title, TextStyles::Title, m_bar);
    m_title->setObjectName(QStringLiteral("scaffoldTitle"));
    m_title->setElide(Qt::ElideRight);
    titles->addWidget(m_title);
    m_subtitle = new Label(QString(), TextStyles::Caption, m_bar);
    m_subtitle->setObjectName(QStringLiteral("scaffoldSubtitle"));
    m_subtitle->setElide(Qt::ElideRight);
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
    // The bar is wider than the content by the inset on both sides: 720 + 2 * 8 = 736 px by
    // default.
    m_bar->setMaximumWidth(m_contentWidth + 2 * kBarInset);
    column->addLayout(centred(m_bar));

    m_offline = new OfflineNote(this);
    // At full width the note stays 16 px inside the content column on both sides: 720 - 32 = 688
    // px. The row margins set below keep the same gap in a narrow window.
    m_offline->setMaximumWidth(m_contentWidth - 2 * 16);
    m_offline->hide();
    auto* offlineRow = centred(m_offline);
    offlineRow->setContentsMargins(16, 4, 16, 4);
    column->addLayout(offlineRow);

    // Body: the skeleton cross-fades with the stack of content, empty and error.
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("scaffoldStack"));
    auto* contentSlot = new QWidget;
    contentSlot->setObjectName(QStringLiteral("scaffoldContentSlot"));
    auto* slotLayout = new QVBoxLayout(contentSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // This page stays in the stack for good; setContent() replaces only what is inside its layout.
    m_stack->addWidget(contentSlot);

    auto* emptyPage = new PageColumn(m_contentWidth, QMargins(16, 8, 16, 24));
    emptyPage->setObjectName(QStringLiteral("scaffoldEmptyPage"));
    m_emptyPage = emptyPage;
    m_empty = new EmptyStateView(QStringLiteral("inbox"), QString(), QString());
    m_empty->setObjectName(QStringLiteral("scaffoldEmpty"));
    emptyPage->addWidget(m_empty);
    emptyPage->addStretch();
    m_emptyPull = new PullToRefresh(emptyPage, [this]() -> QCoro::Task<void> { return runRefresh(); });
    // The screen has its own refresh shortcut, created below. If the pull answered the same key
    // too, Qt would find the key press ambiguous and not simply activate one of them.
    m_emptyPull->setShortcutEnabled(false);
    m_stack->addWidget(emptyPage);

    m_errorPage = new QWidget;
    m_errorPage->setObjectName(QStringLiteral("scaffoldError"));
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(0);
    errorColumn->addStretch(1);
    auto* disc = new IconDisc(QStringLiteral("error_outline"), 64, 32, m_errorPage);
    disc->setColors(AppColors::withOpacity(AppColors::danger, 0.14), QColor::fromRgba(AppColors::danger));
    errorColumn->addWidget(disc, 0, Qt::AlignHCenter);
    errorColumn->addSpacing(14);
    m_errorText = new Label(QString(), TextStyles::Body, m_errorPage);
    m_errorText->setObjectName(QStringLiteral("scaffoldErrorText"));
    m_errorText->setRole(AppColors::Role::TextSecondary);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_errorText->setWordWrap(true);
    // Full width (an aligned item would not get the height its lines need).
    errorColumn->addWidget(m_errorText);
    errorColumn->addSpacing(16);
    m_retry = new Button(tr("Retry"), Button::Variant::Secondary, m_errorPage);
    m_retry->setObjectName(QStringLiteral("scaffoldRetry"));
    m_retry->setIconName(QStringLiteral("refresh"));
    connect(m_retry, &QAbstractButton::clicked, this, &ScreenScaffold::retry);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(2);
    m_stack->addWidget(m_errorPage);

    m_skeletonHolder = new QWidget;
    m_skeletonHolder->setObjectName(QStringLiteral("scaffoldSkeleton"));
    auto* holderLayout = new QHBoxLayout(m_skeletonHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // Skeleton and stack both go to the loader, so one setLoading() call in setState() switches
    // between them.
    m_loader = new SkeletonLoader(true, m_skeletonHolder, m_stack, 300, this);
    column->addWidget(m_loader, 1);

    // One F5 for the whole screen, whichever state it is in.
    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    // Fires while the focus is on the scaffold or on a widget inside it, so another screen in the
    // same window does not refresh along with it.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refresh(); });
}

void ScreenScaffold::setTitle(const QString& title) { m_title->setText(title); }

void ScreenScaffold::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// An empty function hides the arrow again, so a screen can lose its way back as well as gain one.
void ScreenScaffold::setOnBack(std::function<void()> onBack) {
    m_onBack = std::move(onBack);
    m_back->setVisible(bool(m_onBack));
    // Without the arrow the title lines up with the content.
    m_bar->layout()->setContentsMargins(m_onBack ? kBarInset : 16, 8, 16, 6);
}

void ScreenScaffold::addAction(QWidget* action) {
    action->setParent(m_bar);
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

// Applies the width to the parts that exist already; setSkeleton() reads m_contentWidth for later
// ones, so the two may be called in either order. The content widget is not resized here and has
// to limit its own width.
void ScreenScaffold::setContentWidth(int px) {
    m_contentWidth = px;
    m_bar->setMaximumWidth(px + 2 * kBarInset);
    m_offline->setMaximumWidth(px - 2 * 16);
    static_cast<PageColumn*>(m_emptyPage)->setMaxWidth(px);
    if (QWidget* s = skeleton()) s->setMaximumWidth(px);
}

// Replaces the earlier skeleton. The stretches around it are layout items without a widget, for
// which item->widget() is null and the delete does nothing. With empty blocks the holder stays
// bare and skeleton() returns nullptr.
void ScreenScaffold::setSkeleton(const SkeletonSpec& blocks) {
    QLayout* layout = m_skeletonHolder->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (blocks.isEmpty()) return;
    // As wide as the content column, centred like it.
    auto* skeleton = new ScreenSkeleton(blocks, m_skeletonHolder);
    skeleton->setMaximumWidth(m_contentWidth);
    auto* row = static_cast<QHBoxLayout*>(layout);
    row->addStretch(1);
    row->addWidget(skeleton, 1000);
    row->addStretch(1);
}

QWidget* ScreenScaffold::skeleton() const { return m_skeletonHolder->findChild<ScreenSkeleton*>(); }

// Destroys the previous content together with any scroll area wrapped around it, so pointers to it
// held elsewhere become invalid. Passing nullptr leaves the page empty and without a pull. The
// state is not changed; showing the content still takes setState(State::Content).
void ScreenScaffold::setContent(QWidget* content) {
    QWidget* slot = m_stack->widget(0);
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_contentPull = nullptr;  // went with the old scroll area
    // Keeps the widget that was passed in, not the wrapper, so content() returns what the caller
    // gave.
    m_content = content;
    if (!content) return;
    auto* area = qobject_cast<QAbstractScrollArea*>(content);
    // Any QAbstractScrollArea counts as scrolling by itself, item views and text editors included,
    // which avoids one scroll area nested in another.
    if (!area) {
        auto* wrap = transparentScrollArea(slot);
        wrap->setObjectName(QStringLiteral("scaffoldContentScroll"));
        wrap->setWidget(content);
        // QScrollArea::setWidget() turns the background fill of its widget on, so it has to be
        // switched off after that call.
        content->setAutoFillBackground(false);
        area = wrap;
    }
    layout->addWidget(area);
    m_contentPull = new PullToRefresh(area, [this]() -> QCoro::Task<void> { return runRefresh(); });
    m_contentPull->setShortcutEnabled(false);
}

// Builds a new view in place of the old one, so a pointer taken from emptyView() earlier is no
// longer valid. The object name is carried over to keep lookups by name working.
void ScreenScaffold::setEmpty(const QString& icon, const QString& title, const QString& text) {
    auto* page = static_cast<PageColumn*>(m_emptyPage);
    auto* next = new EmptyStateView(icon, title, text);
    next->setObjectName(m_empty->objectName());
    // replaceWidget() puts the new view at the same position, above the stretch, and hands back
    // the old layout item, which the caller must delete. The old widget is not part of that item's
    // ownership and is deleted separately.
    delete page->body()->replaceWidget(m_empty, next);
    delete m_empty;
    m_empty = next;
}

// Stores text and action without showing the error page. Leaving out `retry` also clears an action
// set earlier, so the button goes back to a plain refresh.
void ScreenScaffold::setError(const QString& text, std::function<void()> retry) {
    m_errorText->setText(text);
    m_retryAction = std::move(retry);
}

// Repeating the current state applies the page, the loader and the note again but emits no signal.
// stateChanged() comes last, so its receivers find the screen already switched.
void ScreenScaffold::setState(State state) {
    const bool changed = state != m_state;
    m_state = state;
    switch (state) {
    // The stack keeps its page while loading; the loader covers it.
    case State::Loading: break;
    case State::Content: m_stack->setCurrentIndex(0); break;
    case State::Empty: m_stack->setCurrentIndex(1); break;
    case State::Error: m_stack->setCurrentIndex(2); break;
    }
    // Comes after the page switch, so that the skeleton gives way to the right page and not to the
    // previous one.
    m_loader->setLoading(state == State::Loading);
    updateOffline();
    if (changed) Q_EMIT stateChanged(state);
}

void ScreenScaffold::setFromCache(bool fromCache) {
    m_fromCache = fromCache;
    updateOffline();
}

// The cache flag outlives the state: setFromCache(true) during Loading shows nothing yet, and the
// note appears once setState(State::Content) follows. Loading and Error hide it because no saved
// data is on view.
void ScreenScaffold::updateOffline() {
    m_offline->setVisible(m_fromCache && (m_state == State::Content || m_state == State::Empty));
}

void ScreenScaffold::setOnRefresh(std::function<QCoro::Task<void>()> onRefresh) { m_onRefresh = std::move(onRefresh); }

QCoro::Task<void> ScreenScaffold::refresh() {
    // The shown page's pull shows its spinner while the refresh runs.
    PullToRefresh* pull = m_state == State::Content ? m_contentPull : m_state == State::Empty ? m_emptyPull : nullptr;
    if (pull) return pull->refresh();
    return runRefresh();
}

// A call made while a refresh is running completes at once and starts nothing. The retry button is
// busy for the whole run, which is the visible sign of progress on the error page.
QCoro::Task<void> ScreenScaffold::runRefresh() {
    if (m_refreshing) co_return;
    // The scaffold can be destroyed while the coroutine is suspended, so `self` is checked before
    // members are touched again.
    QPointer<ScreenScaffold> self(this);
    m_refreshing = true;
    m_retry->setBusy(true);
    Q_EMIT refreshRequested();
    // Receivers of the signal may run synchronously and delete the screen.
    if (!self) co_return;
    if (m_onRefresh) {
        try {
            // A std::exception from the callback is logged and ends here, so the lines below still
            // clear the busy state and the next refresh can start.
            co_await m_onRefresh();
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Screen Refresh Error"), e);
        }
    }
    if (!self) co_return;
    m_refreshing = false;
    m_retry->setBusy(false);
}

// An own action bypasses runRefresh(): it neither sets m_refreshing nor makes the button busy, and
// its owner moves the state on.
void ScreenScaffold::retry() {
    if (m_retryAction) {
        m_retryAction();
        return;
    }
    refresh();
}

}  // namespace ui
