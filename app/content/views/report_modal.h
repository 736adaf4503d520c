#pragma once
// The sheet in which the student files a support report: a bug ("BUG") or
// a suggestion ("SUGGESTION"), a title, a description and at most one
// screenshot, uploaded as soon as it is picked. Opened by the drawer and by
// the reports list through ReportModal::show().

#include "core/image_picker.h"
#include "ui/mounted.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace ui {
class Button;
class CoverImage;
class ErrorBanner;
class Icon;
class IconButton;
class Label;
class SegmentedTabs;
class TextField;
}  // namespace ui

class ReportModal : public QWidget {
    Q_OBJECT
public:
    ReportModal(const QString& type, std::function<void()> onSubmitted, QWidget* parent = nullptr);

    // Opens the sheet over `context` with `type` ("suggestion" in any case
    // gives a suggestion, anything else a bug); done when it closes.
    // `onSubmitted` runs after a successful submission.
    static QCoro::Task<void> show(QWidget* context, QString type, std::function<void()> onSubmitted = {});

    QString type() const { return m_type; }
    bool isBug() const { return m_type == QLatin1String("BUG"); }
    void setType(const QString& type);
    bool isUploading() const { return m_isUploading; }
    bool isSubmitting() const { return m_isSubmitting; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> uploadedImageUrl() const { return m_uploadedImageUrl; }
    std::optional<QString> imageName() const { return m_imageName; }
    bool hasImage() const { return m_imageBytes.has_value(); }

    // Picks a screenshot from `source` and uploads it.
    QCoro::Task<void> pickImage(ImageSource source);
    void removeAttachment();
    QCoro::Task<void> submit();

    ui::SegmentedTabs* typeSwitch() const { return m_switch; }
    ui::TextField* titleField() const { return m_title; }
    ui::TextField* descriptionField() const { return m_description; }
    ui::Label* titleCounter() const { return m_titleCount; }
    ui::Label* descriptionCounter() const { return m_descriptionCount; }
    ui::ErrorBanner* errorBanner() const { return m_error; }
    ui::Button* submitButton() const { return m_submit; }
    ui::Button* attachButton() const { return m_attach; }
    QWidget* attachmentRow() const { return m_attachment; }
    ui::Label* attachmentStatus() const { return m_attachmentStatus; }
    ui::Label* sheetTitle() const { return m_sheetTitle; }

Q_SIGNALS:
    void uploadEnded();
    void submitEnded();

private:
    ui::ViewTask startPick(ImageSource source);
    ui::ViewTask startSubmit();
    ui::ViewTask showImagePickerSheet();
    void render();
    void openReports();

    QString m_type;
    std::function<void()> m_onSubmitted;
    std::optional<QByteArray> m_imageBytes;
    std::optional<QString> m_imageName;
    std::optional<QString> m_uploadedImageUrl;
    bool m_isUploading = false;
    bool m_isSubmitting = false;
    std::optional<QString> m_errorMessage;
    int m_pickGeneration = 0;

    ui::Label* m_sheetTitle = nullptr;
    ui::SegmentedTabs* m_switch = nullptr;
    QWidget* m_banner = nullptr;
    ui::Icon* m_bannerIcon = nullptr;
    ui::Label* m_bannerText = nullptr;
    ui::ErrorBanner* m_error = nullptr;
    ui::Label* m_titleCount = nullptr;
    ui::TextField* m_title = nullptr;
    ui::Label* m_descriptionCount = nullptr;
    ui::TextField* m_description = nullptr;
    ui::Button* m_attach = nullptr;
    QWidget* m_attachment = nullptr;
    ui::CoverImage* m_thumbnail = nullptr;
    ui::Label* m_attachmentName = nullptr;
    ui::Label* m_attachmentStatus = nullptr;
    QWidget* m_attachmentSpinner = nullptr;
    ui::IconButton* m_remove = nullptr;
    ui::Button* m_submit = nullptr;
};
