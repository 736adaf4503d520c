#pragma once
// The drawing pad of a drawing block: a header (the tool bar and, under it,
// the colour and width palette or the eraser bar while the pad is open; a
// closed header with "Edit with Pencil" otherwise), the drawing area, and a
// handle that resizes it.
//
// Mouse, touch and tablet events become pointer samples for the pad's
// gesture recogniser (notes/domain/handwriting_input.h); the pad's state and
// rules are HandwritingPad's. Every change of the strokes emits changed();
// the editor reads them back with getStrokesJson().

#include "notes/domain/handwriting_input.h"
#include "notes/domain/handwriting_pad.h"
#include "notes/views/handwriting_painter.h"
#include "ui/mounted.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace ui {
class Chip;
class ColorPickerRow;
class IconButton;
class Label;
}  // namespace ui

namespace notesui {

class PadArea;
class PadResizeHandle;

class HandwritingCanvas : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        std::optional<QString> initialStrokesJson;
        double initialHeight = 320;
        bool isEditing = false;
    };
    explicit HandwritingCanvas(const Setup& setup, QWidget* parent = nullptr);
    ~HandwritingCanvas() override;

    HandwritingPad& pad() { return m_pad; }
    const HandwritingPad& pad() const { return m_pad; }
    // "" without strokes, else their JSON array.
    QString getStrokesJson() const { return m_pad.strokesJson(); }

    // The editor hands the pad new parameters.
    void setInitialStrokesJson(const std::optional<QString>& json);
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    // Feeds a pointer sample to the drawing area or the resize handle
    // (drawing-area or handle coordinates); tests drive the pad with it.
    void feedDrawing(const PointerSample& sample);
    void feedResize(const PointerSample& sample);

    QWidget* drawingArea() const;
    QWidget* resizeHandle() const;
    PadPainter& painter() { return m_painter; }

    // Asks before clearing; clears on "Clear All".
    QCoro::Task<void> clearCanvas();
    QCoro::Task<void> showEraserSizePicker();

Q_SIGNALS:
    void changed();
    void collapseRequested();
    void deleteRequested();
    void activateRequested();
    void interactionChanged(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class PadArea;
    friend class PadResizeHandle;
    void buildHeader();
    QWidget* buildToolBar();
    QWidget* buildPalette();
    QWidget* buildEraserBar();
    void refresh();
    void refreshToolBar();
    void refreshEraserBar();
    void onStrokeStart(QPointF position);
    void onStrokeUpdate(QPointF position);
    void onRippleTick();
    ui::ViewTask showPaperMenu();
    bool drawing() const { return m_editing && m_pad.isDrawMode(); }

    HandwritingPad m_pad;
    PadPainter m_painter;
    HandwritingGestureRecognizer m_recognizer;
    ResizeHandleGestureRecognizer m_resize;
    bool m_editing = false;
    std::optional<QString> m_initial;
    QTimer m_rippleTimer;

    QWidget* m_closedHeader = nullptr;
    QWidget* m_openHeader = nullptr;
    QStackedWidget* m_secondRow = nullptr;
    PadArea* m_area = nullptr;
    PadResizeHandle* m_handle = nullptr;

    ui::Chip* m_modeChip = nullptr;
    QList<QPair<DrawingTool, ui::Chip*>> m_toolChips;
    ui::Chip* m_paperChip = nullptr;
    ui::IconButton* m_undo = nullptr;
    ui::IconButton* m_redo = nullptr;
    ui::IconButton* m_clear = nullptr;
    ui::ColorPickerRow* m_colors = nullptr;
    QList<QPair<double, ui::Chip*>> m_widthChips;
    QList<QPair<EraserType, ui::Chip*>> m_eraserChips;
    ui::Chip* m_sizeChip = nullptr;
    QList<QPair<double, ui::Chip*>> m_presetChips;
};

// The paper styles' short and full labels and icons.
QString paperLabel(PaperStyle style);
QString paperMenuLabel(PaperStyle style);
QString paperIcon(PaperStyle style);

}  // namespace notesui
