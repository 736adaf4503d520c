/*
 * Runs the student's profile page: it builds a column of cards once and then keeps them in step
 * with the account through refresh methods that rewrite the widgets in place (the exam chips are
 * made anew). The signed-in user is read from AuthService, while edit mode, the exam list and the
 * flags of running requests are members, and a change to one is followed by the matching refresh
 * call. Server work runs in coroutines that check a ViewGuard before they touch widgets after a
 * wait. Saves of the form and of the exam list also compare the session key from before and after
 * the wait, so a late answer is not written into another student's session.
 */
#include "account/views/profile_screen.h"

#include "account/views/account_feature.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "core/auth_service.h"
#include "base/log.h"
#include "core/theme_controller.h"
#include "core/user_profile.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "account/views/add_exam_sheet.h"
#include "account/domain/account_service.h"
#include "account/domain/avatar_upload.h"
#include "account/domain/cloud_sync.h"
#include "ui/flow_layout.h"
#include "account/domain/profile_logic.h"
#include "account/views/profile_photo_sheet.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_placeholder.h"
#include "ui/skeletons.h"
#include "account/views/user_avatar_widget.h"
#include "account/views/verify_phone_modal.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/shimmer_effect.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tap_card.h"
#include "ui/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The theme choice's segments, in order.
constexpr ThemeMode kThemeModes[] = {ThemeMode::System, ThemeMode::Dark, ThemeMode::Light};


// The static sits inside the function so that it is built on first use, whatever the order in
// which the program's other statics start. One factory serves the whole process; it is empty until
// setReportsPageFactory fills it, and openReports tests for that.
std::function<QWidget*()>& reportsFactory() {
    static std::function<QWidget*()> factory;
    return factory;
}

ui::Label* label(const QString& text, ui::TextStyles::Name style, int weight, AppColors::Role role, QWidget* parent) {
    auto* l = new ui::Label(text, style, weight, role, parent);
    return l;
}

// A card title: an icon in `color` and the title.
QHBoxLayout* cardTitle(QWidget* parent, const QString& icon, const QColor& color, const QString& title,
                       ui::Label** titleOut = nullptr) {
    // The row ends without a stretch, so a card can add one and then place something at the right
    // end, as the exams, reports and beta cards do. The layout has no parent yet: the caller must
    // add it to the card's column.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* i = new ui::Icon(icon, 20, parent);
    i->setColor(color);
    row->addWidget(i);
    auto* t = label(title, ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary, parent);
    row->addWidget(t);
    if (titleOut) *titleOut = t;
    return row;
}

// A card's explaining paragraph.
ui::Label* paragraph(const QString& text, QWidget* parent) {
    auto* l = label(text, ui::TextStyles::Caption, 500, AppColors::Role::TextSecondary, parent);
    l->setWordWrap(true);
    l->setLineHeight(1.4);
    return l;
}

// A bordered box in a state colour (the cloud-sync status line).
class StateBox : public QWidget {
public:
    explicit StateBox(QWidget* parent) : QWidget(parent) {}
    // Assigning the field repaints nothing by itself, so refreshCloudSync calls update() right
    // after it.
    QColor color = QColor::fromRgba(AppColors::success);

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BoxDecoration d;
        d.color = AppColors::withOpacity(color, 0.08);
        d.borderColor = AppColors::withOpacity(color, 0.25);
        d.borderWidth = 0.8;
        d.radius = CornerRadii::all(12);
        ui::paintBoxBody(p, QRectF(rect()), d);
    }
};

// The kit's label measures whole pixels while it draws with fractional
// advances; an elided text that may use its full width gets a pixel more so
// that it is not cut while there is room.
class RoomyLabel : public ui::Label {
public:
    using ui::Label::Label;
    QSize sizeHint() const override { return ui::Label::sizeHint() + QSize(2, 0); }
};

void snack(const QWidget* context, const ui::SnackBar& bar) { ui::showSnackBar(context, bar); }

// The page's outcome notes: done, refused or failed, and kept on this device
// until the server can be reached.
ui::SnackBar doneNote(const QString& text) {
    return ui::SnackBar::success(text).withDuration(4000).withIcon(QStringLiteral("check_circle"));
}
ui::SnackBar problemNote(const QString& text) {
    return ui::SnackBar::failure(text).withIcon(QStringLiteral("error_outline"));
}
// Used for the form, the exam list and photos alike, so that a change waiting for the server is
// always announced in the same words.
ui::SnackBar savedHereNote() {
    return ui::SnackBar::savedForLater(account::savedForLaterText())
        .withIcon(QStringLiteral("cloud_off"));
}

// The note for how a photo change ended; a change superseded by a newer one
// says nothing (the newer one reports itself).
void reportPhotoResult(const QWidget* view, const AvatarUploadService::Result& result, const QString& syncedText) {
    // `syncedText` comes from the caller, since the result does not tell a new photo from a
    // removed one. For a refusal the service's own message is shown.
    switch (result.outcome) {
    case AvatarUploadService::Outcome::Synced:
        snack(view, doneNote(syncedText));
        break;
    case AvatarUploadService::Outcome::SavedForLater:
        snack(view, savedHereNote());
        break;
    case AvatarUploadService::Outcome::Refused:
        snack(view, problemNote(result.message));
        break;
    case AvatarUploadService::Outcome::Superseded:
        break;
    }
}

// For texts the student sees, in the photo notes; the log lines go through vlog instead.
QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and tear-down

void ProfileScreen::setReportsPageFactory(std::function<QWidget*()> factory) { reportsFactory() = std::move(factory); }

// The order matters. The state that the cards show (exam list, beta flag, presets) is set first,
// then build() makes the widgets, which nearly all refresh methods use without a null test, and
// then each part is filled once. Listening starts after that, and the three server loads come
// last, when their answers have widgets to land in.
ProfileScreen::ProfileScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileScreen"));
    const AccountService::Kept kept = AccountService::kept();  // fails before the store is opened
    auto& auth = AuthService::instance();
    const auto& user = auth.currentUser.value();
    // With a user at hand the page shows at once and the server's copy replaces the texts later;
    // without one it opens on the skeleton until loadProfileFromServer ends. build() hands this
    // flag to the loader, so it must be set before.
    m_isLoading = !user;
    m_preparingExams = profile::seedPreparingExams(user);
    m_isBetaTester = kept.isBetaTester;
    // An empty kept list does not count: the page then stays with the presets the member started
    // with, until loadExamPresets brings the server's.
    if (!kept.examPresets.isEmpty()) m_examPresets = kept.examPresets;
    // Keeps a photo still on its way to the server on the profile.
    AvatarUploadService::instance();

    build();
    fillFields();
    refreshIdentity();
    refreshEditMode();
    refreshExams();
    refreshSecurity();
    refreshBeta();
    refreshCloudSync();
    refreshTheme();
    setLoading(m_isLoading);

    connect(&auth, &AuthService::changed, this, &ProfileScreen::onAuthUserChanged);
    account::onCloudSyncChange(this, [this] { refreshCloudSync(); });
    ThemeController::instance().themeMode.listen(this, [this](ThemeMode) { refreshTheme(); });
    // The edit button holds plain colours that were picked from the theme at the time of the call
    // (card surface, text, border), so they have to be picked again when the theme changes.
    ui::onThemeChange(this, [this] { refreshEditMode(); });

    // A QCoro task starts at the call and runs on when its Task object is dropped, so these three
    // loads run side by side and the constructor does not wait for them. The page can be gone by
    // the time one ends, which is why each holds a ViewGuard.
    loadProfileFromServer();
    loadBetaStatus();
    loadExamPresets();
}

ProfileScreen::~ProfileScreen() = default;

void ProfileScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_loader->setLoading(loading);
}

// Overwrites the form with the published user, or empties it when there is none. Whatever was
// typed is lost, so this is called only outside edit mode: at the start, after the check in
// onAuthUserChanged, and when editing is cancelled.
void ProfileScreen::fillFields() {
    const auto& user = AuthService::instance().currentUser.value();
    m_nameField->setText(user ? user->name : QString());
    m_cityField->setText(user ? user->city : QString());
    m_bioField->setText(user ? user->bio : QString());
    m_examField->setText(user ? user->targetExam : QString());
}

