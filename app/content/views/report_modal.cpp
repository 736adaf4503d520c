/*
 * Collects a bug report or a suggestion in a sheet and sends it. User actions change a few members
 * and call render(), which brings wording, colours, counters and buttons into line with them. A
 * picked screenshot is uploaded at once, ahead of the report, so submit() passes on just the URL
 * that pickImage() stored; until that upload ends the submit button is off. After a success the
 * sheet closes first, and the thanks with its link to the reports list appears on the navigator
 * beneath it.
 */
#include "content/views/report_modal.h"

#include "base/clock.h"
#include "content/domain/content_error.h"
#include "content/domain/report_records.h"
#include "content/domain/reports_service.h"
#include "content/views/content_palette.h"
#include "content/views/my_reports_screen.h"
#include "ui/buttons.h"
#include "ui/cover_image.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/sheet_widgets.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pal = content::palette;

namespace {

constexpr int kPickQuality = 80;
constexpr int kPickBound = 1920;
constexpr int kThumbnail = 48;

QColor typeColor(bool bug, const QWidget* context) {
    return AppColors::get(bug ? AppColors::Role::Red : AppColors::Role::Violet, context);
}

ui::Label* fieldLabel(const QString& text) { return new ui::Label(text, ui::TextStyles::Label); }

}  // namespace

