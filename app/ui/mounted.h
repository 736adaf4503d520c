#pragma once
// "Still shown" checks for views that await. A view's coroutine keeps a
// guard and checks it after every co_await before it touches its state or
// shows a snack bar; a step whose view has gone is dropped:
//
//   QCoro::Task<> ProfileScreen::save() {
//       const ui::ViewGuard alive(this);
//       const Json reply = co_await ApiClient::instance().patch(path, body);
//       if (!alive) co_return;   // the screen went while the request ran
//       ...
//   }
//
// A view is shown from its creation until it is deleted or disposed
// (ui::dispose, which the navigator applies to every route it closes).

#include <QPointer>
#include <QWidget>

namespace ui {

// True while `widget` exists and neither it nor an ancestor was disposed.
bool isMounted(const QWidget* widget);

// Marks `widget` as gone at once, hides it and deletes it later.
void dispose(QWidget* widget);
// Marks `widget` as gone without hiding it (a closing route that still fades out).
void markDisposed(QWidget* widget);

class ViewGuard {
public:
    explicit ViewGuard(const QWidget* widget) : m_widget(widget) {}
    bool shown() const { return isMounted(m_widget.data()); }
    explicit operator bool() const { return shown(); }

private:
    QPointer<const QWidget> m_widget;
};

}  // namespace ui