// Reached through the AuthService signal and also directly after a successful fetch, so it may run
// twice for one answer; the second run writes the same values again. The identity card is
// refreshed even during editing, because nothing can be typed there, while the form and the exam
// list wait until editing has ended.
void ProfileScreen::onAuthUserChanged() {
    if (!ui::isMounted(this)) return;
    refreshIdentity();
    if (m_isEditing) return;  // never over what the student is typing
    fillFields();
    m_preparingExams = profile::seedPreparingExams(AuthService::instance().currentUser.value());
    refreshExams();
}

void ProfileScreen::publish(const UserProfile& p) {
    AccountService::publishProfile(p);
}

// ---------------------------------------------------------------------------
// Layout

void ProfileScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_page = new ui::PageColumn(760, QMargins(18, 16, 18, 0));
    m_page->setObjectName(QStringLiteral("profilePage"));
    // A card brings 18 pixels of space below it. The last card passes false, since the 90 pixels
    // at the end of the page take the place of its gap.
    const auto add = [this](QWidget* w, bool gap = true) {
        m_page->addWidget(w);
        if (gap) m_page->addSpacing(18);
    };
    add(buildHeader());
    add(buildIdentityCard());
    add(buildCloudSyncCard());
    add(buildThemeCard());
    add(buildPersonalCard());
    add(buildExamsCard());
    add(buildSecurityCard());
    add(buildReportsCard());
    add(buildNotificationsCard());
    add(buildBetaCard());
    add(buildAccountCard(), false);
    m_page->addSpacing(90);
    m_page->addStretch();
    auto* skeleton = new ScreenSkeleton(account::profileSkeleton());
    m_loader = new SkeletonLoader(m_isLoading, skeleton, m_page, 300, this);
    column->addWidget(m_loader);
    // The lambda returns the task of refresh(), so whoever runs the pull can wait for both fetches
    // rather than just for their start.
    m_pull = new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return refresh(); });
}

QWidget* ProfileScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(tr("Profile"), ui::TextStyles::Display, 800, AppColors::Role::TextPrimary, header));
    auto* sub = label(tr("Your personal information and exam preferences"), ui::TextStyles::Body, 500, AppColors::Role::TextSecondary,
                      header);
    sub->setWordWrap(true);
    titles->addWidget(sub);
    row->addLayout(titles, 1);
    m_editToggle = new ui::Button(tr("Edit"), ui::Button::Variant::Secondary, header);
    m_editToggle->setObjectName(QStringLiteral("profileEditToggle"));
    m_editToggle->setPadding({14, 9, 14, 9});
    connect(m_editToggle, &QAbstractButton::clicked, this, &ProfileScreen::toggleEditing);
    row->addWidget(m_editToggle, 0, Qt::AlignTop);
    return header;
}

QWidget* ProfileScreen::buildIdentityCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileIdentityCard"));
    auto* row = card->row(18, 16);
    UserAvatarWidget::Options avatar;
    avatar.size = 64;
    avatar.fontSize = 22;
    avatar.showEditBadge = true;
    avatar.showRemoveBadge = true;
    avatar.onTap = [this] { showAvatarOptionsModal(); };
    avatar.onRemove = [this] { removeAvatar(); };
    auto* avatarView = new UserAvatarWidget(avatar, card);
    avatarView->setObjectName(QStringLiteral("profileAvatar"));
    if (avatarView->editBadge()) avatarView->editBadge()->setObjectName(QStringLiteral("profileAvatarEdit"));
    if (avatarView->removeBadge()) avatarView->removeBadge()->setObjectName(QStringLiteral("profileAvatarRemove"));
    m_avatarSlot = avatarView;
    row->addWidget(m_avatarSlot, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    // Added without stretch and followed by the badge and a stretch, the name gets the width it
    // asks for and the badge stands right behind it, not at the card's edge. The wider hint of
    // RoomyLabel keeps a name that fits from losing its last letters.
    m_identityName = new RoomyLabel(QString(), ui::TextStyles::Title, 800, AppColors::Role::TextPrimary, card);
    m_identityName->setObjectName(QStringLiteral("profileIdentityName"));
    m_identityName->setElide(Qt::ElideRight);
    nameRow->addWidget(m_identityName, 0);
    m_identityRole = ui::Badge::tag(QString(), AppColors::getAccent(), {}, false, card);
    m_identityRole->setObjectName(QStringLiteral("profileIdentityRole"));
    nameRow->addWidget(m_identityRole, 0, Qt::AlignVCenter);
    nameRow->addStretch();
    lines->addLayout(nameRow);
    // Makes one line of icon and text, hands its label out through `text` and returns the line's
    // widget. Only the phone and city lines keep that widget, because refreshIdentity hides them
    // when their text is empty; the e-mail and exam lines stay visible.
    const auto infoRow = [card, lines](const QString& icon, const QColor& color, ui::Label** text, const QString& name) {
        auto* w = new QWidget(card);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* i = new ui::Icon(icon, 15, w);
        // A default-constructed QColor is invalid and stands for the muted text role, as the
        // e-mail and exam icons use it.
        if (color.isValid()) i->setColor(color);
        else i->setRole(AppColors::Role::TextMuted);
        h->addWidget(i);
        *text = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextSecondary, w);
        (*text)->setObjectName(name);
        (*text)->setElide(Qt::ElideRight);
        h->addWidget(*text, 1);
        lines->addWidget(w);
        return w;
    };
    infoRow(QStringLiteral("mail_outline"), QColor(), &m_identityEmail, QStringLiteral("profileIdentityEmail"));
    infoRow(QStringLiteral("school"), QColor(), &m_identityExams, QStringLiteral("profileIdentityExams"));
    m_identityPhoneRow = infoRow(QStringLiteral("phone"), QColor::fromRgba(AppColors::success), &m_identityPhone,
                                 QStringLiteral("profileIdentityPhone"));
    m_identityCityRow = infoRow(QStringLiteral("location_on"), QColor::fromRgba(AppColors::orange), &m_identityCity,
                                QStringLiteral("profileIdentityCity"));
    row->addLayout(lines, 1);
    return card;
}

// Creates the card with empty status texts and icons. refreshCloudSync fills them, first from the
// constructor and then whenever the sync state changes, so nothing here may assume a particular
// state.
QWidget* ProfileScreen::buildCloudSyncCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileCloudSyncCard"));
    auto* column = card->column(18, 14);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // A spinner while syncing, else an icon, on the state colour at 15 %.
    auto* badge = new ui::IconDisc(QString(), 44, 22, card);
    m_syncBadge = badge;
    head->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* syncTitle = label(tr("Cloud Sync & Storage"), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary, card);
    syncTitle->setElide(Qt::ElideRight);
    syncTitle->setMinimumWidth(0);
    titles->addWidget(syncTitle);
    m_syncLastLine = label(QString(), ui::TextStyles::Caption, 500, AppColors::Role::TextSecondary, card);
    m_syncLastLine->setObjectName(QStringLiteral("profileLastSynced"));
    titles->addWidget(m_syncLastLine);
    head->addLayout(titles, 1);
    auto* ready = ui::Badge::tag(tr("OFFLINE READY"), QColor::fromRgba(AppColors::success), {}, true, card);
    ready->setObjectName(QStringLiteral("profileOfflineReady"));
    head->addWidget(ready, 0, Qt::AlignTop);
    column->addLayout(head);

    auto* box = new StateBox(card);
    // StateBox is known to this source file alone, so the member holds the box under a base type
    // and refreshCloudSync casts it back. Assigning any other kind of widget to the member would
    // break that cast.
    m_syncStatusBox = box;
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->setSpacing(10);
    auto* statusIcon = new ui::Icon(QString(), 18, box);
    // refreshCloudSync finds the icon again by this name and uses it without a null test, so both
    // places must be changed together.
    statusIcon->setObjectName(QStringLiteral("profileSyncStatusIcon"));
    boxRow->addWidget(statusIcon);
    m_syncStatusLine = label(QString(), ui::TextStyles::Label, 600, AppColors::Role::TextPrimary, box);
    m_syncStatusLine->setObjectName(QStringLiteral("profileSyncStatus"));
    m_syncStatusLine->setWordWrap(true);
    boxRow->addWidget(m_syncStatusLine, 1);
    column->addWidget(box);

    m_syncButton = new ui::GradientButton(tr("Sync Data Now"), card);
    m_syncButton->setObjectName(QStringLiteral("profileSyncNow"));
    m_syncButton->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::accent));
    m_syncButton->setIconName(QStringLiteral("sync"));
    m_syncButton->setHeight(42);
    m_syncButton->setRadius(12);
    connect(m_syncButton, &QAbstractButton::clicked, this, [this] { syncNow(); });
    column->addWidget(m_syncButton);
    return card;
}

