/*
 * Shows one report as a card with its conversation beneath it, and a reply bar under the scrolling
 * part. Loading, polling and sending are coroutines: each waits for ReportsService, checks that
 * the screen still exists, stores the outcome in the members and lets render() rebuild the body
 * from them. A timer calls tick(), which starts a poll while the conversation is open. The
 * report's status comes from a full load alone; a poll or a reply changes just the messages.
 */
#include "content/views/report_detail_screen.h"

#include "base/us_date_format.h"
#include "content/domain/content_error.h"
#include "content/domain/reports_service.h"
#include "content/views/answer_text.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "content/views/report_widgets.h"
#include "core/auth_service.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/divider.h"
#include "ui/flow_layout.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace pal = content::palette;

namespace {

constexpr qreal kBubbleShare = 0.78;
constexpr int kDetailColumn = 720;  // the report and its conversation, with the top bar
constexpr int kBubbleRadius = 14, kBubbleTail = 3;

// Returns the id by value, empty when no one is signed in, so messageBubble() need not test for a
// user first.
QString signedInId() {
    const auto& user = AuthService::instance().currentUser.value();
    return user ? user->id : QString();
}

// The colour is captured by value, so a box keeps the one it was made with; a new theme reaches it
// because render() makes the boxes again. The card has no parent yet, so the caller must put it in
// a layout.
ui::Card* tintedBox(const QColor& color, const QString& objectName) {
    auto* box = new ui::Card;
    box->setObjectName(objectName);
    box->setDecoration([color](const QWidget*) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(color, pal::kFlippedTint);
        d.borderColor = AppColors::withOpacity(color, pal::kCodeBorder);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    return box;
}

}  // namespace

// Builds the widgets once, then draws, then asks the server. A report passed in gives the title
// its wording straight away, but the body still shows the loading view, because m_isLoading starts
// true. render() uses the widgets made here without testing them, so it must not run before they
// exist.
ReportDetailScreen::ReportDetailScreen(QString reportId, std::optional<ReportItem> initialReport, QWidget* parent)
    : QWidget(parent), m_reportId(std::move(reportId)), m_report(std::move(initialReport)) {
    setObjectName(QStringLiteral("ReportDetailScreen"));
    m_scaffold = new ui::ScreenScaffold(title(), this);
    m_scaffold->setOnBack([this] {
        // The route is looked up on the press, since the screen need not belong to one while it is
        // being constructed.
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    auto* refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), 22);
    refresh->setObjectName(QStringLiteral("reportDetailRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { startLoad(); });
    m_scaffold->addAction(refresh);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The report and its conversation in the column the top bar lines up with.
    auto* page = new ui::PageColumn(kDetailColumn, QMargins(ui::Space::inset, ui::Space::block, ui::Space::inset,
                                                           ui::Space::inset));
    page->setObjectName(QStringLiteral("reportDetailList"));
    m_scroll = page;
    m_body = page->body();
    m_body->setSpacing(ui::Space::block);
    column->addWidget(m_scroll, 1);

    // The bar stands outside the scrolled page, so it stays put while messages move, and outside
    // m_body, so a rebuild leaves a half-written reply alone.
    m_replyBar = new QWidget;
    m_replyBar->setObjectName(QStringLiteral("reportReplyBar"));
    auto* bar = new QHBoxLayout(m_replyBar);
    bar->setContentsMargins(ui::Space::inset, ui::Space::md, ui::Space::inset, ui::Space::block);
    bar->setSpacing(ui::Space::md);
    m_reply = new ui::TextField({.label = {}, .hint = QStringLiteral("Type a reply to the team..."), .password = false, .prefixIcon = {}, .lines = 2});
    m_reply->setObjectName(QStringLiteral("reportReply"));
    bar->addWidget(m_reply, 1);
    m_send = new ui::IconButton(QStringLiteral("send"), QStringLiteral("Send"), 20);
    m_send->setObjectName(QStringLiteral("reportSend"));
    m_send->setDiameter(44);
    m_send->setBackground(AppColors::getAccent(this));
    m_send->setColor(AppColors::getOnColor(this));
    connect(m_send, &QAbstractButton::clicked, this, [this] { startSend(); });
    connect(m_reply, &ui::TextField::submitted, this, [this] { startSend(); });
    bar->addWidget(m_send, 0, Qt::AlignBottom);
    auto* sending = new ui::Spinner(20);
    sending->setColor(AppColors::getAccent(this));
    sending->hide();
    m_sending = sending;
    bar->addWidget(sending, 0, Qt::AlignBottom);
    column->addWidget(ui::centredColumn(m_replyBar, kDetailColumn));  // under the column, as wide as it
    m_scaffold->setContentWidth(kDetailColumn);
    m_scaffold->setContent(content);
    m_scaffold->setError(QString(), [this] { startLoad(); });
    if (auto* retry = m_scaffold->retryButton()) retry->setObjectName(QStringLiteral("reportDetailRetry"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Many colours are fetched while the widgets are built, so a new theme means building the body
    // again.
    ui::onThemeChange(this, [this] { render(); });

    connect(&m_pollTimer, &ClockTimer::timeout, this, &ReportDetailScreen::tick);
    m_pollTimer.start(kPollMs);
    render();
    startLoad();
}

QString ReportDetailScreen::title() const {
    if (!m_report) return QStringLiteral("Report Detail");
    return m_report->isBug() ? QStringLiteral("Bug Report") : QStringLiteral("Feature Suggestion");
}

QString ReportDetailScreen::shownView() const {
    switch (m_scaffold->state()) {
    case ui::ScreenScaffold::State::Loading: return QStringLiteral("loading");
    case ui::ScreenScaffold::State::Error: return QStringLiteral("error");
    default: return QStringLiteral("report");
    }
}

void ReportDetailScreen::tick() {
    // Every 8 seconds, whatever else runs; a poll only while the team keeps
    // the conversation open.
    m_pollTimer.start(kPollMs);
    // Without an initial report m_report is empty until the first load succeeds. A failed refresh
    // does not stop the polls while an earlier report is held, as the error text plays no part
    // here.
    if (m_report && m_report->isConversationOpen()) startPoll();
}

// Signal handlers cannot co_await, so these wrappers start the work and let it run by itself; the
// public functions return a task for a caller that wants to wait for the end.
ui::ViewTask ReportDetailScreen::startLoad() { co_await loadReportAndMessages(); }
ui::ViewTask ReportDetailScreen::startPoll() { co_await pollMessages(); }
ui::ViewTask ReportDetailScreen::startSend() { co_await sendMessage(); }

// Fetches the report first, since it says whether there is a conversation to fetch. Both answers
// stay in locals until the second has arrived, then go into the members together: if the messages
// fail, the earlier report and messages are still whole.
QCoro::Task<void> ReportDetailScreen::loadReportAndMessages() {
    // The screen may be closed during a wait, so after each co_await the guard has to be asked
    // before a member is touched.
    const ui::ViewGuard alive(this);
    m_isLoading = true;
    m_errorMessage.reset();
    render();
    try {
        const ReportItem report = co_await ReportsService::instance().getReportDetail(m_reportId);
        if (!alive) co_return;
        QList<ReportMessage> messages;
        if (report.hasConversation()) messages = co_await ReportsService::instance().getReportMessages(m_reportId);
        if (!alive) co_return;
        m_report = report;
        m_messages = messages;
        m_isLoading = false;
        render();
        // Comes after render(), because the bubbles to scroll to are made there.
        scrollToBottom();
    } catch (...) {
        // The text is read inside the handler, while the exception is still the current one; it
        // needs no member, so it can come before the guard.
        const QString text = content::withoutExceptionPrefix(content::currentErrorText());
        if (!alive) co_return;
        m_isLoading = false;
        m_errorMessage = text;
        render();
    }
    // Emitted after a failure as well as a success, but not when the screen has gone.
    Q_EMIT loaded();
}

// Asks for the whole message list and compares lengths. With 3 messages held and 3 fetched nothing
// is redrawn, so a student reading further up keeps the place; with 3 held and 4 fetched the list
// is replaced, redrawn and scrolled to its end. A failed poll shows no error.
QCoro::Task<void> ReportDetailScreen::pollMessages() {
    const ui::ViewGuard alive(this);
    try {
        const QList<ReportMessage> messages = co_await ReportsService::instance().getReportMessages(m_reportId);
        if (!alive) co_return;
        if (messages.size() != m_messages.size()) {
            m_messages = messages;
            render();
            scrollToBottom();
        }
    } catch (...) {
        // The next tick tries again.
    }
    if (alive) Q_EMIT polled();
}

// Empties the field before the request, so the student can write the next message while this one
// travels; the local copy is what a failure puts back.
QCoro::Task<void> ReportDetailScreen::sendMessage() {
    const ui::ViewGuard alive(this);
    const QString text = m_reply->text().trimmed();
    // The button is hidden during a send, but the field's submitted signal still leads here, so
    // the flag keeps a second send from starting. Neither case emits sent().
    if (text.isEmpty() || m_isSending) co_return;
    m_isSending = true;
    m_reply->setText(QString());
    render();
    try {
        const ReportMessage message = co_await ReportsService::instance().sendReportMessage(m_reportId, text);
        if (!alive) co_return;
        // The server's record is appended, so the bubble gets its details without another load. It
        // also raises the held count: 3 messages become 4, and a poll that fetches those 4 does
        // not redraw.
        m_messages.append(message);
        m_isSending = false;
        render();
        scrollToBottom();
    } catch (...) {
        const QString error = content::currentErrorText();
        if (!alive) co_return;
        m_isSending = false;
        // What was written comes back, unless the student has started another.
        if (m_reply->text().isEmpty()) m_reply->setText(text);
        render();
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Failed to send message: ") + error));
    }
    // Emitted on failure too: it means that the attempt is over, not that the message arrived.
    Q_EMIT sent();
}

void ReportDetailScreen::scrollToBottom() { ui::scrollToEnd(m_scroll); }

// A window 1000 wide gives int(1000 * 0.78) = 780; one 100 wide would give 78 and is raised to
// 120. The window is measured, not this widget.
int ReportDetailScreen::bubbleWidth() const { return qMax(120, int(window()->width() * kBubbleShare)); }

// The columns are found by the object name that messageBubble() gives them, so the two must stay
// the same. Changing the maximum in place spares a rebuild on each step of a resize.
void ReportDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A message takes its share of the window as it is now.
    for (QWidget* c : m_scroll->widget()->findChildren<QWidget*>(QStringLiteral("reportMessageColumn"))) {
        c->setMaximumWidth(bubbleWidth());
    }
}

// Reads the side back from the property set in messageBubble(). A deleted message counts as well,
// because its holder gets name and property before the branch for deleted ones.
QStringList ReportDetailScreen::bubbleSides() const {
    QStringList out;
    for (const QWidget* w : m_scroll->widget()->findChildren<QWidget*>(QStringLiteral("reportMessage"))) {
        out << w->property("side").toString();
    }
    return out;
}

// Title, send button and spinner are set in each state, the body in the content state alone.
// Loading is tested before the error and the error before the report, so a retry shows the loading
// view, and a failed refresh shows the error even though an old report is still held.
void ReportDetailScreen::render() {
    m_scaffold->setTitle(title());
    m_send->setVisible(!m_isSending);
    m_sending->setVisible(m_isSending);
    if (m_isLoading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    if (m_errorMessage) {
        m_scaffold->setError(*m_errorMessage, [this] { startLoad(); });
        m_scaffold->setState(ui::ScreenScaffold::State::Error);
        return;
    }
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    // Each render starts from an empty body, so no pointer to a widget made below may be kept
    // beyond it; resizeEvent() and bubbleSides() look theirs up by name instead.
    content::clearLayout(m_body);
    if (!m_report) return;
    const ReportItem& report = *m_report;
    m_body->addWidget(reportCard(report));

    auto* header = new QHBoxLayout;
    auto* chatIcon = new ui::Icon(QStringLiteral("forum"), 20);
    chatIcon->setRole(AppColors::Role::TextSecondary);
    header->addWidget(chatIcon);
    header->addWidget(new ui::Label(QStringLiteral("Conversation"), ui::TextStyles::Heading));
    header->addStretch();
    if (report.isConversationOpen()) {
        auto* active = ui::Badge::tag(QStringLiteral("Active"), AppColors::getSuccess(this), {}, /*dot=*/true);
        active->setObjectName(QStringLiteral("reportConversationActive"));
        header->addWidget(active);
    } else if (report.conversationStatus == QLatin1String("CLOSED")) {
        auto* closed = new ui::Label(QStringLiteral("Closed"), ui::TextStyles::Caption, AppColors::Role::TextMuted);
        closed->setObjectName(QStringLiteral("reportConversationClosed"));
        header->addWidget(closed);
    }
    m_body->addLayout(header);

    // Tested in this order: no conversation yet gives the explanation, messages give bubbles, and
    // an open conversation with none gives the invitation to write. A closed one with none adds
    // nothing here, just the note further down.
    if (!report.hasConversation()) {
        auto* box = tintedBox(AppColors::get(AppColors::Role::Info, this), QStringLiteral("reportNoConversation"));
        auto* row = box->row(ui::Space::block, ui::Space::md);
        auto* info = new ui::Icon(QStringLiteral("info"), 20);
        info->setRole(AppColors::Role::Info);
        row->addWidget(info, 0, Qt::AlignTop);
        auto* text = new ui::Label(
            QStringLiteral("Our engineering and product team has received your report. When an admin starts a "
                           "conversation with updates or questions, messages will appear here and you can chat with "
                           "them directly."),
            ui::TextStyles::Body, AppColors::Role::TextSecondary);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        m_body->addWidget(box);
    } else if (!m_messages.isEmpty()) {
        for (const ReportMessage& m : m_messages) m_body->addWidget(messageBubble(m));
    } else if (report.isConversationOpen()) {
        auto* box = tintedBox(AppColors::getSuccess(this), QStringLiteral("reportChatOpenHint"));
        auto* text = new ui::Label(QStringLiteral("Chat is open! Send a message below to chat with the team."),
                                   ui::TextStyles::Body, AppColors::Role::TextSecondary);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        box->column(ui::Space::block)->addWidget(text);
        m_body->addWidget(box);
    }
    if (report.conversationStatus == QLatin1String("CLOSED")) {
        auto* pill = ui::Badge::tinted(QStringLiteral("This conversation was closed by the team."),
                                       AppColors::getTextMuted(this));
        pill->setObjectName(QStringLiteral("reportClosedNote"));
        m_body->addWidget(pill, 0, Qt::AlignHCenter);
    }
    m_body->addStretch();
    // The same test as in tick(): the student can write exactly while the screen polls for
    // answers.
    m_replyBar->setVisible(report.isConversationOpen());
}

QWidget* ReportDetailScreen::reportCard(const ReportItem& report) {
    auto* card = content::listCard(QStringLiteral("reportDetailCard"));
    auto* col = card->column(ui::Space::inset, ui::Space::md);
    auto* chips = new QWidget;
    auto* flow = new ui::FlowLayout(chips, ui::Space::sm, ui::Space::sm);
    flow->addWidget(content::reportTypeChip(report, this));
    flow->addWidget(content::reportStatusChip(report.status, this));
    auto* filed = new ui::Label(usdate::format(report.createdAt, QStringLiteral("MMM d, yyyy · h:mm a")),
                                ui::TextStyles::Caption, AppColors::Role::TextMuted);
    filed->setObjectName(QStringLiteral("reportFiledAt"));
    flow->addWidget(filed);
    col->addWidget(chips);
    auto* title = new content::AnswerText;
    title->setObjectName(QStringLiteral("reportDetailTitle"));
    title->setPlain(report.title, ui::TextStyles::Heading, AppColors::Role::TextPrimary, 800);
    col->addWidget(title);
    auto* description = new content::AnswerText;
    description->setObjectName(QStringLiteral("reportDetailDescription"));
    description->setPlain(report.description, ui::TextStyles::Body, AppColors::Role::TextSecondary);
    col->addWidget(description);
    if (report.hasImage()) {
        col->addWidget(new ui::Divider);
        col->addWidget(new ui::Label(QStringLiteral("Attached Screenshot:"), ui::TextStyles::Label));
        const QString url = ReportsService::resolveImageUrl(report.imageUrl);
        auto* shot = new content::ScreenshotView(url, content::ScreenshotView::Fit::Cover,
                                                 QStringLiteral("Image attachment unavailable"));
        shot->setObjectName(QStringLiteral("reportScreenshot"));
        // The height is fixed to the size hint now and again on each stateChanged, so the card
        // follows the picture's state. The view is also the connection's context, so the captured
        // pointer is not used once the view is gone.
        const auto fitHeight = [shot] { shot->setFixedHeight(shot->sizeHint().height()); };
        fitHeight();
        connect(shot, &content::ScreenshotView::stateChanged, shot, fitHeight);
        connect(shot, &content::ScreenshotView::tapped, this, [this] { openPreview(); });
        col->addWidget(shot);
    }
    // The row is made when at least one of the two is set, so an empty one adds no gap to the
    // column.
    if (report.assignedTo || report.eta) {
        auto* marks = new QWidget;
        auto* markFlow = new ui::FlowLayout(marks, ui::Space::md, ui::Space::sm);
        if (report.assignedTo) {
            auto* assignee = content::reportMark(QStringLiteral("Assigned to ") + report.assignedTo->name,
                                                 QStringLiteral("person"),
                                                 pal::ink(AppColors::get(AppColors::Role::Indigo, this), this));
            assignee->setObjectName(QStringLiteral("reportAssignee"));
            markFlow->addWidget(assignee);
        }
        if (report.eta) {
            auto* eta = content::reportMark(
                QStringLiteral("Target ETA: ") + usdate::format(*report.eta, QStringLiteral("MMM d, yyyy")),
                QStringLiteral("schedule"), AppColors::getAccentInk(this));
            eta->setObjectName(QStringLiteral("reportEta"));
            markFlow->addWidget(eta);
        }
        col->addWidget(marks);
    }
    return card;
}

// Puts the student's own message at the right with a stretch before it, and the team's at the left
// with a stretch after it. Ownership is decided by isOwnMessage() from the signed-in id and, when
// a report is held, the report's userId.
QWidget* ReportDetailScreen::messageBubble(const ReportMessage& message) {
    const bool own = reports::isOwnMessage(message, signedInId(), m_report ? m_report->userId : std::nullopt);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("reportMessage"));
    holder->setProperty("side", own ? QStringLiteral("mine") : QStringLiteral("team"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    if (own) row->addStretch();
    // This branch has to return before *message.body is read further down, as that needs a body to
    // be there. The placeholder shows no author and no time.
    if (message.isDeleted()) {
        auto* deleted = new ui::Label(QStringLiteral("This message was deleted"), ui::TextStyles::Caption,
                                      AppColors::Role::TextMuted);
        deleted->setObjectName(QStringLiteral("reportMessageDeleted"));
        QFont italic = deleted->font();
        italic.setItalic(true);
        deleted->setFont(italic);
        auto* box = tintedBox(AppColors::getTextMuted(this), QString());
        box->column(ui::Space::md)->addWidget(deleted);
        row->addWidget(box);
        if (!own) row->addStretch();
        return holder;
    }
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("reportMessageColumn"));
    column->setMaximumWidth(bubbleWidth());
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(ui::Space::xs);
    if (!own) {
        auto* who = new QHBoxLayout;
        who->setSpacing(ui::Space::sm);
        auto* name = new ui::Label(message.author.name, ui::TextStyles::Caption, 800, AppColors::Role::TextPrimary);
        name->setObjectName(QStringLiteral("reportMessageAuthor"));
        who->addWidget(name);
        who->addWidget(ui::Badge::tinted(QStringLiteral("Team"), pal::ink(AppColors::getAccent(this), this)));
        who->addStretch();
        col->addLayout(who);
    }
    // The ui:: is needed: inside this class the bare name finds this member function, not the one
    // that makes the bubble.
    auto* bubble = ui::messageBubble(own, kBubbleRadius, kBubbleTail);
    auto* text = new content::AnswerText;
    text->setObjectName(QStringLiteral("reportMessageBody"));
    text->setPlain(*message.body, ui::TextStyles::Body, AppColors::Role::TextPrimary);
    if (own) text->setPlainColor(AppColors::getOnColor(this));
    bubble->column(ui::Space::block)->addWidget(text);
    col->addWidget(bubble);
    auto* time = new ui::Label(usdate::format(message.createdAt, QStringLiteral("h:mm a")), ui::TextStyles::Small,
                               AppColors::Role::TextMuted);
    time->setAlignment(own ? Qt::AlignRight : Qt::AlignLeft);
    col->addWidget(time);
    row->addWidget(column);
    if (!own) row->addStretch();
    return holder;
}

// The URL is made before the wait and no member is used after it, so no guard is needed here.
ui::ViewTask ReportDetailScreen::openPreview() {
    if (!m_report) co_return;
    const QString url = ReportsService::resolveImageUrl(m_report->imageUrl);
    co_await ui::pushPage<QVariant>(this, content::screenshotPreviewPage(url));
}
