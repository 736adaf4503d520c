#pragma once
// Floating snack bars: one shown at a time at the bottom of the root
// navigator, the others waiting in order; each stays for its duration
// (4 s unless a screen gives another), then leaves and the next comes.
//
//   ui::showSnackBar(this, ui::SnackBar::success(tr("Session log deleted ✓")));
//   ui::showSnackBar(this, ui::SnackBar::failure(error.message).withDuration(3000).withIcon("info"));
//
// The text is plain text. Showing from a view that has gone does nothing.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>
#include <deque>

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
    const QTimer& timer() const { return m_timer; }

    // Space kept free under floating snack bars (a bottom bar).
    void setBottomInset(int px);
    void relayout();
    void raiseView();

Q_SIGNALS:
    void shown(const QString& text);

private:
    void showNext();
    QPointer<RootNavigator> m_navigator;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_leaving;
    SnackBarView* view() const;
    std::optional<SnackBar> m_current;
    std::deque<SnackBar> m_queue;
    QTimer m_timer;
    int m_bottomInset = 0;
};

// Shows `bar` on the root navigator that holds `context` (or the
// application's) while `context` is still shown.
void showSnackBar(const QWidget* context, const SnackBar& bar);

}  // namespace ui