QWidget* ProfileScreen::buildThemeCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileThemeCard"));
    auto* column = card->column(18, 14);
    column->addLayout(cardTitle(card, QStringLiteral("palette"), QColor::fromRgba(AppColors::accent), tr("Theme & Appearance")));
    // The order of the segments must match kThemeModes, because the index of the clicked segment
    // is used directly on that array: a click on DARK gives index 1 and so ThemeMode::Dark. The
    // object names below follow the same order.
    m_themeChoice = new ui::SegmentedTabs(QStringList{tr("SYSTEM"), tr("DARK"), tr("LIGHT")}, card);
    m_themeChoice->QWidget::setObjectName(QStringLiteral("profileThemeChoice"));
    const QStringList names = {QStringLiteral("profileThemePillSystem"), QStringLiteral("profileThemePillDark"),
                               QStringLiteral("profileThemePillLight")};
    for (int i = 0; i < names.size(); ++i) m_themeChoice->segment(i)->setObjectName(names[i]);
    m_themeChoice->setTextStyle(ui::TextStyles::Caption);
    m_themeChoice->setSelectedColors(QColor::fromRgba(AppColors::blue), AppColors::getOnColor());
    m_themeChoice->setFixedHeight(48);
    // A click sets the mode in ThemeController and nothing else here; the marked segment is set by
    // refreshTheme, which listens to the controller and so also follows a change made elsewhere.
    connect(m_themeChoice, &ui::SegmentedTabs::activated, this,
            [](int index) { ThemeController::instance().setThemeMode(kThemeModes[index]); });
    column->addWidget(m_themeChoice);
    refreshTheme();
    return card;
}

QWidget* ProfileScreen::buildPersonalCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profilePersonalCard"));
    auto* column = card->column(18, 14);
    auto* head = new QHBoxLayout;
    head->addWidget(label(tr("Personal Information"), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary, card));
    head->addStretch();
    // The spinner and the save button further down are created without regard to the state.
    // refreshEditMode, called from the constructor after build(), hides them until a save runs or
    // editing begins.
    m_savingSpinner = new ui::Spinner(18, card);
    m_savingSpinner->setObjectName(QStringLiteral("profileSavingSpinner"));
    m_savingSpinner->setColor(QColor::fromRgba(AppColors::accent));
    head->addWidget(m_savingSpinner);
    column->addLayout(head);

    const auto field = [card](const QString& labelText, const QString& hint, const QString& icon, int lines,
                              const QString& name) {
        auto* f = new ui::TextField(
            {.label = labelText, .hint = hint, .password = false, .prefixIcon = icon, .lines = lines}, card);
        f->setObjectName(name);
        return f;
    };
    m_nameField = field(tr("Full Name"), tr("Your Full Name"), QString(), 1, QStringLiteral("profileName"));
    column->addWidget(m_nameField);
    m_examField = field(tr("Target Exam"), QStringLiteral("e.g. SBI PO & SSC CGL 2026"), QStringLiteral("school"), 1,
                        QStringLiteral("profileTargetExam"));
    column->addWidget(m_examField);
    column->addWidget(buildPhoneRow());
    m_cityField = field(tr("Location / City"), tr("e.g. Delhi, Mumbai"), QStringLiteral("location_on"), 1,
                        QStringLiteral("profileCity"));
    column->addWidget(m_cityField);
    m_bioField = field(tr("Bio"), tr("Your aspirant target & daily goal..."), QString(), 3, QStringLiteral("profileBio"));
    column->addWidget(m_bioField);

    m_saveButton = new ui::GradientButton(tr("Save Profile Changes"), card);
    m_saveButton->setObjectName(QStringLiteral("profileSave"));
    m_saveButton->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::accent));
    m_saveButton->setIconName(QStringLiteral("check"));
    // Dropping the returned task does not stop the save. A second click during it is turned away
    // inside saveProfile by m_isSaving.
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { saveProfile(); });
    column->addWidget(m_saveButton);
    return card;
}

// The phone number is not an editable field of the form: the text button and the box both open the
// verification sheet, and the number shown comes from the user record. For the same reason edit
// mode does not lock this row, and saveProfile does not send a phone number.
QWidget* ProfileScreen::buildPhoneRow() {
    auto* wrap = new QWidget;
    auto* column = new QVBoxLayout(wrap);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(label(tr("Phone Number (WhatsApp)"), ui::TextStyles::Label, 600, AppColors::Role::TextSecondary, wrap));
    m_phoneVerified = ui::Badge::tag(tr("Verified"), QColor::fromRgba(AppColors::success),
                                     QStringLiteral("check_circle"), false, wrap);
    m_phoneVerified->setObjectName(QStringLiteral("profilePhoneVerified"));
    head->addWidget(m_phoneVerified);
    head->addStretch();
    m_phoneAction = new ui::Button(QString(), ui::Button::Variant::Text, wrap);
    m_phoneAction->setObjectName(QStringLiteral("profilePhoneAction"));
    m_phoneAction->setColors(Qt::transparent, QColor::fromRgba(AppColors::success));
    m_phoneAction->setPadding({6, 2, 6, 2});
    connect(m_phoneAction, &QAbstractButton::clicked, this, [this] { showPhoneSheet(); });
    head->addWidget(m_phoneAction);
    column->addLayout(head);

    m_phoneBox = new ui::TapBox(wrap);
    m_phoneBox->setObjectName(QStringLiteral("profilePhoneBox"));
    // The function looks the user up whenever it is called instead of capturing `linked` once, so
    // a border made for an unlinked phone turns green as soon as a number is there and the box is
    // painted again.
    m_phoneBox->setDecoration([](const QWidget* w) {
        const auto& user = AuthService::instance().currentUser.value();
        const bool linked = user && !user->phone.isEmpty();
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.radius = CornerRadii::all(12);
        d.borderWidth = 1;
        d.borderColor = linked ? AppColors::withOpacity(AppColors::success, 0.35) : AppColors::getCardBorder(w);
        return d;
    });
    auto* row = new QHBoxLayout(m_phoneBox);
    row->setContentsMargins(14, 13, 14, 13);
    row->setSpacing(10);
    m_phoneIcon = new ui::Icon(QStringLiteral("phone_iphone"), 18, m_phoneBox);
    row->addWidget(m_phoneIcon);
    m_phoneText = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextPrimary, m_phoneBox);
    m_phoneText->setObjectName(QStringLiteral("profilePhoneText"));
    m_phoneText->setElide(Qt::ElideRight);
    row->addWidget(m_phoneText, 1);
    m_phoneTrailing = new ui::Icon(QString(), 18, m_phoneBox);
    // The member has a wider type than ui::Icon, hence the cast here and in refreshIdentity, which
    // later sets the name: a pencil for a linked number, an arrow for a missing one.
    static_cast<ui::Icon*>(m_phoneTrailing)->setRole(AppColors::Role::TextMuted);
    row->addWidget(m_phoneTrailing);
    connect(m_phoneBox, &QAbstractButton::clicked, this, [this] { showPhoneSheet(); });
    column->addWidget(m_phoneBox);
    return wrap;
}

