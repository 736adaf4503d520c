/*
 * Shows an announcement as a modal card with an optional banner, poll and link button, and reports
 * what the user does with it. The presenter opens the dialog and waits for its route to complete.
 * The dialog lays itself out once; afterwards only the poll rows are rebuilt, from the vote in
 * progress, the chosen option and the latest results. Votes and dismissals leave through the
 * callbacks in AnnouncementActions, each of which may be empty. The buttons that close the card
 * all pass through handleDismiss().
 */
#include "shell/announcement_popup_dialog.h"

#include "core/api_client.h"
#include "shell/shell_palette.h"
#include "ui/app_colors.h"
#include "base/log.h"
#include "core/navigation_service.h"
#include "core/url_launcher.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "core/link_targets.h"
#include "ui/network_image.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace announcement {

// The comparison ignores case, so "warning" and "WARNING" look the same; an unknown or empty kind
// gets the general look of the last line. The final field is the link button's gradient, which
// only FEATURE sets.
KindMeta kindMeta(const QString& kind) {
    const QString k = kind.toUpper();
    if (k == QLatin1String("SUCCESS")) return {QStringLiteral("Success"), QStringLiteral("check_circle"), AppColors::success, 0.12, {}};
    if (k == QLatin1String("WARNING")) return {QStringLiteral("Heads up"), QStringLiteral("warning_amber"), AppColors::warning, 0.12, {}};
    if (k == QLatin1String("FEATURE")) {
        return {QStringLiteral("What's New"), QStringLiteral("auto_awesome"), shellui::kAnnouncementFeature, 0.14,
                std::pair<QRgb, QRgb>{shellui::kAnnouncementFeature, AppColors::pink}};
    }
    if (k == QLatin1String("INFO")) return {QStringLiteral("Notice"), QStringLiteral("info_outline"), AppColors::sky, 0.12, {}};
    return {QStringLiteral("Announcement"), QStringLiteral("campaign"), AppColors::indigo, 0.14, {}};
}

