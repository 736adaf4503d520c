/*
 * Builds the reflection form and carries its values both ways. A click or a slider move goes out
 * as a signal, and the listener answers through the setters, which light the circles and write the
 * figures; the card does not do that on its own. The three texts stay in their fields until the
 * getters read them. The layout has a side by side and a stacked form: the constructor starts with
 * the first, and fitWidth() switches when the inner width crosses the threshold.
 */
#include "journal/views/reflection_form_card.h"

#include "journal/domain/study_journal_entry_model.h"
#include "journal/views/journal_palette.h"
#include "ui/box_painter.h"
#include "ui/focus_ring.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/slider.h"
#include "ui/style.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace journal {

namespace pal = journal::palette;

namespace {

// Pads the card and is taken off again in fitWidth() to get the inner width, so one constant has
// to serve both.
constexpr int kCardPadding = 18;
constexpr int kSaveHeight = 46;
// Sized for the narrowest side by side form. At an inner width of 420 each box gets (420 - 12) / 2
// = 204, less 28 of margins = 176. Five circles of 28 with four gaps of 6 need 164 and fit; at 34
// they would need 194.
constexpr int kEnergyWide = 28;
constexpr int kEnergyStacked = 34;

// A caption with its value at the far end ("Energy Level", "4 / 5").
QHBoxLayout* captionRow(const QString& caption, ui::Label* value) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the caption the spare width, which pushes the value to the far end.
    row->addWidget(new ui::Label(caption, ui::TextStyles::Label, 700, AppColors::Role::TextSecondary), 1);
    row->addWidget(value);
    return row;
}

// A box of the form: the light surface with a border.
class FormBox : public QWidget {
public:
    explicit FormBox(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_StyledBackground, false);
        // The colours are looked up at each paint, so a repaint is enough to follow a new theme.
        ui::onThemeChange(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(this);
        d.borderColor = AppColors::getCardBorder(this);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(14);
        // Inset by half the border's width, so that a 1 px line centred on this edge covers whole
        // pixels and is not cut off by the widget.
        ui::paintBoxBody(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), d);
    }
};

// A box of the form with its caption and value at the top; the box's column
// for what goes under them.
QVBoxLayout* captionedBox(const QString& name, const QString& caption, ui::Label* value, QWidget** box) {
    // Made without a parent: the caller must place it in a layout, and it becomes a child of the
    // card when that layout joins the card's column.
    auto* frame = new FormBox;
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    column->addLayout(captionRow(caption, value));
    *box = frame;
    return column;
}

// The text starts empty; setEnergy() and setProductivity() fill it in at the end of the card's
// constructor.
ui::Label* figureLabel(const QString& name, const QColor& color) {
    auto* label = new ui::Label(QString(), ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
    label->setObjectName(name);
    label->setColor(color);
    return label;
}

}  // namespace

// --- Energy button -------------------------------------------------------------

EnergyButton::EnergyButton(int level, QWidget* parent) : QAbstractButton(parent), m_level(level) {
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key but not focused by a click, so the focus ring does not appear after
    // a mouse press.
    setFocusPolicy(Qt::TabFocus);
    setText(QString::number(level));
    // The text is a bare digit, which would tell a screen reader's user nothing about what it
    // sets.
    setAccessibleName(QStringLiteral("Energy %1").arg(level));
    setFixedSize(m_diameter, m_diameter);
    ui::onThemeChange(this, [this] { update(); });
}

void EnergyButton::setLit(bool lit) {
    // setEnergy() calls this on all the circles each time; those that keep their state skip the
    // repaint.
    if (lit == m_lit) return;
    m_lit = lit;
    update();
}

void EnergyButton::setDiameter(int px) {
    m_diameter = px;
    // The fixed size has to change along with m_diameter: the layout goes by the size, while
    // sizeHint() and the focus ring's radius go by the field.
    setFixedSize(px, px);
    update();
}

void EnergyButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green = pal::green();
    const qreal border = m_lit ? 1.5 : 1.0;
    // A pen straddles its path, so the circle is drawn in by half the pen's width. Lit at 28 px,
    // it runs from 0.75 to 27.25 and its 1.5 px line ends exactly at 0 and 28.
    const QRectF circle = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setBrush(m_lit ? AppColors::withOpacity(green, 0.20) : QColor(Qt::transparent));
    p.setPen(QPen(m_lit ? green : AppColors::getCardBorder(this), border));
    p.drawEllipse(circle);
    p.setFont(ui::TextStyles::font(ui::TextStyles::Label, m_lit ? 800 : 500));
    p.setPen(m_lit ? green : AppColors::getTextMuted(this));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) ui::paintFocusRing(p, QRectF(rect()), m_diameter / 2.0, this);
}

