/*
 * Lays out the AI coach page and runs its conversation. Prompt tiles, the send button and the
 * field's submit lead through startSend to sendMessage, which adds the question, waits for
 * AssistantService and adds the answer or a failure notice. append grows m_messages and m_bubbles
 * together and clearChat empties both; refreshStream derives what is visible from m_messages and
 * m_isThinking. Dictation only fills the input field. The coroutines hold a ViewGuard and test it
 * after a wait before touching the page again, which may be gone by then.
 */
#include "content/views/ai_chat_screen.h"

#include "base/log.h"
#include "content/domain/assistant_service.h"
#include "content/views/chat_widgets.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "core/connectivity_service.h"
#include "core/screen_catalogue.h"
#include "core/speech_recognition.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/divider.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/screen_slots.h"
#include "ui/sheet_widgets.h"
#include "ui/side_scroller.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextBoundaryFinder>

namespace pal = content::palette;

namespace {

// Diameter of the microphone button and both sides of the send button, so the two match in the
// console.
constexpr int kSendSize = 44;

// `text` cut to its first `count` user-perceived characters.
QString firstGraphemes(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype at = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // A negative boundary means the text ran out before `count` characters, so it is returned
        // whole.
        if (next < 0) return text;
        at = next;
        ++seen;
    }
    // `at` is an offset in UTF-16 units that lies on a character boundary, so the cut never splits
    // a character made of several units.
    return text.left(at);
}

// Counts boundaries after the start, one for each character the student sees: "e" followed by a
// combining accent is two UTF-16 units but counts as 1, and an empty text gives 0.
int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() >= 0) ++n;
    return n;
}