// Absolute web addresses pass through unchanged. Otherwise exactly one slash joins the two parts:
// "base//" with "/a.png" and "base" with "a.png" both give "base/a.png".
QString resolveImageUrl(const QString& link, const QString& baseUrl) {
    if (link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"))) return link;
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + (link.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + link;
}

// Matches on the result's own index, not its place in the list, so results may be incomplete or in
// another order. An option without a result gets a default one carrying its index.
PollResultOption resultFor(const std::optional<PollStats>& stats, int index) {
    if (stats) {
        for (const PollResultOption& r : stats->results) {
            if (r.index == index) return r;
        }
    }
    PollResultOption none;
    none.index = index;
    return none;
}

}  // namespace announcement

namespace {

constexpr qreal kCardRadius = 24;

// The 16:9 banner: the picture covering it, the kind's tint with a small
// spinner while it loads, the tint alone when it fails; top corners rounded
// like the card.
class Banner : public QWidget {
public:
    Banner(QRgb accent, qreal tint, QWidget* parent) : QWidget(parent), m_accent(accent), m_tint(tint) {
        setObjectName(QStringLiteral("announcementBanner"));
        spinner = new ui::Spinner(22, this);
        spinner->setColor(QColor::fromRgba(accent));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // No layout of its own: a layout's height would stand in for this one.
    bool hasHeightForWidth() const override { return true; }
    // Whole-number division: a width of 436 gives 3924 / 16 = 245.
    int heightForWidth(int w) const override { return w * 9 / 16; }
    QSize sizeHint() const override { return {436, 436 * 9 / 16}; }
    // Set by the dialog after construction and null until then, hence the check in resizeEvent().
    QWidget* close = nullptr;
    // A null image means that loading failed: the spinner goes and the tint stays.
    void setImage(const QImage& image) {
        loading = false;
        m_image = image;
        spinner->hide();
        update();
    }
    bool loading = true;
    ui::Spinner* spinner;

protected:
    void resizeEvent(QResizeEvent*) override {
        // The 22 is the spinner's size from the constructor.
        spinner->move((width() - 22) / 2, (height() - 22) / 2);
        if (close) close->move(width() - close->width() - 10, 10);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The dialog's padding insets the banner by 2 pixels, so its corners take a radius of 24 -
        // 2 = 22 to run parallel to the card's.
        QPainterPath clip = ui::roundedPath(QRectF(rect()), CornerRadii::top(kCardRadius - 2));
        p.setClipPath(clip);
        p.fillRect(rect(), AppColors::withOpacity(m_accent, m_tint));
        if (!m_image.isNull()) {
            // The picture grows until it covers the banner, and the clip cuts off what sticks out.
            // A 400 x 400 picture in a 436 x 245 banner becomes 436 x 436 and starts at y = -95,
            // so its middle part shows.
            const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                               scaled.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, m_image);
        }
    }

private:
    QRgb m_accent;
    qreal m_tint;
    QImage m_image;
};

// One option of the poll before the vote.
class OptionRow : public ui::TapBox {
public:
    OptionRow(const QString& text, bool voting, QRgb accent, QWidget* parent) : ui::TapBox(parent) {
        // The colours are worked out when the decoration is asked for, from the widget passed in;
        // only the accent is fixed at construction.
        setDecoration([accent](const QWidget* w) {
            BoxDecoration d;
            d.color = AppColors::getCardSurface(w);
            d.borderColor = AppColors::withOpacity(accent, 0.3);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(12);
            return d;
        });
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* marker = new ui::Icon(QStringLiteral("radio_button_unchecked"), 18, this);
        marker->setRole(AppColors::Role::TextMuted);
        row->addWidget(marker);
        auto* label = new ui::Label(text, ui::TextStyles::Label, AppColors::Role::TextPrimary, this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        if (voting) {
            auto* spinner = new ui::Spinner(16, this);
            spinner->setColor(QColor::fromRgba(accent));
            row->addWidget(spinner);
        }
        // During a vote the rows are rebuilt disabled, so no second option can be clicked.
        setEnabled(!voting);
    }
};

// One option's result after the vote: a bar filled to its share.
class ResultRow : public QWidget {
public:
    ResultRow(const QString& text, const PollResultOption& result, bool chosen, QRgb accent, QWidget* parent)
        : QWidget(parent), m_text(text), m_percentage(result.percentage), m_chosen(chosen), m_accent(accent) {
        setFixedHeight(38);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui::onThemeChange(this, [this] { update(); });
    }
    // The bar's share of the row, 0 to 1.
    qreal share() const { return std::clamp(m_percentage / 100.0, 0.0, 1.0); }
    // Shows the figure as received; only the bar is limited to the row.
    QString percentText() const { return QString::number(m_percentage) + QLatin1Char('%'); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        BoxDecoration base;
        base.color = AppColors::getCardSurface(this);
        base.radius = CornerRadii::all(10);
        ui::paintBoxBody(p, r, base);
        const QColor barColor = m_chosen ? AppColors::withOpacity(m_accent, 0.28) : AppColors::withOpacity(AppColors::accent, 0.16);
        if (share() > 0) {
            // The clip keeps a short bar inside the rounded corners; restoring the painter lifts
            // it again before the border and the text are drawn. In a row 300 wide, 25 percent
            // fills 75 pixels.
            p.save();
            p.setClipPath(ui::roundedPath(r, base.radius));
            p.fillRect(QRectF(0, 0, r.width() * share(), r.height()), barColor);
            p.restore();
        }
        BoxDecoration border;
        border.radius = base.radius;
        border.borderColor = m_chosen ? QColor::fromRgba(m_accent) : AppColors::getCardBorder(this);
        border.borderWidth = m_chosen ? 1.5 : 1;
        // The border is a second pass with a transparent fill: drawn together with the base, it
        // would be partly covered by the bar.
        border.color = Qt::transparent;
        ui::paintBoxBody(p, r, border);

        qreal x = 12;
        if (m_chosen) {
            ui::Icon::paint(p, QRectF(x, (height() - 16) / 2.0, 16, 16), QStringLiteral("check_circle"), 16,
                            QColor::fromRgba(m_accent));
            x += 22;
        }
        const QFont pctFont = ui::TextStyles::font(ui::TextStyles::Caption, 800);
        const QString pct = percentText();
        const qreal pctW = QFontMetricsF(pctFont).horizontalAdvance(pct);
        const QFont textFont = ui::TextStyles::font(ui::TextStyles::Label, m_chosen ? 800 : 600);
        p.setFont(textFont);
        p.setPen(AppColors::getTextPrimary(this));
        // The 24 is the right margin of 12 plus a gap of 12 before the percentage. A chosen row
        // 300 wide with a percentage 30 wide leaves 300 - 34 - 30 - 24 = 212 for the text; a very
        // narrow row leaves 0, not a negative width.
        const qreal textW = std::max<qreal>(0, width() - x - pctW - 24);
        p.drawText(QRectF(x, 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(textFont).elidedText(m_text, Qt::ElideRight, textW));
        p.setFont(pctFont);
        p.setPen(m_chosen ? QColor::fromRgba(m_accent) : AppColors::getTextSecondary(this));
        p.drawText(QRectF(width() - pctW - 12, 0, pctW + 2, height()), Qt::AlignVCenter | Qt::AlignRight, pct);
    }

private:
    QString m_text;
    int m_percentage;
    bool m_chosen;
    QRgb m_accent;
};

ui::IconButton* closeButton(QWidget* parent, bool onImage) {
    auto* b = new ui::IconButton(QStringLiteral("close"), 18, parent);
    b->setObjectName(QStringLiteral("announcementClose"));
    b->setToolTip(QObject::tr("Close"));
    b->setDiameter(32);
    // A picture can have any colour, so the cross brings its own dark disc there; on the card the
    // theme's muted text colour is enough.
    if (onImage) {
        b->setBackground(AppColors::shade(0.55));
        b->setColor(AppColors::getOnColor());
    } else {
        b->setRole(AppColors::Role::TextMuted);
    }
    return b;
}

}  // namespace

// m_meta is computed from m_popup, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_popup has to stay declared
// before m_meta.
AnnouncementPopupDialog::AnnouncementPopupDialog(AnnouncementPopup popup, AnnouncementActions actions, QWidget* parent)
    : QWidget(parent), m_popup(std::move(popup)), m_actions(std::move(actions)), m_meta(announcement::kindMeta(m_popup.kind)) {
    setObjectName(QStringLiteral("announcementDialog"));
    // A vote cast earlier opens the poll directly with its results.
    m_votedOption = m_popup.userVotedOption;
    m_pollStats = m_popup.pollResults;
    build();
}

void AnnouncementPopupDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const QColor accent = QColor::fromRgba(m_meta.accent);
    const QString image = m_popup.imageUrl.value_or(QString()).trimmed();
    // An address of nothing but spaces counts as no picture; the close button then sits beside the
    // kind's chip instead of on the banner.
    if (!image.isEmpty()) {
        auto* banner = new Banner(m_meta.accent, m_meta.tintOpacity, this);
        m_banner = banner;
        auto* close = closeButton(banner, true);
        // No layout manages this button, so it needs a size here; the banner's resizeEvent()
        // places it.
        close->resize(close->sizeHint());
        banner->close = close;
        connect(close, &QAbstractButton::clicked, this, [this] { handleDismiss(std::nullopt); });
        outer->addWidget(banner);
        // Comes after m_banner is set, because a cached picture is handed to the banner within
        // this call.
        loadBanner(announcement::resolveImageUrl(image, ApiClient::instance().baseUrl()));
    }

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(22, 20, 22, 22);
    column->setSpacing(14);
    auto* chipRow = new QHBoxLayout;
    auto* kind = ui::Badge::tag(m_meta.label.toUpper(), accent, m_meta.icon, false, body);
    kind->setObjectName(QStringLiteral("announcementKind"));
    chipRow->addWidget(kind);
    chipRow->addStretch();
    if (!m_banner) {
        auto* close = closeButton(body, false);
        connect(close, &QAbstractButton::clicked, this, [this] { handleDismiss(std::nullopt); });
        chipRow->addWidget(close);
    }
    column->addLayout(chipRow);
    auto* title = new ui::Label(m_popup.title, ui::TextStyles::Title, AppColors::Role::TextPrimary, body);
    title->setObjectName(QStringLiteral("announcementTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    if (!m_popup.body.isEmpty()) {
        auto* text = new ui::Label(m_popup.body, ui::TextStyles::Body, AppColors::Role::TextSecondary, body);
        text->setObjectName(QStringLiteral("announcementBody"));
        text->setWordWrap(true);
        text->setLineHeight(1.45);
        column->addWidget(text);
    }

    if (m_popup.hasPoll()) {
        m_poll = new QWidget(body);
        m_poll->setObjectName(QStringLiteral("announcementPoll"));
        const QRgb a = m_meta.accent;
        // Paints the poll's background from an event filter, which spares a widget class of its
        // own. The painter is gone before the filter returns false, so the widget's normal
        // painting can follow on top. As a child of the poll widget the filter is deleted with it.
        struct PollLook : QObject {
            QRgb accent;
            PollLook(QRgb c, QObject* parent) : QObject(parent), accent(c) {}
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    auto* w = static_cast<QWidget*>(o);
                    QPainter p(w);
                    BoxDecoration d;
                    d.color = AppColors::withOpacity(AppColors::getCardSurfaceLight(w), 0.5);
                    d.borderColor = AppColors::withOpacity(accent, 0.25);
                    d.borderWidth = 1;
                    d.radius = CornerRadii::all(16);
                    ui::paintBoxBody(p, QRectF(w->rect()), d);
                }
                return false;
            }
        };
        m_poll->installEventFilter(new PollLook(a, m_poll));
        auto* pollColumn = new QVBoxLayout(m_poll);
        pollColumn->setContentsMargins(14, 14, 14, 14);
        pollColumn->setSpacing(10);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* ballot = new ui::Icon(QStringLiteral("how_to_vote"), 18, m_poll);
        ballot->setColor(accent);
        head->addWidget(ballot, 0, Qt::AlignTop);
        const QString question = m_popup.pollQuestion.value_or(QString()).trimmed();
        // A missing or blank question gets the standard one. The dereference is reached only with
        // a non-blank text, so the optional holds a value; it is shown untrimmed.
        auto* q = new ui::Label(question.isEmpty() ? tr("What do you think?") : *m_popup.pollQuestion, ui::TextStyles::Heading,
                                AppColors::Role::TextPrimary, m_poll);
        q->setObjectName(QStringLiteral("announcementPollQuestion"));
        q->setWordWrap(true);
        head->addWidget(q, 1);
        pollColumn->addLayout(head);
        // The rows have a layout of their own, so rebuildPoll() can clear it without touching the
        // question.
        m_pollRows = new QVBoxLayout;
        m_pollRows->setSpacing(8);
        pollColumn->addLayout(m_pollRows);
        column->addWidget(m_poll);
        rebuildPoll();
    }

    if (m_popup.hasCta()) {
        // The label here and the address below are dereferenced unchecked, so hasCta() may be true
        // only when both are set.
        auto* cta = new ui::GradientButton(*m_popup.ctaLabel, body);
        cta->setObjectName(QStringLiteral("announcementCta"));
        if (m_meta.gradient) cta->setColors(QColor::fromRgba(m_meta.gradient->first), QColor::fromRgba(m_meta.gradient->second));
        else cta->setColors(accent, accent);
        cta->setTrailingIconName(QStringLiteral("arrow_forward"));
        cta->setHeight(48);
        const QString link = *m_popup.ctaUrl;
        connect(cta, &QAbstractButton::clicked, this, [this, link] { handleCta(link); });
        column->addWidget(cta);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* later = new ui::Button(tr("Remind me later"), ui::Button::Variant::Secondary, body);
    later->setObjectName(QStringLiteral("announcementLater"));
    later->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Asks to be reminded in 3 days; the other closing buttons pass no number, which means no
    // reminder.
    connect(later, &QAbstractButton::clicked, this, [this] { handleDismiss(3); });
    buttons->addWidget(later, 1);
    const bool cta = m_popup.hasCta();
    auto* close = new ui::Button(cta ? tr("Close") : tr("Got it"), ui::Button::Variant::Primary, body);
    close->setObjectName(QStringLiteral("announcementDone"));
    close->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Beside a link button this one steps back into neutral colours; on its own it is the main
    // button and takes the accent.
    if (cta) close->setColors(AppColors::getCardSurfaceLight(this), AppColors::getTextPrimary(this), AppColors::getCardBorder(this));
    else close->setColors(accent, AppColors::getOnColor());
    connect(close, &QAbstractButton::clicked, this, [this] { handleDismiss(std::nullopt); });
    buttons->addWidget(close, 1);
    column->addLayout(buttons);
    outer->addWidget(body);
}

// Replaces the rows to match the current state: options to click while there is no vote, results
// afterwards. It runs once from build() and again when a vote starts and ends.
void AnnouncementPopupDialog::rebuildPoll() {
    if (!m_pollRows) return;
    while (QLayoutItem* item = m_pollRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden and loses its name at
            // once; otherwise it would remain visible and share a name such as
            // "announcementOption0" with its successor.
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();  // the tapped row may be the sender
        }
        // takeAt() hands over the layout item, which does not own the widget, so both need
        // deleting.
        delete item;
    }
    const QStringList& options = m_popup.pollOptions;
    if (!m_votedOption) {
        for (int i = 0; i < options.size(); ++i) {
            auto* row = new OptionRow(options[i], m_isVoting, m_meta.accent, m_poll);
            row->setObjectName(QStringLiteral("announcementOption%1").arg(i));
            // The option's position is what gets reported as the vote.
            connect(row, &QAbstractButton::clicked, this, [this, i] { handleVote(i); });
            m_pollRows->addWidget(row);
        }
        return;
    }
    for (int i = 0; i < options.size(); ++i) {
        auto* row = new ResultRow(options[i], announcement::resultFor(m_pollStats, i), *m_votedOption == i,
                                  m_meta.accent, m_poll);
        row->setObjectName(QStringLiteral("announcementResult%1").arg(i));
        m_pollRows->addWidget(row);
    }
    // A vote can be known without any results; the rows then show default ones and the total is
    // left out.
    if (m_pollStats) {
        auto* total = new ui::Label(QString::number(m_pollStats->totalVotes) + tr(" total votes"), ui::TextStyles::Caption,
                                    AppColors::Role::TextMuted, m_poll);
        total->setObjectName(QStringLiteral("announcementTotalVotes"));
        total->setAlignment(Qt::AlignRight);
        m_pollRows->addWidget(total);
    }
}

// Marks the vote as running, waits for the callback and then shows either the results or the
// options again. Calls during a running vote or after a successful one do nothing.
QCoro::Task<void> AnnouncementPopupDialog::handleVote(int index) {
    if (m_isVoting || m_votedOption) co_return;
    m_isVoting = true;
    rebuildPoll();
    // The dialog can be closed and destroyed during the wait. After it, members may be touched
    // only if this guard still holds; the local variables live in the coroutine and stay valid.
    const ui::ViewGuard alive(this);
    std::optional<PollStats> stats;
    std::exception_ptr error;
    try {
        // Without a callback the vote counts as accepted, with no new results.
        if (m_actions.vote) stats = co_await m_actions.vote(index);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive) {
        // After a failure m_votedOption stays empty, so the options come back and the user can try
        // again. An accepted vote without results keeps those from before.
        if (!error) {
            m_votedOption = index;
            if (stats) m_pollStats = stats;
        }
        m_isVoting = false;
        rebuildPoll();
    }
    // Passed on last, so that the rows are usable again first, and also when the dialog has gone.
    if (error) std::rethrow_exception(error);
}

void AnnouncementPopupDialog::handleDismiss(std::optional<int> snoozeDays) {
    // Reported without waiting; the dialog goes at once.
    if (m_actions.dismiss) m_actions.dismiss(snoozeDays);
    // Completing the route is what ends the presenter's wait. A dialog shown outside a route has
    // none and stays as it is.
    if (auto* route = ui::Route::of(this)) route->complete(QVariant(true));
}

// Closes the card first and then follows the link, so the dismissal is reported even if the link
// fails. The link is a copy and no member is used after the dismissal.
QCoro::Task<void> AnnouncementPopupDialog::handleCta(QString link) {
    handleDismiss(std::nullopt);
    // The dialog has gone: only the link is left to follow.
    if (navigation::isBrowserLink(link)) {
        try {
            // Strict parsing rejects a malformed address instead of repairing it. The throw below
            // lands in the same handler as a failed launch, so both end as a log line.
            const QUrl url(link, QUrl::StrictMode);
            if (!UrlLauncher::isWebAddress(url)) throw std::runtime_error("not a web address");
            UrlLauncher::current().openExternal(url);
        } catch (const std::exception& e) {
            vlog::line(QStringLiteral("[AnnouncementPopup] CTA URL launch failed: ") + vlog::describe(e));
        }
        co_return;
    }
    // Any other link is taken as a place inside the application and opens the matching tab.
    NavigationService::instance().openTab(navigation::linkTabIndex(link, navigation::LinkSource::Announcement));
}

void AnnouncementPopupDialog::setBannerImage(const QImage& image) {
    // m_banner is set only in build(), to a Banner, which is what makes the cast valid; without a
    // picture it is null and nothing happens.
    if (auto* banner = static_cast<Banner*>(m_banner)) banner->setImage(image);
}

// Settles the banner at once where it can: an address that is not a web address or has failed
// before leaves just the tint, and a cached picture is shown directly. Only the remaining case
// starts a request.
void AnnouncementPopupDialog::loadBanner(const QString& url) {
    auto& images = NetworkImages::instance();
    if (!UrlLauncher::isWebAddress(QUrl(url))) {
        setBannerImage(QImage());
        return;
    }
    if (const QImage cached = images.image(url); !cached.isNull()) {
        setBannerImage(cached);
        return;
    }
    if (images.failed(url)) {
        setBannerImage(QImage());
        return;
    }
    // The signal serves all pictures, so other addresses are ignored. Connecting before the
    // request catches an immediate answer, and with the dialog as context the connection ends when
    // it is destroyed.
    connect(&images, &NetworkImages::loaded, this, [this, url](const QString& done, bool ok) {
        if (done != url) return;
        setBannerImage(ok ? NetworkImages::instance().image(url) : QImage());
    });
    // The session's token goes along only to the service's own origin.
    images.request(url, true);
}

QCoro::Task<void> AnnouncementDialogPresenter::showAnnouncement(AnnouncementPopup popup, AnnouncementActions actions) {
    // Read before popup is moved into the dialog below.
    const announcement::KindMeta meta = announcement::kindMeta(popup.kind);
    ui::DialogOptions options;
    options.maxWidth = 440;
    options.barrierColor = AppColors::shade(0.72);  // black at 72 %
    options.barrierDismissible = true;
    options.insetPadding = QMargins(20, 24, 20, 24);
    // Leaves room for the border of 1.5; the banner's corner radius counts on these 2 pixels.
    options.padding = QMargins(2, 2, 2, 2);
    options.objectName = QStringLiteral("announcementRoute");
    const QRgb accent = meta.accent;
    options.decoration = [accent](const QWidget* w) {
        // Evaluated for the widget at hand, so border and shadow are stronger on a dark theme:
        // 0.35 against 0.25 for the border.
        const bool dark = AppColors::isDark(w);
        BoxDecoration d;
        d.color = AppColors::getCardSurface(w);
        d.radius = CornerRadii::all(kCardRadius);
        d.borderColor = AppColors::withOpacity(accent, dark ? 0.35 : 0.25);
        d.borderWidth = 1.5;
        d.shadows = {BoxShadow{AppColors::withOpacity(accent, dark ? 0.28 : 0.18), QPointF(0, 12), 36, 0}};
        return d;
    };
    auto* dialog = new AnnouncementPopupDialog(std::move(popup), std::move(actions));
    // Resumes when the dialog's route completes; the value it completes with is not used.
    co_await ui::showDialog<QVariant>(nullptr, dialog, options);
}
