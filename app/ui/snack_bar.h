#pragma once
// Floating snack bars: one shown at a time at the bottom of the root
// navigator, the others waiting in order; each stays for its duration
// (4 s unless a screen gives another), then leaves and the next comes.
//
//   ui::showSnackBar(this, ui::SnackBar::success(tr("Session log deleted ✓")));
//   ui::showSnackBar(this, ui::SnackBar::failure(error.message).withDuration(3000).withIcon("info"));
//
// The text is plain text. Showing from a view that has gone does nothing.
//
// A snack bar may carry one action, a text button at its end:
//
//   ui::showSnackBar(this, ui::SnackBar::plain(tr("Note deleted")).withAction(tr("Undo"), this, [this] { undo(); }));
//
// Pressing it (a click, or Tab to it and Space or Enter) runs the action once
// and the bar leaves; the action does nothing once its context has gone. The
// bar stays while the pointer is over it or its action has focus.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace ui {

class RootNavigator;
class SnackBarView;

struct SnackBar {
    enum class Kind { Plain, Success, Failure, SavedForLater };

    QString text;
    Kind kind = Kind::Plain;
    int durationMs = 4000;
    // Overrides of the kind's look.
    std::optional<QColor> background;
    std::optional<QColor> textColor;
    QString icon;  // a Material icon name shown before the text
    std::optional<QColor> iconColor;
    int textWeight = 600;
    std::optional<qreal> radius;  // 14 by the theme
    // The action: its text (none: no action), what it does, and the object
    // it belongs to (when it has gone the action does nothing).
    QString actionText;
    std::function<void()> onAction;
    QPointer<const QObject> actionContext;
    bool actionBound = false;  // it was given a context
    bool hasAction() const { return !actionText.isEmpty(); }

    static SnackBar make(const QString& text, Kind kind) {
        SnackBar b;
        b.text = text;
        b.kind = kind;
        return b;
    }
    static SnackBar plain(const QString& text) { return make(text, Kind::Plain); }
    static SnackBar success(const QString& text) { return make(text, Kind::Success); }
    static SnackBar failure(const QString& text) { return make(text, Kind::Failure); }
    static SnackBar savedForLater(const QString& text) { return make(text, Kind::SavedForLater); }

    SnackBar withDuration(int ms) const { auto c = *this; c.durationMs = ms; return c; }
    SnackBar withIcon(const QString& name, std::optional<QColor> color = std::nullopt) const {
        auto c = *this; c.icon = name; c.iconColor = color; return c;
    }
    SnackBar withBackground(const QColor& color) const { auto c = *this; c.background = color; return c; }
    SnackBar withTextColor(const QColor& color) const { auto c = *this; c.textColor = color; return c; }
    SnackBar withRadius(qreal r) const { auto c = *this; c.radius = r; return c; }
    SnackBar bold() const { auto c = *this; c.textWeight = 800; return c; }
    SnackBar withAction(const QString& label, const QObject* context, std::function<void()> action) const {
        auto c = *this;
        c.actionText = label;
        c.actionContext = context;
        c.actionBound = context != nullptr;
        c.onAction = std::move(action);
        return c;
    }
};

class SnackBarMessenger : public QObject {
    Q_OBJECT
public:
    explicit SnackBarMessenger(RootNavigator* navigator);

    // Shows `bar` now, or after the ones already shown and waiting.
    void show(const SnackBar& bar);
    // The shown one leaves now; the next waiting one follows.
    void hideCurrent();
    // The shown one and all waiting ones go.
    void clear();

    // What is shown (nullptr when none) and how many wait.
    QWidget* current() const { return m_view.data(); }
    const SnackBar* currentBar() const { return m_current ? &*m_current : nullptr; }
    int waiting() const { return int(m_queue.size()); }
    // Ends the shown snack bar as its timer would.
    void expireCurrent() { hideCurrent(); }
    // Presses the shown snack bar's action (false when it has none).
    bool triggerAction();
    // The shown snack bar's action button (nullptr when none).
    QAbstractButton* actionButton() const;
    const QTimer& timer() const { return m_timer; }

    // Space kept free under floating snack bars (a bottom bar over the
    // page); what else floats at a page's bottom edge keeps clear of it too.
    void setBottomInset(int px);
    int bottomInset() const { return m_bottomInset; }
    void relayout();
    void raiseView();

Q_SIGNALS:
    void shown(const QString& text);
    void bottomInsetChanged(int px);

private:
    void showNext();
    void hold(bool held);
    QPointer<RootNavigator> m_navigator;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_leaving;
    SnackBarView* view() const;
    std::optional<SnackBar> m_current;
    std::deque<SnackBar> m_queue;
    QTimer m_timer;
    int m_remainingMs = 0;
    int m_bottomInset = 0;
};

// Shows `bar` on the root navigator that holds `context` (or the
// application's) while `context` is still shown.
void showSnackBar(const QWidget* context, const SnackBar& bar);

}  // namespace ui