// --- The card ------------------------------------------------------------------

ReflectionFormCard::ReflectionFormCard(QWidget* parent) : ui::Card(parent) {
    setObjectName(QStringLiteral("journalFormCard"));
    auto* column = this->column(kCardPadding, 0);

    // The day and its controls.
    auto* dayRow = new QHBoxLayout;
    dayRow->setSpacing(4);
    m_previous = new ui::IconButton(QStringLiteral("chevron_left"), tr("Previous Day"), 22);
    m_previous->setObjectName(QStringLiteral("journalPreviousDay"));
    connect(m_previous, &QAbstractButton::clicked, this, &ReflectionFormCard::previousDayClicked);
    dayRow->addWidget(m_previous);
    auto* dateButton = new ui::Button(QString(), ui::Button::Variant::Text);
    dateButton->setObjectName(QStringLiteral("journalDateButton"));
    dateButton->setTrailingIconName(QStringLiteral("calendar_month"), 16);
    dateButton->setPadding(QMargins(4, 6, 4, 6));
    dateButton->setTextStyle(ui::TextStyles::Label, 800);
    // The button is handed finished colours, so they are worked out again on each theme change;
    // the text colour depends on the theme.
    const auto recolourDate = [dateButton] {
        dateButton->setColors(Qt::transparent, AppColors::getTextPrimary(dateButton));
        dateButton->setIconColor(pal::violet());
    };
    recolourDate();
    ui::onThemeChange(dateButton, recolourDate);
    m_dateButton = dateButton;
    connect(dateButton, &QAbstractButton::clicked, this, &ReflectionFormCard::dateClicked);
    dayRow->addWidget(dateButton);
    m_next = new ui::IconButton(QStringLiteral("chevron_right"), tr("Next Day"), 22);
    m_next->setObjectName(QStringLiteral("journalNextDay"));
    connect(m_next, &QAbstractButton::clicked, this, &ReflectionFormCard::nextDayClicked);
    dayRow->addWidget(m_next);
    dayRow->addStretch(1);
    auto* jump = new ui::Button(tr("Jump to Today"), ui::Button::Variant::Secondary);
    jump->setObjectName(QStringLiteral("journalJumpToToday"));
    jump->setColors(AppColors::withOpacity(pal::violet(), 0.15), pal::violet(), AppColors::withOpacity(pal::violet(), 0.5));
    jump->setRadius(999);
    jump->setPadding(QMargins(12, 5, 12, 5));
    jump->setTextStyle(ui::TextStyles::Caption, 800);
    jump->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(jump, &QAbstractButton::clicked, this, &ReflectionFormCard::jumpToTodayClicked);
    m_jump = jump;
    // Kept, like the row below, because arrange() moves the pill between the two.
    m_dayRow = dayRow;
    dayRow->addWidget(jump, 0, Qt::AlignVCenter);
    column->addLayout(dayRow);
    // On a narrow form the pill takes a line of its own under the day.
    m_jumpRow = new QHBoxLayout;
    m_jumpRow->setContentsMargins(8, 2, 0, 0);
    column->addLayout(m_jumpRow);
    // The label the tests and the screen read: the day's text alone.
    m_day = new ui::Label(QString(), ui::TextStyles::Label, this);
    m_day->setObjectName(QStringLiteral("journalDayText"));
    // It sits in no layout, hence the card as its explicit parent. Shown, it would lie over the
    // card's top left corner.
    m_day->hide();

    column->addSpacing(14);
    column->addWidget(new ui::Label(tr("How was your mood & study experience?"), ui::TextStyles::Label, 700,
                                    AppColors::Role::TextSecondary));
    column->addSpacing(10);

    // The moods, of equal width.
    auto* moods = new QHBoxLayout;
    moods->setSpacing(8);
    for (const JournalMood mood : JournalMood::values()) {
        auto* chip = new ui::Chip(mood.label(), ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("journalMood") + mood.label());
        chip->setEmoji(mood.emoji(), true);
        chip->setAccent(pal::moodColor(mood));
        chip->setCheckable(true);
        // With the size hint ignored and equal stretch, a long label gets no more room than a
        // short one.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const QString label = mood.label();
        // No button group ties the chips together. The choice settles when the listener answers
        // with setMood(), which sets the check of each chip.
        connect(chip, &QAbstractButton::clicked, this, [this, label] { Q_EMIT moodChosen(label); });
        moods->addWidget(chip, 1);
        // The order must stay that of JournalMood::values(): setMood() pairs chips and moods by
        // index.
        m_moods << chip;
    }
    column->addLayout(moods);
    column->addSpacing(16);

    // Energy and productivity.
    QWidget* energyBox = nullptr;
    m_energyValue = figureLabel(QStringLiteral("journalEnergyValue"), pal::green());
    QVBoxLayout* energyColumn =
        captionedBox(QStringLiteral("journalEnergyBox"), tr("Energy Level"), m_energyValue, &energyBox);
    auto* dots = new QHBoxLayout;
    dots->setSpacing(6);
    for (int level = 1; level <= 5; ++level) {
        auto* dot = new EnergyButton(level);
        dot->setObjectName(QStringLiteral("journalEnergy%1").arg(level));
        // The level is captured by value, since the click comes long after the loop has ended.
        connect(dot, &QAbstractButton::clicked, this, [this, level] { Q_EMIT energyChosen(level); });
        dots->addWidget(dot);
        m_energy << dot;
    }
    dots->addStretch(1);
    energyColumn->addLayout(dots);

    QWidget* productivityBox = nullptr;
    m_productivityValue = figureLabel(QStringLiteral("journalProductivityValue"), pal::sky());
    QVBoxLayout* productivityColumn = captionedBox(QStringLiteral("journalProductivityBox"), tr("Productivity Score"),
                                                   m_productivityValue, &productivityBox);
    m_productivity = new ui::Slider;
    m_productivity->setObjectName(QStringLiteral("journalProductivity"));
    m_productivity->setRange(1, 10);
    m_productivity->setStep(1);
    m_productivity->setColor(pal::sky());
    m_productivity->setAccessibleName(tr("Productivity Score"));
    // Mouse and keyboard changes both arrive here. The figure beside the slider is left as it is
    // until setProductivity() is called.
    connect(m_productivity, &QAbstractSlider::valueChanged, this, [this](int v) { Q_EMIT productivityChosen(v); });
    productivityColumn->addWidget(m_productivity);

    // Held as the base box layout because arrange() turns its direction; the boxes themselves stay
    // in it.
    m_boxes = new QBoxLayout(QBoxLayout::LeftToRight);
    m_boxes->setSpacing(12);
    m_boxes->addWidget(energyBox, 1);
    m_boxes->addWidget(productivityBox, 1);
    column->addLayout(m_boxes);
    column->addSpacing(16);

    // The texts.
    const auto field = [this, column](const QString& caption, const QString& hint, int lines, const char* name) {
        auto* f = new ui::TextField({.label = caption, .hint = hint, .password = false, .prefixIcon = {}, .lines = lines}, this);
        f->setObjectName(QString::fromLatin1(name));
        f->setFocusColor(pal::violet());
        column->addWidget(f);
        column->addSpacing(12);
        return f;
    };
    m_learned = field(tr("What did you learn / accomplish today?"),
                      tr("Key topics, concepts mastered, speed drill numbers, formulas practiced..."), 3, "journalLearned");
    m_wentWell = field(tr("What went well? (Wins & Gratitude)"),
                       tr("High focus periods, difficult questions solved, good momentum..."), 2, "journalWentWell");
    m_toImprove = field(tr("What could be improved tomorrow?"),
                        tr("Distractions avoided, speed in calculation, weak topics to revise..."), 2, "journalToImprove");
    // Together with the 12 px that the last field leaves under it, this makes 16 px above the
    // button.
    column->addSpacing(4);

    m_save = new ui::Button(tr("Save Today's Reflection"), ui::Button::Variant::Primary);
    m_save->setObjectName(QStringLiteral("journalSave"));
    m_save->setColors(pal::violet(), ui::readableInkOn(pal::violet()));
    m_save->setFixedHeight(kSaveHeight);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_save, &QAbstractButton::clicked, this, &ReflectionFormCard::saveClicked);
    column->addWidget(m_save);

    // The setters reach into the widgets made above, so they come last. Until told otherwise the
    // form shows "4 / 5" with four circles lit, and "8 / 10".
    setEnergy(4);
    setProductivity(8);
    setSaveState(false, false);
    // Called directly because m_stacked is already false: fitWidth() would see no change on a wide
    // card and leave the first layout undone.
    arrange(false);
}

