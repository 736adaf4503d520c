/*
 * Logs a mock test in either of two ways and then opens its report card. One tab has MockService
 * read a picked screenshot and lets the user confirm the reply; the other takes a title, a source
 * and an exam preset's sections. The presets load first and fill both tabs; later handlers change
 * members and call refreshManual() or refreshOcr() to redraw from them. Both saves build a
 * payload, pass it through createAndFinalize() and end in openAnalysis(), which closes this page
 * with true. Busy flags block a second run, and a ViewGuard tells resumed work whether the screen
 * still exists.
 */
#include "mocks/views/mock_entry_screen.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/image_picker.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/mock_analysis_screen.h"
#include "mocks/views/mock_view_parts.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/cover_image.h"
#include "ui/divider.h"
#include "ui/dropdown_field.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/tap_card.h"
#include "ui/text_field.h"
#include "ui/titled_card.h"
#include "ui/tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace mocks {

namespace {

// The picked screenshot's box: as wide as its card, and taller on a wider
// card (a wide strip of a scorecard shows too little of it), between these.
constexpr int kPreviewLowest = 200;
// A card 480 wide gives 480 * 9 / 16 = 270. Below a width of 356 the lower bound holds the box at
// 200, and from 534 on it stays at 300.
constexpr int kPreviewHighest = 300;
constexpr int kJpegQuality = 85;
// No bound on the picked image's size.
constexpr int kUnbounded = std::numeric_limits<int>::max();

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

void showFailure(QWidget* view, const QString& text) { ui::showSnackBar(view, ui::SnackBar::failure(text)); }

// Takes its height from its width: the policy flag and hasHeightForWidth() tell the layout to ask,
// and heightForWidth() answers. The image itself is set by takeImage() and cleared by
// removeImage().
class ScorecardPreview : public ui::CoverImage {
public:
    ScorecardPreview() {
        // Not Fixed: a fixed height would hold the box at its size hint
        // whatever height the width asks for.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // A 16:9 box within the bounds above.
    int heightForWidth(int width) const override { return std::clamp(width * 9 / 16, kPreviewLowest, kPreviewHighest); }
    QSize sizeHint() const override { return {kPreviewLowest, kPreviewLowest}; }
};

}  // namespace

// The exam card of both tabs: the presets and "Custom Exam...", and the
// custom name field in custom mode.
class ExamPresetCard : public ui::Card {
public:
    // Reports choices through onChoice and keeps no selection of its own: the screen stores the
    // choice and calls show() to draw it. The name is also the stem of the inner object names, so
    // "manualExam" gives "manualExamPreset" and "manualExamCustomName".
    explicit ExamPresetCard(const QString& name, std::function<void(std::optional<int>)> onChoice)
        : m_onChoice(std::move(onChoice)) {
        setObjectName(name);
        auto* c = column(ui::Space::inset, ui::Space::block);
        auto* top = new QHBoxLayout;
        top->setSpacing(ui::Space::md);
        auto* heading = new ui::Label(QStringLiteral("Target Exam Preset"), ui::TextStyles::Heading);
        top->addWidget(heading, 1);
        top->addWidget(ui::Badge::tag(QStringLiteral("PROFILE SYNCED"), AppColors::get(ColorRole::Emerald, this), {}, true),
                       0, Qt::AlignVCenter);
        c->addLayout(top);
        m_field = new ui::DropdownField({.label = {}, .prefixIcon = QStringLiteral("school")});
        m_field->setObjectName(name + QStringLiteral("Preset"));
        c->addWidget(m_field);
        // activated is emitted for the user's choices and not for setCurrentIndex(), so a redraw
        // by show() can't come back as a choice and start another redraw.
        QObject::connect(m_field->comboBox(), &QComboBox::activated, this, [this](int index) {
            // Preset items carry their index as data. "Custom Exam..." is added without data, so
            // its value is invalid and goes out as nullopt.
            const QVariant v = m_field->comboBox()->itemData(index);
            m_onChoice(v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
        });
        m_custom = new ui::TextField({.label = QStringLiteral("Custom Exam Name"), .hint = QStringLiteral("e.g. RRB NTPC, AFCAT, CDS"), .prefixIcon = {}});
        m_custom->setObjectName(name + QStringLiteral("CustomName"));
        c->addWidget(m_custom);
    }

    // Refills the list and selects the entry for the screen's state. It must run again whenever
    // the presets change, as the items' data are indices into that list.
    void show(const QList<ExamPresetModel>& presets, const std::optional<ExamPresetModel>& selected, bool custom) {
        QComboBox* combo = m_field->comboBox();
        // Clearing and refilling moves the current index about; blocked signals keep listeners
        // from seeing those passing states. The block ends with this method.
        const QSignalBlocker block(combo);
        combo->clear();
        int current = -1;
        for (int i = 0; i < presets.size(); ++i) {
            combo->addItem(presetChoiceLabel(presets.at(i)), i);
            // Id and name must both match, and the first match wins if the list holds duplicates.
            if (!custom && selected && presets.at(i).id == selected->id && presets.at(i).name == selected->name && current < 0)
                current = i;
        }
        combo->addItem(QStringLiteral("Custom Exam..."));
        // With no match the last entry is chosen. For three presets the list has 4 items, so that
        // is index 3, "Custom Exam...".
        combo->setCurrentIndex(current < 0 ? combo->count() - 1 : current);
        m_custom->setVisible(custom);
    }

    ui::TextField* customField() const { return m_custom; }

private:
    std::function<void(std::optional<int>)> m_onChoice;
    ui::DropdownField* m_field;
    ui::TextField* m_custom;
};

// Builds both tabs before the presets are there, then starts the load. The tabs must be complete
// first, since the load ends by writing into their fields and cards.
MockEntryScreen::MockEntryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MockEntryScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Log Mock Test"), this);
    // The route is looked up on the click, because this page is constructed before it is pushed
    // and has no route yet at this point.
    m_scaffold->setOnBack([this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    m_scaffold->backButton()->setObjectName(QStringLiteral("mockEntryBack"));
    m_scaffold->setSkeleton(skeleton::list(3));
    root->addWidget(m_scaffold);

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                  ui::Space::bottomClearPortrait));
    page->setObjectName(QStringLiteral("mockEntryPage"));
    m_tabs = new ui::SegmentedTabs(QList<ui::TabItem>{{QStringLiteral("AI Screenshot OCR"), QStringLiteral("document_scanner"), {}, {}},
                                                      {QStringLiteral("Manual Entry"), QStringLiteral("edit_note"), {}, {}}});
    m_tabs->setObjectName(QStringLiteral("mockEntryTabs"));
    connect(m_tabs, &ui::SegmentedTabs::currentChanged, this, &MockEntryScreen::showTab);
    page->addWidget(m_tabs);
    page->addSpacing(ui::Space::inset);
    m_ocrTab = buildOcrTab();
    m_manualTab = buildManualTab();
    page->addWidget(m_ocrTab);
    page->addWidget(m_manualTab);
    page->addStretch();
    m_scaffold->setContent(page);
    showTab(kScreenshotTab);