QWidget* ProfileScreen::buildExamsCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileExamsCard"));
    auto* column = card->column(18, 12);
    auto* head = cardTitle(card, QStringLiteral("school"), QColor::fromRgba(AppColors::accent), tr("Exams I'm Preparing For"));
    head->addStretch();
    auto* addButton = new ui::Button(tr("Add Exam"), ui::Button::Variant::Secondary, card);
    addButton->setObjectName(QStringLiteral("profileAddExam"));
    addButton->setIconName(QStringLiteral("add"), 16);
    addButton->setPadding({12, 8, 14, 8});
    addButton->setColors(AppColors::withOpacity(AppColors::accent, 0.12), QColor::fromRgba(AppColors::accent),
                         AppColors::withOpacity(AppColors::accent, 0.4));
    connect(addButton, &QAbstractButton::clicked, this, [this] { showAddExamSheet(); });
    head->addWidget(addButton);
    column->addLayout(head);
    column->addWidget(paragraph(tr("Add exams you're preparing for. Your leaderboards, mock tests, and error analysis "
                                   "will adapt to these exams."),
                                card));

    // The chips and the empty box below both stand in the column all the time; refreshExams shows
    // one and hides the other, depending on whether the exam list has entries.
    m_examChips = new QWidget(card);
    m_examChips->setObjectName(QStringLiteral("profileExamChips"));
    m_examFlow = new ui::FlowLayout(m_examChips, 8, 8);
    column->addWidget(m_examChips);

    auto* empty = new ui::TapBox(card);
    empty->setObjectName(QStringLiteral("profileExamsEmpty"));
    // The TapBox is used for its decoration only. Disabled, it takes no clicks, and adding an exam
    // stays with the button in the card's head.
    empty->setEnabled(false);
    empty->setDecoration([](const QWidget* w) {
        return ui::insetDecoration(w, 14);
    });
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(16, 18, 16, 18);
    emptyColumn->setSpacing(6);
    auto* emptyIcon = new ui::Icon(QStringLiteral("school"), 28, empty);
    emptyIcon->setRole(AppColors::Role::TextMuted);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyTitle = label(tr("No target exams selected yet"), ui::TextStyles::Heading, 700, AppColors::Role::TextPrimary, empty);
    emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle);
    auto* emptyText = label(tr("Tap \"+ Add Exam\" above to choose from active presets or add custom exams."), ui::TextStyles::Caption, 500,
                            AppColors::Role::TextMuted, empty);
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    m_examEmpty = empty;
    column->addWidget(empty);
    return card;
}

QWidget* ProfileScreen::buildSecurityCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileSecurityCard"));
    auto* column = card->column(18, 12);
    column->addLayout(cardTitle(card, QStringLiteral("lock"), QColor::fromRgba(AppColors::accent), tr("Security")));
    auto* text = label(tr("Update the password you use to sign in with your email."), ui::TextStyles::Caption, 500,
                       AppColors::Role::TextSecondary, card);
    text->setWordWrap(true);
    column->addWidget(text);
    // The three fields differ in label, hint and name alone. They are independent of edit mode:
    // refreshEditMode does not touch them, so a password can be changed without unlocking the
    // form.
    const auto field = [card](const QString& labelText, const QString& hint, const QString& name) {
        auto* f = new ui::TextField({.label = labelText, .hint = hint, .password = true, .prefixIcon = {}, .lines = 1},
                                    card);
        f->setObjectName(name);
        // No smart punctuation or other rewriting of what is typed.
        f->lineEdit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        return f;
    };
    m_currentPassword = field(tr("Current password"), tr("Enter current password"), QStringLiteral("profileCurrentPassword"));
    m_newPassword = field(tr("New password"), tr("At least 8 characters"), QStringLiteral("profileNewPassword"));
    m_confirmPassword = field(tr("Confirm password"), tr("Re-enter password"), QStringLiteral("profileConfirmPassword"));
    column->addWidget(m_currentPassword);
    column->addWidget(m_newPassword);
    column->addWidget(m_confirmPassword);
    // This text only tells the rule to the student. The verdict comes from
    // profile::passwordProblem, which changePassword asks, so the note, the hint of the new
    // password field and that check have to be changed together.
    auto* note = label(tr("Must be 8+ characters with uppercase, lowercase, and a special character."), ui::TextStyles::Caption, 500,
                       AppColors::Role::TextMuted, card);
    note->setWordWrap(true);
    column->addWidget(note);
    m_passwordButton = new ui::GradientButton(tr("Change password"), card);
    m_passwordButton->setObjectName(QStringLiteral("profileChangePassword"));
    m_passwordButton->setColors(QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::blueDeep), QColor::fromRgba(AppColors::blue));
    m_passwordButton->setIconName(QStringLiteral("lock"));
    m_passwordButton->setHeight(44);
    connect(m_passwordButton, &QAbstractButton::clicked, this, [this] { changePassword(); });
    column->addWidget(m_passwordButton);
    return card;
}

QWidget* ProfileScreen::buildReportsCard() {
    // The card as a whole is the click target; "Open" and the arrow are plain display widgets
    // without a handler of their own.
    auto* card = new ui::TapCard;
    card->setObjectName(QStringLiteral("profileReportsCard"));
    connect(card, &ui::TapCard::tapped, this, [this] { openReports(); });
    auto* column = card->column(18, 10);
    auto* head = cardTitle(card, QStringLiteral("assignment"), QColor::fromRgba(AppColors::accent), tr("My Reports"));
    head->addStretch();
    auto* open = label(tr("Open"), ui::TextStyles::Label, 700, AppColors::Role::TextPrimary, card);
    open->setColor(QColor::fromRgba(AppColors::accent));
    head->addWidget(open);
    auto* arrow = new ui::Icon(QStringLiteral("arrow_forward_ios"), 14, card);
    arrow->setColor(QColor::fromRgba(AppColors::accent));
    head->addWidget(arrow);
    column->addLayout(head);
    column->addWidget(paragraph(tr("Track the status of bugs and suggestions you've submitted, and chat with admins "
                                   "when a conversation is opened."),
                                card));
    return card;
}

// Shows fixed text, so it keeps no member pointers and needs no refresh method.
QWidget* ProfileScreen::buildNotificationsCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileNotificationsCard"));
    auto* column = card->column(18, 10);
    column->addLayout(cardTitle(card, QStringLiteral("notifications_none"), QColor::fromRgba(AppColors::accent),
                                tr("Push Notifications")));
    column->addWidget(paragraph(
        tr("On iPhone/iPad, push notifications work seamlessly after adding Velorane to your device."), card));
    return card;
}

QWidget* ProfileScreen::buildBetaCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileBetaCard"));
    auto* column = card->column(18, 12);
    auto* head = cardTitle(card, QStringLiteral("science"), QColor::fromRgba(AppColors::purple), tr("Beta Program"));
    head->addStretch();
    m_betaActive = ui::Badge::tag(tr("Active"), QColor::fromRgba(AppColors::success), QStringLiteral("check"), false, card);
    m_betaActive->setObjectName(QStringLiteral("profileBetaActive"));
    head->addWidget(m_betaActive);
    column->addLayout(head);
    m_betaText = paragraph(QString(), card);
    m_betaText->setObjectName(QStringLiteral("profileBetaText"));
    column->addWidget(m_betaText);
    // Made without text, icon or colours, because these depend on whether the student is a tester,
    // is waiting for approval or has not asked yet; refreshBeta chooses them.
    m_betaButton = new ui::GradientButton(QString(), card);
    m_betaButton->setObjectName(QStringLiteral("profileJoinBeta"));
    m_betaButton->setHeight(44);
    connect(m_betaButton, &QAbstractButton::clicked, this, [this] { joinBeta(); });
    column->addWidget(m_betaButton);
    return card;
}

