/*
 * Builds sample pages of the ui kit's widgets from constant data and turns a chosen page into an
 * image. Small factory functions return a fresh, parentless widget tree, and components() pairs
 * them with text ids, building nothing until an entry's build function is called. render() sets
 * the application-wide brightness, runs one factory inside a frame that stays off the screen, lets
 * layout settle at the given width, then paints the frame into a pixmap. The brightness is shared
 * state and must be set before the factory runs, because pages read colours while they are being
 * built. The frame and the built widget are handed back alive with the image.
 */
#include "gallery_pages.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/bar_chart.h"
#include "ui/buttons.h"
#include "ui/color_picker_row.h"
#include "ui/date_picker.h"
#include "ui/divider.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/flow_layout.h"
#include "ui/heatmap_grid.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/list_row.h"
#include "ui/month_grid.h"
#include "ui/number_field.h"
#include "ui/ring_chart.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/shared_views.h"
#include "ui/sheet_widgets.h"
#include "ui/skeletons.h"
#include "ui/slider.h"
#include "ui/snack_bar.h"
#include "ui/progress_bar.h"
#include "ui/stat_tile.h"
#include "ui/titled_card.h"
#include "ui/stacked_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_area.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"
#include "ui/time_picker.h"
#include "ui/toggles.h"
#include "ui/trend_chart.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStringListModel>
#include <QVBoxLayout>
#include <cmath>