    m_scaffold->setState(ui::ScreenScaffold::State::Loading);
    startInit();
}

ui::TextField* MockEntryScreen::customExamField() const { return m_manualExam->customField(); }
ui::TextField* MockEntryScreen::ocrCustomExamField() const { return m_ocrExam->customField(); }

// The tabs are hidden and shown, not rebuilt, so what was typed or picked in one is still there
// after a switch.
void MockEntryScreen::showTab(int index) {
    m_ocrTab->setVisible(index == kScreenshotTab);
    m_manualTab->setVisible(index == kManualTab);
}

// The constructor and the click handlers can't co_await, so they start their work through these
// five wrappers.
ui::ViewTask MockEntryScreen::startInit() { co_await initPresetsAndProfile(); }
ui::ViewTask MockEntryScreen::startSave() { co_await saveManualMock(); }
ui::ViewTask MockEntryScreen::startPick() { co_await pickImage(); }
ui::ViewTask MockEntryScreen::startAnalysis() { co_await runOcrAnalysis(); }
ui::ViewTask MockEntryScreen::startOcrSave() { co_await saveExtractedOcrMock(); }

// --- Start ----------------------------------------------------------------------

QCoro::Task<void> MockEntryScreen::initPresetsAndProfile() {
    // A failed load is logged and not shown as an error. The code after the catch runs in both
    // cases, so the form still opens and the screen doesn't stay on its skeleton.
    const ui::ViewGuard alive(this);
    m_isLoading = true;
    m_scaffold->setState(ui::ScreenScaffold::State::Loading);
    try {
        QList<ExamPresetModel> presets = co_await MockService::instance().getExamPresets();
        if (!alive) co_return;
        m_presets = std::move(presets);
        const QString exam = preferredEntryExam(signedInStudent());
        // The starting exam is the signed-in student's preferred one, else the first preset. With
        // neither, the selection and the sections stay as they were.
        if (!exam.isEmpty()) {
            applyPreferredExam(exam);
        } else if (!m_presets.isEmpty()) {
            m_selectedPreset = m_presets.first();
            m_ocrSelectedPreset = m_presets.first();
            m_sections = sectionsFromPreset(m_presets.first());
        }
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[MockEntry] Error loading presets: ") + vlog::describe(e));
    }
    // The catch block falls through to here, and it too may have been entered after a wait that
    // outlived the screen.
    if (!alive) co_return;
    m_isLoading = false;
    refreshManual();
    refreshOcr();
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    Q_EMIT presetsLoaded();
}

// Sets both tabs to one exam. If a preset is found for it, that preset's sections and name are
// used; otherwise both tabs go into custom mode with the name filled in. For "CDS" without a
// preset, both name fields hold "CDS", the title becomes "CDS Full Mock #1" and the sections are
// the default ones.
void MockEntryScreen::applyPreferredExam(const QString& exam) {
    if (const std::optional<ExamPresetModel> preset = presetForExam(m_presets, exam)) {
        m_selectedPreset = preset;
        m_ocrSelectedPreset = preset;
        m_isCustomExam = false;
        m_ocrIsCustomExam = false;
        m_sections = sectionsFromPreset(*preset);
        m_title->setText(preset->name + QStringLiteral(" Full Mock #1"));
    } else {
        m_selectedPreset.reset();
        m_ocrSelectedPreset.reset();
        m_isCustomExam = true;
        m_ocrIsCustomExam = true;
        customExamField()->setText(exam);
        ocrCustomExamField()->setText(exam);
        m_title->setText(exam + QStringLiteral(" Full Mock #1"));
        m_sections = defaultCustomSections();
    }
    refreshManual();
    refreshOcr();
}

// --- Manual tab -----------------------------------------------------------------

QWidget* MockEntryScreen::buildManualTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("manualTab"));
    auto* c = new QVBoxLayout(tab);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(ui::Space::inset);
    m_manualExam = new ExamPresetCard(QStringLiteral("manualExam"), [this](std::optional<int> i) { chooseManualPreset(i); });
    c->addWidget(m_manualExam);

    auto* details = new ui::TitledCard(QStringLiteral("Test Details"), QStringLiteral("description"));
    m_title = new ui::TextField({.label = QStringLiteral("Mock Title"), .hint = {}, .prefixIcon = {}});
    m_title->setObjectName(QStringLiteral("mockTitle"));
    details->body()->addWidget(m_title);
    details->body()->addSpacing(ui::Space::block);
    m_source = new ui::DropdownField({.label = QStringLiteral("Test Platform / Source"), .prefixIcon = {}});
    m_source->setObjectName(QStringLiteral("mockSource"));
    m_source->setItems(mockSources());
    m_source->setCurrentText(m_selectedSource);
    // Connected after the items and the start value are in, so filling the list can't overwrite
    // m_selectedSource through setSource().
    connect(m_source, &ui::DropdownField::currentTextChanged, this, &MockEntryScreen::setSource);
    details->body()->addWidget(m_source);
    c->addWidget(details);

    m_sectionsCard = new ui::TitledCard(QStringLiteral("Sections (0)"), QStringLiteral("view_list"));
    m_sectionsCard->setObjectName(QStringLiteral("mockSectionsCard"));
    m_questionsTotal = roleLabel(QString(), ui::TextStyles::Caption, ColorRole::AccentInk, 700);
    m_questionsTotal->setObjectName(QStringLiteral("mockQuestionsTotal"));
    m_sectionsCard->setTrailing(m_questionsTotal);
    auto* rows = new QWidget;
    m_sectionRows = new QVBoxLayout(rows);
    m_sectionRows->setContentsMargins(0, 0, 0, 0);
    m_sectionRows->setSpacing(ui::Space::md);
    m_sectionsCard->body()->addWidget(rows);
    c->addWidget(m_sectionsCard);

    m_save = new ui::Button(QStringLiteral("Create Mock & Open Analysis"));
    m_save->setObjectName(QStringLiteral("createMockButton"));
    m_save->setTrailingIconName(QStringLiteral("arrow_forward"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { startSave(); });
    c->addWidget(m_save);
    return tab;
}