QWidget* ProfileScreen::buildAccountCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("profileAccountCard"));
    auto* column = card->column(18, 12);
    column->addLayout(cardTitle(card, QStringLiteral("manage_accounts"), QColor::fromRgba(AppColors::failure),
                                tr("Account Session")));
    // Filled by refreshIdentity, since the sentence names the e-mail address of the current user
    // and must change with it.
    m_accountText = paragraph(QString(), card);
    m_accountText->setObjectName(QStringLiteral("profileAccountText"));
    column->addWidget(m_accountText);
    auto* logoutButton = new ui::Button(tr("Log Out of Velorane"), ui::Button::Variant::Secondary, card);
    logoutButton->setObjectName(QStringLiteral("profileLogout"));
    logoutButton->setIconName(QStringLiteral("logout"));
    logoutButton->setColors(Qt::transparent, QColor::fromRgba(AppColors::failure),
                            AppColors::withOpacity(AppColors::failure, 0.6));
    logoutButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(logoutButton, &QAbstractButton::clicked, this, [this] { logout(); });
    column->addWidget(logoutButton);
    return card;
}

// ---------------------------------------------------------------------------
// Following the state

void ProfileScreen::refreshIdentity() {
    // Without a user the card falls back to fixed texts, so this can run before anyone is signed
    // in. Phone and city become empty strings in that case, which hides their lines through the
    // same test that serves a user who has not filled them in.
    const auto& user = AuthService::instance().currentUser.value();
    m_identityName->setText(user ? user->name : QStringLiteral("Aspirant"));
    m_identityRole->setText(user ? user->role : QStringLiteral("STUDENT"));
    m_identityEmail->setText(user ? user->email : profile::kPlaceholderEmail);
    m_identityExams->setText(profile::examsLine(user));
    const QString phone = user ? user->phone : QString();
    const QString city = user ? user->city : QString();
    m_identityPhoneRow->setVisible(!phone.isEmpty());
    m_identityPhone->setText(phone);
    m_identityCityRow->setVisible(!city.isEmpty());
    m_identityCity->setText(city);

    // A number that is present counts as linked. This one test drives the badge, the action's
    // text, both icons and the wording, so that they cannot contradict each other.
    const bool linked = !phone.isEmpty();
    m_phoneVerified->setVisible(linked);
    m_phoneAction->setText(linked ? tr("Update") : tr("Verify via OTP"));
    auto* phoneIcon = static_cast<ui::Icon*>(m_phoneIcon);
    if (linked) phoneIcon->setColor(QColor::fromRgba(AppColors::success));
    else phoneIcon->setRole(AppColors::Role::TextMuted);
    m_phoneText->setText(linked ? phone : tr("No phone number linked yet (Tap to link via OTP)"));
    if (linked) {
        m_phoneText->setRole(AppColors::Role::TextPrimary);
        m_phoneText->setTextStyle(ui::TextStyles::Body, 600);
    } else {
        m_phoneText->setRole(AppColors::Role::TextMuted);
        m_phoneText->setTextStyle(ui::TextStyles::Body, 500);
    }
    static_cast<ui::Icon*>(m_phoneTrailing)->setName(linked ? QStringLiteral("edit") : QStringLiteral("arrow_forward_ios"));
    // The border is worked out in the box's decoration function from the user, not from anything
    // set here, so the box has to be asked to paint again.
    m_phoneBox->update();

    m_accountText->setText(tr("Signed in as ") + (user ? user->email : profile::kPlaceholderEmail) +
                           tr(". You can log out anytime to switch accounts."));
}

// Shows two independent states, editing and saving, and is called after a change to either and
// after a theme change. It only reads the flags and does not touch the texts in the fields, so
// calling it once too often costs the student nothing that was typed.
void ProfileScreen::refreshEditMode() {
    if (m_isEditing) {
        m_editToggle->setText(tr("Cancel"));
        m_editToggle->setIconName(QStringLiteral("close"), 16);
        m_editToggle->setColors(AppColors::withOpacity(AppColors::accent, 0.14), QColor::fromRgba(AppColors::accent),
                                AppColors::withOpacity(AppColors::accent, 0.45));
    } else {
        m_editToggle->setText(tr("Edit"));
        m_editToggle->setIconName(QStringLiteral("edit"), 16);
        m_editToggle->setColors(AppColors::getCardSurface(this), AppColors::getTextPrimary(this),
                                AppColors::getCardBorder(this));
    }
    // Editable fields carry the accent border and a pencil; locked ones are dimmed.
    for (ui::TextField* f : {m_nameField, m_examField, m_cityField, m_bioField}) {
        f->setEnabled(m_isEditing);
        f->setFocusColor(QColor::fromRgba(AppColors::accent));
        f->setEditHint(m_isEditing);
    }
    // The button is visible by m_isEditing but enabled, busy and worded by m_isSaving. The spinner
    // in the card's head follows m_isSaving alone, so a running save still shows if the student
    // leaves edit mode meanwhile.
    m_saveButton->setVisible(m_isEditing);
    m_saveButton->setEnabled(!m_isSaving);
    m_saveButton->setBusy(m_isSaving);
    m_saveButton->setText(m_isSaving ? tr("Saving Changes...") : tr("Save Profile Changes"));
    m_savingSpinner->setVisible(m_isSaving);
}

// Throws all chips away and makes them again from m_preparingExams. The position in that list
// carries meaning: entry 0 is the primary exam, which gets the star, the accent colour and the
// heavier weight, so a chip cannot simply be kept when an exam before it goes.
void ProfileScreen::refreshExams() {
    m_examFlow->clear();
    for (int i = 0; i < m_preparingExams.size(); ++i) {
        const QString exam = m_preparingExams[i];
        // A star on the primary exam; the close mark (or Delete) removes it.
        auto* chip = new ui::Chip(exam, ui::Chip::Variant::Input, m_examChips);
        chip->setObjectName(QStringLiteral("examChip%1").arg(i));
        chip->setTextStyle(ui::TextStyles::Label, i == 0 ? 800 : 600, i == 0 ? 800 : 600);
        if (i == 0) {
            chip->setIconName(QStringLiteral("star"));
            chip->setAccent(QColor::fromRgba(AppColors::accent));
        }
        chip->setToolTip(tr("Remove %1").arg(exam));
        // The name is captured by value, because the list it was read from changes as soon as an
        // exam is removed.
        connect(chip, &ui::Chip::closeClicked, this, [this, exam] { removeExam(exam); });
        m_examFlow->addWidget(chip);
    }
    m_examChips->setVisible(!m_preparingExams.isEmpty());
    m_examEmpty->setVisible(m_preparingExams.isEmpty());
    m_examChips->updateGeometry();
    if (m_examSheet) m_examSheet->setPresets(m_examPresets, m_isLoadingPresets);
}

// Derives the button's whole state from one flag, so changePassword has to call this after each
// change to m_isChangingPassword.
void ProfileScreen::refreshSecurity() {
    m_passwordButton->setEnabled(!m_isChangingPassword);
    m_passwordButton->setBusy(m_isChangingPassword);
    m_passwordButton->setText(m_isChangingPassword ? tr("Changing...") : tr("Change password"));
}

// For the text, being a tester goes before a pending request, and that before the invitation. The
// button is hidden for a tester and otherwise puts a running request first: while one is being
// sent, the card still shows the invitation and the button reads "Submitting...".
void ProfileScreen::refreshBeta() {
    m_betaActive->setVisible(m_isBetaTester);
    if (m_isBetaTester) {
        m_betaText->setText(tr("You are an active Beta Tester! You have early access to upcoming features before "
                               "everyone else."));
    } else if (m_isBetaPending) {
        m_betaText->setText(tr("Your request to join the beta program is pending review. We will notify you once "
                               "approved!"));
    } else {
        m_betaText->setText(tr("Beta testers get early access to upcoming features and help us polish them before "
                               "everyone else. Want in?"));
    }
    m_betaButton->setVisible(!m_isBetaTester);
    if (m_isJoiningBeta) {
        m_betaButton->setText(tr("Submitting..."));
        m_betaButton->setIconName(QString());
    } else if (m_isBetaPending) {
        m_betaButton->setText(tr("Beta Request Pending"));
        m_betaButton->setIconName(QStringLiteral("hourglass_top"));
    } else {
        m_betaButton->setText(tr("Join the beta"));
        m_betaButton->setIconName(QStringLiteral("science"));
    }
    m_betaButton->setBusy(m_isJoiningBeta);
    // The same colour is passed for both ends of the gradient, which gives a flat button. For a
    // pending request it is the dark theme's muted text colour, whichever theme is on.
    const QColor fill = m_isBetaPending ? AppColors::textMuted.pick(true) : QColor::fromRgba(AppColors::blue);
    m_betaButton->setColors(fill, fill);
    m_betaButton->setEnabled(!m_isBetaPending && !m_isJoiningBeta);
}

