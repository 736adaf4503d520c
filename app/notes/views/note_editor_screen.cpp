/*
 * Runs the page on which one note is edited, between the model, which holds and saves the note,
 * and the widgets that show it. Commands follow one path: change the document, call syncBlocks to
 * bring the views in line, then markDirty. Typing goes the other way, from a view's signal into
 * the document, with no sync. Views are kept by block key, because indexes shift when blocks move.
 * Dialogs, sheets and pickers are coroutines that can outlast the page, so those that touch it
 * after a wait check a ViewGuard first. Leaving is a save request; the model answers with
 * closeRequested.
 */
#include "notes/views/note_editor_screen.h"

#include "base/log.h"
#include "notes/views/handwriting_canvas.h"
#include "notes/views/note_blocks.h"
#include "notes/views/note_content_view.h"
#include "notes/views/note_photos.h"
#include "notes/views/note_templates_sheet.h"
#include "notes/views/notes_palette.h"
#include "ui/buttons.h"
#include "ui/color_picker_row.h"
#include "ui/dialogs.h"
#include "ui/divider.h"
#include "ui/dropdown_field.h"
#include "ui/flow_layout.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/mounted.h"
#include "ui/side_scroller.h"
#include "ui/snack_bar.h"
#include "ui/text_styles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QFontDatabase>
#include <QVBoxLayout>

