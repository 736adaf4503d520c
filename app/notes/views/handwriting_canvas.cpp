/*
 * Shows a handwriting card with a closed header or two rows of tools, a drawing area and a handle
 * that changes its height. m_pad holds the strokes, tool and sizes; controls such as the tool
 * chips change it and then call refresh(), which reads the state back into the widgets. PadArea
 * turns mouse, pen and touch events into samples for m_recognizer, whose callbacks start, extend,
 * end or cancel a stroke in m_pad and repaint the area. The header and area must exist before the
 * first refresh(). The menu and dialogs are coroutines that go on once the user has answered.
 */
#include "notes/views/handwriting_canvas.h"

#include "base/clock.h"
#include "notes/views/notes_palette.h"
#include "ui/buttons.h"
#include "ui/color_picker_row.h"
#include "ui/dialogs.h"
#include "ui/divider.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/mounted.h"
#include "ui/side_scroller.h"
#include "ui/slider.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <cmath>

namespace notesui {

namespace {

using namespace notes::palette;

// Pointer ids given to the recognizers. Touch points are numbered from 100 up, so a finger with id
// 0 becomes 100 and cannot be taken for the mouse at 0 or the pen at -2.
constexpr int kMouse = 0;
constexpr int kStylus = -2;
constexpr int kTouchBase = 100;
constexpr qreal kCardRadius = 16;

QColor yellow() { return QColor::fromRgba(AppColors::yellow); }

// An event without a device counts as a mouse, and a device type not listed here as unknown.
// Airbrush and puck are grouped with the pen.
PointerKind kindOf(const QPointingDevice* device) {
    if (!device) return PointerKind::mouse;
    switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen: return PointerKind::touch;
    case QInputDevice::DeviceType::TouchPad: return PointerKind::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck: return PointerKind::stylus;
    case QInputDevice::DeviceType::Mouse: return PointerKind::mouse;
    default: return PointerKind::unknown;
    }
}

// The chip is checkable, so a click flips it by itself, even when it was the chosen one. The
// handlers therefore call refresh() afterwards, which sets the check marks again from m_pad.
ui::Chip* padChip(const QString& icon, const QString& text, QWidget* parent) {
    auto* chip = new ui::Chip(text, ui::Chip::Variant::Choice, parent);
    if (!icon.isEmpty()) chip->setIconName(icon);
    chip->setCheckable(true);
    chip->setTextStyle(ui::TextStyles::Caption, 600, 800);
    chip->setAccent(yellow());
    return chip;
}

ui::IconButton* padIconButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new ui::IconButton(icon, tip, 20, parent);
    b->setDiameter(32);
    return b;
}

}  // namespace

// The short name for the tool bar chip; the menu uses the longer paperMenuLabel. A new style needs
// a case in both and in paperIcon, or it shows up with empty text or no icon.
QString paperLabel(PaperStyle style) {
    switch (style) {
    case PaperStyle::ruled: return QObject::tr("Lined");
    case PaperStyle::grid: return QObject::tr("Grid");
    case PaperStyle::dots: return QObject::tr("Dots");
    case PaperStyle::blank: return QObject::tr("Blank");
    }
    return {};
}

QString paperMenuLabel(PaperStyle style) {
    switch (style) {
    case PaperStyle::ruled: return QObject::tr("Ruled Lines Paper");
    case PaperStyle::grid: return QObject::tr("Grid / Graph Paper");
    case PaperStyle::dots: return QObject::tr("Dot Grid Paper");
    case PaperStyle::blank: return QObject::tr("Blank Paper");
    }
    return {};
}

QString paperIcon(PaperStyle style) {
    switch (style) {
    case PaperStyle::ruled: return QStringLiteral("reorder");
    case PaperStyle::grid: return QStringLiteral("grid_4x4");
    case PaperStyle::dots: return QStringLiteral("blur_on");
    case PaperStyle::blank: return QStringLiteral("crop_square");
    }
    return {};
}

// ---------------------------------------------------------------------------
// The drawing area

class PadArea : public QWidget {
public:
    explicit PadArea(HandwritingCanvas* canvas) : QWidget(canvas), m_canvas(canvas) {
        setObjectName(QStringLiteral("padArea"));
        // Without this attribute Qt delivers no touch events to the widget, and event() below
        // would see no fingers.
        setAttribute(Qt::WA_AcceptTouchEvents);
        // Promises Qt that each paint covers the whole widget, so no background is erased first.
        // paintEvent keeps that promise by filling rect() before anything else.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool dark = AppColors::isDark(this);
        p.fillRect(rect(), kPadGround.pick(dark));
        // onRippleTick prunes by this same clock, so the frame and the pruning agree on how old a
        // ripple is.
        PadPainter::Frame frame{&m_canvas->m_pad, m_canvas->drawing(), dark, Clock::current().monotonicMs()};
        m_canvas->m_painter.paint(p, size(), devicePixelRatioF(), frame);
    }

