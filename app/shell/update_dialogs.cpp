/*
 * Builds the two update dialogs from shared parts (the gradient badge, the version pill, the
 * column head and the release-note box) and shows each through ui::showDialog(). Each dialog only
 * lays itself out and calls the functions it was given; UpdateDialogPresenter decides how it can
 * be left. In the required one nothing here closes the dialog after a click. In the optional one
 * each button completes the route with its choice as an int, which the awaiting coroutine turns
 * back into an OptionalChoice, with no value meaning Dismissed.
 */
#include "shell/update_dialogs.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {


// A round disc with a diagonal gradient, a soft glow and a white symbol.
ui::IconDisc* gradientDisc(int diameter, QRgb from, QRgb to, const QString& icon, QWidget* parent) {
    // The symbol's size follows the disc, at a little under half of it: 64 gives 30.72 and 60
    // gives 28.8.
    auto* disc = new ui::IconDisc(icon, diameter, diameter * 0.48, parent);
    disc->setColors(QColor::fromRgba(from), AppColors::getOnColor());
    disc->setGradient(QColor::fromRgba(from), QColor::fromRgba(to));
    return disc;
}

// "v<client>" → "v<latest>" on a rounded pill.
QWidget* versionPill(const AppUpdateInfo& info, QWidget* parent) {
    // The pill is a plain widget with a layout; its rounded body comes from the event filter
    // installed at the end, so no widget subclass is needed for it.
    auto* pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("updateVersions"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(8);
    auto* from = new ui::Label(QStringLiteral("v") + info.clientVersion, ui::TextStyles::Label, AppColors::Role::TextSecondary, pill);
    from->setObjectName(QStringLiteral("updateClientVersion"));
    row->addWidget(from);
    auto* arrow = new ui::Icon(QStringLiteral("arrow_forward"), 15, pill);
    arrow->setRole(AppColors::Role::TextMuted);
    row->addWidget(arrow);
    auto* to = new ui::Label(QStringLiteral("v") + info.latestVersion, ui::TextStyles::Label, 800, AppColors::Role::TextPrimary, pill);
    to->setObjectName(QStringLiteral("updateLatestVersion"));
    // The newer version stands out in the success colour, while the installed one stays in the
    // secondary text colour.
    to->setColor(QColor::fromRgba(AppColors::success));
    row->addWidget(to);
    pill->setAttribute(Qt::WA_StyledBackground, false);
    struct Painter : QObject {
        using QObject::QObject;
        // Runs before the pill's own paint handling. The painter lives only inside the if block,
        // so it has ended by the time the event goes on to the widget.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                auto* w = static_cast<QWidget*>(o);
                QPainter p(w);
                // Half the height as radius gives fully round ends at whatever height the font
                // leads to: a pill 30 high gets a radius of 15.
                ui::paintBoxBody(p, QRectF(w->rect()), ui::insetDecoration(w, w->height() / 2.0));
            }
            // Returning false lets the event carry on to the pill; the labels and the arrow are
            // child widgets and are painted over the body afterwards.
            return false;
        }
    };
    // The filter is a child of the pill, so it is deleted with it and needs no other owner.
    pill->installEventFilter(new Painter(pill));
    return pill;
}

// The column shared by both dialogs, up to the release notes.
QVBoxLayout* dialogHead(QWidget* dialog, QWidget* badge, QWidget* tag, const QString& title,
                        const AppUpdateInfo& info) {
    // Giving the dialog as parent installs the column as its layout. The caller gets it back and
    // appends its own rows, so the order of its addWidget() calls is the order on screen.
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addWidget(tag, 0, Qt::AlignHCenter);
    auto* heading = new ui::Label(title, ui::TextStyles::Title, AppColors::Role::TextPrimary, dialog);
    heading->setObjectName(QStringLiteral("updateTitle"));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(versionPill(info, dialog), 0, Qt::AlignHCenter);
    return column;
}

// The dialog's own brightness, whatever the page behind it uses.
bool appIsDark() { return AppTheme::brightness().value() == Brightness::Dark; }