void ReflectionFormCard::setDay(const QString& dayText, bool showJumpToToday) {
    // The hidden label and the date button carry the same text and must be set together.
    m_day->setText(dayText);
    m_dateButton->setText(dayText);
    m_dateButton->setToolTip(tr("Pick a day"));
    // Showing the pill is independent of where it sits: arrange() changes its row and leaves its
    // visibility alone.
    m_jump->setVisible(showJumpToToday);
}

void ReflectionFormCard::setMood(const QString& label) {
    for (int i = 0; i < m_moods.size(); ++i) {
        const JournalMood mood = JournalMood::values()[static_cast<size_t>(i)];
        // Takes the label in whatever case, or the mood's key, compared in capitals. A text that
        // matches no mood clears all the chips. setChecked() does not raise clicked, so moodChosen
        // is not sent back to the caller.
        m_moods[i]->setChecked(label.toLower() == mood.label().toLower() || label.toUpper() == mood.key());
    }
}

void ReflectionFormCard::setEnergy(int level) {
    // Lights every circle up to the level: 3 lights 1, 2 and 3, and 0 lights none.
    for (EnergyButton* b : m_energy) b->setLit(b->level() <= level);
    m_energyValue->setText(QString::number(level) + QStringLiteral(" / 5"));
}

void ReflectionFormCard::setProductivity(int score) {
    // Without the blocker, setting the value would emit productivityChosen as if the student had
    // moved the slider. It lasts until the end of the method. Scores are expected from 1 to 10:
    // the slider keeps to that range, while the figure is written as given.
    const QSignalBlocker quiet(m_productivity);
    m_productivity->setValue(score);
    m_productivityValue->setText(QString::number(score) + QStringLiteral(" / 10"));
}