    void mousePressEvent(QMouseEvent* e) override {
        // Mouse events synthesized from a finger or pen are dropped. While drawing, those contacts
        // already reach the recognizer through event() and tabletEvent(), and one contact could
        // otherwise be fed under two ids.
        if (e->source() != Qt::MouseEventNotSynthesized) return;
        m_pressed = true;
        m_moved = false;
        if (m_canvas->drawing()) feed(e, PointerPhase::down);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->source() != Qt::MouseEventNotSynthesized) return;
        // Mouse tracking is off, so moves arrive only while a button is held. Any move at all,
        // however short, means the press no longer counts as a tap.
        m_moved = true;
        if (m_canvas->drawing()) feed(e, PointerPhase::move);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->source() != Qt::MouseEventNotSynthesized) return;
        // Worked out before m_pressed is cleared: a tap is a release that follows a press on this
        // widget with no move between them.
        const bool tap = m_pressed && !m_moved;
        m_pressed = false;
        // A stroke may still be open after drawing was switched off in the middle of it. Its
        // release is passed on all the same, or the recognizer would go on tracking the mouse.
        if (m_canvas->drawing() || m_canvas->m_recognizer.isTracking(kMouse)) {
            feed(e, PointerPhase::up);
        } else if (tap && e->button() == Qt::LeftButton) {
            emit m_canvas->activateRequested();
        }
    }
    void tabletEvent(QTabletEvent* e) override {
        if (!m_canvas->drawing()) {
            e->ignore();  // a tap arrives as a mouse click
            return;
        }
        // Anything that is neither a press nor a release counts as a move.
        PointerPhase phase = PointerPhase::move;
        if (e->type() == QEvent::TabletPress) phase = PointerPhase::down;
        else if (e->type() == QEvent::TabletRelease) phase = PointerPhase::up;
        // The eraser end of a pen is reported as its own pointer kind, so the recognizer can tell
        // it from the tip.
        const PointerKind kind = e->pointerType() == QPointingDevice::PointerType::Eraser ? PointerKind::invertedStylus
                                                                                          : PointerKind::stylus;
        m_canvas->m_recognizer.handle({kStylus, kind, phase, e->position(), e->globalPosition(), true});
        e->accept();
    }
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            if (!m_canvas->drawing()) return QWidget::event(e);  // taps arrive as mouse clicks
            auto* touch = static_cast<QTouchEvent*>(e);
            for (const QEventPoint& point : touch->points()) {
                PointerPhase phase = PointerPhase::move;
                // Cancel is tested before the point states, so a cancelled touch also cancels
                // fingers that were resting. In other events a resting finger is skipped, as it
                // has no new position to report.
                if (e->type() == QEvent::TouchCancel) phase = PointerPhase::cancel;
                else if (point.state() == QEventPoint::Pressed) phase = PointerPhase::down;
                else if (point.state() == QEventPoint::Released) phase = PointerPhase::up;
                else if (point.state() == QEventPoint::Stationary) continue;
                // Each finger keeps its own id for as long as it is down, so several contacts in
                // one event stay separate for the recognizer.
                m_canvas->m_recognizer.handle({kTouchBase + point.id(), kindOf(touch->pointingDevice()), phase,
                                               point.position(), point.globalPosition(), true});
            }
            // Qt sends the later updates and the end of a touch only to a widget that accepted its
            // beginning.
            e->accept();
            return true;
        }
        default:
            return QWidget::event(e);
        }
    }

private:
    void feed(QMouseEvent* e, PointerPhase phase) {
        // Only a press is checked for its buttons: left pressed while right is already held gives
        // false. A move carries no button of its own and would fail the same test, so later phases
        // pass as true.
        const bool primaryOnly = phase != PointerPhase::down ||
                                 (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton);
        m_canvas->m_recognizer.handle(
            {kMouse, kindOf(e->pointingDevice()), phase, e->position(), e->globalPosition(), primaryOnly});
    }

    HandwritingCanvas* m_canvas;
    bool m_pressed = false;
    bool m_moved = false;
};

// ---------------------------------------------------------------------------
// The resize handle