// Both colours are captured by value because the decoration function is called after this one has
// returned. It therefore keeps the brightness read when the dialog was shown, the same value the
// caller passes to setBrightnessOverride(), and frame and content cannot drift apart.
ui::DialogOptions frameOptions(bool dark, QRgb glow, const QString& name) {
    ui::DialogOptions o;
    o.maxWidth = 420;
    o.insetPadding = QMargins(20, 24, 20, 24);
    o.padding = QMargins(24, 26, 24, 26);
    o.objectName = name;
    o.decoration = [dark, glow](const QWidget*) {
        BoxDecoration d;
        d.color = AppColors::cardSurface.pick(dark);
        d.radius = CornerRadii::all(24);
        d.borderColor = AppColors::withOpacity(glow, dark ? 0.35 : 0.25);
        d.borderWidth = 1;
        d.shadows = {BoxShadow{AppColors::withOpacity(glow, dark ? 0.30 : 0.22), QPointF(0, 10), 36, 0}};
        return d;
    };
    return o;
}

}  // namespace

namespace shell {

ReleaseNotesBox::ReleaseNotesBox(const QStringList& bullets, QRgb checkColor, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("releaseNotes"));
    auto* outer = new QVBoxLayout(this);
    // The right margin is 6 here and 6 more inside the list, so the text keeps 12 from the edge
    // while the scroll bar sits closer to it.
    outer->setContentsMargins(12, 12, 6, 12);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("releaseNotesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so long notes wrap; with the horizontal bar off
    // they could not be reached sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // From four bullets on the list is long enough to say so at once.
    m_scroll->setVerticalScrollBarPolicy(bullets.size() > 3 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // The scroll area, its viewport and the list all leave their background unfilled, otherwise
    // they would cover the inset body that paintEvent() draws.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(m_scroll);
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(8);
    for (int i = 0; i < bullets.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* check = new ui::Icon(QStringLiteral("check_circle"), 16, list);
        check->setColor(QColor::fromRgba(checkColor));
        // Aligned to the top, so the check mark stays beside the first line of a note that wraps.
        row->addWidget(check, 0, Qt::AlignTop);
        auto* text = new ui::Label(bullets[i], ui::TextStyles::Body, AppColors::Role::TextPrimary, list);
        text->setObjectName(QStringLiteral("releaseNote%1").arg(i));
        text->setWordWrap(true);
        text->setLineHeight(1.35);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    // Takes up spare height, so a short list stays at the top instead of spreading its rows.
    column->addStretch();
    m_scroll->setWidget(list);
    list->setAutoFillBackground(false);  // setWidget() turned it on
    outer->addWidget(m_scroll);
    // At most 140 high: the list's own height up to that.
    const int listHeight = list->sizeHint().height() + 24;
    // The 24 added above are the outer margins, 12 at the top and 12 at the bottom. A list 76 high
    // gives a box of 100; one of 150 would need 174 and is held at 140. The height is set once, so
    // a note that later wraps onto more lines scrolls rather than enlarging the box.
    setFixedHeight(std::min(kMaxHeight, listHeight));
}

void ReleaseNotesBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ui::paintBoxBody(p, QRectF(rect()), ui::insetDecoration(this, 14));
}

}  // namespace shell

// The release-note box is left out altogether when there are no bullets, and an empty title falls
// back to a translated one.
ForceUpdateDialog::ForceUpdateDialog(const AppUpdateInfo& info, std::function<void()> onUpdate, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("forceUpdateDialog"));
    auto* tag = ui::Badge::tag(tr("CRITICAL UPDATE REQUIRED"), QColor::fromRgba(AppColors::danger), {}, true, this);
    tag->setObjectName(QStringLiteral("updateTag"));
    auto* column = dialogHead(this, gradientDisc(64, AppColors::danger, AppColors::orange, QStringLiteral("system_update"), this), tag,
                              info.title.isEmpty() ? tr("Update Required") : info.title, info);
    auto* text = new ui::Label(tr("This release includes critical security updates and database compatibility fixes. "
                                  "Please update now to continue studying without interruption."), ui::TextStyles::Body, AppColors::Role::TextMuted, this);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    text->setLineHeight(1.4);
    column->addWidget(text);
    const QStringList bullets = info.formattedBulletPoints();
    if (!bullets.isEmpty()) column->addWidget(new shell::ReleaseNotesBox(bullets, AppColors::accent, this));
    column->addSpacing(4);
    auto* update = new ui::GradientButton(tr("Update Now"), this);
    update->setObjectName(QStringLiteral("updateNow"));
    update->setColors(QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::blueDeep), QColor::fromRgba(AppColors::blue));
    update->setIconName(QStringLiteral("open_in_new"));
    update->setHeight(48);
    // Calling an empty std::function throws, hence the check. The dialog stays open after the
    // click, so the button can be pressed again.
    connect(update, &QAbstractButton::clicked, this, [onUpdate] {
        if (onUpdate) onUpdate();
    });
    column->addWidget(update);
}