// Replaces whatever has been typed, so unsaved texts must be read through the getters first.
void ReflectionFormCard::setTexts(const QString& learned, const QString& wentWell, const QString& toImprove) {
    m_learned->setText(learned);
    m_wentWell->setText(wentWell);
    m_toImprove->setText(toImprove);
}

QString ReflectionFormCard::learnedText() const { return m_learned->text(); }
QString ReflectionFormCard::wentWellText() const { return m_wentWell->text(); }
QString ReflectionFormCard::toImproveText() const { return m_toImprove->text(); }

void ReflectionFormCard::setSaveState(bool saving, bool dayHasEntry) {
    m_save->setBusy(saving);
    m_save->setEnabled(!saving);
    // Label and icon follow the day's entry during a save too; the two flags do not affect each
    // other.
    m_save->setText(dayHasEntry ? tr("Update Reflection") : tr("Save Today's Reflection"));
    m_save->setIconName(dayHasEntry ? QStringLiteral("save") : QStringLiteral("add_circle_outline"), 18);
}

void ReflectionFormCard::arrange(bool stacked) {
    m_stacked = stacked;
    // Removing a widget from a layout that does not hold it does nothing, so both rows are asked
    // and the pill's current place need not be known.
    m_dayRow->removeWidget(m_jump);
    m_jumpRow->removeWidget(m_jump);
    if (stacked) {
        m_jumpRow->addWidget(m_jump, 0, Qt::AlignLeft);
    } else {
        m_dayRow->addWidget(m_jump, 0, Qt::AlignVCenter);
    }
    m_boxes->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_boxes->setSpacing(stacked ? 10 : 12);
    // Stacked, the energy box has the full width, which leaves room for larger circles.
    for (EnergyButton* b : m_energy) b->setDiameter(stacked ? kEnergyStacked : kEnergyWide);
}

void ReflectionFormCard::fitWidth(int cardWidth) {
    // The threshold is held against the width inside the padding: a card of 455 leaves 419 and
    // stacks, one of 456 leaves 420 and stays side by side.
    const bool stacked = cardWidth - 2 * kCardPadding < kStackBelow;
    if (stacked != m_stacked) arrange(stacked);
}

void ReflectionFormCard::resizeEvent(QResizeEvent* event) {
    ui::Card::resizeEvent(event);
    // Stacking changes the card's height and can bring another resize, but at the same width
    // fitWidth() finds nothing to change, so it ends there.
    fitWidth(event->size().width());
}

}  // namespace journal