void ProfileScreen::refreshCloudSync() {
    // One snapshot serves the whole method, so badge, status line and button describe the same
    // moment. A running sync goes before waiting changes: with 3 changes pending and a sync under
    // way the card speaks of syncing, and a count shows again only if something is left when it
    // ends.
    const account::CloudSyncState sync = account::cloudSyncState();
    const bool syncing = sync.syncing;
    const int pending = sync.pending;
    QColor color;
    QString badgeIcon, statusIcon, status;
    if (syncing) {
        color = QColor::fromRgba(AppColors::accent);
        statusIcon = QStringLiteral("sync");
        status = tr("Syncing changes with cloud...");
    } else if (pending > 0) {
        color = QColor::fromRgba(AppColors::orange);
        badgeIcon = QStringLiteral("cloud_upload");
        statusIcon = QStringLiteral("info_outline");
        status = profile::pendingLine(pending);
    } else {
        color = QColor::fromRgba(AppColors::success);
        badgeIcon = QStringLiteral("cloud_done");
        statusIcon = QStringLiteral("check_circle_outline");
        status = tr("All data synchronized");
    }
    m_syncBadge->setName(badgeIcon);
    m_syncBadge->setColors(AppColors::withOpacity(color, 0.15), color);
    m_syncBadge->setBusy(syncing);
    m_syncLastLine->setText(profile::lastSyncedLine(sync.lastSync));
    auto* box = static_cast<StateBox*>(m_syncStatusBox);
    box->color = color;
    box->update();
    auto* icon = box->findChild<ui::Icon*>(QStringLiteral("profileSyncStatusIcon"));
    icon->setName(statusIcon);
    icon->setColor(color);
    m_syncStatusLine->setText(status);
    m_syncStatusLine->setColor(color);
    m_syncButton->setText(syncing ? tr("Syncing...") : tr("Sync Data Now"));
    m_syncButton->setBusy(syncing);
    m_syncButton->setEnabled(!syncing);
}

void ProfileScreen::refreshTheme() {
    if (!m_themeChoice) return;
    const ThemeMode now = ThemeController::instance().themeMode.value();
    // The reverse of the click handler: it looks for the mode in kThemeModes and marks the segment
    // at that position, Light at index 2 for example. The bound 3 is the length of that array and
    // must change with it.
    for (int i = 0; i < 3; ++i) {
        if (kThemeModes[i] == now) m_themeChoice->setCurrentIndex(i);
    }
}

// ---------------------------------------------------------------------------
// Loading

QCoro::Task<void> ProfileScreen::loadProfileFromServer() {
    // Runs at the start, on pull-to-refresh and after a phone was verified. A failed fetch is only
    // logged, and the skeleton is taken away after the try block in either case, so a student
    // without a connection gets the page with what the device knows instead of an endless
    // skeleton.
    const ui::ViewGuard alive(this);
    try {
        co_await AuthService::instance().fetchCurrentUser();
        if (alive) onAuthUserChanged();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ProfileScreen server fetch error"), e);
    }
    if (!alive) co_return;
    setLoading(false);
}

QCoro::Task<void> ProfileScreen::loadBetaStatus() {
    const ui::ViewGuard alive(this);
    try {
        const auto status = co_await AccountService::betaStatus();
        // Without a status there is nothing to go by, and the flags stay as they are, including
        // the tester flag read from the device by the constructor.
        if (!alive || !status) co_return;
        m_isBetaTester = status->isTester;
        m_isBetaPending = status->isPending;
        refreshBeta();
        // Written for the next visit, where the constructor reads it back before the server has
        // answered. The pending flag is not kept here, so after a fresh start it is known only
        // once this answer has arrived.
        AccountService::keepBetaTester(status->isTester);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Load Beta Status Info"), e);
    }
}

QCoro::Task<void> ProfileScreen::loadExamPresets() {
    const ui::ViewGuard alive(this);
    m_isLoadingPresets = true;
    // The sheet for adding an exam may already be open when a load begins or ends, so the list and
    // the loading flag are handed to it at both points. A sheet opened in between gets them
    // through its constructor.
    if (m_examSheet) m_examSheet->setPresets(m_examPresets, true);
    const std::optional<QStringList> names = co_await AccountService::examPresets();
    if (!alive) co_return;
    // No answer leaves the presets as they were, while an answer with an empty list does replace
    // them.
    if (names) {
        try {
            AccountService::keepExamPresets(*names);
        } catch (const std::exception& e) {
            vlog::line(QStringLiteral("[Profile] Error loading exam presets: ") + vlog::describe(e));
        }
        m_examPresets = *names;
    }
    m_isLoadingPresets = false;
    if (m_examSheet) m_examSheet->setPresets(m_examPresets, false);
}

// Fetches one after the other, the user first, so the task ends when both are through. If the page
// goes away during the first fetch, the second is not started. The beta status is not part of it.
QCoro::Task<void> ProfileScreen::refresh() {
    const ui::ViewGuard alive(this);
    co_await loadProfileFromServer();
    if (!alive) co_return;
    co_await loadExamPresets();
}

// ---------------------------------------------------------------------------
// Personal information

void ProfileScreen::toggleEditing() {
    m_isEditing = !m_isEditing;
    // Cancelling drops what was typed by writing the published values back. The exam chips are
    // left alone, because adding or removing one goes to the server at once through
    // syncPreparingExams and does not wait for the save button.
    if (!m_isEditing) fillFields();
    refreshEditMode();
    // This must come after refreshEditMode, since a disabled field cannot take the focus.
    if (m_isEditing) m_nameField->lineEdit()->setFocus();
}