// Differs from the required dialog in having a second way out and no warning text. It knows
// nothing of routes: closing is left to the two functions passed in.
OptionalUpdateDialog::OptionalUpdateDialog(const AppUpdateInfo& info, std::function<void()> onUpdate,
                                           std::function<void()> onLater, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("optionalUpdateDialog"));
    auto* tag = ui::Badge::tag(tr("NEW UPDATE AVAILABLE"), AppColors::getAccent(), {}, false, this);
    tag->setObjectName(QStringLiteral("updateTag"));
    auto* column = dialogHead(this, gradientDisc(60, AppColors::accent, AppColors::blue, QStringLiteral("auto_awesome"), this), tag,
                              info.title.isEmpty() ? tr("A New Version is Here!") : info.title, info);
    const QStringList bullets = info.formattedBulletPoints();
    if (!bullets.isEmpty()) column->addWidget(new shell::ReleaseNotesBox(bullets, AppColors::success, this));
    column->addSpacing(4);
    auto* update = new ui::GradientButton(tr("Update Now"), this);
    update->setObjectName(QStringLiteral("updateNow"));
    update->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::accent));
    update->setIconName(QStringLiteral("rocket_launch"));
    update->setHeight(48);
    connect(update, &QAbstractButton::clicked, this, [onUpdate] {
        if (onUpdate) onUpdate();
    });
    column->addWidget(update);
    auto* later = new ui::Button(tr("Remind Me Later"), ui::Button::Variant::Text, this);
    later->setObjectName(QStringLiteral("updateLater"));
    later->setColors(Qt::transparent, AppColors::getTextMuted(this));
    connect(later, &QAbstractButton::clicked, this, [onLater] {
        if (onLater) onLater();
    });
    column->addWidget(later, 0, Qt::AlignHCenter);
}

// The info and the function are taken by value, so they live in the coroutine for as long as the
// dialog is up.
QCoro::Task<void> UpdateDialogPresenter::showForceUpdate(AppUpdateInfo info, std::function<void()> onUpdate) {
    const bool dark = appIsDark();
    auto* dialog = new ForceUpdateDialog(info, std::move(onUpdate));
    AppColors::setBrightnessOverride(dialog, dark);
    ui::DialogOptions options = frameOptions(dark, AppColors::danger, QStringLiteral("forceUpdateRoute"));
    // No way out but updating: neither a tap outside nor the back action closes it.
    options.barrierDismissible = false;
    options.escapeDismisses = false;
    // Resumes when the dialog's route is completed; the result carries no meaning here and is
    // dropped.
    co_await ui::showDialog<QVariant>(nullptr, dialog, options);
}

QCoro::Task<UpdatePromptPresenter::OptionalChoice> UpdateDialogPresenter::showOptionalUpdate(AppUpdateInfo info) {
    const bool dark = appIsDark();
    // The dialog's buttons close it with the choice; a tap outside, without one.
    auto* content = new QWidget;
    // The holder exists before the dialog because the dialog's constructor already needs functions
    // that can find the route, and they find it through this widget.
    content->setObjectName(QStringLiteral("optionalUpdateHolder"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> holder(content);
    // The route is looked up at the click, not now, because the content has none until
    // showDialog() has been called. The guarded pointer turns a call made after the holder is gone
    // into a no-op.
    const auto finish = [holder](OptionalChoice choice) {
        if (!holder) return;
        if (auto* route = ui::Route::of(holder)) route->complete(QVariant(int(choice)));
    };
    layout->addWidget(new OptionalUpdateDialog(
        info, [finish] { finish(OptionalChoice::Update); }, [finish] { finish(OptionalChoice::Later); }, content));
    AppColors::setBrightnessOverride(content, dark);
    const ui::DialogOptions options = frameOptions(dark, AppColors::accent, QStringLiteral("optionalUpdateRoute"));
    // The type asked for must match the int that finish() stores in the QVariant.
    const std::optional<int> choice = co_await ui::showDialog<int>(nullptr, content, options);
    co_return choice ? OptionalChoice(*choice) : OptionalChoice::Dismissed;
}