// Draws the manual tab from the members. Sections with 25, 25 and 50 questions give "Sections (3)"
// and "100 Questions Total". The title and source fields are left alone, so a redraw during a save
// keeps what was typed.
void MockEntryScreen::refreshManual() {
    m_manualExam->show(m_presets, m_selectedPreset, m_isCustomExam);
    m_sectionsCard->titleLabel()->setText(QStringLiteral("Sections (") + QString::number(m_sections.size()) +
                                          QLatin1Char(')'));
    int total = 0;
    clearLayout(m_sectionRows);
    for (const MockSection& s : m_sections) {
        total += s.totalQuestions;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("mockSectionRow"));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(ui::Space::md);
        auto* name = new ui::Label(s.name, ui::TextStyles::Label);
        name->setWordWrap(true);
        r->addWidget(name, 1);
        auto* marking = roleLabel(sectionMarkingText(s), ui::TextStyles::Caption, ColorRole::TextSecondary);
        marking->setObjectName(QStringLiteral("mockSectionMarking"));
        r->addWidget(marking);
        m_sectionRows->addWidget(row);
    }
    m_questionsTotal->setText(QString::number(total) + QStringLiteral(" Questions Total"));
    m_save->setText(m_isSaving ? QStringLiteral("Creating Mock...") : QStringLiteral("Create Mock & Open Analysis"));
    m_save->setTrailingIconName(m_isSaving ? QString() : QStringLiteral("arrow_forward"));
    m_save->setEnabled(!m_isSaving);
}

