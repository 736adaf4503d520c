#pragma once
// The student's profile and settings page: the identity
// card with the photo, the cloud-sync and theme cards, personal information
// with its edit mode and the phone row, the exams being prepared for, the
// password change, the reports entry, the push note, the beta programme and
// log-out. Everything it shows about the student comes from
// AuthService::currentUser, which it follows.
//
// Pull-to-refresh (a pull at the top, or F5) reloads the profile and then the
// exam presets.

#include "account/domain/account_service.h"
#include "core/image_picker.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;
class QVBoxLayout;
class QHBoxLayout;

namespace ui {
class Button;
class FlowLayout;
class IconDisc;
class GradientButton;
class Label;
class PageColumn;
class Badge;
class PullToRefresh;
class SegmentedTabs;
class Spinner;
class TapBox;
class TextField;
}  // namespace ui

namespace account {
class AddExamSheet;
}  // namespace account

class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCachedIsBeta = AccountService::kCachedIsBeta;
    static constexpr const char* kCachedExamPresets = AccountService::kCachedExamPresets;
    static constexpr const char* kProfilePatchId = AccountService::kProfilePatchId;
    static constexpr const char* kExamsPatchId = AccountService::kExamsPatchId;

    // Throws StateError when the local store has not been opened.
    explicit ProfileScreen(QWidget* parent = nullptr);
    ~ProfileScreen() override;

    // The page the reports card opens (the student's support reports); until
    // one is registered the card opens a page that names it.
    static void setReportsPageFactory(std::function<QWidget*()> factory);

    // State, for tests and the views.
    bool isLoading() const { return m_isLoading; }
    bool isEditing() const { return m_isEditing; }
    bool isSaving() const { return m_isSaving; }
    bool isChangingPassword() const { return m_isChangingPassword; }
    bool isBetaTester() const { return m_isBetaTester; }
    bool isBetaPending() const { return m_isBetaPending; }
    bool isJoiningBeta() const { return m_isJoiningBeta; }
    bool isLoadingPresets() const { return m_isLoadingPresets; }
    const QStringList& preparingExams() const { return m_preparingExams; }
    const QStringList& examPresets() const { return m_examPresets; }
    ui::PullToRefresh* pullToRefresh() const { return m_pull; }

    // Actions of the page's controls.
    void toggleEditing();
    QCoro::Task<void> loadProfileFromServer();
    QCoro::Task<void> loadBetaStatus();
    QCoro::Task<void> loadExamPresets();
    QCoro::Task<void> refresh();
    QCoro::Task<void> saveProfile();
    QCoro::Task<void> changePassword();
    void addExam(const QString& name);
    void removeExam(const QString& name);
    QCoro::Task<void> syncPreparingExams();
    QCoro::Task<void> showAddExamSheet();
    QCoro::Task<void> joinBeta();
    QCoro::Task<void> syncNow();
    QCoro::Task<void> showAvatarOptionsModal();
    QCoro::Task<void> pickAndUploadAvatar(ImageSource source);
    QCoro::Task<void> removeAvatar();
    QCoro::Task<void> showPhoneSheet();
    QCoro::Task<void> openReports();
    QCoro::Task<void> logout();

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildIdentityCard();
    QWidget* buildCloudSyncCard();
    QWidget* buildThemeCard();
    QWidget* buildPersonalCard();
    QWidget* buildPhoneRow();
    QWidget* buildExamsCard();
    QWidget* buildSecurityCard();
    QWidget* buildReportsCard();
    QWidget* buildNotificationsCard();
    QWidget* buildBetaCard();
    QWidget* buildAccountCard();

    void onAuthUserChanged();
    void fillFields();
    void refreshIdentity();
    void refreshEditMode();
    void refreshExams();
    void refreshSecurity();
    void refreshBeta();
    void refreshCloudSync();
    void refreshTheme();
    void setLoading(bool loading);
    void publish(const class UserProfile& profile);

    bool m_isLoading = false;
    bool m_isEditing = false;
    bool m_isSaving = false;
    bool m_isChangingPassword = false;
    bool m_isBetaTester = false;
    bool m_isBetaPending = false;
    bool m_isJoiningBeta = false;
    bool m_isLoadingPresets = false;
    QStringList m_preparingExams;
    QStringList m_examPresets;

    class SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    ui::PullToRefresh* m_pull = nullptr;

    // Header.
    ui::Button* m_editToggle = nullptr;
    // Identity card.
    QWidget* m_avatarSlot = nullptr;
    ui::Label* m_identityName = nullptr;
    ui::Badge* m_identityRole = nullptr;
    ui::Label* m_identityEmail = nullptr;
    ui::Label* m_identityExams = nullptr;
    QWidget* m_identityPhoneRow = nullptr;
    ui::Label* m_identityPhone = nullptr;
    QWidget* m_identityCityRow = nullptr;
    ui::Label* m_identityCity = nullptr;
    // Cloud sync.
    ui::IconDisc* m_syncBadge = nullptr;
    ui::Label* m_syncLastLine = nullptr;
    QWidget* m_syncStatusBox = nullptr;
    ui::Label* m_syncStatusLine = nullptr;
    ui::GradientButton* m_syncButton = nullptr;
    // Theme.
    ui::SegmentedTabs* m_themeChoice = nullptr;
    // Personal information.
    ui::Spinner* m_savingSpinner = nullptr;
    ui::TextField* m_nameField = nullptr;
    ui::TextField* m_examField = nullptr;
    ui::TextField* m_cityField = nullptr;
    ui::TextField* m_bioField = nullptr;
    ui::Badge* m_phoneVerified = nullptr;
    ui::Button* m_phoneAction = nullptr;
    ui::TapBox* m_phoneBox = nullptr;
    QWidget* m_phoneIcon = nullptr;
    ui::Label* m_phoneText = nullptr;
    QWidget* m_phoneTrailing = nullptr;
    ui::GradientButton* m_saveButton = nullptr;
    // Exams.
    QWidget* m_examChips = nullptr;
    ui::FlowLayout* m_examFlow = nullptr;
    QWidget* m_examEmpty = nullptr;
    QPointer<account::AddExamSheet> m_examSheet;
    // Security.
    ui::TextField* m_currentPassword = nullptr;
    ui::TextField* m_newPassword = nullptr;
    ui::TextField* m_confirmPassword = nullptr;
    ui::GradientButton* m_passwordButton = nullptr;
    // Beta.
    ui::Badge* m_betaActive = nullptr;
    ui::Label* m_betaText = nullptr;
    ui::GradientButton* m_betaButton = nullptr;
    // Account.
    ui::Label* m_accountText = nullptr;
};