class PadResizeHandle : public QWidget {
public:
    explicit PadResizeHandle(HandwritingCanvas* canvas) : QWidget(canvas), m_canvas(canvas) {
        setObjectName(QStringLiteral("padResizeHandle"));
        setFixedHeight(kResizeHandle);
        setCursor(Qt::SizeVerCursor);
        setToolTip(tr("Drag to expand canvas"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor muted = AppColors::getTextMuted(this);
        // The grip is 36 wide and centred, from y 3 to 6; the caption gets the height from 7 down,
        // so the two do not overlap.
        const QRectF grip(width() / 2.0 - 18, 3, 36, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(muted, 0.5));
        p.drawRoundedRect(grip, 2, 2);
        p.setFont(ui::TextStyles::font(ui::TextStyles::Caption));
        p.setPen(muted);
        p.drawText(QRectF(0, 7, width(), height() - 7), Qt::AlignCenter, tr("Drag to expand canvas"));
    }
    void mousePressEvent(QMouseEvent* e) override { feed(e, PointerPhase::down); }
    void mouseMoveEvent(QMouseEvent* e) override { feed(e, PointerPhase::move); }
    void mouseReleaseEvent(QMouseEvent* e) override { feed(e, PointerPhase::up); }

private:
    // There is no check for synthesized events as in PadArea, so a finger or pen that Qt turns
    // into mouse events can drag the handle too. All of them go in as the mouse.
    void feed(QMouseEvent* e, PointerPhase phase) {
        const bool primaryOnly = phase != PointerPhase::down ||
                                 (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton);
        m_canvas->m_resize.handle({kMouse, PointerKind::mouse, phase, e->position(), e->globalPosition(), primaryOnly});
    }
    HandwritingCanvas* m_canvas;
};

// ---------------------------------------------------------------------------
// The pad

HandwritingCanvas::HandwritingCanvas(const Setup& setup, QWidget* parent)
    : QWidget(parent), m_pad(setup.initialHeight, kPenColors[0]), m_editing(setup.isEditing),
      m_initial(setup.initialStrokesJson) {
    setObjectName(QStringLiteral("handwritingCanvas"));
    // Loaded before onChanged is set, so strokes that were already stored do not come out as a
    // changed() signal, and no callback runs while the widgets are missing.
    if (m_initial) m_pad.loadStrokes(*m_initial);
    // Runs on changes reported by the pad, for instance during a stroke. It updates just the tool
    // bar and the drawing; the other rows and the header wait for refresh().
    m_pad.onChanged = [this] {
        refreshToolBar();
        if (m_area) m_area->update();
        emit changed();
    };

    // The recognizer hands over two points, and the second is the global one. onStrokeStart and
    // onStrokeUpdate map it back into the area before the pad sees it.
    m_recognizer.onStrokeStart = [this](QPointF, QPointF position, PointerKind) { onStrokeStart(position); };
    m_recognizer.onStrokeUpdate = [this](QPointF, QPointF position) { onStrokeUpdate(position); };
    m_recognizer.onStrokeEnd = [this](QPointF, QPointF) {
        m_pad.strokeEnd();
        m_area->update();
    };
    // A cancelled stroke goes to strokeCancel() and not strokeEnd(), so the pad can tell a
    // broken-off gesture from a finished one.
    m_recognizer.onStrokeCancel = [this] {
        m_pad.strokeCancel();
        m_area->update();
    };
    m_recognizer.onInteractionChanged = [this](bool on) { emit interactionChanged(on); };
    // Resizing reports through the same signal as drawing, so a listener treats both as one kind
    // of interaction and sees true at the start and false at the end.
    m_resize.onStart = [this] { emit interactionChanged(true); };
    m_resize.onEnd = [this] { emit interactionChanged(false); };
    // The height is read back from the pad instead of adding dy to the widget, so the pad decides
    // the result and rounding does not add up over a drag. Only the widget gets whole pixels:
    // 320.6 is shown as 321.
    m_resize.onUpdate = [this](double dy) {
        m_pad.resizeBy(dy);
        m_area->setFixedHeight(static_cast<int>(std::lround(m_pad.canvasHeight())));
    };

    // About sixty ticks a second while ripples are showing. The stroke callbacks start the timer
    // and onRippleTick stops it.
    m_rippleTimer.setInterval(16);
    connect(&m_rippleTimer, &QTimer::timeout, this, &HandwritingCanvas::onRippleTick);

    auto* column = new QVBoxLayout(this);
    // One pixel is left free on each side so the children do not cover the outer edge of the
    // border drawn by paintEvent.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(m_closedHeader);
    column->addWidget(m_openHeader);
    m_area = new PadArea(this);
    m_area->setFixedHeight(static_cast<int>(std::lround(m_pad.canvasHeight())));
    column->addWidget(m_area);
    m_handle = new PadResizeHandle(this);
    column->addWidget(m_handle);
    refresh();
}

// The callback captures this and touches child widgets, so it is taken away before the members and
// children are destroyed.
HandwritingCanvas::~HandwritingCanvas() { m_pad.onChanged = nullptr; }

QWidget* HandwritingCanvas::drawingArea() const { return m_area; }
QWidget* HandwritingCanvas::resizeHandle() const { return m_handle; }

// Builds both headers once; refresh() shows one and hides the other, so switching between editing
// and reading creates nothing and loses no widget state.
void HandwritingCanvas::buildHeader() {
    m_closedHeader = new QWidget(this);
    m_closedHeader->setObjectName(QStringLiteral("padClosedHeader"));
    auto* closed = new QHBoxLayout(m_closedHeader);
    closed->setContentsMargins(12, 8, 8, 8);
    closed->setSpacing(8);
    auto* icon = new ui::Icon(QStringLiteral("draw"), 18, m_closedHeader);
    icon->setColor(yellow());
    closed->addWidget(icon);
    closed->addWidget(new ui::Label(tr("Handwritten Notes"), ui::TextStyles::Label, m_closedHeader));
    closed->addStretch(1);
    auto* edit = new ui::Button(tr("Edit with Pencil"), ui::Button::Variant::Text, m_closedHeader);
    edit->setObjectName(QStringLiteral("padEditWithPencil"));
    edit->setIconName(QStringLiteral("edit"), 16);
    edit->setTextStyle(ui::TextStyles::Caption, 700);
    edit->setPadding(QMargins(8, 4, 8, 4));
    edit->setColors(Qt::transparent, yellow());
    connect(edit, &QAbstractButton::clicked, this, &HandwritingCanvas::activateRequested);
    closed->addWidget(edit);

    m_openHeader = new QWidget(this);
    m_openHeader->setObjectName(QStringLiteral("padOpenHeader"));
    auto* open = new QVBoxLayout(m_openHeader);
    open->setContentsMargins(0, 4, 0, 4);
    open->setSpacing(2);
    open->addWidget(new ui::SideScroller(buildToolBar(), m_openHeader));
    // The order of the pages matters: refresh() selects page 0 for the colours and widths and page
    // 1 for the eraser.
    m_secondRow = new QStackedWidget(m_openHeader);
    m_secondRow->addWidget(new ui::SideScroller(buildPalette(), m_secondRow));
    m_secondRow->addWidget(new ui::SideScroller(buildEraserBar(), m_secondRow));
    open->addWidget(m_secondRow);
}

QWidget* HandwritingCanvas::buildToolBar() {
    // Made without a parent because buildHeader hands the finished bar to a SideScroller. The
    // other two build functions do the same.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("padToolBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(6);
    const auto divider = [bar, row] {
        auto* d = new ui::Divider(Qt::Vertical, bar);
        d->setFixedHeight(20);
        row->addWidget(d);
    };

    m_modeChip = padChip(QStringLiteral("draw"), tr("Draw Active"), bar);
    m_modeChip->setObjectName(QStringLiteral("padModeSwitch"));
    // Toggles the pad's own flag instead of reading the chip's checked state, so m_pad stays the
    // single source and refresh() brings chip and cursor in line.
    connect(m_modeChip, &QAbstractButton::clicked, this, [this] {
        m_pad.setDrawMode(!m_pad.isDrawMode());
        refresh();
    });
    row->addWidget(m_modeChip);
    divider();

    const std::pair<DrawingTool, std::pair<const char*, QString>> tools[] = {
        {DrawingTool::pen, {"edit", tr("Pen")}},
        {DrawingTool::pencil, {"create", tr("Pencil")}},
        {DrawingTool::highlighter, {"border_color", tr("Marker")}},
        {DrawingTool::eraser, {"auto_fix_normal", tr("Eraser")}},
    };
    for (const auto& [tool, face] : tools) {
        auto* chip = padChip(QString::fromLatin1(face.first), face.second, bar);
        chip->setObjectName(QStringLiteral("padTool") + face.second);
        // The init-capture copies the tool. The array lives only until this function returns,
        // while the click handler lasts as long as the chip.
        connect(chip, &QAbstractButton::clicked, this, [this, tool = tool] {
            m_pad.setTool(tool);
            refresh();
        });
        // Kept together with its tool so refreshToolBar can check the chip that matches
        // m_pad.tool() and uncheck the rest.
        m_toolChips.append({tool, chip});
        row->addWidget(chip);
    }
    divider();

    m_paperChip = new ui::Chip(QString(), ui::Chip::Variant::Choice, bar);
    m_paperChip->setObjectName(QStringLiteral("padPaperStyle"));
    m_paperChip->setToolTip(tr("Change Paper Style"));
    m_paperChip->setTextStyle(ui::TextStyles::Caption, 600, 600);
    connect(m_paperChip, &QAbstractButton::clicked, this, &HandwritingCanvas::showPaperMenu);
    row->addWidget(m_paperChip);
    divider();

    m_undo = padIconButton(QStringLiteral("undo"), tr("Undo"), bar);
    m_undo->setObjectName(QStringLiteral("padUndo"));
    // No refresh() follows, so undo and redo rely on the pad calling onChanged to repaint the area
    // and to enable or disable the buttons.
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_pad.undo(); });
    m_redo = padIconButton(QStringLiteral("redo"), tr("Redo"), bar);
    m_redo->setObjectName(QStringLiteral("padRedo"));
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_pad.redo(); });
    m_clear = padIconButton(QStringLiteral("delete_sweep"), tr("Clear Canvas"), bar);
    m_clear->setObjectName(QStringLiteral("padClear"));
    m_clear->setColor(QColor::fromRgba(AppColors::failure));
    // The returned task is dropped on purpose of the call form: a QCoro task starts at once and
    // runs on to its end without being awaited.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { clearCanvas(); });
    auto* remove = padIconButton(QStringLiteral("delete_outline"), tr("Delete Drawing Pad"), bar);
    remove->setObjectName(QStringLiteral("padDelete"));
    remove->setColor(QColor::fromRgba(AppColors::failure));
    connect(remove, &QAbstractButton::clicked, this, &HandwritingCanvas::deleteRequested);
    for (QWidget* w : {static_cast<QWidget*>(m_undo), static_cast<QWidget*>(m_redo), static_cast<QWidget*>(m_clear),
                       static_cast<QWidget*>(remove)}) {
        row->addWidget(w);
    }
    divider();
    auto* collapse = padIconButton(QStringLiteral("expand_less"), tr("Done Drawing / Collapse"), bar);
    collapse->setObjectName(QStringLiteral("padCollapse"));
    connect(collapse, &QAbstractButton::clicked, this, &HandwritingCanvas::collapseRequested);
    row->addWidget(collapse);
    row->addStretch(1);
    return bar;
}

