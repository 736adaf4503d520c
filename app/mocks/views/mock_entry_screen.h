#pragma once
// Logging a mock test, on two tabs sharing the exam presets and the
// student's preferred exam: a scorecard screenshot read by the server, or
// the test's structure by hand. A save creates and finalises the test and
// replaces this page by its analysis, completing the page with true.

#include "base/json.h"
#include "mocks/domain/exam_presets.h"
#include "mocks/domain/mock_records.h"
#include "ui/mounted.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class Button;
class CoverImage;
class DropdownField;
class Label;
class ScreenScaffold;
class SegmentedTabs;
class TextField;
class TitledCard;
}  // namespace ui

namespace mocks {

class ExamPresetCard;

class MockEntryScreen : public QWidget {
    Q_OBJECT
public:
    explicit MockEntryScreen(QWidget* parent = nullptr);

    static constexpr int kScreenshotTab = 0;
    static constexpr int kManualTab = 1;

    bool isLoading() const { return m_isLoading; }
    const QList<ExamPresetModel>& presets() const { return m_presets; }
    // The manual tab.
    const std::optional<ExamPresetModel>& selectedPreset() const { return m_selectedPreset; }
    bool isCustomExam() const { return m_isCustomExam; }
    const QList<MockSection>& sections() const { return m_sections; }
    QString selectedSource() const { return m_selectedSource; }
    bool isSaving() const { return m_isSaving; }
    // The screenshot tab.
    const std::optional<ExamPresetModel>& ocrSelectedPreset() const { return m_ocrSelectedPreset; }
    bool ocrIsCustomExam() const { return m_ocrIsCustomExam; }
    bool hasImage() const { return !m_imageBytes.isEmpty(); }
    bool isAnalyzing() const { return m_isAnalyzing; }
    const std::optional<Json>& ocrResult() const { return m_ocrResult; }
    bool isSavingOcr() const { return m_isSavingOcr; }

    // The presets and the preferred exam.
    QCoro::Task<void> initPresetsAndProfile();
    void applyPreferredExam(const QString& exam);
    // A choice of the drop-down: a preset's index, or none for "Custom Exam...".
    void chooseManualPreset(std::optional<int> index);
    void chooseOcrPreset(std::optional<int> index);
    void setSource(const QString& source);
    QCoro::Task<void> saveManualMock();
    QCoro::Task<void> pickImage();
    // Takes a picked image as the tab's own (a new pick clears the result).
    void takeImage(const QString& name, const QByteArray& bytes);
    void removeImage();
    QCoro::Task<void> runOcrAnalysis();
    QCoro::Task<void> saveExtractedOcrMock();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::SegmentedTabs* tabs() const { return m_tabs; }
    ui::TextField* titleField() const { return m_title; }
    ui::TextField* customExamField() const;
    ui::TextField* ocrCustomExamField() const;
    ui::Button* saveButton() const { return m_save; }
    ui::Button* analyzeButton() const { return m_analyze; }
    ui::Button* confirmButton() const { return m_confirm; }
    QWidget* resultsCard() const { return m_results; }

Q_SIGNALS:
    void presetsLoaded();
    void analysisEnded();
    void saveEnded();

private:
    ui::ViewTask startInit();
    ui::ViewTask startSave();
    ui::ViewTask startPick();
    ui::ViewTask startAnalysis();
    ui::ViewTask startOcrSave();
    QWidget* buildManualTab();
    QWidget* buildOcrTab();
    void refreshManual();
    void refreshOcr();
    void showTab(int index);
    // Replaces this page by the analysis of `mock`, completing it with true.
    void openAnalysis(const MockTest& mock);
    QCoro::Task<MockTest> createAndFinalize(Json payload);

    QList<ExamPresetModel> m_presets;
    bool m_isLoading = true;
    std::optional<ExamPresetModel> m_selectedPreset;
    std::optional<ExamPresetModel> m_ocrSelectedPreset;
    bool m_isCustomExam = false;
    bool m_ocrIsCustomExam = false;
    QString m_selectedSource = QStringLiteral("TESTBOOK");
    QList<MockSection> m_sections;
    bool m_isSaving = false;
    QByteArray m_imageBytes;
    QString m_imageName;
    bool m_isAnalyzing = false;
    std::optional<Json> m_ocrResult;
    bool m_isSavingOcr = false;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::SegmentedTabs* m_tabs = nullptr;
    QWidget* m_manualTab = nullptr;
    QWidget* m_ocrTab = nullptr;
    ExamPresetCard* m_manualExam = nullptr;
    ExamPresetCard* m_ocrExam = nullptr;
    ui::TextField* m_title = nullptr;
    ui::DropdownField* m_source = nullptr;
    ui::TitledCard* m_sectionsCard = nullptr;
    ui::Label* m_questionsTotal = nullptr;
    QVBoxLayout* m_sectionRows = nullptr;
    ui::Button* m_save = nullptr;
    ui::Button* m_remove = nullptr;
    QWidget* m_dropArea = nullptr;
    ui::CoverImage* m_preview = nullptr;
    ui::Button* m_analyze = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsHolder = nullptr;
    ui::Button* m_confirm = nullptr;
};

}  // namespace mocks