QCoro::Task<void> ProfileScreen::saveProfile() {
    // The flag is set before the first wait, so a second click while the save is on its way ends
    // here and sends nothing.
    if (m_isSaving) co_return;
    m_isSaving = true;
    const QString typedExam = m_examField->text().trimmed();
    // An exam typed by hand becomes the primary one: with "SSC CGL" in the list and "SBI PO"
    // typed, the list turns into "SBI PO", "SSC CGL". An emptied field takes the first exam of the
    // list back, so clearing the text does not clear the target while exams are chosen.
    if (!typedExam.isEmpty() && !m_preparingExams.contains(typedExam)) {
        m_preparingExams.prepend(typedExam);
        refreshExams();
    } else if (typedExam.isEmpty() && !m_preparingExams.isEmpty()) {
        m_examField->setText(m_preparingExams.first());
    }
    refreshEditMode();
    // value(0) gives an empty string for an empty list, where first() would need at least one
    // entry.
    const QString target = m_preparingExams.value(0);
    // Everything is copied out of the widgets before the wait. Afterwards the page may be gone,
    // yet the record published below is still built from these values.
    const QString name = m_nameField->text().trimmed();
    const QString bio = m_bioField->text().trimmed();
    const QString city = m_cityField->text().trimmed();
    const QStringList exams = m_preparingExams;
    Json body = Json::object();
    body["name"] = json::ss(name);
    body["bio"] = json::ss(bio);
    body["city"] = json::ss(city);
    body["preparingExams"] = json::of(exams);

    const ui::ViewGuard alive(this);
    auto& auth = AuthService::instance();
    // Taken before the wait and compared after it, to notice a log-out or a change of account in
    // between.
    const QString session = auth.sessionOwnerKey();
    // The save carries the whole form and exam list; the service keeps older
    // queued saves from following it to the server.
    const WriteResult result = co_await AccountService::saveProfile(body);

    // A refusal leaves the published user untouched and the page in edit mode with its texts in
    // place, so the student can correct them and save again.
    if (result.outcome == WriteResult::Outcome::Refused) {
        if (!alive) co_return;
        m_isSaving = false;
        refreshEditMode();
        snack(this, problemNote(result.message));
        co_return;
    }
    // The session ended while the save was on its way: the queued change
    // waits for its student; nothing is written into a signed-out device.
    if (auth.sessionOwnerKey() != session) co_return;
    // Starts from the user as it stands after the wait, not from a copy taken before, so that
    // something changed meanwhile, a new photo for instance, can be carried along.
    const auto localRecord = [&] {
        return profile::localProfile(auth.currentUser.value(),
                                     {.name = name, .targetExam = target, .preparingExams = exams, .bio = bio, .city = city},
                                     name);
    };
    if (result.sent()) {
        UserProfile saved = localRecord();
        // The server's reply is preferred, as it tells what was really stored. The save has
        // succeeded by now, so a reply that holds no profile or cannot be read is no failure: the
        // record made from the form is published instead.
        try {
            if (auto fromReply = profile::profileOfReply(result.reply, auth.currentUser.value())) saved = *fromReply;
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Save Profile Error"), e);
        }
        publish(saved);
    } else {
        publish(localRecord());
    }
    // Checked only after publishing: the rest of the app must learn the saved values even if the
    // page was closed during the wait. From here on only widgets are touched.
    if (!alive) co_return;
    m_isSaving = false;
    m_isEditing = false;
    refreshEditMode();
    if (result.sent()) {
        snack(this, doneNote(tr("Profile updated successfully! ✨")));
    } else {
        snack(this, savedHereNote());
    }
}

// ---------------------------------------------------------------------------
// Exams

void ProfileScreen::addExam(const QString& raw) {
    const QString name = raw.trimmed();
    // The comparison is exact, including upper and lower case, so "ssc cgl" beside "SSC CGL"
    // counts as another exam. Blank input and duplicates end here, before anything is sent.
    if (name.isEmpty() || m_preparingExams.contains(name)) return;
    // Added at the end, so a new exam becomes the primary one only when the list was empty; an
    // exam typed into the form goes to the front instead (see saveProfile).
    m_preparingExams.append(name);
    m_examField->setText(m_preparingExams.first());
    refreshExams();
    // Returns at the first wait inside, when the new list has already been published on this
    // device. The note below therefore speaks of the list itself; how the server took it is
    // reported later by the coroutine.
    syncPreparingExams();
    if (!ui::isMounted(this)) return;
    snack(this, ui::SnackBar::plain(tr("Added \"") + name + tr("\" to target exams ✨"))
                    .withBackground(QColor::fromRgba(AppColors::accent))
                    .withTextColor(ui::readableInkOn(QColor::fromRgba(AppColors::accent)))
                    .withDuration(2000));
}

void ProfileScreen::removeExam(const QString& name) {
    // False means that the name is no longer in the list, so a repeated click starts no second
    // sync. Removing the first exam promotes the next one: after "SBI PO" is removed from "SBI
    // PO", "SSC CGL" the exam field shows "SSC CGL", and after the last one it is empty.
    if (!m_preparingExams.removeOne(name)) return;
    m_examField->setText(m_preparingExams.value(0));
    refreshExams();
    syncPreparingExams();
    if (!ui::isMounted(this)) return;
    snack(this, ui::SnackBar::failure(tr("Removed \"") + name + tr("\" from target exams")).withDuration(2000));
}

// Shows the change first and asks the server afterwards. The new list is published at once, and
// the answer then leads to one of three ends: sent, where the server's copy is published; queued,
// where the list stays and a note says so; refused, where the earlier record comes back and the
// user is fetched again.
QCoro::Task<void> ProfileScreen::syncPreparingExams() {
    const ui::ViewGuard alive(this);
    auto& auth = AuthService::instance();
    const QString session = auth.sessionOwnerKey();
    // A copy, because the student may change m_preparingExams again while this list is on its way;
    // each call sends the list it was started with.
    const QStringList exams = m_preparingExams;
    const QString target = exams.value(0);
    m_examField->setText(target);
    // The complete record from before the change, copied since the next line replaces it. It is
    // what a refusal falls back on, and it is empty when nobody is signed in, in which case
    // nothing is put back.
    const std::optional<UserProfile> before = auth.currentUser.value();
    publish(profile::localProfile(before, {.targetExam = target, .preparingExams = exams}));
    if (alive) refreshExams();

    // Older queued lists never follow this one to the server (see
    // AccountService::savePreparingExams).
    const WriteResult result = co_await AccountService::savePreparingExams(exams);
    if (auth.sessionOwnerKey() != session) co_return;  // another session's page now
    if (result.sent()) {
        if (!alive) co_return;
        try {
            if (auto fromReply = profile::profileOfReply(result.reply, auth.currentUser.value())) publish(*fromReply);
        } catch (const std::exception& e) {
            vlog::line(QStringLiteral("[Profile] Sync error for preparingExams: ") + vlog::describe(e));
        }
        co_return;
    }
    vlog::line(QStringLiteral("[Profile] Sync error for preparingExams: ") + result.failure);
    if (result.outcome == WriteResult::Outcome::Queued) {
        // The list stays as the student made it and waits in the outbox.
        if (alive) snack(this, savedHereNote());
        co_return;
    }
    // Refused: back to the list the server holds (the one before this change
    // until the server's copy arrives).
    if (before) publish(*before);
    co_await auth.fetchCurrentUser();
    if (!alive) co_return;
    // The page's own list and field are set here explicitly, because onAuthUserChanged leaves them
    // alone while the student is editing. They come from the user that is current after the fetch.
    m_preparingExams = profile::seedPreparingExams(auth.currentUser.value());
    m_examField->setText(m_preparingExams.value(0));
    refreshExams();
    snack(this, problemNote(result.message));
}

QCoro::Task<void> ProfileScreen::showAddExamSheet() {
    // A second click while the sheet is open ends here, so there is one sheet at a time.
    if (m_examSheet) co_return;
    const ui::ViewGuard alive(this);
    auto* sheet = new account::AddExamSheet(m_examPresets, m_preparingExams, m_isLoadingPresets);
    // Remembered so that presets arriving while the sheet is open reach it through loadExamPresets
    // and refreshExams.
    m_examSheet = sheet;
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.topRadius = 22;
    options.objectName = QStringLiteral("addExamSheetRoute");
    options.background = [](const QWidget* w) {
        return AppColors::getCardSurface(w);
    };
    const std::optional<QString> chosen = co_await ui::showSheet<QString>(this, sheet, options);
    // Closing the sheet without a choice yields no value. A chosen name is passed on as it is,
    // since addExam trims it and ignores one already in the list.
    if (!alive || !chosen) co_return;
    addExam(*chosen);
}

// ---------------------------------------------------------------------------
// Password

QCoro::Task<void> ProfileScreen::changePassword() {
    if (m_isChangingPassword) co_return;
    const QString current = m_currentPassword->text().trimmed();
    const QString next = m_newPassword->text().trimmed();
    const QString confirm = m_confirmPassword->text().trimmed();
    // An empty text means that there is no objection. Otherwise the attempt ends here, before the
    // flag is set and before any request is made, and the fields keep what was typed.
    const QString problem = profile::passwordProblem(current, next, confirm);
    if (!problem.isEmpty()) {
        snack(this, problemNote(problem));
        co_return;
    }
    m_isChangingPassword = true;
    refreshSecurity();
    const ui::ViewGuard alive(this);
    const AccountService::Answer answer = co_await AccountService::changePassword(current, next);
    if (!alive) co_return;
    // Reset before the outcome is looked at, so the button can be used again after a failure as
    // well as after a success.
    m_isChangingPassword = false;
    refreshSecurity();
    if (!answer.done) {
        // A reason given by the service is shown as it is; without one the note points to the
        // connection.
        snack(this, problemNote(answer.refusal.value_or(
                        tr("Failed to change password. Please check your connection and try again."))));
        co_return;
    }
    // Cleared only after a success. After a refusal the three texts stay, so a single mistake can
    // be corrected without typing everything again.
    m_currentPassword->setText(QString());
    m_newPassword->setText(QString());
    m_confirmPassword->setText(QString());
    snack(this, doneNote(tr("Password changed successfully! ✨")));
}