namespace notesui {

namespace {

using namespace notes::palette;

// These names are written into the note as its folder, so they are not translated. The list is
// built once, and the returned reference stays valid.
const QStringList& folderChoices() {
    static const QStringList folders{QStringLiteral("General"), QStringLiteral("Physics"), QStringLiteral("Maths"),
                                     QStringLiteral("Chemistry"), QStringLiteral("Current Affairs")};
    return folders;
}

// Untranslated like the folders: the options sheet compares a chip's text with the subject stored
// in the model.
const QStringList& subjectChoices() {
    static const QStringList subjects{QStringLiteral("General Studies"), QStringLiteral("Physics"),
                                      QStringLiteral("Chemistry"),       QStringLiteral("Mathematics"),
                                      QStringLiteral("Polity"),          QStringLiteral("History"),
                                      QStringLiteral("Geography"),       QStringLiteral("Economy"),
                                      QStringLiteral("Biology"),         QStringLiteral("Current Affairs")};
    return subjects;
}

QColor amber() { return QColor::fromRgba(AppColors::warning); }

// The line of details: the whole line opens the options.
class DetailsLine : public ui::PaintedButton {
public:
    using ui::PaintedButton::PaintedButton;

protected:
    // Paints just the focus ring, for keyboard users; the words come from the labels laid out
    // inside the button.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::primary(this), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The save status under the folder name

class SaveStatusMarker : public QWidget {
public:
    explicit SaveStatusMarker(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("saveStatus"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_spinner = new ui::Spinner(10, this);
        m_spinner->setStrokeWidth(1.5);
        m_spinner->setColor(amber());
        m_icon = new ui::Icon(QString(), 12, this);
        m_text = new ui::Label(QString(), ui::TextStyles::Caption, 600, AppColors::Role::TextMuted, this);
        m_text->setObjectName(QStringLiteral("saveStatusText"));
        row->addWidget(m_spinner);
        row->addWidget(m_icon);
        row->addWidget(m_text);
    }
    // Takes a status, and so stands apart from QWidget::show(). One set of widgets serves all
    // statuses, so each visible one sets its text and colour again, and whatever the last status
    // left behind is overwritten.
    void show(NoteEditorModel::SaveStatus status) {
        using S = NoteEditorModel::SaveStatus;
        setVisible(status != S::none);
        m_spinner->setVisible(status == S::saving);
        m_icon->setVisible(status == S::unsaved || status == S::saved);
        switch (status) {
        case S::saving:
            m_text->setText(tr("Saving..."));
            m_text->setColor(amber());
            break;
        case S::unsaved:
            m_icon->setName(QStringLiteral("fiber_manual_record"));
            // The dot is drawn smaller than the check mark. Both share one icon, so the saved case
            // has to set its 12 again.
            m_icon->setIconSize(8);
            m_icon->setColor(amber());
            m_text->setText(tr("Unsaved"));
            m_text->setRole(AppColors::Role::TextMuted);
            break;
        case S::saved:
            m_icon->setName(QStringLiteral("check_circle"));
            m_icon->setIconSize(12);
            m_icon->setColor(QColor::fromRgba(AppColors::success));
            m_text->setText(tr("Saved"));
            m_text->setColor(QColor::fromRgba(AppColors::success));
            break;
        case S::none:
            break;
        }
    }
    // Gives an empty text while the marker is hidden, whether by its own status or because a
    // parent is not shown.
    QString text() const { return isVisible() ? m_text->text() : QString(); }

private:
    ui::Spinner* m_spinner;
    ui::Icon* m_icon;
    ui::Label* m_text;
};

// ---------------------------------------------------------------------------

NoteEditorScreen::NoteEditorScreen(const std::optional<StudyNote>& note, const std::optional<QString>& initialFolder,
                                   QWidget* parent)
    : QWidget(parent), m_model(new NoteEditorModel(note, initialFolder, this)) {
    setObjectName(QStringLiteral("NoteEditorScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // Lets the document read a sketch straight from its pad. The answer is nullopt for a block
    // without a drawing view and for an empty pad, not an empty string. The lambda holds this
    // screen, so the destructor takes it away again.
    m_model->document.liveStrokes = [this](const EditorBlock& block) -> std::optional<QString> {
        auto* view = dynamic_cast<DrawingBlockView*>(m_views.value(block.key));
        if (!view || view->canvas()->pad().strokes().isEmpty()) return std::nullopt;
        return view->canvas()->getStrokesJson();
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    m_bar = new FormattingBar(this);
    connect(m_bar, &FormattingBar::triggered, this, &NoteEditorScreen::applyFormat);
    column->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("noteEditorScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Wheel events arrive at the viewport, so that is where eventFilter has to catch them.
    m_scroll->viewport()->installEventFilter(this);
    // Made without a parent; setWidget further down gives it to the scroll area.
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* content = new QVBoxLayout(page);
    content->setContentsMargins(20, 12, 20, 0);
    content->setSpacing(6);

    m_title = new QLineEdit(page);
    m_title->setObjectName(QStringLiteral("noteTitleField"));
    m_title->setFrame(false);
    m_title->setPlaceholderText(tr("Title"));
    m_title->setFont(ui::TextStyles::font(ui::TextStyles::Display, 800));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Base, Qt::transparent);
    m_title->setPalette(titlePalette);
    m_title->setText(m_model->title());
    m_title->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so a title set by a template
    // does not return through here.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_model->setTitle(text); });
    content->addWidget(m_title);
    content->addWidget(buildDetailsLine());

    // Holds block views and nothing else, so a view's place in this layout equals its block's
    // index. syncBlocks relies on that.
    m_blocksColumn = new QVBoxLayout;
    m_blocksColumn->setSpacing(8);
    content->addLayout(m_blocksColumn);
    m_strip = new AttachmentsStrip(page);
    // Removing a photo shifts the indexes behind it, so the strip is filled again from the model
    // instead of dropping a single picture.
    connect(m_strip, &AttachmentsStrip::removeRequested, this, [this](int index) {
        m_model->removeAttachment(index);
        m_strip->setAttachments(m_model->attachments());
        m_strip->setVisible(!m_model->attachments().isEmpty());
    });
    connect(m_strip, &AttachmentsStrip::previewRequested, this, [this](int index) { openImagePreview(index); });
    content->addWidget(m_strip);
    content->addSpacing(kBottomRoom);
    content->addStretch(1);
    m_scroll->setWidget(page);
    column->addWidget(m_scroll, 1);

    // A model change refreshes the title bar and the details but not the blocks: their editors
    // already show what was typed, and commands call syncBlocks themselves.
    connect(m_model, &NoteEditorModel::changed, this, [this] {
        refreshChrome();
        refreshDetails();
    });
    connect(m_model, &NoteEditorModel::closeRequested, this, &NoteEditorScreen::onClose);
    connect(m_model, &NoteEditorModel::saveFailed, this, [this](const QString& message) {
        ui::showSnackBar(this, ui::SnackBar::failure(message));
    });

    m_strip->setAttachments(m_model->attachments());
    m_strip->setVisible(!m_model->attachments().isEmpty());
    // Comes after setWidget, because new views take the scroll area's page as their parent.
    syncBlocks();
    refreshChrome();
    refreshDetails();
}

// The model is a child object and is deleted after this destructor has run and m_views is gone.
// Clearing the callback keeps it from reaching into a half-destroyed screen.
NoteEditorScreen::~NoteEditorScreen() { m_model->document.liveStrokes = nullptr; }

// Folder, status, Done and the spinner are created without their state; refreshChrome fills them
// in.
QWidget* NoteEditorScreen::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("noteEditorTitleBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(6);
    auto* back = new ui::Button(tr("Notes"), ui::Button::Variant::Text, bar);
    back->setObjectName(QStringLiteral("noteEditorBack"));
    back->setIconName(QStringLiteral("arrow_back_ios"), 16);
    back->setPadding(QMargins(6, 6, 6, 6));
    back->setFixedWidth(kTitleBarLeading);
    connect(back, &QAbstractButton::clicked, this, &NoteEditorScreen::back);
    row->addWidget(back);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    m_folder = new ui::Label(QString(), ui::TextStyles::Label, 700, AppColors::Role::TextPrimary, bar);
    m_folder->setObjectName(QStringLiteral("noteEditorFolder"));
    m_folder->setElide(Qt::ElideRight);
    m_folder->setAlignment(Qt::AlignCenter);
    middle->addWidget(m_folder, 0, Qt::AlignHCenter);
    m_status = new SaveStatusMarker(bar);
    middle->addWidget(m_status, 0, Qt::AlignHCenter);
    // Stretches of 1, 4 and 1 keep the folder name in the middle and leave it most of the spare
    // width.
    row->addStretch(1);
    row->addLayout(middle, 4);
    row->addStretch(1);

    auto* share = new ui::IconButton(QStringLiteral("share"), tr("Share Note"), 20, bar);
    share->setObjectName(QStringLiteral("noteShare"));
    connect(share, &QAbstractButton::clicked, this, &NoteEditorScreen::shareNote);
    row->addWidget(share);
    m_menu = new ui::IconButton(QStringLiteral("more_horiz"), tr("More"), 22, bar);
    m_menu->setObjectName(QStringLiteral("noteMenu"));
    connect(m_menu, &QAbstractButton::clicked, this, [this] { openMenu(); });
    row->addWidget(m_menu);
    m_done = new ui::Button(tr("Done"), ui::Button::Variant::Primary, bar);
    m_done->setObjectName(QStringLiteral("noteDone"));
    m_done->setPadding(QMargins(14, 6, 14, 6));
    m_done->setTextStyle(ui::TextStyles::Label, 700);
    connect(m_done, &QAbstractButton::clicked, this, &NoteEditorScreen::done);
    row->addWidget(m_done);
    // Takes the place of Done during a save; refreshChrome shows at most one of the two.
    m_saving = new ui::Spinner(18, bar);
    m_saving->setObjectName(QStringLiteral("noteSaving"));
    row->addWidget(m_saving);
    return bar;
}

QWidget* NoteEditorScreen::buildDetailsLine() {
    auto* line = new DetailsLine(this);
    line->setObjectName(QStringLiteral("noteDetailsLine"));
    // The button has no text of its own for a screen reader, so it is given a name.
    line->setAccessibleName(tr("Note Details & Folder"));
    // The parts wrap onto further lines when they do not fit.
    auto* flow = new ui::FlowLayout(line, 8, 2);
    flow->setContentsMargins(0, 0, 0, 6);
    m_detailsDate = new ui::Label(QString(), ui::TextStyles::Caption, line);
    m_detailsDate->setObjectName(QStringLiteral("noteDetailsDate"));
    m_details = new ui::Label(QString(), ui::TextStyles::Caption, line);
    m_details->setObjectName(QStringLiteral("noteDetailsText"));
    m_subjectTag = new ui::Label(QString(), ui::TextStyles::Caption, 700, AppColors::Role::Warning, line);
    m_subjectTag->setObjectName(QStringLiteral("noteSubjectTag"));
    for (QWidget* part : {static_cast<QWidget*>(m_detailsDate), static_cast<QWidget*>(m_details),
                          static_cast<QWidget*>(m_subjectTag)}) {
        // Clicks fall through the labels to the button below; without this the words would be dead
        // spots on the line.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        flow->addWidget(part);
    }
    connect(line, &QAbstractButton::clicked, this, [this] { openNoteOptionsSheet(); });
    return line;
}

// ---------------------------------------------------------------------------
// Blocks

QList<BlockView*> NoteEditorScreen::blockViews() const {
    QList<BlockView*> out;
    for (const auto& b : m_model->document.blocks) out << m_views.value(b.key);
    return out;
}

// Gives null for an index outside the document, so callers may pass the -1 of a failed search.
BlockView* NoteEditorScreen::blockView(int index) const {
    const auto& blocks = m_model->document.blocks;
    return index >= 0 && index < blocks.size() ? m_views.value(blocks[index].key) : nullptr;
}

// Null for a block that is no drawing as well as for a bad index, because dynamic_cast passes null
// through.
HandwritingCanvas* NoteEditorScreen::canvasOf(int index) const {
    auto* view = dynamic_cast<DrawingBlockView*>(blockView(index));
    return view ? view->canvas() : nullptr;
}

// Makes the views match the document: creates missing ones, puts them in order, shows each block,
// then drops views whose key is gone. Existing views are reused, which keeps their focus and undo
// history. It must run after any change to the list of blocks.
void NoteEditorScreen::syncBlocks() {
    const auto& blocks = m_model->document.blocks;
    QSet<quint64> keys;
    QWidget* page = m_scroll->widget();
    for (int i = 0; i < blocks.size(); ++i) {
        const EditorBlock& block = blocks[i];
        keys.insert(block.key);
        BlockView* view = m_views.value(block.key);
        if (!view) {
            // Runs for new keys alone. A view is wired once, right here; wiring it again would
            // deliver each of its signals twice.
            switch (block.type) {
            case NoteBlockType::text: view = new TextBlockView(block.key, page); break;
            case NoteBlockType::rawMarkdown: view = new RawMarkdownBlockView(block.key, page); break;
            case NoteBlockType::drawing: view = new DrawingBlockView(block.key, block, page); break;
            }
            wireBlock(view);
            m_views.insert(block.key, view);
        }
        // A new view has index -1 and is inserted as well. When A, B, C becomes B, A, C, B is
        // found at 1 and moved to 0; A then already sits at 1 and C at 2, so neither is touched.
        if (m_blocksColumn->indexOf(view) != i) {
            m_blocksColumn->removeWidget(view);
            m_blocksColumn->insertWidget(i, view);
        }
        // Shown even when the view did not move, since the number of blocks decides whether the
        // last one has a button for moving down.
        view->showBlock(block, i, static_cast<int>(blocks.size()));
    }
    // The erase returns the next entry, so the iterator is stepped by hand only when a view is
    // kept.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        m_blocksColumn->removeWidget(it.value());
        ui::dispose(it.value());
        it = m_views.erase(it);
    }
}

// Connects a new view to the document. The handlers look the block up by key at the time of the
// signal, because an index noted here would be wrong after the first move. The reference to the
// document is part of the model, which lives as long as this screen.
void NoteEditorScreen::wireBlock(BlockView* view) {
    NoteDocument& doc = m_model->document;
    connect(view, &BlockView::edited, this, [this, &doc](quint64 key, const TextValue& value) {
        const int i = doc.indexOfKey(key);
        // A signal for a block that is no longer in the document is dropped.
        if (i < 0) return;
        // Compared before the value is stored. The caret is taken over in any case, but a signal
        // that brings the same text does not make the note unsaved.
        const bool changed = doc.blocks[i].text() != value.text;
        doc.blocks[i].value = value;
        if (changed) m_model->markDirty();
    });
    connect(view, &BlockView::caretMoved, this, [&doc](quint64 key, const TextValue& value) {
        const int i = doc.indexOfKey(key);
        // Offsets mean something just for the text they were measured in, so a caret that comes
        // with another text is ignored. Moving it does not mark the note as changed.
        if (i >= 0 && doc.blocks[i].text() == value.text) doc.blocks[i].value = value;
    });
    connect(view, &BlockView::focused, this, [this, &doc](quint64 key) {
        // Remembered so that a command given after the focus has left still has a block to refer
        // to.
        doc.activeBlockIndex = doc.indexOfKey(key);
        refreshChrome();
    });
    connect(view, &BlockView::moveUpRequested, this, [this, &doc](quint64 key) {
        // A move that the document turns down, such as that of an unknown key, leaves the views
        // and the save status alone.
        if (doc.moveUp(doc.indexOfKey(key))) {
            syncBlocks();
            m_model->markDirty();
        }
    });
    connect(view, &BlockView::moveDownRequested, this, [this, &doc](quint64 key) {
        if (doc.moveDown(doc.indexOfKey(key))) {
            syncBlocks();
            m_model->markDirty();
        }
    });
    // Nothing is deleted yet: the user is asked first.
    connect(view, &BlockView::deleteRequested, this, [this, &doc](quint64 key) { confirmDeleteBlock(doc.indexOfKey(key)); });
    if (auto* text = dynamic_cast<TextBlockView*>(view)) {
        MarkdownTextEdit* edit = text->editor();
        // The editor is as high as its text and does not scroll itself, so the page has to follow
        // the caret. Editors without the focus are ignored, as loading a text moves their cursor
        // too, and so is any movement while a pad is being drawn on.
        connect(edit, &QTextEdit::cursorPositionChanged, this, [this, edit] {
            if (m_canvasInteracting || !edit->hasFocus()) return;
            const QRect caret = edit->cursorRect();
            // cursorRect is in the editor's viewport and ensureVisible expects coordinates of the
            // page, hence the mapping.
            const QPoint at = edit->viewport()->mapTo(m_scroll->widget(), caret.center());
            // The margin counts from the caret's centre: a caret 20 high keeps 44 pixels free
            // above and below.
            m_scroll->ensureVisible(at.x(), at.y(), 0, caret.height() + 24);
        });
    }
    if (auto* raw = dynamic_cast<RawMarkdownBlockView*>(view)) {
        connect(raw, &RawMarkdownBlockView::copyRequested, this, [this](const QString& markdown) {
            QApplication::clipboard()->setText(markdown);
            ui::showSnackBar(this, ui::SnackBar::plain(tr("Raw markdown copied to clipboard")).withDuration(1000));
        });
    }
    if (auto* drawing = dynamic_cast<DrawingBlockView*>(view)) {
        // Strokes are stored as they come, without a comparison, so each report marks the note as
        // changed.
        connect(drawing, &DrawingBlockView::strokesChanged, this, [this, &doc](quint64 key, const QString& strokes) {
            const int i = doc.indexOfKey(key);
            if (i < 0) return;
            doc.blocks[i].strokesJson = strokes;
            m_model->markDirty();
        });
        connect(drawing, &DrawingBlockView::drawingModeRequested, this, &NoteEditorScreen::setDrawingMode);
        // While this is set, eventFilter swallows the wheel and the caret no longer scrolls the
        // page, so the pad stays still under the pointer.
        connect(drawing, &DrawingBlockView::interactionChanged, this, [this](bool on) { m_canvasInteracting = on; });
    }
}

// Shows just the one block again, since no other changed. The note is not marked as changed: the
// mode belongs to the view of the sketch, not to its strokes.
void NoteEditorScreen::setDrawingMode(quint64 key, bool on) {
    const int i = m_model->document.indexOfKey(key);
    if (i < 0) return;
    m_model->document.blocks[i].isDrawingMode = on;
    if (BlockView* view = m_views.value(key)) view->showBlock(m_model->document.blocks[i], i, int(m_model->document.blocks.size()));
    refreshChrome();
}

// ---------------------------------------------------------------------------
// State shown

bool NoteEditorScreen::isKeyboardActive() const { return m_title->hasFocus() || focusedBlockIndex() >= 0; }

// The focus may sit on the target or on a widget inside it. Gives -1 when no block has it, as when
// the title does.
int NoteEditorScreen::focusedBlockIndex() const {
    const auto& blocks = m_model->document.blocks;
    for (int i = 0; i < blocks.size(); ++i) {
        BlockView* view = m_views.value(blocks[i].key);
        QWidget* target = view ? view->focusTarget() : nullptr;
        if (target && (target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()))) return i;
    }
    return -1;
}

// With no focused block, the document picks one itself. Callers that also drop the focus have to
// ask first.
int NoteEditorScreen::activeIndex() const { return m_model->document.activeIndex(focusedBlockIndex()); }

// Sets everything in the title bar that depends on the model or the focus. A missing folder and an
// empty one both hide the label. Done depends on the keyboard focus, which the model does not
// report, so the focus handlers call this too.
void NoteEditorScreen::refreshChrome() {
    const std::optional<QString>& folder = m_model->folder();
    m_folder->setVisible(folder && !folder->isEmpty());
    m_folder->setText(folder.value_or(QString()));
    m_status->show(m_model->saveStatus());
    const bool saving = m_model->isSaving();
    m_done->setVisible(!saving && m_model->showsDone(isKeyboardActive()));
    m_saving->setVisible(saving);
}

// Words and reading time are worked out from the whole document each time, and a missing or empty
// subject hides its tag.
void NoteEditorScreen::refreshDetails() {
    const NoteDocument& doc = m_model->document;
    m_detailsDate->setText(NoteEditorModel::formatNoteDate(m_model->detailsTime()));
    m_details->setText(tr("•  %1 words • %2 min").arg(doc.wordCount()).arg(doc.readingTime()));
    const std::optional<QString>& subject = m_model->subject();
    m_subjectTag->setVisible(subject && !subject->isEmpty());
    m_subjectTag->setText(subject.value_or(QString()));
}

void NoteEditorScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::getBg(this));
}

// ---------------------------------------------------------------------------
// Leaving

void NoteEditorScreen::dismissInput() {
    m_title->clearFocus();
    for (BlockView* view : std::as_const(m_views)) {
        if (QWidget* target = view->focusTarget()) target->clearFocus();
    }
    // The screen takes the focus itself, so Escape still arrives at keyPressEvent.
    setFocus(Qt::OtherFocusReason);
}

// Asks the model to save and does not close anything: the page goes away when closeRequested leads
// to onClose. A failed save shows a message instead. Once closing has begun, further presses do
// nothing.
void NoteEditorScreen::back() {
    if (m_closing) return;
    dismissInput();
    m_model->requestSave(true);
}

void NoteEditorScreen::done() {
    if (m_closing) return;
    dismissInput();
    // Unlike back, Done also ends drawing on all pads. The modes change in the document first, and
    // syncBlocks then carries them to the canvases.
    for (auto& block : m_model->document.blocks) block.isDrawingMode = false;
    syncBlocks();
    refreshChrome();
    m_model->requestSave(true);
}

void NoteEditorScreen::onClose(const std::optional<StudyNote>& saved) {
    if (m_closing) return;
    // Set before the signal goes out, so a receiver that leads back here stops at the check above.
    m_closing = true;
    emit closed(saved);
    if (auto* route = ui::Route::of(this)) {
        // A saved note becomes the route's result; without one the route is dismissed, and whoever
        // opened the page gets no note. A screen that is not in a route just emits closed.
        if (saved) route->complete(QVariant::fromValue(*saved));
        else route->dismiss();
    }
}

void NoteEditorScreen::keyPressEvent(QKeyEvent* event) {
    // Escape works like the back button, saving included, and is accepted so that no parent acts
    // on it as well.
    if (event->key() == Qt::Key_Escape) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NoteEditorScreen::eventFilter(QObject* watched, QEvent* event) {
    // No scrolling while a pointer draws on a pad.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_canvasInteracting) return true;
    // Done is shown depending on whether the keyboard is in use, so the title's focus has to
    // refresh the bar; text blocks report theirs through focused.
    if (watched == m_title && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) refreshChrome();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The formatting bar

void NoteEditorScreen::applyFormat(FormattingBar::Action action) {
    using A = FormattingBar::Action;
    NoteDocument& doc = m_model->document;
    // Read once, before syncBlocks runs, so the check below compares with the state the user saw
    // when pressing the button.
    const int focused = focusedBlockIndex();
    const int i = doc.activeIndex(focused);
    bool changed = false;
    switch (action) {
    // The inline actions wrap with a marker on both sides, the line actions toggle a prefix. Each
    // says whether it changed something, and the shared ending below depends on that.
    case A::Bold: changed = doc.applyTextFormatting(i, QStringLiteral("**"), QStringLiteral("**")); break;
    case A::Italic: changed = doc.applyTextFormatting(i, QStringLiteral("*"), QStringLiteral("*")); break;
    case A::Strike: changed = doc.applyTextFormatting(i, QStringLiteral("~~"), QStringLiteral("~~")); break;
    case A::Highlight: changed = doc.applyTextFormatting(i, QStringLiteral("=="), QStringLiteral("==")); break;
    case A::Code: changed = doc.applyTextFormatting(i, QStringLiteral("`"), QStringLiteral("`")); break;
    case A::Heading1: changed = doc.toggleLinePrefix(i, QStringLiteral("# ")); break;
    case A::Heading2: changed = doc.toggleLinePrefix(i, QStringLiteral("## ")); break;
    case A::Heading3: changed = doc.toggleLinePrefix(i, QStringLiteral("### ")); break;
    case A::Bullets: changed = doc.toggleLinePrefix(i, QStringLiteral("- ")); break;
    case A::Numbers: changed = doc.toggleLinePrefix(i, QStringLiteral("1. ")); break;
    case A::Quote: changed = doc.toggleLinePrefix(i, QStringLiteral("> ")); break;
    case A::Checklist: changed = doc.toggleChecklist(i); break;
    case A::Divider: changed = doc.insertDivider(i); break;
    // Inserting actions return at once: they sync and mark the note themselves, some of them only
    // after the user has answered.
    case A::Draw: insertDrawing(); return;
    case A::RawMarkdown: insertRawMarkdown(); return;
    case A::Photo: showMediaSourceSheet(); return;
    case A::Templates: openTemplates(); return;
    }
    if (!changed) return;
    // Brings the new text and selection into the editor through showBlock.
    syncBlocks();
    // The button may have taken the focus, so it goes back to the block that had it. When another
    // widget was focused, such as the title, or none, the focus stays where it is.
    if (focused == i) {
        if (BlockView* view = blockView(i); view && view->focusTarget()) view->focusTarget()->setFocus();
    }
    m_model->markDirty();
}

void NoteEditorScreen::insertDrawing() {
    // Has to come before dismissInput, which clears the focus this index is worked out from.
    const int i = activeIndex();
    dismissInput();
    m_model->document.insertDrawingAtCursor(i);
    syncBlocks();
    m_model->markDirty();
}

void NoteEditorScreen::insertRawMarkdown() {
    // Read before the focus is cleared, as in insertDrawing.
    const int i = activeIndex();
    dismissInput();
    m_model->document.insertRawMarkdownBlock(i);
    syncBlocks();
    m_model->markDirty();
}

// ---------------------------------------------------------------------------
// Menu, sharing, deleting

ui::ViewTask NoteEditorScreen::openMenu() {
    const bool pinned = m_model->isPinned();
    ui::MenuItem pin =
        ui::MenuItem::of(QStringLiteral("pin"), pinned ? tr("Unpin Note") : tr("Pin Note"), QStringLiteral("push_pin"));
    if (pinned) pin.iconColor = amber();
    const QList<ui::MenuItem> items{
        pin,
        ui::MenuItem::of(QStringLiteral("options"), tr("Note Details & Folder"), QStringLiteral("tune")),
        ui::MenuItem::of(QStringLiteral("templates"), tr("Study Templates"), QStringLiteral("auto_awesome")),
        ui::MenuItem::of(QStringLiteral("raw_md"), tr("View as Raw Markdown"), QStringLiteral("code")),
    };
    ui::MenuOptions options;
    options.objectName = QStringLiteral("noteMenuPopup");
    ui::MenuRoute* menu = ui::showMenu(m_menu, items, options);
    if (!menu) co_return;
    ui::RouteResult answer = menu->result();
    const std::optional<QVariant> picked = co_await answer;
    // Closed without a choice.
    if (!picked) co_return;
    const QString choice = picked->toString();
    if (choice == QLatin1String("pin")) m_model->togglePinned();
    else if (choice == QLatin1String("options")) openNoteOptionsSheet();
    else if (choice == QLatin1String("templates")) openTemplates();
    else if (choice == QLatin1String("raw_md")) openFullRawMarkdownSheet();
}

// Sharing means copying: the text goes to the clipboard, and the message says so.
void NoteEditorScreen::shareNote() {
    QApplication::clipboard()->setText(m_model->shareText());
    ui::showSnackBar(this, ui::SnackBar::plain(tr("Note copied to clipboard for sharing!"))
                               .withBackground(amber())
                               .withTextColor(ui::readableInkOn(amber())));
}

QCoro::Task<void> NoteEditorScreen::confirmDeleteBlock(int index) {
    NoteDocument& doc = m_model->document;
    // Also catches the -1 passed for a block that is already gone.
    if (index < 0 || index >= doc.blocks.size()) co_return;
    const ui::ViewGuard alive(this);
    // Type and key are read before the dialog, because the list of blocks can change while it is
    // open.
    const bool sketch = doc.blocks[index].type == NoteBlockType::drawing;
    const quint64 key = doc.blocks[index].key;
    const auto builder = ui::DialogBuilder(sketch ? tr("Delete Handwritten Sketch?") : tr("Delete Block?"))
                             .body(sketch ? tr("This sketch block will be removed from this note.")
                                          : tr("This block will be removed from the document."))
                             .icon(QStringLiteral("delete_outline"))
                             .destructive()
                             .action(QStringLiteral("cancel"), tr("Cancel"), ui::DialogAction::Style::Text)
                             .action(QStringLiteral("delete"), tr("Delete"), ui::DialogAction::Style::Destructive)
                             .objectName(QStringLiteral("deleteBlockDialog"));
    const std::optional<QString> answer = co_await builder.show(this);
    // The guard comes first, since after the wait the screen may no longer exist. A dialog closed
    // without an answer is an empty optional, which differs from "delete" and so counts as a
    // cancel.
    if (!alive || answer != QStringLiteral("delete")) co_return;
    // The block may have moved meanwhile: it is found by what it is.
    if (!m_model->document.deleteBlock(m_model->document.indexOfKey(key))) co_return;
    syncBlocks();
    m_model->markDirty();
}

// ---------------------------------------------------------------------------
// Templates

QCoro::Task<void> NoteEditorScreen::openTemplates() {
    const ui::ViewGuard alive(this);
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.objectName = QStringLiteral("noteTemplatesRoute");
    const std::optional<int> chosen = co_await ui::showSheet<int>(this, new NoteTemplatesSheet, options);
    // The choice is optional because 0 is a valid index; a closed sheet gives no value.
    if (!alive || !chosen) co_return;
    co_await chooseTemplate(*chosen);
}

QCoro::Task<void> NoteEditorScreen::chooseTemplate(int index) {
    const auto& items = NoteTemplateItem::all();
    if (index < 0 || index >= items.size()) co_return;
    // A copy, so the item does not depend on the list while the dialog is open.
    const NoteTemplateItem item = items[index];
    const ui::ViewGuard alive(this);
    // A note without content is not asked about: there is nothing to lose, so the template
    // replaces it.
    bool append = false;
    if (m_model->document.hasContent()) {
        ui::DialogSetup setup;
        setup.title = tr("Apply Template?");
        setup.body = tr("Do you want to append this study template to your document or replace existing content?");
        setup.objectName = QStringLiteral("applyTemplateDialog");
        setup.actions = {{QStringLiteral("append"), tr("Append to Note"), ui::DialogAction::Style::Text,
                          QStringLiteral("applyTemplateAppend")},
                         {QStringLiteral("replace"), tr("Replace All"), ui::DialogAction::Style::Primary,
                          QStringLiteral("applyTemplateReplace")}};
        // Built by hand instead of with DialogBuilder, in order to recolour one button. That
        // button is found by the object name given in the actions above, so the two names must
        // stay equal.
        auto* content = new ui::DialogContent(setup);
        if (auto* replace = content->findChild<ui::Button*>(QStringLiteral("applyTemplateReplace"))) {
            const QColor yellow = QColor::fromRgba(AppColors::yellow);
            replace->setColors(yellow, ui::readableInkOn(yellow));
            replace->setRadius(8);
        }
        const std::optional<QString> answer =
            co_await ui::showDialog<QString>(this, content, ui::DialogContent::optionsFor(setup));
        // Closing the dialog leaves both document and title as they were.
        if (!alive || !answer) co_return;
        append = *answer == QStringLiteral("append");
    }
    // A local copy is handed to the template, which may change it. The model and the field are
    // updated just when it comes back different, and both are needed: setText raises no
    // textEdited, so the field would not tell the model.
    QString title = m_model->title();
    m_model->document.applyTemplate(item, append, title);
    if (title != m_model->title()) {
        m_model->replaceTitle(title);
        m_title->setText(title);
    }
    syncBlocks();
    m_model->markDirty();
}

// ---------------------------------------------------------------------------
// Photos

QCoro::Task<void> NoteEditorScreen::showMediaSourceSheet() {
    const ui::ViewGuard alive(this);
    ui::SheetSetup setup;
    setup.title = tr("Add Attachment");
    setup.objectName = QStringLiteral("attachmentSheet");
    // Fills one row of the sheet. The id is what the sheet returns, so it must match the
    // comparisons at the end.
    const auto option = [](const char* id, const char* icon, QRgb tint, const QString& text,
                           const QString& subtitle) {
        ui::SheetOption o;
        o.id = QString::fromLatin1(id);
        o.icon = QString::fromLatin1(icon);
        o.text = text;
        o.subtitle = subtitle;
        o.tint = QColor::fromRgba(tint);
        return o;
    };
    setup.options = {
        option("camera", "camera_alt", AppColors::accent, tr("Take Photo"),
               tr("Capture document or whiteboard using camera")),
        option("library", "photo_library", AppColors::success, tr("Photo Library"),
               tr("Select image or diagram from gallery")),
        option("drawing", "draw", AppColors::yellow, tr("Insert Apple Pencil Drawing Block"),
               tr("Draw handwriting, equations, or diagrams in the text")),
    };
    ui::SheetOptions options = ui::SheetContent::optionsFor(setup);
    options.topRadius = 22;
    // Worked out from the widget it is drawn for, so the colour follows the look in use there.
    options.background = [](const QWidget* context) { return kSheetSurface.pick(AppColors::isDark(context)); };
    const std::optional<QString> choice = co_await ui::showSheet<QString>(this, new ui::SheetContent(setup), options);
    if (!alive || !choice) co_return;
    if (*choice == QLatin1String("camera")) co_await pickImage(ImageSource::Camera);
    else if (*choice == QLatin1String("library")) co_await pickImage(ImageSource::Gallery);
    else if (*choice == QLatin1String("drawing")) insertDrawing();
}

// Gets a picture, turns it into an attachment and adds it. A camera that fails is answered with
// the photo library, and errors from any step are gathered in one text and reported in one place.
// If the camera throws and the library is then cancelled, both the text and the picture are empty
// and nothing is shown.
QCoro::Task<void> NoteEditorScreen::pickImage(ImageSource source) {
    const ui::ViewGuard alive(this);
    ImagePicker& picker = ImagePicker::current();
    std::optional<PickedImage> picked;
    QString failure;
    bool tryLibrary = false;
    try {
        picked = co_await picker.pickImage(this, source, 1600, 1600, 85);
    } catch (const std::exception& e) {
        // Just a flag is set, because C++ allows no co_await inside a catch block; the second
        // attempt follows outside it.
        if (source == ImageSource::Camera) tryLibrary = true;
        else failure = vlog::describe(e);
    }
    // The first wait may have outlived the screen, and the picker needs it as its parent.
    if (tryLibrary && alive) {
        try {
            picked = co_await picker.pickImage(this, ImageSource::Gallery, 1600, 1600, 85);
        } catch (const std::exception& e) {
            failure = vlog::describe(e);
        }
    }
    if (!alive) co_return;
    std::optional<NoteAttachment> photo;
    if (failure.isEmpty() && picked) {
        try {
            // Building the attachment can throw too, and then ends in the same message as a failed
            // pick.
            photo = photoAttachment(picked->name, picked->bytes);
        } catch (const std::exception& e) {
            failure = vlog::describe(e);
        }
    }
    if (!failure.isEmpty()) {
        vlog::debug(QStringLiteral("Pick Image Error"), failure);
        ui::showSnackBar(this, ui::SnackBar::failure(tr("Could not attach image: ") + failure));
        co_return;
    }
    if (!photo) co_return;  // cancelled
    m_model->addAttachment(*photo);
    m_strip->setAttachments(m_model->attachments());
    // There is at least one attachment now, so the strip is shown without asking.
    m_strip->setVisible(true);
}

QCoro::Task<void> NoteEditorScreen::openImagePreview(int index) {
    const auto& attachments = m_model->attachments();
    // Attachments that are no pictures have no preview, and an index outside the list is ignored.
    if (index < 0 || index >= attachments.size() || !isImageLike(attachments[index])) co_return;
    const ui::RootNavigator* navigator = ui::RootNavigator::of(this);
    const QSize screen = navigator ? navigator->size() : window()->size();
    const int headerRoom = 56;
    // Leaves 16 pixels on each side, matching the insets below, and stops at 1100: a screen 360
    // wide gives 328, one 1280 wide gives 1100.
    const QSize room(std::min(screen.width() - 32, 1100), static_cast<int>(screen.height() * kPreviewHeightShare));
    // The picture is fitted into the room without the header, which comes on top of it; the dialog
    // is then as wide as the fitted picture.
    const QSize box = ImagePreview::pictureBox(attachments[index], room - QSize(0, headerRoom));
    ui::DialogOptions options;
    options.objectName = QStringLiteral("imagePreviewRoute");
    options.maxWidth = box.width();
    options.barrierColor = AppColors::shade(kPreviewBarrierOpacity);
    options.insetPadding = QMargins(16, 16, 16, 16);
    // Removes the dialog's own card, so just the preview stands before the darkened page.
    options.decoration = [](const QWidget*) {
        BoxDecoration none;
        none.color = Qt::transparent;
        return none;
    };
    auto* preview = new ImagePreview(attachments[index], box.height());
    co_await ui::showDialog(this, preview, options);
}

// ---------------------------------------------------------------------------
// Options and raw markdown

QCoro::Task<void> NoteEditorScreen::openNoteOptionsSheet() {
    const ui::ViewGuard alive(this);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("noteOptions"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(new ui::Label(tr("Folder"), ui::TextStyles::Label, content));
    auto* folder = new ui::DropdownField({}, content);
    folder->setObjectName(QStringLiteral("noteFolder"));
    folder->setItems(folderChoices());
    folder->comboBox()->setPlaceholderText(tr("Select folder"));
    const std::optional<QString>& current = m_model->folder();
    // A folder that is not in the list selects nothing and the placeholder shows; the note keeps
    // it until another is picked. This runs before the connection below, so showing the present
    // folder does not set it again.
    if (current && folderChoices().contains(*current)) folder->setCurrentText(*current);
    else folder->comboBox()->setCurrentIndex(-1);
    // The handlers belong to the sheet's content and may run when the screen is gone, so they
    // reach it through a pointer that turns null.
    QPointer<NoteEditorScreen> self(this);
    connect(folder, &ui::DropdownField::currentTextChanged, content, [self](const QString& text) {
        if (self && !text.isEmpty()) self->m_model->setFolder(text);
    });
    column->addWidget(folder);

    column->addWidget(new ui::Label(tr("Subject"), ui::TextStyles::Label, content));
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // Shared by the handlers of all chips. It is still being filled while they are connected, but
    // clicks come later and see the full list.
    auto subjectChips = std::make_shared<QList<ui::Chip*>>();
    for (const QString& subject : subjectChoices()) {
        auto* chip = new ui::Chip(subject, ui::Chip::Variant::Filter, chips);
        chip->setObjectName(QStringLiteral("subject_") + subject);
        chip->setCheckable(true);
        chip->setAccent(amber());
        chip->setChecked(m_model->subject() == subject);
        connect(chip, &QAbstractButton::clicked, content, [self, subject, subjectChips] {
            if (!self) return;
            self->m_model->toggleSubject(subject);
            // A click flips only the clicked chip. With Physics checked, a click on Polity would
            // leave both checked, so each chip is set again from the subject the model now holds.
            for (ui::Chip* c : *subjectChips) c->setChecked(self->m_model->subject() == c->text());
        });
        subjectChips->append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    column->addWidget(new ui::SideScroller(chips, content));

    column->addWidget(new ui::Divider(content));
    column->addWidget(new ui::Label(tr("Card Color Theme"), ui::TextStyles::Label, content));
    // Two lists in the same order: the index of a colour in the row is also the index of its id.
    QList<QColor> swatches;
    QStringList ids;
    for (const Swatch& s : kSwatches) {
        swatches << QColor::fromRgba(s.color);
        ids << QString::fromLatin1(s.id);
    }
    auto* colors = new ui::ColorPickerRow(swatches, content);
    colors->setObjectName(QStringLiteral("noteColors"));
    colors->setSwatchSize(kSwatchDiameter);
    colors->setColorNames(ids);
    // An unknown colour gives -1, which the handler below ignores. It is set before connecting, so
    // opening the sheet does not write the colour back.
    colors->setCurrentIndex(static_cast<int>(ids.indexOf(m_model->noteColor())));
    connect(colors, &ui::ColorPickerRow::currentChanged, content, [self, ids](int index) {
        if (self && index >= 0) self->m_model->setNoteColor(ids.value(index));
    });
    column->addWidget(colors);

    const auto builder = ui::SheetBuilder(tr("Note Details & Options")).content(content).objectName(QStringLiteral("noteOptionsSheet"));
    co_await builder.show(this);
}

namespace {

// The whole note as editable markdown, with "Copy all", "Cancel" and "Apply Changes".
class RawMarkdownSheet : public QWidget {
public:
    // Changes made here stay in this editor until Apply hands the whole text to the route. The
    // sheet knows neither the model nor the document.
    RawMarkdownSheet(const QString& markdown, int height) {
        setObjectName(QStringLiteral("rawMarkdownSheet"));
        setFixedHeight(height);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 20, 18, 16);
        column->setSpacing(10);
        auto* header = new QHBoxLayout;
        auto* icon = new ui::Icon(QStringLiteral("code"), 20, this);
        icon->setColor(QColor::fromRgba(AppColors::accent));
        header->addWidget(icon);
        header->addWidget(new ui::Label(tr("Full Note Raw Markdown"), ui::TextStyles::Heading, this), 1);
        auto* copy = new ui::IconButton(QStringLiteral("content_copy"), tr("Copy all"), 20, this);
        copy->setObjectName(QStringLiteral("rawSheetCopy"));
        header->addWidget(copy);
        column->addLayout(header);
        m_edit = new QPlainTextEdit(this);
        m_edit->setObjectName(QStringLiteral("rawSheetEditor"));
        m_edit->setFrameShape(QFrame::NoFrame);
        QFont mono = ui::TextStyles::font(ui::TextStyles::Label, 400);
        mono.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        m_edit->setFont(mono);
        m_edit->setPlainText(markdown);
        column->addWidget(m_edit, 1);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = new ui::Button(tr("Cancel"), ui::Button::Variant::Text, this);
        cancel->setObjectName(QStringLiteral("rawSheetCancel"));
        auto* apply = new ui::Button(tr("Apply Changes"), ui::Button::Variant::Primary, this);
        apply->setObjectName(QStringLiteral("rawSheetApply"));
        actions->addWidget(cancel);
        actions->addWidget(apply);
        column->addLayout(actions);
        connect(copy, &QAbstractButton::clicked, this, [this] {
            QApplication::clipboard()->setText(m_edit->toPlainText());
            ui::showSnackBar(this, ui::SnackBar::plain(tr("Markdown copied to clipboard!")));
        });
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            // Dismissing gives the waiting caller no value, and the edited text is dropped.
            if (auto* route = ui::Route::of(this)) route->dismiss();
        });
        connect(apply, &QAbstractButton::clicked, this, [this] {
            // An emptied text is still an answer, unlike Cancel, and the caller then applies it.
            if (auto* route = ui::Route::of(this)) route->complete(m_edit->toPlainText());
        });
    }

private:
    QPlainTextEdit* m_edit;
};

}  // namespace

QCoro::Task<void> NoteEditorScreen::openFullRawMarkdownSheet() {
    const ui::ViewGuard alive(this);
    const ui::RootNavigator* navigator = ui::RootNavigator::of(this);
    // A share of the whole app's height, or of the window's when there is no navigator.
    const int height = static_cast<int>((navigator ? navigator->height() : window()->height()) * kRawSheetHeightShare);
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.objectName = QStringLiteral("rawMarkdownRoute");
    // The text is a snapshot taken on opening; applying it replaces what the document holds by
    // then.
    auto* sheet = new RawMarkdownSheet(m_model->document.compileFullMarkdown(), height);
    const std::optional<QString> markdown = co_await ui::showSheet<QString>(this, sheet, options);
    if (!alive || !markdown) co_return;
    // The blocks are read anew from the text. syncBlocks then drops the views whose keys are gone
    // and makes views for new ones. The note counts as changed even if the text was applied
    // unedited.
    m_model->document.reparse(*markdown);
    syncBlocks();
    m_model->markDirty();
}

}  // namespace notesui