// Replaces the sections on each choice. nullopt or an index outside the list means custom mode:
// the default sections come in and the title stays as it is. A preset also rewrites the title,
// replacing one the user typed.
void MockEntryScreen::chooseManualPreset(std::optional<int> index) {
    if (!index || *index < 0 || *index >= m_presets.size()) {
        m_isCustomExam = true;
        m_selectedPreset.reset();
        m_sections = defaultCustomSections();
    } else {
        const ExamPresetModel& preset = m_presets.at(*index);
        m_isCustomExam = false;
        m_selectedPreset = preset;
        m_sections = sectionsFromPreset(preset);
        m_title->setText(preset.name + QStringLiteral(" Full Mock #1"));
    }
    refreshManual();
}

void MockEntryScreen::setSource(const QString& source) {
    if (source.isEmpty()) return;
    m_selectedSource = source;
}

// Creates the test and then finalizes it by the id the first call returned, so the order is fixed.
// Exceptions from either step pass to the two save methods, which show them. It touches no members
// after its waits and so needs no guard of its own.
QCoro::Task<MockTest> MockEntryScreen::createAndFinalize(Json payload) {
    const MockTest created = co_await MockService::instance().createMock(std::move(payload));
    co_return co_await MockService::instance().finalizeMock(created.id);
}

// Puts the report card on the stack first and completes this page's route second, so the user goes
// from the form straight to the report. true is what MockDashboardScreen::openEntry() needs to see
// before it loads again.
void MockEntryScreen::openAnalysis(const MockTest& mock) {
    ui::Route* route = ui::Route::of(this);
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new MockAnalysisScreen(mock.id, mock));
    if (route) route->complete(true);
}

QCoro::Task<void> MockEntryScreen::saveManualMock() {
    // The button is disabled during a save; this check also covers calls that don't come through
    // it.
    if (m_isSaving) co_return;
    const ui::ViewGuard alive(this);
    m_isSaving = true;
    refreshManual();
    try {
        // The fields are read here, before the wait, so later typing doesn't change what is being
        // sent. A preset's id goes along unless custom mode is on.
        const QString examType = manualExamType(m_isCustomExam, customExamField()->text(), m_selectedPreset);
        Json payload = manualPayload(m_title->text(), examType,
                                     m_isCustomExam || !m_selectedPreset ? std::nullopt : std::optional(m_selectedPreset->id),
                                     m_selectedSource, Clock::current().now(), m_sections);
        const MockTest saved = co_await createAndFinalize(std::move(payload));
        if (!alive) co_return;
        // The flag goes down before the redraw, which reads it. saveEnded() is emitted before
        // openAnalysis(), as that call closes the page.
        m_isSaving = false;
        refreshManual();
        Q_EMIT saveEnded();
        openAnalysis(saved);
    } catch (const std::exception& e) {
        if (!alive) co_return;
        // A failure leaves title, sections and source in place, so the user can press the button
        // again.
        m_isSaving = false;
        refreshManual();
        showFailure(this, QStringLiteral("Failed to create mock: ") + errorText(e));
        Q_EMIT saveEnded();
    }
}