// ---------------------------------------------------------------------------
// Beta, sync, reports, log-out

QCoro::Task<void> ProfileScreen::joinBeta() {
    // The same three states in which refreshBeta disables or hides the button, tested again here
    // so that the method is guarded however it is called.
    if (m_isJoiningBeta || m_isBetaPending || m_isBetaTester) co_return;
    m_isJoiningBeta = true;
    refreshBeta();
    const ui::ViewGuard alive(this);
    const AccountService::Answer answer = co_await AccountService::requestBeta();
    if (!alive) co_return;
    m_isJoiningBeta = false;
    // An accepted request makes the student pending, not a tester. Approval shows up later, when
    // loadBetaStatus runs for a newly opened page.
    if (answer.done) m_isBetaPending = true;
    refreshBeta();
    if (!answer.done) {
        snack(this, problemNote(answer.refusal.value_or(tr("Failed to submit beta request. Please try again."))));
    } else {
        snack(this, doneNote(tr("Beta request submitted! We will notify you once approved. 🚀")));
    }
}

// Keeps no flag of its own. The button's busy state comes from the shared sync state through
// refreshCloudSync, so a sync started elsewhere disables the button as well.
QCoro::Task<void> ProfileScreen::syncNow() {
    const ui::ViewGuard alive(this);
    const std::optional<account::CloudSyncOutcome> result = co_await account::syncNow();
    // A call that yields no outcome shows no note; the card itself still follows the sync state.
    if (!alive || !result) co_return;
    const QColor background = QColor::fromRgba(result->success ? AppColors::success : AppColors::orange);
    snack(this, ui::SnackBar::plain(result->message)
                    .withBackground(background)
                    .withTextColor(AppColors::getOnColor())
                    .withIcon(result->success ? QStringLiteral("check_circle") : QStringLiteral("error"), AppColors::getOnColor())
                    .withRadius(12)
                    .withDuration(3000));
}

QCoro::Task<void> ProfileScreen::openReports() {
    QWidget* page = nullptr;
    if (reportsFactory()) {
        page = reportsFactory()();
    } else {
        // Until the reports list is built: a page that names it, with a way back.
        auto holder = std::make_shared<QPointer<QWidget>>();
        // The placeholder wants its back action in the constructor, before there is a page to
        // name. The closure therefore shares a holder that is filled right after. The QPointer in
        // it does not own the page and turns null when the page is deleted, and a late call then
        // does nothing.
        page = new ScreenPlaceholder(tr("My Reports"), [holder] {
            if (*holder) {
                if (auto* route = ui::Route::of(holder->data())) route->dismiss();
            }
        });
        *holder = page;
    }
    co_await ui::pushPage<QVariant>(this, page);
}

QCoro::Task<void> ProfileScreen::logout() { co_await AuthService::instance().logout(); }

QCoro::Task<void> ProfileScreen::showPhoneSheet() {
    // The sheet takes the callback with it and may call it when this page no longer exists, so the
    // closure holds a QPointer and not `this`.
    QPointer<ProfileScreen> self(this);
    std::function<void()> onVerified = [self] {
        // The verified number is not handed back. The user is fetched again instead, and
        // refreshIdentity then shows the number the server holds.
        if (self && ui::isMounted(self)) self->loadProfileFromServer();
    };
    co_await VerifyWhatsAppPhoneModal::show(this, std::move(onVerified));
}

// ---------------------------------------------------------------------------
// Photo

QCoro::Task<void> ProfileScreen::showAvatarOptionsModal() {
    const ui::ViewGuard alive(this);
    const auto& user = AuthService::instance().currentUser.value();
    // Settled before the sheet opens, as it decides whether the sheet offers removal. `user`
    // refers into the auth state, which may change during the wait, and is not used after it.
    const bool canRemove = user && !user->avatarUrl.isEmpty();
    const bool camera = ImagePicker::current().supports(ImageSource::Camera);
    ui::SheetOptions options;
    options.topRadius = 20;
    options.maxWidth = 520;
    options.objectName = QStringLiteral("profilePhotoRoute");
    options.background = [](const QWidget* w) {
        return AppColors::raisedSurface.pick(AppColors::isDark(w));
    };
    // The type asked for must be int, because ProfilePhotoSheet completes its route with the
    // number of the choice. Closing the sheet without choosing gives no value, and nothing
    // happens.
    const std::optional<int> choice =
        co_await ui::showSheet<int>(this, new ProfilePhotoSheet(camera, canRemove), options);
    if (!alive || !choice) co_return;
    switch (*choice) {
    case ProfilePhotoSheet::Gallery:
        co_await pickAndUploadAvatar(ImageSource::Gallery);
        break;
    case ProfilePhotoSheet::Camera:
        co_await pickAndUploadAvatar(ImageSource::Camera);
        break;
    case ProfilePhotoSheet::Remove:
        co_await removeAvatar();
        break;
    default:
        break;
    }
}

// Works in three steps: pick, stage on the device, upload. The first two only collect their
// failure in `error`, so one note below serves both, and after a failure no upload begins.
QCoro::Task<void> ProfileScreen::pickAndUploadAvatar(ImageSource source) {
    const ui::ViewGuard alive(this);
    std::optional<QByteArray> jpeg;
    QString error;
    try {
        const std::optional<PickedImage> picked = co_await ImagePicker::current().pickImage(this, source, 600, 600, 80);
        if (picked) jpeg = picked->bytes;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Pick Image Error"), e);
        error = describe(e);
    }
    if (error.isEmpty() && !jpeg) co_return;  // cancelled
    QString previous;
    if (error.isEmpty()) {
        try {
            const auto& user = AuthService::instance().currentUser.value();
            previous = user ? user->avatarUrl : QString();
            // Not tied to `alive`: a photo that was picked is staged and uploaded even if the page
            // has been closed meanwhile. Only the notes and the refresh calls depend on the page.
            AvatarUploadService::instance().stagePhoto(*jpeg, previous);
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Pick Image Error"), e);
            error = describe(e);
        }
    }
    if (!error.isEmpty()) {
        if (alive) {
            snack(this, problemNote(tr("Failed to pick image: ") + error));
        }
        co_return;
    }
    if (alive) refreshIdentity();
    const AvatarUploadService::Result result = co_await AvatarUploadService::instance().uploadPhoto();
    if (!alive) co_return;
    refreshIdentity();
    reportPhotoResult(this, result, tr("Profile picture updated & synced with server! ✨"));
}

QCoro::Task<void> ProfileScreen::removeAvatar() {
    const ui::ViewGuard alive(this);
    const auto& user = AuthService::instance().currentUser.value();
    QString serverAvatar;
    try {
        // Staging comes first and its return value is kept, because removePhoto needs that address
        // for the server's side of the removal. If staging throws, the method ends with a note and
        // no request is sent.
        serverAvatar = AvatarUploadService::instance().stageRemoval(user ? user->avatarUrl : QString());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Avatar Remove Info"), e);
        if (alive) {
            snack(this, problemNote(tr("The profile picture could not be removed: ") + describe(e)));
        }
        co_return;
    }
    if (alive) refreshIdentity();
    const AvatarUploadService::Result result = co_await AvatarUploadService::instance().removePhoto(serverAvatar);
    // The removal itself has run its course by now; what follows merely shows it, so a closed page
    // skips it.
    if (!alive) co_return;
    refreshIdentity();
    reportPhotoResult(this, result, tr("Profile picture removed."));
}