QScrollArea* plainScroll() {
    auto* scroll = new QScrollArea;
    // The content follows the viewport's width, which lets wrapping labels wrap; with the
    // horizontal bar off, anything wider could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

// The order matters: the build functions create the labels, field and layouts that refreshPersona,
// append and arrange use, so those calls come last. The first persona is selected at the start, so
// coach::personas() must not be empty.
AIChatScreen::AIChatScreen(QWidget* parent)
    : QWidget(parent), m_selectedPersona(coach::personas().front().id) {
    setObjectName(QStringLiteral("AIChatScreen"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("aiChatPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new ui::Divider);
    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    m_side = buildSidePanel();
    main->addWidget(m_side);
    m_sideDivider = new ui::Divider(Qt::Vertical);
    main->addWidget(m_sideDivider);
    auto* chat = new QVBoxLayout;
    chat->setContentsMargins(0, 0, 0, 0);
    chat->setSpacing(0);
    m_pills = buildPills();
    chat->addWidget(m_pills);
    m_stream = plainScroll();
    m_stream->setObjectName(QStringLiteral("aiChatStream"));
    auto* streamBody = new QWidget;
    streamBody->setAutoFillBackground(false);
    m_streamBody = new QVBoxLayout(streamBody);
    m_streamBody->setContentsMargins(ui::Space::inset, ui::Space::inset, ui::Space::inset, ui::Space::inset);
    m_streamBody->setSpacing(ui::Space::inset);

    // The suggestions card, while the conversation holds fewer than two bubbles.
    auto* suggestions = content::listCard(QStringLiteral("aiChatSuggestions"));
    auto* sc = suggestions->column(ui::Space::inset, ui::Space::md);
    m_suggestionsTitle = new ui::Label(QString(), ui::TextStyles::Heading);
    m_suggestionsTitle->setWordWrap(true);
    sc->addWidget(m_suggestionsTitle);
    // The tiles sit in a layout of their own, so refreshPersona can clear and refill it without
    // touching the title above.
    auto* tiles = new QWidget;
    m_suggestionTiles = new QVBoxLayout(tiles);
    m_suggestionTiles->setContentsMargins(0, 0, 0, 0);
    m_suggestionTiles->setSpacing(ui::Space::md);
    sc->addWidget(tiles);
    m_suggestions = suggestions;
    m_streamBody->addWidget(suggestions);

    // The thinking row, while a question is on its way.
    m_thinking = new QWidget;
    m_thinking->setObjectName(QStringLiteral("aiChatThinking"));
    auto* tr = new QHBoxLayout(m_thinking);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(ui::Space::md);
    tr->addWidget(new content::ChatAvatar(content::ChatAvatar::Kind::Coach), 0, Qt::AlignTop);
    auto* thinkingBubble = content::listCard(QStringLiteral("aiChatThinkingBubble"));
    thinkingBubble->setMaximumWidth(pal::kBubbleMax);
    auto* tb = thinkingBubble->row(ui::Space::block, ui::Space::row);
    auto* spinner = new ui::Spinner(16);
    spinner->setColor(AppColors::getAccent(this));
    tb->addWidget(spinner, 0, Qt::AlignTop);
    auto* thinkingText = new ui::Label(QStringLiteral("Gemini is analyzing syllabus & generating guidance..."),
                                       ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    QFont italic = thinkingText->font();
    italic.setItalic(true);
    thinkingText->setFont(italic);
    thinkingText->setWordWrap(true);
    tb->addWidget(thinkingText, 1);
    tr->addWidget(thinkingBubble, 1);
    tr->addStretch();
    m_thinking->hide();
    // The thinking row stays in the layout even while hidden, because append uses its index to
    // place bubbles. The stretch after it keeps a short conversation at the top.
    m_streamBody->addWidget(m_thinking);
    m_streamBody->addStretch();
    m_stream->setWidget(streamBody);
    chat->addWidget(m_stream, 1);
    chat->addWidget(buildConsole());
    main->addLayout(chat, 1);
    column->addLayout(main, 1);

    m_loader = new SkeletonLoader(true, new ScreenSkeleton(navigation::slot(navigation::kAiCoach).skeleton), page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);

    // The welcome is the first message, which leaves the count at 1, so the suggestions card still
    // shows.
    append({coach::welcomeText(), false});
    refreshPersona();
    refreshStream();
    arrange();

    // The timer waits for no data: the page is already built, and the timeout only ends the
    // loading state.
    m_reveal.setSingleShot(true);
    m_reveal.setInterval(kRevealMs);
    connect(&m_reveal, &QTimer::timeout, this, [this] {
        m_isLoading = false;
        m_loader->setLoading(false);
    });
    m_reveal.start();
}

AIChatScreen::~AIChatScreen() {
    // A dictation still running is stopped, without waiting.
    if (m_isListening) {
        try {
            // A QCoro task starts running when it is called, so the stop is under way without
            // co_await, which a destructor cannot use. The catch is needed because an exception
            // leaving a destructor would end the program.
            auto stop = SpeechRecognizer::current().stop();
            Q_UNUSED(stop);
        } catch (...) {
        }
    }
}

// --- Building ------------------------------------------------------------------------

QWidget* AIChatScreen::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("aiChatHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(ui::Space::inset, ui::Space::block, ui::Space::block, ui::Space::block);
    row->setSpacing(ui::Space::block);
    row->addWidget(new content::SparkleTile(40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::Space::hair);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(ui::Space::md);
    auto* title = new ui::Label(QStringLiteral("Gemini AI Study Coach"), ui::TextStyles::Title);
    title->setObjectName(QStringLiteral("aiChatTitle"));
    // A narrow window draws the title smaller before it cuts it.
    title->setShrinkToFit(0.75);
    titleRow->addWidget(title, 0);
    auto* flash = ui::Badge::tinted(QStringLiteral("2.5 Flash"), pal::ink(AppColors::getAccent(this), this));
    titleRow->addWidget(flash);
    titleRow->addStretch();
    texts->addLayout(titleRow);
    // Left empty here: refreshPersona writes the persona's name into it.
    m_personaLine = new ui::Label(QString(), ui::TextStyles::Caption);
    m_personaLine->setObjectName(QStringLiteral("aiChatPersonaLine"));
    m_personaLine->setElide(Qt::ElideRight);
    texts->addWidget(m_personaLine);
    row->addLayout(texts, 1);
    m_clear = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Clear Chat History"), 22);
    m_clear->setObjectName(QStringLiteral("aiChatClear"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { startClear(); });
    row->addWidget(m_clear);
    return header;
}

QWidget* AIChatScreen::buildSidePanel() {
    auto* scroll = plainScroll();
    scroll->setObjectName(QStringLiteral("aiChatSidePanel"));
    scroll->setFixedWidth(pal::kSidePanel);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(ui::Space::inset, ui::Space::inset, ui::Space::inset, ui::Space::inset);
    col->setSpacing(ui::Space::block);
    col->addWidget(new ui::Label(QStringLiteral("Select AI Persona"), ui::TextStyles::Heading));
    // A container that holds nothing but the persona cards, since refreshPersona empties its
    // layout on each run.
    auto* cards = new QWidget;
    m_personaCards = new QVBoxLayout(cards);
    m_personaCards->setContentsMargins(0, 0, 0, 0);
    m_personaCards->setSpacing(ui::Space::md);
    col->addWidget(cards);

    auto* can = content::listCard(QStringLiteral("aiChatCapabilities"));
    auto* cc = can->column(ui::Space::block, ui::Space::sm);
    auto* canHead = new QHBoxLayout;
    auto* sparkle = new ui::Icon(QStringLiteral("auto_awesome"), 18);
    sparkle->setRole(AppColors::Role::Emerald);
    canHead->addWidget(sparkle);
    canHead->addWidget(new ui::Label(QStringLiteral("What I can do"), ui::TextStyles::Label));
    canHead->addStretch();
    cc->addLayout(canHead);
    auto* lines = new ui::Label(QStringLiteral("• Read your goals, sessions and schedule\n"
                                               "• Create to-dos and timetable slots\n"
                                               "• Plan revision and explain concepts"),
                                ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    lines->setWordWrap(true);
    cc->addWidget(lines);
    col->addWidget(can);

    col->addWidget(new ui::Label(QStringLiteral("Quick Action Prompts"), ui::TextStyles::Heading));
    auto* prompts = new QWidget;
    m_quickPrompts = new QVBoxLayout(prompts);
    m_quickPrompts->setContentsMargins(0, 0, 0, 0);
    m_quickPrompts->setSpacing(ui::Space::md);
    col->addWidget(prompts);
    col->addStretch();
    scroll->setWidget(body);
    return scroll;
}

// Returns the strip with no pills in it; refreshPersona fills m_pillRow. It stands in for the side
// panel's persona cards when the page is narrow.
QWidget* AIChatScreen::buildPills() {
    auto* strip = new QWidget;
    m_pillRow = new QHBoxLayout(strip);
    m_pillRow->setContentsMargins(ui::Space::inset, ui::Space::md, ui::Space::inset, ui::Space::md);
    m_pillRow->setSpacing(ui::Space::md);
    auto* scroller = new ui::SideScroller(strip);
    scroller->setObjectName(QStringLiteral("aiChatPersonaPills"));
    return scroller;
}

QWidget* AIChatScreen::buildConsole() {
    auto* console = new QWidget;
    console->setObjectName(QStringLiteral("aiChatConsole"));
    auto* row = new QHBoxLayout(console);
    row->setContentsMargins(ui::Space::inset, ui::Space::row, ui::Space::inset, ui::Space::block);
    row->setSpacing(ui::Space::row);
    m_mic = new ui::IconButton(QStringLiteral("mic_none"), QStringLiteral("Dictate your question"), 22);
    m_mic->setObjectName(QStringLiteral("aiChatMic"));
    m_mic->setDiameter(kSendSize);
    connect(m_mic, &QAbstractButton::clicked, this, [this] { startListening(); });
    row->addWidget(m_mic);
    m_input = new ui::TextField({});
    m_input->setObjectName(QStringLiteral("aiChatInput"));
    // At most 250 characters as the student counts them, when typed.
    connect(m_input->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // Qt emits textEdited for the student's own edits and not for QLineEdit::setText, so
        // writing the cut text back does not run this handler again. A paste that brings the field
        // to 260 characters keeps the first 250.
        if (graphemes(text) > kMaxFieldCharacters) m_input->setText(firstGraphemes(text, kMaxFieldCharacters));
    });
    connect(m_input, &ui::TextField::submitted, this, [this] { startSend(m_input->text()); });
    row->addWidget(m_input, 1);
    auto* send = new ui::GradientButton(QString());
    send->setObjectName(QStringLiteral("aiChatSend"));
    send->setIconName(QStringLiteral("send"));
    send->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::blue));
    send->setHeight(kSendSize);
    send->setFixedWidth(kSendSize);
    send->setToolTip(QStringLiteral("Send"));
    connect(send, &QAbstractButton::clicked, this, [this] {
        // The button drops blank text itself; the field's submit has no such check and relies on
        // the one in sendMessage.
        if (!m_input->text().trimmed().isEmpty()) startSend(m_input->text());
    });
    m_send = send;
    row->addWidget(send);
    return console;
}

QWidget* AIChatScreen::promptTile(const QString& prompt, const QString& icon) {
    auto* tile = new ui::TapBox;
    tile->setObjectName(QStringLiteral("aiChatPrompt"));
    tile->setToolTip(prompt);
    // The colours are looked up from the widget each time the decoration is evaluated, not fixed
    // when the tile is made.
    tile->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(ui::Space::row, ui::Space::md, ui::Space::row, ui::Space::md);
    row->setSpacing(ui::Space::md);
    auto* mark = new ui::Icon(icon, 16);
    mark->setRole(AppColors::Role::Amber);
    // The icon and the text let mouse events through to the tile, so a click on either counts as a
    // click on the tile.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* text = new ui::Label(prompt, ui::TextStyles::Caption, AppColors::Role::TextPrimary);
    text->setWordWrap(true);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    // The prompt is captured by value, since the tile outlives the caller's reference. It is sent
    // directly, without passing through the input field.
    connect(tile, &QAbstractButton::clicked, this, [this, prompt] { startSend(prompt); });
    return tile;
}

// --- State shown ---------------------------------------------------------------------

void AIChatScreen::selectPersona(const QString& id) {
    // Keeps the id of the record coach::persona returns rather than the argument itself. The
    // conversation so far is left as it is.
    m_selectedPersona = coach::persona(id).id;
    refreshPersona();
}

// Rewrites the texts that name the persona and rebuilds the tiles, cards and pills from scratch,
// so no pointer to one of them may be kept across a call. A click on a card or pill leads here,
// which puts the clicked widget among those being cleared. setListening calls it too, because the
// field's hint depends on m_isListening.
void AIChatScreen::refreshPersona() {
    m_personaLine->setText(QStringLiteral("Active Persona: ") + m_selectedPersona);
    m_input->lineEdit()->setPlaceholderText(m_isListening ? QStringLiteral("🎙️ Listening... speak your question")
                                                          : QStringLiteral("Ask Gemini (%1)...").arg(m_selectedPersona));
    // The placeholder's colour lives in the palette, so a copy is changed and set back; the
    // field's other colours stay as they were.
    QPalette hint = m_input->lineEdit()->palette();
    hint.setColor(QPalette::PlaceholderText, m_isListening ? AppColors::get(AppColors::Role::Red, this)
                                                           : AppColors::getTextMuted(this));
    m_input->lineEdit()->setPalette(hint);
    m_suggestionsTitle->setText(QStringLiteral("✨  Suggested Prompts for ") + m_selectedPersona);

    const QStringList prompts = coach::prompts(m_selectedPersona);
    content::clearLayout(m_suggestionTiles);
    content::clearLayout(m_quickPrompts);
    // Each prompt gets two tiles, one for the card in the stream and one for the side panel,
    // because a widget can sit in only one parent.
    for (const QString& prompt : prompts) {
        m_suggestionTiles->addWidget(promptTile(prompt, QStringLiteral("bolt")));
        m_quickPrompts->addWidget(promptTile(prompt, QStringLiteral("bolt")));
    }

    content::clearLayout(m_personaCards);
    content::clearLayout(m_pillRow);
    for (const CoachPersona& persona : coach::personas()) {
        const bool selected = persona.id == m_selectedPersona;
        const QColor color = AppColors::get(persona.color, this);
        auto* card = new ui::TapBox;
        card->setObjectName(QStringLiteral("aiChatPersona"));
        // The cards share one object name, so this property is what tells them apart.
        card->setProperty("persona", persona.id);
        // `selected` and `color` are captured as they are now; a new selection shows because
        // refreshPersona makes new cards, not because this function notices the change.
        card->setDecoration([selected, color](const QWidget* w) {
            BoxDecoration d;
            d.color = selected ? AppColors::withOpacity(color, pal::kSoftTint) : AppColors::getCardSurfaceLight(w);
            d.borderColor = selected ? color : AppColors::getCardBorder(w);
            d.borderWidth = selected ? 1.5 : 1;
            d.radius = CornerRadii::all(ui::Radius::inner);
            return d;
        });
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(ui::Space::block, ui::Space::row, ui::Space::block, ui::Space::row);
        row->setSpacing(ui::Space::row);
        auto* dot = ui::Badge::dot(color);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(dot);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ui::Space::hair);
        const int weight = selected ? 800 : 600;
        auto* title = new ui::Label(persona.title, ui::TextStyles::Label, weight, AppColors::Role::TextPrimary);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        auto* sub = new ui::Label(persona.sub, ui::TextStyles::Small, AppColors::Role::TextMuted);
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        // A copy for the click handlers, which run long after the loop's `persona` reference has
        // ended.
        const QString id = persona.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { selectPersona(id); });
        m_personaCards->addWidget(card);

        auto* pill = new ui::Chip(persona.title, ui::Chip::Variant::Choice);
        pill->setObjectName(QStringLiteral("aiChatPersonaPill"));
        pill->setProperty("persona", persona.id);
        pill->setCheckable(true);
        // setChecked does not emit clicked, so marking the pill does not call selectPersona again.
        // A click on the selected pill unchecks it, but the rebuild that follows checks its
        // replacement.
        pill->setChecked(selected);
        pill->setAccent(color);
        connect(pill, &QAbstractButton::clicked, this, [this, id] { selectPersona(id); });
        m_pillRow->addWidget(pill);
    }
    m_pillRow->addStretch();
}

void AIChatScreen::refreshStream() {
    // With the welcome and a first question the count is 2 and the card goes; after clearChat it
    // is 0 and the card comes back.
    m_suggestions->setVisible(m_messages.size() < 2);
    m_thinking->setVisible(m_isThinking);
}

void AIChatScreen::append(const ChatMessage& message) {
    // The message must be in the list before refreshStream runs below, since that call reads the
    // count. m_messages is also what sendMessage builds the history from.
    m_messages.append(message);
    auto* bubble = new content::ChatBubble(message);
    // Bubbles go after the suggestions card and before the thinking row.
    m_streamBody->insertWidget(m_streamBody->indexOf(m_thinking), bubble);
    m_bubbles.append(bubble);
    refreshStream();
}

void AIChatScreen::scrollToBottom() { ui::scrollToEnd(m_stream); }

// Shows the personas in one place at a time: the side panel from kWideFrom upwards, the pill strip
// below it. m_wide remembers the choice for resizeEvent.
void AIChatScreen::arrange() {
    m_wide = width() >= pal::kWideFrom;
    m_side->setVisible(m_wide);
    m_sideDivider->setVisible(m_wide);
    m_pills->setVisible(!m_wide);
}

void AIChatScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resize events come in quick succession while a window is dragged, so the widgets are
    // switched only when the width crosses kWideFrom.
    if ((width() >= pal::kWideFrom) != m_wide) arrange();
}

// --- Asking --------------------------------------------------------------------------

ui::ViewTask AIChatScreen::startSend(QString text) { co_await sendMessage(std::move(text)); }

QCoro::Task<void> AIChatScreen::sendMessage(QString text) {
    const ui::ViewGuard alive(this);
    const QString question = text.trimmed();
    // A question asked while another is on its way is dropped, and the field keeps its text. This
    // keeps one request running at a time, so each answer follows its own question.
    if (question.isEmpty() || m_isThinking) co_return;
    if (!ConnectivityService::instance().online()) {
        // Offline, the question and a notice are shown but nothing is sent or queued. m_isThinking
        // stays false and answered() is not emitted.
        append({question, true});
        append({coach::offlineNotice(), false});
        m_input->setText(QString());
        scrollToBottom();
        co_return;
    }
    // Taken before the question is appended, because send gets the question as a separate
    // argument; read afterwards, m_messages would already contain it.
    const QList<AssistantTurn> history = coach::historyOf(m_messages);
    append({question, true});
    m_isThinking = true;
    refreshStream();
    m_input->setText(QString());
    scrollToBottom();
    QString answer;
    try {
        // The page can be closed during this wait, so the reply path and both handlers test
        // `alive` before going on. A failure is not raised to the caller: its text becomes an
        // ordinary coach bubble.
        const AssistantReply reply = co_await AssistantService::instance().send(history, question);
        if (!alive) co_return;
        answer = coach::replyText(reply);
    } catch (const AssistantException& e) {
        if (!alive) co_return;
        answer = coach::failureNotice(e.message);
    } catch (...) {
        if (!alive) co_return;
        answer = coach::failureNotice(coach::unreachableText());
    }
    append({answer, false});
    // Answer and failure both pass here. Were the flag left set, the check at the top would refuse
    // every later question.
    m_isThinking = false;
    // append has already refreshed the stream, but with m_isThinking still true, so this second
    // call is what hides the thinking row.
    refreshStream();
    scrollToBottom();
    Q_EMIT answered();
}

// --- Dictation -----------------------------------------------------------------------

void AIChatScreen::setListening(bool listening) {
    // Several sources can report the same end of a dictation, such as a status callback and the
    // stop in toggleListening. Only a real change redraws the button and emits listeningChanged.
    if (m_isListening == listening) return;
    m_isListening = listening;
    m_mic->setIconName(listening ? QStringLiteral("mic") : QStringLiteral("mic_none"));
    m_mic->setColor(listening ? AppColors::get(AppColors::Role::Red, this) : AppColors::getAccent(this));
    m_mic->setBackground(listening ? AppColors::withOpacity(AppColors::get(AppColors::Role::Red, this), pal::kTint)
                                   : QColor(Qt::transparent));
    // Must come after m_isListening is set, as the hint's text and colour are chosen from it.
    refreshPersona();
    Q_EMIT listeningChanged(listening);
}

QCoro::Task<bool> AIChatScreen::initSpeech() {
    const ui::ViewGuard alive(this);
    // The callbacks are handed to the recogniser and may run after the page is gone. A QPointer
    // turns null when the page is destroyed, where a captured `this` would dangle.
    QPointer<AIChatScreen> self(this);
    const SpeechRecognizer::TextCallback onStatus = [self](const QString& status) {
        vlog::line(QStringLiteral("[Speech Status] ") + status);
        // Either status means the recogniser has ended the dictation by itself, so the button
        // returns to its idle look without a click.
        if (self && (status == QLatin1String(SpeechRecognizer::kDone) ||
                     status == QLatin1String(SpeechRecognizer::kNotListening)))
            self->setListening(false);
    };
    const SpeechRecognizer::TextCallback onError = [self](const QString& error) {
        vlog::line(QStringLiteral("[Speech Error] ") + error);
        if (self) self->setListening(false);
    };
    bool available = false;
    try {
        auto& speech = SpeechRecognizer::current();
        available = co_await speech.initialize(onStatus, onError);
    } catch (...) {
        vlog::line(QStringLiteral("[Speech Init Exception] ") + vlog::describeCurrent());
        available = false;
    }
    // The result is returned even when the page is gone, but the member is written only while the
    // page exists.
    if (alive) m_speechAvailable = available;
    co_return available;
}

ui::ViewTask AIChatScreen::startListening() { co_await toggleListening(); }

QCoro::Task<void> AIChatScreen::toggleListening() {
    const ui::ViewGuard alive(this);
    try {
        auto& speech = SpeechRecognizer::current();
        if (m_isListening) {
            co_await speech.stop();
            // A status callback may already have done this during the stop; setListening then
            // returns at once.
            if (alive) setListening(false);
            co_return;
        }
        // A successful start-up is remembered and not repeated; after a failed one, the next click
        // tries again, so a permission granted meanwhile takes effect.
        if (!m_speechAvailable) {
            const bool ready = co_await initSpeech();
            if (!alive) co_return;
            if (!ready) {
                ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral(
                                           "Microphone permission required for voice search. Please enable it in Settings.")));
                co_return;
            }
        }
        // Set before the wait on listen: a status callback can end the dictation during that wait,
        // and setting the flag afterwards would switch it on again.
        setListening(true);
        QPointer<AIChatScreen> self(this);
        const SpeechRecognizer::TextCallback onResult = [self](const QString& words) {
            // Each result replaces the field's whole text, including anything typed before.
            // Nothing is sent until the student submits it.
            if (self) self->m_input->setText(words);
        };
        co_await speech.listen(onResult);
    } catch (...) {
        vlog::line(QStringLiteral("[Voice Toggle Exception]: ") + vlog::describeCurrent());
        // Also reached when listen fails after the flag was set, so the button does not stay in
        // its listening look.
        if (alive) setListening(false);
    }
}