// --- Screenshot tab -------------------------------------------------------------

QWidget* MockEntryScreen::buildOcrTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("ocrTab"));
    auto* c = new QVBoxLayout(tab);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(ui::Space::inset);
    m_ocrExam = new ExamPresetCard(QStringLiteral("ocrExam"), [this](std::optional<int> i) { chooseOcrPreset(i); });
    c->addWidget(m_ocrExam);

    auto* shot = new ui::TitledCard(QStringLiteral("Scorecard Screenshot"), QStringLiteral("image"));
    shot->setObjectName(QStringLiteral("scorecardCard"));
    m_remove = new ui::Button(QStringLiteral("Remove"), ui::Button::Variant::Text);
    m_remove->setObjectName(QStringLiteral("removeImage"));
    m_remove->setIconName(QStringLiteral("close"), 16);
    m_remove->setColors(Qt::transparent, AppColors::get(ColorRole::Danger, this));
    m_remove->setPadding(QMargins(ui::Space::sm, ui::Space::xs, ui::Space::sm, ui::Space::xs));
    connect(m_remove, &QAbstractButton::clicked, this, &MockEntryScreen::removeImage);
    shot->setTrailing(m_remove);
    auto* drop = new ui::TapCard;
    drop->setObjectName(QStringLiteral("scorecardDrop"));
    drop->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::get(ColorRole::SunkenSurface, w);
        d.borderColor = AppColors::get(ColorRole::Accent, 0.45, w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::tile);
        return d;
    });
    auto* dc = drop->column(ui::Space::wideInset + ui::Space::md, ui::Space::sm);
    auto* add = new ui::Icon(QStringLiteral("add_photo_alternate"), 36);
    add->setRole(AppColors::Role::AccentInk);
    dc->addWidget(add, 0, Qt::AlignHCenter);
    auto* upload = new ui::Label(QStringLiteral("Upload Testbook / Oliveboard Screenshot"), ui::TextStyles::Label);
    upload->setWordWrap(true);
    upload->setAlignment(Qt::AlignHCenter);
    dc->addWidget(upload);
    auto* limit = roleLabel(QStringLiteral("Camera or Gallery • PNG / JPG up to 10MB"), ui::TextStyles::Caption,
                            ColorRole::TextMuted);
    limit->setWordWrap(true);
    limit->setAlignment(Qt::AlignHCenter);
    dc->addWidget(limit);
    connect(drop, &ui::TapCard::tapped, this, [this] { startPick(); });
    m_dropArea = drop;
    shot->body()->addWidget(drop);
    m_preview = new ScorecardPreview;
    m_preview->setObjectName(QStringLiteral("scorecardPreview"));
    shot->body()->addWidget(m_preview);
    shot->body()->addSpacing(ui::Space::block);
    m_analyze = new ui::Button(QStringLiteral("Extract Data via AI Vision"));
    m_analyze->setObjectName(QStringLiteral("analyzeScreenshot"));
    m_analyze->setIconName(QStringLiteral("auto_awesome"));
    connect(m_analyze, &QAbstractButton::clicked, this, [this] { startAnalysis(); });
    shot->body()->addWidget(m_analyze);
    c->addWidget(shot);

    m_results = new ui::Card;
    m_results->setObjectName(QStringLiteral("ocrResultsCard"));
    // m_results was created as a ui::Card just above, which is what makes the static_cast valid.
    // The column is kept so that refreshOcr() can refill the card without creating it anew.
    m_resultsHolder = static_cast<ui::Card*>(m_results)->column(ui::Space::inset, ui::Space::block);
    c->addWidget(m_results);
    m_confirm = new ui::Button(QStringLiteral("Confirm & Save Mock Test"));
    m_confirm->setObjectName(QStringLiteral("confirmOcrMock"));
    m_confirm->setIconName(QStringLiteral("check_circle"));
    m_confirm->setColors(AppColors::get(ColorRole::Emerald, this), AppColors::getOnColor());
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { startOcrSave(); });
    c->addWidget(m_confirm);
    return tab;
}