namespace gallery {

namespace {

// A column of rows with `spacing` between them.
QWidget* column(const QList<QWidget*>& items, int spacing = 14) {
    // The layout is installed on w first, so each addWidget makes the item a child of w. Deleting
    // the returned widget therefore deletes the whole column, and callers keep no ownership of
    // what they pass in.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    // Columns sit inside other layouts, so the style's default margins are removed. Otherwise
    // nested pages would be indented by a different amount from single widgets placed straight
    // into the frame.
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* item : items) col->addWidget(item);
    return w;
}

// Widgets side by side that wrap onto more lines when the width is short.
QWidget* flow(const QList<QWidget*>& items) {
    auto* w = new QWidget;
    // Items keep their list order and start at the left of each new line, so the height of the
    // result depends on the width it is given. render() handles that by asking for a height for
    // its fixed width.
    auto* layout = new ui::FlowLayout(w, 10, 10);
    for (QWidget* item : items) layout->addWidget(item);
    return w;
}

QWidget* caption(const QString& text) {
    // Wrapping lets a long caption grow downwards instead of forcing the page wider than the
    // frame.
    auto* l = new ui::Label(text, ui::TextStyles::Caption);
    l->setWordWrap(true);
    return l;
}

QWidget* textStyles() {
    // Each style is paired with its own sample text. The strings are narrow literals and some hold
    // an em dash, which takes three bytes in UTF-8.
    const std::pair<ui::TextStyles::Name, const char*> styles[] = {
        {ui::TextStyles::Display, "Display — Good evening, Aarav"},
        {ui::TextStyles::Title, "Title — Focus Timer"},
        {ui::TextStyles::Heading, "Heading — Today's Summary"},
        {ui::TextStyles::Body, "Body — Revise the Modern History notes before the mock test on Sunday."},
        {ui::TextStyles::Label, "Label — Target Competitive Exam"},
        {ui::TextStyles::Caption, "Caption — Last synced: 09:05 PM, Mar 4"},
        {ui::TextStyles::Numeric, "2h 15m"},
    };
    QList<QWidget*> rows;
    for (const auto& [style, text] : styles) {
        // The decoding must be UTF-8 here: read as Latin-1, the em dash would turn into three
        // separate characters.
        auto* l = new ui::Label(QString::fromUtf8(text), style);
        l->setWordWrap(true);
        rows << l;
    }
    // This label is not given word wrap, unlike the rows above, so a width that is too small cuts
    // the text on one line rather than breaking it.
    auto* elided = new ui::Label(QStringLiteral("An elided line that is far too long for a narrow window to hold at once"),
                                 ui::TextStyles::Label);
    elided->setElide(Qt::ElideRight);
    rows << elided;
    return column(rows, 8);
}

QWidget* buttons() {
    auto* primary = new ui::Button(QStringLiteral("Sign In"));
    primary->setIconName(QStringLiteral("login"));
    // The busy and the disabled state are shown on separate buttons, so the two looks can be
    // compared side by side in the same flow.
    auto* busy = new ui::Button(QStringLiteral("Saving"));
    busy->setBusy(true);
    auto* disabled = new ui::Button(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* next = new ui::Button(QStringLiteral("Continue"), ui::Button::Variant::Secondary);
    next->setTrailingIconName(QStringLiteral("arrow_forward"));
    auto* gradient = new ui::GradientButton(QStringLiteral("Copy Referral Link"));
    gradient->setIconName(QStringLiteral("content_copy"));
    QList<QWidget*> icons;
    const std::pair<const char*, const char*> iconButtons[] = {
        {"arrow_back", "Back"}, {"notifications", "Notifications"}, {"delete_forever", "Delete"},
        {"picture_in_picture_alt", "Picture-in-Picture Mode"}, {"volume_up", "Mute Sound"}, {"refresh", "Refresh"}};
    for (const auto& [icon, tip] : iconButtons) {
        // Icon names and tips in this table are plain ASCII, so Latin-1 decoding is enough. A tip
        // with any other character would need fromUtf8, as in textStyles().
        auto* b = new ui::IconButton(QString::fromLatin1(icon), QString::fromLatin1(tip), 22);
        b->setRole(AppColors::Role::TextPrimary);
        icons << b;
    }
    auto* filled = new ui::IconButton(QStringLiteral("add"), QStringLiteral("Add"), 22);
    // The same accent is used twice: at 18 % opacity behind the icon and at its own alpha for the
    // icon itself. fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would drop.
    filled->setBackground(AppColors::withOpacity(AppColors::accent, 0.18));
    filled->setColor(QColor::fromRgba(AppColors::accent));
    // The spinner shares the size argument 22 with the icon buttons, so it lines up with them in
    // the row.
    icons << filled << new ui::Spinner(22);
    return column({flow({primary, next, new ui::Button(QStringLiteral("Forgot password?"), ui::Button::Variant::Text),
                         new ui::Button(QStringLiteral("Delete"), ui::Button::Variant::Destructive), busy, disabled}),
                   gradient, flow(icons)});
}

QWidget* chips() {
    auto* all = new ui::Chip(QStringLiteral("All (12)"));
    all->setCheckable(true);
    all->setChecked(true);
    auto* exam = new ui::Chip(QStringLiteral("SSC CGL"));
    exam->setIconName(QStringLiteral("star"));
    exam->setClosable(true);
    auto* tag = ui::Badge::tag(QStringLiteral("OFFLINE READY"), QColor::fromRgba(AppColors::success), {}, true);
    // Counts are given for two of the six categories, so one bar covers entries with and without a
    // number. "Physics" must match one of the listed names to be the chosen one. The callback is
    // empty because nothing on the page depends on the choice.
    auto* pills = new CategoryPillBar({QStringLiteral("All"), QStringLiteral("Physics"), QStringLiteral("Polity"),
                                       QStringLiteral("Reasoning"), QStringLiteral("English"), QStringLiteral("Economy")},
                                      QStringLiteral("Physics"), [](const QString&) {},
                                      {{QStringLiteral("Physics"), 4}, {QStringLiteral("Polity"), 2}});
    // The three variants: filter (with a count), choice (one of a set), input (closable).
    auto* filter = new ui::Chip(QStringLiteral("Mathematics (12)"), ui::Chip::Variant::Filter);
    filter->setChecked(true);
    // One choice chip is checked and its neighbour is left unchecked to show both looks. Nothing
    // here links the two, so checking one would not be passed on to the other by this code.
    auto* choice = new ui::Chip(QStringLiteral("25m"), ui::Chip::Variant::Choice);
    choice->setChecked(true);
    auto* other = new ui::Chip(QStringLiteral("50m"), ui::Chip::Variant::Choice);
    auto* subject = new ui::Chip(QStringLiteral("Reasoning"), ui::Chip::Variant::Choice);
    // The colour is written as AARRGGBB. The leading FF is needed with fromRgba, since without it
    // the alpha would be 0 and the dot invisible.
    subject->setLeadingDot(QColor::fromRgba(0xFF8B5CF6));
    auto* input = new ui::Chip(QStringLiteral("SSC CGL"), ui::Chip::Variant::Input);
    return column({flow({all, new ui::Chip(QStringLiteral("Physics (4)")), exam, tag}), pills,
                   flow({filter, choice, other, subject, input})});
}

QWidget* textFields() {
    ui::TextField::Options email;
    email.label = QStringLiteral("Email");
    email.hint = QStringLiteral("you@example.com");
    email.prefixIcon = QStringLiteral("mail");
    // The password options start as a copy of the email options, so any field set above carries
    // over unless it is replaced here. Label, hint and icon are all replaced; an option added to
    // email later would also reach the password field.
    ui::TextField::Options password = email;
    password.label = QStringLiteral("Password");
    password.hint = QStringLiteral("Enter your password");
    password.prefixIcon = QStringLiteral("lock");
    password.password = true;
    auto* pw = new ui::TextField(password);
    pw->setText(QStringLiteral("secret"));
    // The six-character sample text agrees with the message, which asks for at least eight.
    pw->setError(QStringLiteral("Password must be at least 8 characters"));
    auto* banner = new ui::ErrorBanner;
    banner->setMessage(QStringLiteral("Could not reach the server. Check your connection and try again."));
    return column({new ui::TextField(email), pw, banner});
}

QWidget* toggles() {
    auto* check = new ui::Checkbox(QStringLiteral("I agree to the Terms of Service and Privacy Policy"));
    check->setChecked(true);
    auto* unchecked = new ui::Checkbox(QStringLiteral("Send me study reminders"));
    // The error goes on the unchecked box, so the page shows a checked box without an error next
    // to an unchecked one with an error.
    unchecked->setError(QStringLiteral("Please accept the terms to continue"));
    auto* on = new ui::Switch(QStringLiteral("Daily study reminder"));
    on->setChecked(true);
    ui::RadioGroup::Options priority;
    priority.label = QStringLiteral("Priority");
    priority.items = {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")};
    auto* radio = new ui::RadioGroup(priority);
    // Indexes count from zero, so 1 selects "Medium", leaving an unselected item on either side of
    // it.
    radio->setCurrentIndex(1);
    return column({check, unchecked, on, new ui::Switch(QStringLiteral("Sounds")), radio});
}

QWidget* fields() {
    auto* slider = new ui::Slider;
    // The range is set before the value, so 45 is applied to a slider that already covers 1 to
    // 180.
    slider->setRange(1, 180);
    slider->setValue(45);
    ui::NumberField::Options days;
    days.label = QStringLiteral("Days until the exam");
    // The limits match the slider's above, and the value 30 set below lies inside them.
    days.minimum = 1;
    days.maximum = 180;
    days.prefixIcon = QStringLiteral("event");
    auto* number = new ui::NumberField(days);
    number->setValue(30);
    ui::DropdownField::Options exam;
    exam.label = QStringLiteral("Target Competitive Exam");
    exam.prefixIcon = QStringLiteral("school");
    auto* dropdown = new ui::DropdownField(exam);
    dropdown->setItems({QStringLiteral("SSC CGL 2026"), QStringLiteral("UPSC CSE 2026")});
    ui::TextArea::Options bug;
    bug.label = QStringLiteral("Describe the bug");
    bug.hint = QStringLiteral("What happened, and what did you expect?");
    bug.lines = 4;
    // The sample text is 48 characters long, well under the limit of 500, so the area shows a
    // partly used allowance.
    bug.maxLength = 500;
    auto* area = new ui::TextArea(bug);
    area->setText(QStringLiteral("The timer stopped when the window was minimised."));
    return column({slider, number, dropdown, area});
}

QWidget* monthGrid() {
    auto* g = new ui::MonthGrid;
    g->setMonth(2026, 3);
    // The mark depends on the day of the month alone and the lambda captures nothing, so the grid
    // may ask for dates in any order and at any time. In March 2026 the days 4, 8, 12, 16, 20, 24
    // and 28 get a fill and a caption; other days return a default mark.
    g->setMarks([](const QDate& d) {
        ui::DayMark m;
        if (d.day() % 4 == 0) {
            m.fill = AppColors::withOpacity(AppColors::success, 0.35);
            m.caption = QStringLiteral("2h");
        }
        return m;
    });
    return g;
}

QWidget* datePicker() {
    ui::DatePickerOptions o;
    // The initial date has to lie between first and last. Fixed dates keep the chosen day the same
    // whenever the gallery is run.
    o.initial = QDate(2026, 3, 14);
    o.first = QDate(2024, 1, 1);
    o.last = QDate(2030, 1, 1);
    o.helpText = QStringLiteral("Select the exam date");
    return new ui::DatePicker(o);
}

QWidget* timePicker() {
    ui::TimePickerOptions o;
    // This is 9:05 in the evening, which covers both the afternoon half of the day and a minute
    // that needs a leading zero.
    o.initial = QTime(21, 5);
    return new ui::TimePicker(o);
}

QWidget* colourRow() {
    // These values have no alpha byte, which suits the QColor(QRgb) constructor: it ignores alpha
    // and gives an opaque colour. Passed to fromRgba instead, 0x38BDF8 would have alpha 0 and be
    // fully transparent.
    auto* r = new ui::ColorPickerRow({QColor(0x38BDF8), QColor(0x8B5CF6), QColor(0x10B981), QColor(0xF59E0B),
                                      QColor(0xEF4444), QColor(0xEC4899), QColor(0x06B6D4), QColor(0xF97316)});
    // Index 2 is the third colour, 0x10B981.
    r->setCurrentIndex(2);
    return r;
}

QWidget* dialog() {
    // The content widget is made directly from the builder's finished setup, so it sits in the
    // page like any other widget and no modal dialog is opened. setup() must end the chain,
    // because its result is what DialogContent takes.
    return new ui::DialogContent(ui::DialogBuilder(QStringLiteral("Delete Task?"))
                                     .body(QStringLiteral("Are you sure you want to delete \"Revise Modern History "
                                                          "notes\"? This action cannot be undone."))
                                     .icon(QStringLiteral("delete_forever"))
                                     .destructive()
                                     .centered()
                                     .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary)
                                     .action(QStringLiteral("delete"), QStringLiteral("Delete"), ui::DialogAction::Style::Destructive)
                                     .setup());
}

QWidget* sheet() {
    // Built the same way as dialog(), from a finished setup and without opening a sheet. One
    // option has a second line of text and the other does not, so both row shapes appear.
    return new ui::SheetContent(ui::SheetBuilder(QStringLiteral("Profile Photo"))
                                    .option(QStringLiteral("camera"), QStringLiteral("photo_camera"), QStringLiteral("Take a Photo"))
                                    .option(QStringLiteral("remove"), QStringLiteral("delete"), QStringLiteral("Remove Photo"),
                                            QStringLiteral("Your initials show instead"), true)
                                    .setup());
}

QWidget* barChart() {
    const QStringList days{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                           QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
    // One value per day in the order of the names above; the loop reads both arrays by the same
    // index, so they must keep seven entries each. Tuesday's 0 covers a bar without height.
    const qreal hours[] = {1.5, 0, 2.25, 3.1, 0.5, 3.6, 0.8};
    QList<ui::BarChart::Bar> bars;
    for (int i = 0; i < 7; ++i) {
        // arg() writes a number in its shortest form, so 1.5 becomes "1.5h" and 0 becomes "0h".
        ui::BarChart::Bar b(days[i], hours[i], QStringLiteral("%1h").arg(hours[i]));
        // The test for index 3 comes first, so Thursday is Current whatever its value. Of the
        // rest, 3.5 or more is Peak: Saturday's 3.6 qualifies, while Wednesday's 2.25 stays
        // Normal.
        b.kind = i == 3 ? ui::BarChart::BarKind::Current
                        : (hours[i] >= 3.5 ? ui::BarChart::BarKind::Peak : ui::BarChart::BarKind::Normal);
        bars << b;
    }
    auto* c = new ui::BarChart;
    // A top of 4 leaves room above the largest value, 3.6, and puts the upper guide exactly at the
    // end of the scale. Larger samples would need a larger maximum.
    c->setScaleMax(4);
    c->setGuides({{4, QStringLiteral("4h")}, {2, QStringLiteral("2h")}});
    c->setBars(bars);
    // Wednesday is a Normal bar, so the selected look can be told apart from the Current and Peak
    // looks.
    c->setSelectedIndex(2);
    // This chart gets no data or settings at all, which shows what a newly made one draws.
    auto* empty = new ui::BarChart;
    return column({c, caption(QStringLiteral("No data:")), empty});
}

QWidget* trendCharts() {
    const QStringList names{QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
                            QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
                            QStringLiteral("Dec"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")};
    // These run parallel to the month names, and the loop's limit of 12 is written out, so all
    // three must change together. July's 0 and December's 11 are the lowest and highest points.
    const qreal values[] = {2, 5, 3, 0, 7, 9, 4, 6, 11, 8, 3, 10};
    QList<ui::TrendChart::Point> points;
    for (int i = 0; i < 12; ++i) points << ui::TrendChart::Point{names[i], values[i], {}};
    auto* line = new ui::TrendChart;
    line->setMode(ui::TrendChart::Mode::Line);
    line->setPoints(points);
    // Index 4 is August, with the value 7. The area chart below uses the same points without a
    // selection, so the two modes can be compared on equal data.
    line->setSelectedIndex(4);
    auto* area = new ui::TrendChart;
    area->setMode(ui::TrendChart::Mode::Area);
    area->setPoints(points);
    auto* empty = new ui::TrendChart;
    empty->setEmptyText(QStringLiteral("No data in the last 12 months yet."));
    return column({line, area, empty});
}

QWidget* rings() {
    auto* ring = new ui::ProgressRing;
    ring->setValue(0.62);
    ring->setCenterText(QStringLiteral("62%"));
    // The segments below take the values 5, 4, 3 and 2 from 5 - i. A fifth name would get 0 and a
    // sixth a negative value, so the formula has to change if the list grows.
    auto* donut = new ui::DonutChart;
    QList<ui::DonutChart::Segment> segs;
    const QStringList names{QStringLiteral("Quantitative Aptitude"), QStringLiteral("Reasoning"), QStringLiteral("English"),
                            QStringLiteral("General Awareness")};
    for (int i = 0; i < names.size(); ++i)
        segs << ui::DonutChart::Segment{names[i], qreal(5 - i), QStringLiteral("%1h").arg(5 - i), {}};
    donut->setSegments(segs);
    // The total is written by hand and equals 5 + 4 + 3 + 2. It has to be updated together with
    // the segment values.
    donut->setCenterText(QStringLiteral("14h"));
    donut->setCenterSubText(QStringLiteral("This Week"));
    // The second ring is left untouched to show the state of one that has not been given a value.
    return flow({ring, new ui::ProgressRing, donut});
}

QWidget* heatmap() {
    auto* h = new ui::HeatmapGrid;
    const QDate last(2026, 3, 7);
    h->setColumnsForWidth(20, 53);
    h->setLastDay(last);
    // Makes a repeatable pattern from the distance to the last day. Earlier days give a negative
    // distance and C++ keeps the sign in %, so 11 is added and the remainder taken again to land
    // in 0 to 10. For the day before, -37 % 11 is -4, which becomes 7 and then 2.8 hours. The
    // results run from 0 to 4 in steps of 0.4. last is captured by value because the grid calls
    // this after the function has returned.
    h->setValueLookup([last](const QDate& d) { return qreal((last.daysTo(d) * 37 % 11 + 11) % 11) * 0.4; });
    // The level returned by the lambda is a position in this list of four pairs, so it must stay
    // between 0 and 3. Adding or removing a pair means changing the thresholds too.
    h->setLevels({{0x801A2234, 0x80E2E8F0}, {0xFF065F46, 0xFFA7F3D0}, {0xFF059669, 0xFF34D399}, {0xFF10B981, 0xFF059669}},
                 [](qreal v) {
                     // With the sample values, 0 gives level 0, 0.4 to 1.2 give level 1, 1.6 to
                     // 3.2 give level 2, and 3.6 and 4 give level 3. The day before the last, at
                     // 2.8, is level 2.
                     const int level = v <= 0.01 ? 0 : v < 1.5 ? 1 : v < 3.5 ? 2 : 3;
                     // The exact comparison with 0 works here because 0 times 0.4 is exactly 0 and
                     // the next sample value is 0.4.
                     return ui::HeatmapGrid::Band{level, v == 0};
                 });
    // The goal in the legend is plain text that repeats the 3.5 threshold of the top level, so the
    // two must be changed together.
    h->setLegend(QStringLiteral("Less"), QStringLiteral("More"), QStringLiteral("Goal: ≥ 3.5h/d"));
    return h;
}

QWidget* stackedBar() {
    auto* s = new ui::StackedBar;
    // The values add up to 10.5, which makes the last one, 0.5, just under 5 % of the whole and so
    // a test of a very narrow segment. Its text is in minutes while the others are in hours.
    s->setSegments({{QStringLiteral("Quantitative Aptitude"), 5, QStringLiteral("5h"), {}},
                    {QStringLiteral("Reasoning"), 3, QStringLiteral("3h"), {}},
                    {QStringLiteral("English"), 2, QStringLiteral("2h"), {}},
                    {QStringLiteral("Polity"), 0.5, QStringLiteral("30m"), {}}});
    auto* empty = new ui::StackedBar;
    empty->setEmptyText(QStringLiteral("No study sessions logged for This Week"));
    return column({s, empty});
}

QWidget* surfaces() {
    auto* card = new ui::Card;
    auto* c = card->column(16, 10);
    // This layout has no parent yet. The widgets put into it become children of the card when
    // c->addLayout(head) runs further down; without that call they would not appear in the card.
    auto* head = new QHBoxLayout;
    auto* disc = new ui::IconDisc(QStringLiteral("timer"), 44, 24);
    disc->setColors(AppColors::withOpacity(AppColors::accent, 0.18), QColor::fromRgba(AppColors::accent));
    head->addWidget(disc);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new ui::Label(QStringLiteral("Today's Summary"), ui::TextStyles::Heading));
    auto* detail = new ui::Label(QStringLiteral("2h 15m of a 4h goal • 3 sessions"), ui::TextStyles::Caption);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    // Stretch 1 gives the texts the spare width, which pushes the badge to the right edge and lets
    // the detail line wrap before the disc or badge is squeezed.
    head->addLayout(texts, 1);
    auto* badge = ui::Badge::tinted(QStringLiteral("Total: 5h 20m"), QColor::fromRgba(AppColors::accent));
    // Aligned to the top so the badge stays level with the heading when the detail text wraps and
    // the row grows taller.
    head->addWidget(badge, 0, Qt::AlignTop);
    c->addLayout(head);
    auto* header = new SectionHeader(QStringLiteral("Home / Study"), QStringLiteral("Notes"),
                                     QStringLiteral("Everything you wrote down, by subject"), QStringLiteral("menu_book"),
                                     QColor::fromRgba(AppColors::accent));
    auto* empty = new EmptyStateView(QStringLiteral("notifications_off"), QStringLiteral("No notifications yet"),
                                     QStringLiteral("Streak reminders, badges and study nudges will show up here."), 16);
    return column({card, header, empty});
}

// Cards with a header, a section title and the divider.
QWidget* cards() {
    auto* sync = new ui::TitledCard(QStringLiteral("Cloud Sync & Storage"), QStringLiteral("cloud_done"));
    sync->setIconColor(QColor::fromRgba(AppColors::accent));
    sync->setTrailing(new ui::Button(QStringLiteral("Sync now"), ui::Button::Variant::Text));
    auto* line = new ui::Label(QStringLiteral("All changes are saved. Last synced 2 minutes ago."), ui::TextStyles::Body);
    line->setWordWrap(true);
    // Body items appear in the order they are added, so the divider lands between the status line
    // and the note.
    sync->body()->addWidget(line);
    sync->body()->addWidget(new ui::Divider);
    auto* note = new ui::Label(QStringLiteral("3 changes waiting on this device"), ui::TextStyles::Caption);
    sync->body()->addWidget(note);
    auto* section = new ui::SectionTitle(QStringLiteral("Preferences"), true);
    section->setTrailing(new ui::Button(QStringLiteral("See all"), ui::Button::Variant::Text));
    // A vertical divider needs a horizontal layout to separate things in, so this row gets a plain
    // widget of its own that can go into the column.
    auto* row = new QWidget;
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(new ui::Label(QStringLiteral("Focus"), ui::TextStyles::Label));
    r->addWidget(new ui::Divider(Qt::Vertical));
    r->addWidget(new ui::Label(QStringLiteral("Break"), ui::TextStyles::Label));
    // The trailing stretch absorbs the remaining width and keeps the two labels and the divider
    // together at the left.
    r->addStretch(1);
    return column({sync, section, row});
}

// Stat tiles four in a row (wrapping and shrinking when narrow) and two wide.
QWidget* statTiles() {
    // Raw data for one tile. An empty trend string means that no trend is set, in which case
    // direction is not read.
    struct Sample {
        const char* label;
        const char* icon;
        QRgb color;
        const char* value;
        const char* trend;
        ui::StatTile::Trend direction;
    };
    // The last sample uses a dash in place of a number, for a tile with nothing to report yet.
    // That dash is why values are decoded as UTF-8 below.
    const Sample samples[] = {
        {"Sessions", "event_note", AppColors::accent, "128", "", ui::StatTile::Trend::None},
        {"Total Duration", "schedule", AppColors::success, "112h 45m", "+12%", ui::StatTile::Trend::Up},
        {"Avg / Session", "av_timer", AppColors::orange, "52m", "-4%", ui::StatTile::Trend::Down},
        {"Avg Accuracy", "track_changes", 0xFF8B5CF6, "\u2014", "", ui::StatTile::Trend::None},
    };
    auto* four = new QWidget;
    auto* row = new QHBoxLayout(four);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const Sample& s : samples) {
        auto* tile = new ui::StatTile(QString::fromUtf8(s.label), QString::fromLatin1(s.icon), QColor::fromRgba(s.color));
        tile->setValue(QString::fromUtf8(s.value));
        // Looks at the first character: for "" that is the terminating zero, so the tile is left
        // without a trend.
        if (*s.trend) tile->setTrend(QString::fromLatin1(s.trend), s.direction);
        // Equal stretch factors share the row evenly, whatever the length of the texts.
        row->addWidget(tile, 1);
    }
    auto* two = new QWidget;
    auto* pair = new QHBoxLayout(two);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(10);
    // The pair covers a trend text given without a direction on the first tile and no trend at all
    // on the second.
    auto* goal = new ui::StatTile(QStringLiteral("Today's Focus"), QStringLiteral("timer"), QColor::fromRgba(AppColors::success));
    goal->setValue(QStringLiteral("2h 15m"));
    goal->setTrend(QStringLiteral("4h goal"));
    auto* streak = new ui::StatTile(QStringLiteral("Current Streak"), QStringLiteral("local_fire_department"),
                                    QColor::fromRgba(AppColors::orange));
    streak->setValue(QStringLiteral("7 days"));
    pair->addWidget(goal, 1);
    pair->addWidget(streak, 1);
    return column({four, two});
}

// The one pill's kinds and looks: count, dot, filled, tinted, tag and toned
// labels, pulsing.
QWidget* badges() {
    auto* pulsing = ui::Badge::label(QStringLiteral("NEW"), QColor::fromRgba(AppColors::success));
    pulsing->setPulsing(true);
    // Set after pulsing is switched on, so this value is the last thing applied to the controller
    // before the page is shown.
    pulsing->controller()->setValue(1);
    auto* role = ui::Badge::label(QStringLiteral("ADMIN"), QColor::fromRgba(AppColors::accent));
    role->setTinted(true);
    // The counts 3 and 120 cover a one-digit and a three-digit number, where the width of the pill
    // matters most.
    return column({flow({ui::Badge::count(3), ui::Badge::count(120), ui::Badge::dot(QColor::fromRgba(AppColors::success)),
                         ui::Badge::label(QStringLiteral("BETA"), QColor::fromRgba(AppColors::warning)), pulsing, role}),
                   flow({ui::Badge::tinted(QStringLiteral("Total: 5h 20m"), QColor::fromRgba(AppColors::accent)),
                         ui::Badge::tinted(QStringLiteral("3h 20m \u2022 This Month"), QColor::fromRgba(0xFF8B5CF6)),
                         ui::Badge::tinted(QStringLiteral("March 2026"), QColor::fromRgba(AppColors::success))}),
                   flow({ui::Badge::tag(QStringLiteral("Verified"), QColor::fromRgba(AppColors::success),
                                        QStringLiteral("check_circle")),
                         ui::Badge::tag(QStringLiteral("Top 10%"), QColor::fromRgba(AppColors::amber),
                                        QStringLiteral("military_tech")),
                         ui::Badge::toned(QStringLiteral("HIGH"), AppColors::Role::Danger),
                         ui::Badge::toned(QStringLiteral("MEDIUM"), AppColors::Role::Warning),
                         ui::Badge::toned(QStringLiteral("LOW"), AppColors::Role::Success)})});
}

// Progress bars: empty, partway in the primary colour and in a colour of their own, full.
QWidget* progressBars() {
    QList<QWidget*> items;
    // A colour of 0 stands for "keep the bar's own colour". Fully transparent black has the same
    // value, so it cannot be requested through this table.
    const std::pair<qreal, QRgb> bars[] = {{0, 0}, {0.4, 0}, {0.72, AppColors::success}, {1, AppColors::orange}};
    for (const auto& [value, color] : bars) {
        auto* bar = new ui::ProgressBar;
        bar->setValue(value);
        if (color) bar->setColor(QColor::fromRgba(color));
        // int() cuts off decimals instead of rounding. The present values give 0, 40, 72 and 100,
        // but 0.29 would show as 28, because 0.29 * 100 comes out just below 29 in floating point.
        items << caption(QStringLiteral("%1 %").arg(int(value * 100))) << bar;
    }
    return column(items, 8);
}

// A virtualised list of standard rows; it owns its model and delegate.
class SessionList : public ui::VirtualListView {
public:
    // The delegate's callback builds a row's whole content from its index, without reading the
    // model's text. The same index therefore gives the same row each time it is asked for, however
    // the list is scrolled.
    SessionList()
        : m_delegate([](int row) {
              static const char* subjects[] = {"Quantitative Aptitude", "Reasoning", "English", "Polity"};
              ui::ListRow r;
              // Leading marks repeat every three rows: a glyph for rows 0, 3, 6, then the timer
              // icon, then the hourglass.
              if (row % 3 == 0) r.leadingGlyph = QStringLiteral("🍅");
              else r.leadingIcon = row % 3 == 1 ? QStringLiteral("timer") : QStringLiteral("hourglass_empty");
              r.title = QString::fromLatin1(subjects[row % 4]);
              // Row 0 reads "Mar 14 • 01:30 PM" and row 13 reads "Mar 1 • 05:30 PM"; row 14 starts
              // again at the 14th. The hour runs from 1 to 9, so the fixed 0 in front makes two
              // digits. A wider range would break that.
              r.subtitle = QStringLiteral("Mar %1 • 0%2:30 PM").arg(14 - row % 14).arg(1 + row % 9);
              // Gives 25, 30, 35 or 40 minutes. Length, colour and subject all use row % 4, so a
              // subject keeps the same colour down the list.
              r.trailing = QStringLiteral("%1m").arg(25 + 5 * (row % 4));
              r.trailingColor = AppColors::chartSeriesColor(row % 4);
              r.actions = {ui::ListAction{QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("delete"), true}};
              return r;
          }) {
        QStringList rows;
        // The strings are placeholders that give the model its 200 rows; their text is not used by
        // the callback above.
        for (int i = 0; i < 200; ++i) rows << QString::number(i);
        m_model.setStringList(rows);
        // The list receives plain pointers to members of this object, so neither may be replaced
        // or moved while the list is in use.
        list()->setDelegate(&m_delegate);
        list()->setModel(&m_model);
        setFitToContent(330);
    }

private:
    ui::ListRowDelegate m_delegate;
    QStringListModel m_model;
};

QWidget* skeletonPanel() {
    auto* s = new ScreenSkeleton(skeleton::list(2));
    // The minimum height reaches render() through the frame's layout, so the page is at least 360
    // pixels high however small the skeleton's own size hint is.
    s->setMinimumHeight(360);
    return s;
}

// Fills in the skeleton, content, empty and error parts whatever the state, and only then selects
// one. The four scaffold entries in components() therefore differ only in the state and the cache
// flag, and the flag is true just for the content page.
QWidget* scaffold(ui::ScreenScaffold::State state, bool fromCache) {
    auto* s = new ui::ScreenScaffold(QStringLiteral("Notifications"));
    s->setOnBack([] {});
    s->setSubtitle(QStringLiteral("3 unread"));
    auto* markAll = new ui::Button(QStringLiteral("Mark all read"), ui::Button::Variant::Text);
    s->addAction(markAll);
    s->setSkeleton(skeleton::list(2));
    auto* page = new ui::PageColumn(720, QMargins(16, 8, 16, 16));
    for (const char* title : {"Your 7-day streak is alive!", "New badge: Early Riser"}) {
        auto* card = new ui::Card;
        auto* row = card->row(14, 10);
        auto* label = new ui::Label(QString::fromUtf8(title), ui::TextStyles::Label);
        // The title may shrink and be cut with dots on a narrow page, while stretch 1 lets it use
        // the full width of the card.
        label->setElide(Qt::ElideRight);
        row->addWidget(label, 1);
        page->addWidget(card);
        page->addSpacing(10);
    }
    // Takes up the height left over below the two cards, so they stay at the top at their natural
    // height.
    page->addStretch();
    s->setContent(page);
    s->setEmpty(QStringLiteral("notifications_off"), QStringLiteral("No notifications yet"),
                QStringLiteral("Streak reminders, badges and study nudges will show up here."));
    s->setError(QStringLiteral("Could not reach the server. Check your connection and try again."));
    // Comes after the parts are supplied, so the chosen state already has something to show.
    s->setState(state);
    s->setFromCache(fromCache);
    s->setMinimumHeight(380);
    return s;
}

QWidget* tabs() {
    // The list type is spelled out because the class also accepts plain strings, as in the next
    // tab row, and bare nested braces would leave the choice of constructor unclear.
    auto* filled = new ui::SegmentedTabs(QList<ui::TabItem>{{QStringLiteral("Sign In"), QStringLiteral("login"), {}, {}},
                                                            {QStringLiteral("Create Account"), QStringLiteral("person_add"), {}, {}}});
    auto* plain = new ui::SegmentedTabs({QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")});
    plain->setCurrentIndex(1);
    auto* tinted = new ui::SegmentedTabs(QList<ui::TabItem>{
        {QStringLiteral("🍅 Pomodoro"), {}, QStringLiteral("25m / 5m"), QColor::fromRgba(AppColors::red)},
        {QStringLiteral("⏱️ Stopwatch"), {}, QStringLiteral("Count-Up"), QColor::fromRgba(AppColors::accent)},
        {QStringLiteral("⏳ Timed"), {}, QStringLiteral("Custom Target"), QColor::fromRgba(AppColors::violet)}});
    tinted->setLook(ui::SegmentedTabs::Look::Tinted);
    // Selects "Timed", the third tab, so the selected tint is that tab's own violet rather than
    // the first entry's colour.
    tinted->setCurrentIndex(2);
    auto* card = new ui::Card;
    card->row(6, 6)->addWidget(tinted);
    // getAccent() is called while the page is being built, so the tab keeps the colour it returned
    // then. render() has already set the brightness by that point.
    auto* raised = new ui::SegmentedTabs(
        QList<ui::TabItem>{{QStringLiteral("Study Tools"), QStringLiteral("build"), {}, AppColors::getAccent()},
                           {QStringLiteral("Mock Analysis"), QStringLiteral("bar_chart"), {}, QColor::fromRgba(AppColors::amber)}});
    raised->setLook(ui::SegmentedTabs::Look::Raised);
    return column({filled, plain, card, raised});
}

// A navigator that holds the snack bars over a blank page.
QWidget* snackBars() {
    // The blank home page has no height of its own, so the minimum height is what gives the bar
    // room. The home is put in place before the messenger is asked to show anything.
    auto* navigator = new ui::RootNavigator;
    navigator->setMinimumHeight(170);
    navigator->setHome(new QWidget);
    // With a duration this long the bar is still up when render() paints the page after its few
    // rounds of events. The action's callback is empty, since there is no note to restore.
    navigator->messenger()->show(ui::SnackBar::plain(QStringLiteral("Note deleted"))
                                     .withAction(QStringLiteral("Undo"), navigator, [] {})
                                     .withDuration(60'000));
    return navigator;
}

QWidget* successSnackBar() {
    // The same arrangement as snackBars(), but with an icon instead of an action and a lower page.
    auto* navigator = new ui::RootNavigator;
    navigator->setMinimumHeight(110);
    navigator->setHome(new QWidget);
    navigator->messenger()->show(ui::SnackBar::success(QStringLiteral("Profile updated successfully! ✨"))
                                     .withIcon(QStringLiteral("check_circle"))
                                     .withDuration(60'000));
    return navigator;
}

}  // namespace

QList<Component> components() {
    using State = ui::ScreenScaffold::State;
    // Ids are unique and need not match the function names: "snack-bar-action" builds snackBars
    // and "snack-bar" builds successSnackBar. Pages that need arguments or a constructor call are
    // wrapped in lambdas without captures, so the list can outlive this function.
    return {
        {QStringLiteral("text-styles"), textStyles},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("text-fields"), textFields},
        {QStringLiteral("toggles"), toggles},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("month-grid"), monthGrid},
        {QStringLiteral("date-picker"), datePicker},
        {QStringLiteral("time-picker"), timePicker},
        {QStringLiteral("colour-row"), colourRow},
        {QStringLiteral("dialog"), dialog},
        {QStringLiteral("sheet"), sheet},
        {QStringLiteral("bar-chart"), barChart},
        {QStringLiteral("trend-chart"), trendCharts},
        {QStringLiteral("rings"), rings},
        {QStringLiteral("heatmap"), heatmap},
        {QStringLiteral("stacked-bar"), stackedBar},
        {QStringLiteral("surfaces"), surfaces},
        {QStringLiteral("cards"), cards},
        {QStringLiteral("stat-tiles"), statTiles},
        {QStringLiteral("badges"), badges},
        {QStringLiteral("progress"), progressBars},
        {QStringLiteral("list"), [] { return static_cast<QWidget*>(new SessionList); }},
        {QStringLiteral("skeleton"), skeletonPanel},
        {QStringLiteral("scaffold-loading"), [] { return scaffold(State::Loading, false); }},
        {QStringLiteral("scaffold-content"), [] { return scaffold(State::Content, true); }},
        {QStringLiteral("scaffold-empty"), [] { return scaffold(State::Empty, false); }},
        {QStringLiteral("scaffold-error"), [] { return scaffold(State::Error, false); }},
        {QStringLiteral("tabs"), tabs},
        {QStringLiteral("snack-bar-action"), snackBars},
        {QStringLiteral("snack-bar"), successSnackBar},
    };
}

// width is in logical pixels and dpr scales only the resulting image, so the layout is the same at
// any dpr. It creates widgets and runs the event loop, so it needs a running QApplication and must
// be called on the GUI thread.
Rendered render(const Component& component, int width, bool dark, qreal dpr) {
    // Writes through the returned reference and does not restore the old value, so the setting
    // stays in force after the call, also for frames returned earlier that are still alive.
    AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
    auto* frame = new QWidget;
    // With this attribute, show() still polishes the widgets and activates the layouts, but no
    // window appears. It must be set before show().
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(16, 16, 16, 16);
    QWidget* built = component.build();
    col->addWidget(built);
    // The stretch takes any height beyond what the page needs, for example when a small page is
    // raised to the minimum height, so the content stays at the top.
    col->addStretch(1);
    ui::ShadowHost::install(frame);
    frame->setFixedWidth(width);
    // The height of 100 is provisional. The layout needs a real width first, because wrapping text
    // and flows only then know how tall they are.
    frame->resize(width, 100);
    frame->show();
    // Delivers the pending show, polish and layout events, so that the heights asked for next are
    // based on settled widgets.
    QApplication::processEvents();
    // Pages with wrapping content answer for the exact width; the others fall back to the size
    // hint. Both include the frame's 16-pixel margins. The result is kept between 48 and 4000, so
    // a page that asks for 5200 is given 4000, which bounds the size of the image.
    const int height = std::clamp(frame->hasHeightForWidth() ? frame->heightForWidth(width) : frame->sizeHint().height(),
                                  48, 4000);
    frame->resize(width, height);
    // Handling a resize can post new layout requests from nested widgets, which need another
    // round. Three rounds is a fixed number, not a wait until everything has stopped, so running
    // animations cannot hold this up.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    // The height is read back from the frame because its layout's minimum size can make it taller
    // than requested. The pixmap is sized in device pixels: 400 by 300 at a dpr of 1.5 gives 600
    // by 450.
    QPixmap pixmap(QSize(width, frame->height()) * dpr);
    // Must precede the painting: it makes the painter work in logical coordinates, so the page
    // fills the larger pixmap instead of its top left part.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, and the frame's own background is not drawn below, so
    // this fill supplies what shows between and around the widgets.
    pixmap.fill(AppColors::getBg(frame));
    // DrawChildren alone leaves out the window background that render() would paint by default,
    // which keeps the fill above visible.
    frame->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    // The frame has no parent and is not deleted here, so it stays alive for the caller. built is
    // a child of the frame and is destroyed with it, so it must not be deleted separately or used
    // after the frame is gone.
    return {pixmap.toImage(), frame, built};
}

}  // namespace gallery