QWidget* HandwritingCanvas::buildPalette() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("padPalette"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 4);
    row->setSpacing(6);
    QList<QColor> colors;
    for (QRgb c : kPenColors) colors << QColor::fromRgba(c);
    m_colors = new ui::ColorPickerRow(colors, bar);
    m_colors->setObjectName(QStringLiteral("padColors"));
    m_colors->setSwatchSize(kPenSwatch);
    // On one line: a narrow pad scrolls the row sideways instead.
    m_colors->setMinimumWidth(m_colors->sizeHint().width());
    // The first swatch matches kPenColors[0], the colour the constructor gives the pad. It is
    // chosen before the connection is made, so it is not sent back to the pad.
    m_colors->setCurrentIndex(0);
    connect(m_colors, &ui::ColorPickerRow::colorChanged, this, [this](const QColor& c) { m_pad.setColor(c.rgba()); });
    row->addWidget(m_colors);
    auto* d = new ui::Divider(Qt::Vertical, bar);
    d->setFixedHeight(20);
    row->addWidget(d);
    // These exact values come back in refresh(), which compares them with ==. They are all exact
    // in binary, so the comparison involves no rounding of the constants.
    const std::pair<double, QString> widths[] = {{2, tr("Fine")}, {4, tr("Medium")}, {7.5, tr("Bold")}};
    for (const auto& [width, label] : widths) {
        auto* chip = padChip(QString(), label, bar);
        chip->setObjectName(QStringLiteral("padWidth") + label);
        connect(chip, &QAbstractButton::clicked, this, [this, width = width] {
            m_pad.setStrokeWidth(width);
            refresh();
        });
        m_widthChips.append({width, chip});
        row->addWidget(chip);
    }
    row->addStretch(1);
    return bar;
}