// --- Clearing ------------------------------------------------------------------------

ui::ViewTask AIChatScreen::startClear() { co_await clearChat(); }

QCoro::Task<void> AIChatScreen::clearChat() {
    const ui::ViewGuard alive(this);
    if (m_messages.isEmpty()) co_return;
    const ui::DialogBuilder dialog = ui::DialogBuilder(QStringLiteral("Clear Conversation History?"))
                                         .body(QStringLiteral("Are you sure you want to clear all chat messages? This "
                                                              "cannot be undone."))
                                         .icon(QStringLiteral("delete"))
                                         .destructive()
                                         .centered()
                                         .action(QStringLiteral("cancel"), QStringLiteral("Cancel"),
                                                 ui::DialogAction::Style::Secondary)
                                         .action(QStringLiteral("clear"), QStringLiteral("Clear Chat"),
                                                 ui::DialogAction::Style::Destructive)
                                         .maxWidth(380)
                                         .objectName(QStringLiteral("clearChat"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // Anything but "clear" leaves the messages alone, including an empty choice, which compares
    // unequal to the string.
    if (!alive || choice != QStringLiteral("clear")) co_return;
    m_messages.clear();
    for (content::ChatBubble* bubble : std::as_const(m_bubbles)) {
        // deleteLater removes the bubble only once control is back in the event loop, so it is
        // hidden first to vanish at once.
        bubble->hide();
        bubble->deleteLater();
    }
    m_bubbles.clear();
    // With no messages left the suggestions card returns; the welcome text is not added again.
    refreshStream();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Chat history cleared ✓")));
}