// Unlike chooseManualPreset() this leaves m_sections and the title field alone, as the screenshot
// tab takes its sections from the reply. A reply already there stays and is redrawn under the new
// exam.
void MockEntryScreen::chooseOcrPreset(std::optional<int> index) {
    if (!index || *index < 0 || *index >= m_presets.size()) {
        m_ocrIsCustomExam = true;
        m_ocrSelectedPreset.reset();
    } else {
        m_ocrIsCustomExam = false;
        m_ocrSelectedPreset = m_presets.at(*index);
    }
    refreshOcr();
}

// Derives the tab from the picked image, the reply and the two busy flags. The drop area and the
// preview swap places: one is visible exactly when the other is not. Analysing needs an image and
// no analysis in progress.
void MockEntryScreen::refreshOcr() {
    m_ocrExam->show(m_presets, m_ocrSelectedPreset, m_ocrIsCustomExam);
    const bool image = hasImage();
    m_remove->setVisible(image);
    m_dropArea->setVisible(!image);
    m_preview->setVisible(image);
    m_analyze->setText(m_isAnalyzing ? QStringLiteral("Analyzing Scorecard...") : QStringLiteral("Extract Data via AI Vision"));
    m_analyze->setEnabled(image && !m_isAnalyzing);

    // Emptied before the early return, so rows of a discarded reply don't linger in the hidden
    // card.
    clearLayout(m_resultsHolder);
    m_results->setVisible(m_ocrResult.has_value());
    m_confirm->setVisible(m_ocrResult.has_value());
    m_confirm->setText(m_isSavingOcr ? QStringLiteral("Finalizing Mock...") : QStringLiteral("Confirm & Save Mock Test"));
    m_confirm->setEnabled(!m_isSavingOcr);
    if (!m_ocrResult) return;
    const OcrCard card = ocrCard(*m_ocrResult, ocrExamName(m_ocrIsCustomExam, ocrCustomExamField()->text(), m_ocrSelectedPreset));
    auto* top = new QHBoxLayout;
    auto* ok = new ui::Icon(QStringLiteral("verified"), 18);
    ok->setColor(AppColors::get(ColorRole::Emerald, this));
    top->addWidget(ok);
    top->addWidget(roleLabel(QStringLiteral("AI Extraction Successful"), ui::TextStyles::Label, ColorRole::Success, 800), 1);
    if (card.percentileText) {
        auto* p = ui::Badge::tinted(*card.percentileText, AppColors::get(ColorRole::Violet, this));
        p->setObjectName(QStringLiteral("ocrPercentile"));
        top->addWidget(p);
    }
    m_resultsHolder->addLayout(top);
    auto* title = new ui::Label(card.title, ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("ocrTitle"));
    title->setWordWrap(true);
    m_resultsHolder->addWidget(title);
    auto* minis = new QHBoxLayout;
    minis->setSpacing(ui::Space::row);
    const auto mini = [&](const char* name, const QString& label, const QString& value) {
        auto* box = tintedBox(ColorRole::Accent, 0.08, 0.25, ui::Radius::inner);
        auto* b = box->column(ui::Space::block, ui::Space::xs);
        b->addWidget(roleLabel(label, ui::TextStyles::Small, ColorRole::TextSecondary));
        auto* v = new ui::Label(value, ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
        v->setObjectName(QString::fromLatin1(name));
        b->addWidget(v);
        minis->addWidget(box, 1);
    };
    mini("ocrTotal", QStringLiteral("Total Marks"), card.totalText);
    mini("ocrSectionCount", QStringLiteral("Sections Extracted"), QString::number(card.sectionCount));
    m_resultsHolder->addLayout(minis);
    if (card.rows.isEmpty()) return;
    m_resultsHolder->addWidget(new ui::Divider);
    for (const OcrCard::Row& row : card.rows) {
        auto* r = new QHBoxLayout;
        auto* name = new ui::Label(row.name, ui::TextStyles::Label);
        name->setWordWrap(true);
        r->addWidget(name, 1);
        auto* figures = roleLabel(row.figures, ui::TextStyles::Caption, ColorRole::TextSecondary);
        figures->setObjectName(QStringLiteral("ocrSectionFigures"));
        r->addWidget(figures);
        m_resultsHolder->addLayout(r);
    }
}

QCoro::Task<void> MockEntryScreen::pickImage() {
    const ui::ViewGuard alive(this);
    try {
        const std::optional<PickedImage> picked =
            co_await ImagePicker::current().pickImage(this, ImageSource::Gallery, kUnbounded, kUnbounded, kJpegQuality);
        // Without a picked image the method ends here and leaves an earlier image, and the reply
        // read from it, as they were.
        if (!alive || !picked) co_return;
        takeImage(picked->name, picked->bytes);
    } catch (const std::exception& e) {
        // A failing picker or file read changes nothing.
        vlog::line(QStringLiteral("[MockEntry] Image pick failed: ") + vlog::describe(e));
    }
}

// Replaces the image and drops the reply read from the old one; otherwise the confirm button could
// save figures that belong to another screenshot. The reset must come before refreshOcr(), which
// shows or hides the results card by it.
void MockEntryScreen::takeImage(const QString& name, const QByteArray& bytes) {
    m_imageBytes = bytes;
    m_imageName = name;
    m_ocrResult.reset();
    m_preview->setImageData(bytes);
    refreshOcr();
}

// Undoes takeImage(): bytes, name, reply and preview go together, so the tab returns to the drop
// area.
void MockEntryScreen::removeImage() {
    m_imageBytes.clear();
    m_imageName.clear();
    m_ocrResult.reset();
    m_preview->setImage({});
    refreshOcr();
}

// Sends the image and keeps the reply for the user to confirm; this method saves no test. It
// returns at once, without a signal, when there is no image or an analysis is running.
QCoro::Task<void> MockEntryScreen::runOcrAnalysis() {
    if (m_imageBytes.isEmpty() || m_isAnalyzing) co_return;
    const ui::ViewGuard alive(this);
    m_isAnalyzing = true;
    refreshOcr();
    const QString name = m_imageName.isEmpty() ? QStringLiteral("scorecard.jpg") : m_imageName;
    try {
        Json reply = co_await MockService::instance().analyzeScreenshot(name, m_imageBytes);
        if (!alive) co_return;
        m_ocrResult = std::move(reply);
        m_isAnalyzing = false;
        refreshOcr();
    } catch (const std::exception& e) {
        if (!alive) co_return;
        m_isAnalyzing = false;
        refreshOcr();
        showFailure(this, QStringLiteral("OCR extraction failed: ") + errorText(e));
    }
    // Reached after success and failure alike, but not when the screen went away during the wait.
    Q_EMIT analysisEnded();
}

// Saves the reply as a test, following the same steps as saveManualMock() but with its own flag,
// so the two tabs' buttons are disabled independently.
QCoro::Task<void> MockEntryScreen::saveExtractedOcrMock() {
    if (!m_ocrResult || m_isSavingOcr) co_return;
    const ui::ViewGuard alive(this);
    m_isSavingOcr = true;
    refreshOcr();
    try {
        const QString exam = ocrExamName(m_ocrIsCustomExam, ocrCustomExamField()->text(), m_ocrSelectedPreset);
        Json payload = ocrPayload(*m_ocrResult, exam,
                                  m_ocrIsCustomExam || !m_ocrSelectedPreset ? std::nullopt
                                                                            : std::optional(m_ocrSelectedPreset->id),
                                  Clock::current().now());
        const MockTest saved = co_await createAndFinalize(std::move(payload));
        if (!alive) co_return;
        m_isSavingOcr = false;
        refreshOcr();
        Q_EMIT saveEnded();
        openAnalysis(saved);
    } catch (const std::exception& e) {
        if (!alive) co_return;
        // m_ocrResult is kept on failure, so the results card stays and the save can be repeated
        // without a new analysis.
        m_isSavingOcr = false;
        refreshOcr();
        showFailure(this, QStringLiteral("Failed to save mock: ") + errorText(e));
        Q_EMIT saveEnded();
    }
}

}  // namespace mocks