QWidget* HandwritingCanvas::buildEraserBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("padEraserBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 4);
    row->setSpacing(6);
    const std::tuple<EraserType, const char*, QString> modes[] = {
        {EraserType::stroke, "gesture", tr("Stroke")},
        {EraserType::standard, "auto_fix_normal", tr("Standard")},
        {EraserType::precision, "adjust", tr("Precision")},
    };
    for (const auto& [type, icon, label] : modes) {
        auto* chip = padChip(QString::fromLatin1(icon), label, bar);
        chip->setObjectName(QStringLiteral("padEraser") + label);
        // Replaces the yellow that padChip sets, so each mode chip wears the colour its mode also
        // has on the size chip and in the size dialog.
        chip->setAccent(eraserColor(type));
        connect(chip, &QAbstractButton::clicked, this, [this, type = type] {
            m_pad.setEraserType(type);
            refresh();
        });
        m_eraserChips.append({type, chip});
        row->addWidget(chip);
    }
    auto* d = new ui::Divider(Qt::Vertical, bar);
    d->setFixedHeight(20);
    row->addWidget(d);
    auto* minus = padIconButton(QStringLiteral("remove"), tr("Smaller eraser"), bar);
    minus->setObjectName(QStringLiteral("padEraserMinus"));
    connect(minus, &QAbstractButton::clicked, this, [this] {
        // The buttons move by 4 where the dialog's slider moves by 2. Limits are left to the pad,
        // and refresh() then shows the size it really holds.
        m_pad.stepEraserSize(-4);
        refresh();
    });
    row->addWidget(minus);
    m_sizeChip = new ui::Chip(QString(), ui::Chip::Variant::Choice, bar);
    m_sizeChip->setObjectName(QStringLiteral("padEraserSize"));
    m_sizeChip->setCheckable(true);
    m_sizeChip->setTextStyle(ui::TextStyles::Caption, 700, 700);
    connect(m_sizeChip, &QAbstractButton::clicked, this, [this] { showEraserSizePicker(); });
    row->addWidget(m_sizeChip);
    auto* plus = padIconButton(QStringLiteral("add"), tr("Larger eraser"), bar);
    plus->setObjectName(QStringLiteral("padEraserPlus"));
    connect(plus, &QAbstractButton::clicked, this, [this] {
        m_pad.stepEraserSize(4);
        refresh();
    });
    row->addWidget(plus);
    // Three fixed sizes. refreshEraserBar marks one of them also when the size merely comes close
    // to it by stepping or sliding.
    const std::pair<double, QString> presets[] = {{10, tr("Fine")}, {22, tr("Medium")}, {38, tr("Thick")}};
    for (const auto& [size, label] : presets) {
        auto* chip = padChip(QString(), label, bar);
        chip->setObjectName(QStringLiteral("padEraserPreset") + label);
        connect(chip, &QAbstractButton::clicked, this, [this, size = size] {
            m_pad.setEraserPreset(size);
            refresh();
        });
        m_presetChips.append({size, chip});
        row->addWidget(chip);
    }
    row->addStretch(1);
    return bar;
}