// Builds the form once; render() at the end fills in whatever depends on the type. It uses widgets
// from top to bottom of the form, so no earlier step may set it off, for example by changing the
// text of a field already connected.
ReportModal::ReportModal(const QString& type, std::function<void()> onSubmitted, QWidget* parent)
    : QWidget(parent), m_type(reports::typeOf(type)), m_onSubmitted(std::move(onSubmitted)) {
    setObjectName(QStringLiteral("ReportModal"));
    // The sheet's route scrolls the form when the window is too short for it.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, ui::Space::md, 20, 20);
    col->setSpacing(ui::Space::block);

    col->addWidget(ui::sheetHandle(), 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    m_sheetTitle = new ui::Label(QString(), ui::TextStyles::Title);
    m_sheetTitle->setObjectName(QStringLiteral("reportSheetTitle"));
    header->addWidget(m_sheetTitle, 1);
    auto* close = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Close"), 22);
    close->setObjectName(QStringLiteral("reportSheetClose"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    header->addWidget(close);
    col->addLayout(header);

    // Tab 0 is the bug and tab 1 the suggestion; the index set below, the activated handler and
    // setType() count on this order.
    m_switch = new ui::SegmentedTabs(QList<ui::TabItem>{
        {QStringLiteral("🐞  Report Bug"), {}, {}, typeColor(true, this)},
        {QStringLiteral("💡  Suggest Idea"), {}, {}, typeColor(false, this)}});
    m_switch->setObjectName(QStringLiteral("reportTypeSwitch"));
    m_switch->setLook(ui::SegmentedTabs::Look::Tinted);
    m_switch->setCurrentIndex(isBug() ? 0 : 1);
    connect(m_switch, &ui::SegmentedTabs::activated, this,
            [this](int i) { setType(i == 0 ? QStringLiteral("BUG") : QStringLiteral("SUGGESTION")); });
    col->addWidget(m_switch);

    auto* banner = new ui::Card;
    banner->setObjectName(QStringLiteral("reportBanner"));
    // Asks isBug() each time it draws instead of keeping a colour, so render() needs no more than
    // update() to recolour the banner after a switch.
    banner->setDecoration([this](const QWidget* w) {
        const QColor c = typeColor(isBug(), w);
        BoxDecoration d;
        d.color = AppColors::withOpacity(c, pal::kSoftTint);
        d.borderColor = AppColors::withOpacity(c, pal::kCodeBorder);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* bannerRow = banner->row(ui::Space::block, ui::Space::md);
    m_bannerIcon = new ui::Icon(QString(), 22);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    m_bannerText = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextSecondary);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_banner = banner;
    col->addWidget(banner);

    m_error = new ui::ErrorBanner;
    m_error->setObjectName(QStringLiteral("reportError"));
    col->addWidget(m_error);

    auto* titleHead = new QHBoxLayout;
    titleHead->addWidget(fieldLabel(QStringLiteral("Title")));
    titleHead->addStretch();
    m_titleCount = new ui::Label(QString(), ui::TextStyles::Caption);
    m_titleCount->setObjectName(QStringLiteral("reportTitleCount"));
    titleHead->addWidget(m_titleCount);
    col->addLayout(titleHead);
    m_title = new ui::TextField({});
    m_title->setObjectName(QStringLiteral("reportTitle"));
    m_title->lineEdit()->setMaxLength(reports::kMaxTitle);
    col->addWidget(m_title);

    auto* descHead = new QHBoxLayout;
    descHead->addWidget(fieldLabel(QStringLiteral("Description")));
    descHead->addStretch();
    m_descriptionCount = new ui::Label(QString(), ui::TextStyles::Caption);
    m_descriptionCount->setObjectName(QStringLiteral("reportDescriptionCount"));
    descHead->addWidget(m_descriptionCount);
    col->addLayout(descHead);
    m_description = new ui::TextField({.label = {}, .hint = {}, .password = false, .prefixIcon = {}, .lines = 4});
    m_description->setObjectName(QStringLiteral("reportDescription"));
    col->addWidget(m_description);
    connect(m_title, &ui::TextField::textChanged, this, [this] { render(); });
    connect(m_description, &ui::TextField::textChanged, this, [this](const QString& text) {
        // At most 4,000 characters, typed or pasted.
        if (text.size() > reports::kMaxDescription) {
            QString cut = text.left(reports::kMaxDescription);
            // Lengths count UTF-16 units, and an emoji can take two. If one fills units 4,000 and
            // 4,001, left() keeps its first half alone; chopping that off leaves 3,999 units and
            // no broken character.
            if (cut.back().isHighSurrogate()) cut.chop(1);
            m_description->setText(cut);
            // Replacing the text puts the cursor at the start, so it is moved to the end, where
            // typing goes on.
            m_description->textEdit()->moveCursor(QTextCursor::End);
            return;
        }
        render();
    });

    col->addWidget(fieldLabel(QStringLiteral("Attachment (Optional)")));
    m_attach = new ui::Button(QStringLiteral("Attach Screenshot (Optional)"), ui::Button::Variant::Secondary);
    m_attach->setObjectName(QStringLiteral("reportAttach"));
    m_attach->setIconName(QStringLiteral("add_photo_alternate"));
    connect(m_attach, &QAbstractButton::clicked, this, [this] { showImagePickerSheet(); });
    col->addWidget(m_attach);
    auto* attachment = new ui::Card;
    attachment->setObjectName(QStringLiteral("reportAttachment"));
    attachment->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* row = attachment->row(ui::Space::row, ui::Space::row);
    m_thumbnail = new ui::CoverImage;
    m_thumbnail->setObjectName(QStringLiteral("reportThumbnail"));
    m_thumbnail->setFixedSize(kThumbnail, kThumbnail);
    m_thumbnail->setRadius(ui::Radius::sm);
    row->addWidget(m_thumbnail);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::Space::hair);
    m_attachmentName = new ui::Label(QString(), ui::TextStyles::Label);
    m_attachmentName->setObjectName(QStringLiteral("reportAttachmentName"));
    // Cut in the middle, so a long name keeps its beginning and its file ending.
    m_attachmentName->setElide(Qt::ElideMiddle);
    texts->addWidget(m_attachmentName);
    m_attachmentStatus = new ui::Label(QString(), ui::TextStyles::Caption);
    m_attachmentStatus->setObjectName(QStringLiteral("reportAttachmentStatus"));
    texts->addWidget(m_attachmentStatus);
    row->addLayout(texts, 1);
    auto* spinner = new ui::Spinner(18);
    m_attachmentSpinner = spinner;
    row->addWidget(spinner);
    m_remove = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Remove screenshot"), 20);
    m_remove->setObjectName(QStringLiteral("reportRemoveAttachment"));
    m_remove->setRole(AppColors::Role::Danger);
    connect(m_remove, &QAbstractButton::clicked, this, &ReportModal::removeAttachment);
    row->addWidget(m_remove);
    m_attachment = attachment;
    col->addWidget(attachment);

    m_submit = new ui::Button(QString());
    m_submit->setObjectName(QStringLiteral("reportSubmit"));
    m_submit->setIconName(QStringLiteral("send"));
    connect(m_submit, &QAbstractButton::clicked, this, [this] { startSubmit(); });
    col->addSpacing(ui::Space::xs);
    col->addWidget(m_submit);
    auto* link = new ui::Button(QStringLiteral("View My Submitted Reports & Replies"), ui::Button::Variant::Text);
    link->setObjectName(QStringLiteral("reportViewReports"));
    link->setIconName(QStringLiteral("list_alt"));
    connect(link, &QAbstractButton::clicked, this, &ReportModal::openReports);
    col->addWidget(link, 0, Qt::AlignHCenter);
    col->addStretch();

    setFocusProxy(m_title);
    ui::onThemeChange(this, [this] { render(); });
    render();
}

// Opens the form as a sheet and waits on its route. The route's result is dropped here: word of a
// submission goes through onSubmitted, which submit() calls.
QCoro::Task<void> ReportModal::show(QWidget* context, QString type, std::function<void()> onSubmitted) {
    auto* sheet = new ReportModal(type, std::move(onSubmitted));
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.objectName = QStringLiteral("reportSheetRoute");
    co_await ui::showSheet<QVariant>(context, sheet, options);
}

// Moves the switch as well, so a call from code and a press on a tab end in the same state. The
// fields and the screenshot are left as they are.
void ReportModal::setType(const QString& type) {
    m_type = reports::typeOf(type);
    m_switch->setCurrentIndex(isBug() ? 0 : 1);
    render();
}

// Works from the members and from what the two fields hold, so running it twice gives the same
// picture. It changes the fields' placeholders but not their text, since a text change calls
// render() again.
void ReportModal::render() {
    const bool bug = isBug();
    const QColor color = typeColor(bug, this);
    m_sheetTitle->setText(bug ? QStringLiteral("Report a Bug") : QStringLiteral("Suggest a Feature"));
    m_bannerIcon->setName(bug ? QStringLiteral("bug_report") : QStringLiteral("lightbulb"));
    m_bannerIcon->setColor(color);
    m_bannerText->setText(bug ? QStringLiteral("Found something broken? Tell us what went wrong so we can fix it promptly.")
                              : QStringLiteral("Have an idea to make your study experience better? We review every "
                                               "suggestion."));
    m_banner->update();
    m_error->setMessage(m_errorMessage.value_or(QString()));

    // Counts the raw text, while submit() trims it: two spaces, "Hi" and one more space show as 5
    // but are sent as 2 characters.
    const qsizetype titleLength = m_title->text().size();
    m_titleCount->setText(QStringLiteral("%1/%2").arg(titleLength).arg(reports::kMaxTitle));
    m_titleCount->setRole(titleLength > reports::kMaxTitle ? AppColors::Role::Danger : AppColors::Role::TextMuted);
    const qsizetype descriptionLength = m_description->text().size();
    m_descriptionCount->setText(QStringLiteral("%1/%2").arg(descriptionLength).arg(reports::kMaxDescription));
    m_descriptionCount->setRole(descriptionLength > reports::kMaxDescription ? AppColors::Role::Danger
                                                                             : AppColors::Role::TextMuted);
    if (m_title->lineEdit()) {
        m_title->lineEdit()->setPlaceholderText(bug ? QStringLiteral("Short summary (e.g. Timer resets unexpectedly)")
                                                    : QStringLiteral("Feature title (e.g. Dark mode OLED theme)"));
    }
    if (m_description->textEdit()) {
        m_description->textEdit()->setPlaceholderText(
            bug ? QStringLiteral("Please describe what happened, steps to reproduce, or what you expected to see...")
                : QStringLiteral("How would this help your preparation? Any specific layout or options you have in "
                                 "mind?..."));
    }

    // The attach button and the attachment card take turns: bytes in hand or an upload under way
    // show the card, otherwise the button is back.
    const bool attached = m_imageBytes.has_value() || m_isUploading;
    m_attach->setVisible(!attached);
    m_attachment->setVisible(attached);
    m_attachmentName->setText(m_imageName.value_or(QStringLiteral("Screenshot.jpg")));
    m_attachmentStatus->setText(m_isUploading ? QStringLiteral("Uploading screenshot...")
                                              : QStringLiteral("Uploaded ready"));
    m_attachmentStatus->setRole(m_isUploading ? AppColors::Role::Info : AppColors::Role::Success);
    m_attachmentSpinner->setVisible(m_isUploading);
    m_remove->setVisible(!m_isUploading);

    m_submit->setText(bug ? QStringLiteral("Submit Bug Report") : QStringLiteral("Submit Suggestion"));
    m_submit->setColors(bug ? QColor::fromRgba(AppColors::dangerInk.light) : QColor::fromRgba(pal::kSuggestionButton),
                        AppColors::getOnColor(this));
    m_submit->setBusy(m_isSubmitting);
    // submit() takes both flags into account itself, since it can be called without the button.
    m_submit->setEnabled(!m_isSubmitting && !m_isUploading);
}

// --- The screenshot ------------------------------------------------------------------

ui::ViewTask ReportModal::showImagePickerSheet() {
    ui::SheetBuilder chooser(QStringLiteral("Attach Screenshot"));
    chooser.objectName(QStringLiteral("reportImageSource"));
    // This desktop may have no camera: its row is left out then.
    if (ImagePicker::current().supports(ImageSource::Camera))
        chooser.option(QStringLiteral("camera"), QStringLiteral("photo_camera"), QStringLiteral("Take Photo"));
    chooser.option(QStringLiteral("gallery"), QStringLiteral("photo_library"), QStringLiteral("Choose from Gallery"));
    const std::optional<QString> picked = co_await chooser.show(this);
    if (!picked) co_return;
    co_await pickImage(*picked == QLatin1String("camera") ? ImageSource::Camera : ImageSource::Gallery);
}

ui::ViewTask ReportModal::startPick(ImageSource source) { co_await pickImage(source); }

// Uploads the image as soon as it is picked. Each pick and each removal raises m_pickGeneration,
// and an upload whose own number is no longer the latest drops its result. If a pick takes number
// 5 and removeAttachment() makes it 6, the upload comes back with 5, sees 6 and leaves the form
// alone.
QCoro::Task<void> ReportModal::pickImage(ImageSource source) {
    const ui::ViewGuard alive(this);
    const int generation = ++m_pickGeneration;
    try {
        auto& picker = ImagePicker::current();
        const std::optional<PickedImage> image = co_await picker.pickImage(this, source, kPickBound, kPickBound, kPickQuality);
        // Without an image there is nothing to attach. This test and the size check come before
        // the attachment members change, so what the form showed stays. An image of exactly the
        // limit is accepted.
        if (!alive || !image) co_return;
        if (image->bytes.size() > reports::kMaxImageBytes) {
            ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Image size must be under 10 MB")).withDuration(4000));
            co_return;
        }
        m_imageBytes = image->bytes;
        m_imageName = image->name;
        m_thumbnail->setImageData(image->bytes);
        // The old URL goes before the new upload starts, so a report does not carry the URL of an
        // image that the card no longer shows.
        m_uploadedImageUrl.reset();
        m_isUploading = true;
        m_errorMessage.reset();
        render();
        // The upload goes under a name made from the current time and the picked name; the card
        // keeps showing the picked one.
        const QString name = reports::uploadName(Clock::current().nowMs(), image->name);
        const QString url = co_await ReportsService::instance().uploadReportImage(image->bytes, name);
        // An outdated upload returns without touching m_isUploading or emitting uploadEnded(),
        // since the newer pick or the removal has taken over the state.
        if (!alive || generation != m_pickGeneration) co_return;
        m_uploadedImageUrl = url;
        m_isUploading = false;
        render();
    } catch (...) {
        const QString error = content::currentErrorText();
        if (!alive || generation != m_pickGeneration) co_return;
        m_isUploading = false;
        // Image, name and URL are cleared together, so after a failure the form is back at the
        // attach button and shows no image that lacks a URL. An error from the picker itself ends
        // here too.
        m_imageBytes.reset();
        m_imageName.reset();
        m_thumbnail->setImage(QImage());
        m_uploadedImageUrl.reset();
        render();
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Failed to upload image: ") + error));
    }
    if (alive) Q_EMIT uploadEnded();
}

void ReportModal::removeAttachment() {
    ++m_pickGeneration;  // an upload still running comes to nothing
    m_imageBytes.reset();
    m_thumbnail->setImage(QImage());
    m_imageName.reset();
    m_uploadedImageUrl.reset();
    // Has to be cleared here, because the upload dropped above returns before its own line that
    // does it, and the submit button would stay off.
    m_isUploading = false;
    render();
}

// --- Sending ---------------------------------------------------------------------------

ui::ViewTask ReportModal::startSubmit() { co_await submit(); }

// Sends the trimmed texts and closes the sheet. A problem with the input or an error from the
// server goes into the error banner, and the sheet stays open with the texts as written, so the
// student can correct them and send again.
QCoro::Task<void> ReportModal::submit() {
    const ui::ViewGuard alive(this);
    if (m_isSubmitting) co_return;
    const QString title = m_title->text().trimmed();
    const QString description = m_description->text().trimmed();
    // An empty answer means the form may go out. The upload flag is passed along because the URL
    // is not there until the upload ends.
    const QString problem = reports::validationMessage(title, description, m_isUploading);
    if (!problem.isEmpty()) {
        m_errorMessage = problem;
        render();
        Q_EMIT submitEnded();
        co_return;
    }
    m_isSubmitting = true;
    m_errorMessage.reset();
    render();
    // Taken before the wait: the type could be switched while the request runs, and the thanks
    // must match what was sent.
    const bool bug = isBug();
    try {
        co_await ReportsService::instance().submitReport(m_type, title, description, m_uploadedImageUrl);
    } catch (...) {
        const QString error = content::withoutExceptionPrefix(content::currentErrorText());
        if (!alive) co_return;
        // Cleared on failure; after a success it stays set, so the button takes no second press
        // while the sheet closes.
        m_isSubmitting = false;
        m_errorMessage = error;
        render();
        Q_EMIT submitEnded();
        co_return;
    }
    if (!alive) co_return;
    // The message shows on the screen below the sheet, which outlives it.
    QPointer<QWidget> below = ui::RootNavigator::of(this);
    // Copied out because completing the route may destroy this sheet; after that call the code
    // uses locals alone. For the same reason submitEnded() is emitted before it.
    const std::function<void()> onSubmitted = m_onSubmitted;
    Q_EMIT submitEnded();
    if (auto* route = ui::Route::of(this)) route->complete(QVariant(true));
    if (onSubmitted) onSubmitted();
    // The callback runs unknown code, so the QPointer is asked before the screen below is used.
    if (!below) co_return;
    const QString text = bug ? QStringLiteral("Bug reported! Thank you for helping us improve.")
                             : QStringLiteral("Suggestion sent! We really appreciate your idea.");
    QWidget* context = below;
    ui::showSnackBar(context, ui::SnackBar::plain(text)
                                  .withBackground(QColor::fromRgba(AppColors::navy))
                                  .withTextColor(AppColors::getOnColor(context))
                                  .withIcon(bug ? QStringLiteral("check_circle") : QStringLiteral("lightbulb"),
                                            QColor::fromRgba(AppColors::success))
                                  .withAction(QStringLiteral("View Reports"), context, [below] {
                                      // Asked again, as the button may be pressed well after this
                                      // function has ended.
                                      if (below) ui::pushPage<QVariant>(below, new MyReportsScreen);
                                  }));
}

// The navigator has to be found before the sheet is dismissed, since the search starts from the
// sheet. The list is then pushed on that navigator, so it does not depend on the sheet still being
// there.
void ReportModal::openReports() {
    QPointer<QWidget> below = ui::RootNavigator::of(this);
    if (auto* route = ui::Route::of(this)) route->dismiss();
    if (below) ui::pushPage<QVariant>(below, new MyReportsScreen);
}