// ---------------------------------------------------------------------------
// State

void HandwritingCanvas::setInitialStrokesJson(const std::optional<QString>& json) {
    // The old value is kept because the pad is given both the old and the new text. m_initial
    // takes the new one in either case, while the widgets are refreshed only when the pad reports
    // that it took the strokes over.
    const std::optional<QString> previous = m_initial;
    m_initial = json;
    if (m_pad.updateInitialStrokes(previous, json)) refresh();
}

void HandwritingCanvas::setEditing(bool editing) {
    // An unchanged value ends here, which spares the relayout of all tool rows in refresh().
    if (m_editing == editing) return;
    m_editing = editing;
    refresh();
}

// Brings every widget in line with m_pad and m_editing. It writes only to widgets, so calling it
// once too often is harmless, while a handler that leaves it out can show a chip in the wrong
// state.
void HandwritingCanvas::refresh() {
    m_closedHeader->setVisible(!m_editing);
    m_openHeader->setVisible(m_editing);
    m_secondRow->setCurrentIndex(m_pad.tool() == DrawingTool::eraser ? 1 : 0);
    refreshToolBar();
    refreshEraserBar();
    // An exact match, so a stroke width other than 2, 4 or 7.5 leaves all three chips unchecked.
    for (auto& [width, chip] : m_widthChips) chip->setChecked(m_pad.strokeWidth() == width);
    m_area->setCursor(drawing() ? Qt::CrossCursor : Qt::PointingHandCursor);
    // Rows laid out while hidden keep squeezed chips: each row takes its
    // full width again whenever it may have changed.
    for (ui::SideScroller* row : m_openHeader->findChildren<ui::SideScroller*>()) {
        QWidget* strip = row->widget();
        if (!strip || !strip->layout()) continue;
        // Activating the layout first makes the size hint count the chip texts and icons set just
        // above, not those of the last layout.
        strip->layout()->activate();
        const QSize hint = strip->sizeHint();
        // A strip wanting 520 pixels keeps 520 in a viewport of 400 and scrolls; in a viewport of
        // 800 it becomes 800, and the stretch at its end takes the rest.
        strip->resize(std::max(hint.width(), row->viewport()->width()), hint.height());
    }
    m_area->update();
    update();
}

void HandwritingCanvas::refreshToolBar() {
    // The mode chip is the first control buildToolBar makes, so a null pointer means the bar is
    // not built yet and there is nothing to update.
    if (!m_modeChip) return;
    const bool draw = m_pad.isDrawMode();
    m_modeChip->setChecked(draw);
    m_modeChip->setText(draw ? tr("Draw Active") : tr("Scroll Mode"));
    m_modeChip->setIconName(draw ? QStringLiteral("draw") : QStringLiteral("pan_tool"));
    for (auto& [tool, chip] : m_toolChips) chip->setChecked(m_pad.tool() == tool);
    m_paperChip->setText(paperLabel(m_pad.paperStyle()));
    m_paperChip->setIconName(paperIcon(m_pad.paperStyle()));
    m_undo->setEnabled(m_pad.canUndo());
    m_redo->setEnabled(m_pad.canRedo());
    // With no strokes there is nothing to clear; clearCanvas() tests the same condition again for
    // itself.
    m_clear->setEnabled(!m_pad.strokes().isEmpty());
}

void HandwritingCanvas::refreshEraserBar() {
    const QColor mode = eraserColor(m_pad.eraserType());
    for (auto& [type, chip] : m_eraserChips) chip->setChecked(m_pad.eraserType() == type);
    // The cast drops the fraction, so a size of 22.5 reads "22 px".
    m_sizeChip->setText(QStringLiteral("%1 px").arg(static_cast<int>(m_pad.eraserSize())));
    m_sizeChip->setLeadingDot(mode);
    m_sizeChip->setAccent(mode);
    // This chip shows a value and is not a choice. It is checkable, so a click switches it off,
    // and this line puts it back.
    m_sizeChip->setChecked(true);
    for (auto& [size, chip] : m_presetChips) {
        chip->setAccent(mode);
        // Within less than 2 pixels counts as the preset: 21 and 23 mark Medium (22), while 20 and
        // 24 do not. The presets lie far enough apart that two are never marked together.
        chip->setChecked(std::abs(m_pad.eraserSize() - size) < 2);
    }
}

void HandwritingCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The area picks its colours by the dark or light theme, so a palette change repaints it. The
    // null test covers a change that comes before the constructor has made the area.
    if (event->type() == QEvent::PaletteChange && m_area) m_area->update();
}

void HandwritingCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the widest border, 1.5, so that border stays within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath clip;
    clip.addRoundedRect(box, kCardRadius, kCardRadius);
    p.fillPath(clip, AppColors::getCardSurface(this));
    if (drawing()) {
        // A soft glow of the pen's yellow inside the border.
        for (int i = 1; i <= 3; ++i) {
            // Three outlines lie over one another with widths 3.5, 5.5 and 7.5 and opacities 0.12,
            // 0.06 and 0.04. All of them cover the edge and only the widest reaches furthest in,
            // so the glow fades inwards.
            p.setPen(QPen(AppColors::withOpacity(yellow(), 0.12 / i), 1.5 + 2 * i));
            p.drawRoundedRect(box, kCardRadius, kCardRadius);
        }
        p.setPen(QPen(AppColors::withOpacity(yellow(), 0.6), 1.5));
    } else {
        p.setPen(QPen(AppColors::getCardBorder(this), 1));
    }
    // One call draws the border for both cases with the pen chosen above. No brush is set, so the
    // card's fill stays visible.
    p.drawRoundedRect(box, kCardRadius, kCardRadius);
}

// ---------------------------------------------------------------------------
// Input

void HandwritingCanvas::feedDrawing(const PointerSample& sample) {
    // Takes a sample whose local position is filled in and derives the global one from it, so the
    // stroke callbacks can map it back. It goes straight to the recognizer, past the checks
    // PadArea makes on its events.
    PointerSample s = sample;
    s.position = m_area->mapToGlobal(sample.localPosition);
    m_recognizer.handle(s);
}

void HandwritingCanvas::feedResize(const PointerSample& sample) {
    PointerSample s = sample;
    // Local positions here are relative to the handle, not to the drawing area as in feedDrawing.
    s.position = m_handle->mapToGlobal(sample.localPosition);
    m_resize.handle(s);
}

void HandwritingCanvas::onStrokeStart(QPointF position) {
    if (!m_area) return;
    m_pad.strokeStart(m_area->mapFromGlobal(position));
    // The timer is started only when it is idle, because start() on a running timer begins its
    // interval anew, and frequent stroke updates could then keep putting off the tick.
    if (!m_pad.ripples().isEmpty() && !m_rippleTimer.isActive()) m_rippleTimer.start();
    m_area->update();
}

void HandwritingCanvas::onStrokeUpdate(QPointF position) {
    if (!m_area) return;
    m_pad.strokeUpdate(m_area->mapFromGlobal(position));
    if (!m_pad.ripples().isEmpty() && !m_rippleTimer.isActive()) m_rippleTimer.start();
    m_area->update();
}

void HandwritingCanvas::onRippleTick() {
    // The pad drops ripples that have run out, and a false answer ends the timer. The repaint
    // follows in that case too, so the last ripple also vanishes from the screen.
    if (!m_pad.pruneRipples(Clock::current().monotonicMs())) m_rippleTimer.stop();
    m_area->update();
}

// ---------------------------------------------------------------------------
// Menus and dialogs

ui::ViewTask HandwritingCanvas::showPaperMenu() {
    QList<ui::MenuItem> items;
    for (PaperStyle style : {PaperStyle::ruled, PaperStyle::grid, PaperStyle::dots, PaperStyle::blank}) {
        // The style's toText() form serves as the item's id and is compared again once the menu
        // answers, so the translated label plays no part in the choice.
        ui::MenuItem item = ui::MenuItem::of(toText(style), paperMenuLabel(style), paperIcon(style));
        item.checked = m_pad.paperStyle() == style;
        items.append(item);
    }
    ui::MenuOptions options;
    options.objectName = QStringLiteral("padPaperMenu");
    ui::MenuRoute* menu = ui::showMenu(m_paperChip, items, options);
    if (!menu) co_return;
    ui::RouteResult answer = menu->result();
    const std::optional<QVariant> picked = co_await answer;
    // A menu closed without a choice gives no value, and the paper stays as it is.
    if (!picked) co_return;
    // Goes through the same four styles as the list above. A style added to only one of the two
    // loops would be missing from the menu or have no effect when picked.
    for (PaperStyle style : {PaperStyle::ruled, PaperStyle::grid, PaperStyle::dots, PaperStyle::blank}) {
        if (picked->toString() != toText(style)) continue;
        m_pad.setPaperStyle(style);
        refresh();
    }
}

QCoro::Task<void> HandwritingCanvas::clearCanvas() {
    // An empty pad asks no question. The button is disabled then, but this also holds for a call
    // made in another way.
    if (m_pad.strokes().isEmpty()) co_return;
    // Taken before the wait, because the canvas may be destroyed while the dialog is open and the
    // coroutine would then resume with a dead this.
    const ui::ViewGuard alive(this);
    const auto builder = ui::DialogBuilder(tr("Clear Canvas?"))
                             .body(tr("All drawing strokes will be permanently cleared from this note."))
                             .icon(QStringLiteral("delete_sweep"))
                             .destructive()
                             .action(QStringLiteral("cancel"), tr("Cancel"), ui::DialogAction::Style::Text)
                             .action(QStringLiteral("clear"), tr("Clear All"), ui::DialogAction::Style::Destructive)
                             .objectName(QStringLiteral("clearCanvasDialog"));
    const std::optional<QString> answer = co_await builder.show(this);
    // The guard is tested first, before any member is used. A dialog that gives no answer compares
    // unequal to "clear", so only the explicit button deletes the strokes.
    if (!alive || answer != QStringLiteral("clear")) co_return;
    m_pad.clear();
    refresh();
}

namespace {

// The size dialog's preview: a circle as large as the eraser (scaled).
class EraserPreview : public QWidget {
public:
    explicit EraserPreview(HandwritingPad* pad, QWidget* parent) : QWidget(parent), m_pad(pad) { setFixedHeight(80); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor mode = eraserColor(m_pad->eraserType());
        // Size 22 gives a circle of 28.6. Size 6 would give 7.8 and is raised to 16 so the number
        // has some room, and 60 gives exactly the upper limit of 78, which with the 2-pixel pen
        // just fills the height of 80.
        const double d = std::clamp(m_pad->eraserSize() * 1.3, 16.0, 78.0);
        const QRectF circle(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
        p.setBrush(AppColors::withOpacity(mode, 0.2));
        p.setPen(QPen(mode, 2));
        p.drawEllipse(circle);
        p.setFont(ui::TextStyles::font(ui::TextStyles::Caption, 700));
        p.drawText(circle, Qt::AlignCenter, QString::number(static_cast<int>(m_pad->eraserSize())));
    }

private:
    HandwritingPad* m_pad;
};

}  // namespace

// Lets the user set the eraser size with a live preview. Each slider step is written to the pad at
// once, so the dialog has nothing to apply at the end and closing it in any way keeps the size.
QCoro::Task<void> HandwritingCanvas::showEraserSizePicker() {
    const ui::ViewGuard alive(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* preview = new EraserPreview(&m_pad, content);
    column->addWidget(preview);
    auto* slider = new ui::Slider(content);
    slider->setObjectName(QStringLiteral("eraserSizeSlider"));
    slider->setRange(static_cast<int>(HandwritingPad::kMinEraserSize), static_cast<int>(HandwritingPad::kMaxEraserSize));
    slider->setStep(2);
    // Set before the signal is connected, so merely opening the dialog does not write the size
    // back with its fraction cut off.
    slider->setValue(static_cast<int>(m_pad.eraserSize()));
    slider->setColor(eraserColor(m_pad.eraserType()));
    column->addWidget(slider);
    auto* ends = new QHBoxLayout;
    // The texts at both ends are fixed and do not follow the pad's limits, so a change of those
    // constants needs a change here and in the translations.
    ends->addWidget(new ui::Label(tr("6 px (Fine)"), ui::TextStyles::Caption, content));
    ends->addStretch(1);
    ends->addWidget(new ui::Label(tr("60 px (Wide)"), ui::TextStyles::Caption, content));
    column->addLayout(ends);
    // Turns null when the canvas is destroyed, which the slider's handler tests before it writes
    // to the pad.
    QPointer<HandwritingCanvas> self(this);
    // With content as the context object, the connection ends together with the dialog's widgets
    // and not with the canvas.
    connect(slider, &QAbstractSlider::valueChanged, content, [self, preview](int value) {
        preview->update();
        if (!self) return;
        self->m_pad.setEraserSize(value);
        self->refresh();
    });
    const auto builder = ui::DialogBuilder(tr("Adjust Eraser Size"))
                             .icon(QStringLiteral("auto_fix_normal"))
                             .content(content)
                             .action(QStringLiteral("done"), tr("Done"))
                             .maxWidth(360)
                             .objectName(QStringLiteral("eraserSizeDialog"));
    // The answer is ignored, as the size was already set while the slider moved.
    co_await builder.show(this);
    // The click that opened the dialog also flipped the size chip, so this last refresh restores
    // its check mark even when the slider was not touched.
    if (alive) refresh();
}

}  // namespace notesui
