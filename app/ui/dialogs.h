#pragma once
// Showing a dialog or a sheet and awaiting its answer. The one pattern of
// the application: a coroutine that yields the route's value, or nullopt
// when the route closed without one (barrier, Escape, drag down, or the
// navigator closing everything).
//
//   const ui::ViewGuard alive(this);
//   std::optional<QString> name = co_await ui::showDialog<QString>(this, new AddSubjectForm, opts);
//   if (!alive || !name) co_return;
//
// Inside the content: ui::Route::of(this)->complete(QVariant(value)) or ->dismiss().
// With no root navigator at all the helpers yield nullopt at once.
//
// Questions and choices need no content class of their own: DialogBuilder
// and SheetBuilder (below) lay out a title, a text, options and actions in
// the kit's look and yield the id of the chosen action:
//
//   const std::optional<QString> choice = co_await ui::DialogBuilder(tr("Log out?"))
//       .body(tr("Are you sure you want to log out of Velorane on this device?"))
//       .action("cancel", tr("Cancel"), ui::DialogAction::Style::Text)
//       .action("logout", tr("Log out"), ui::DialogAction::Style::Destructive)
//       .show(this);
//   if (!alive || choice != "logout") co_return;

#include "ui/root_navigator.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ui {

template <typename T>
std::optional<T> routeValue(const std::optional<QVariant>& v) {
    if (!v || !v->isValid()) return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        return *v;
    } else {
        if (v->metaType() == QMetaType::fromType<T>()) return v->value<T>();
        QVariant converted = *v;
        if (!converted.convert(QMetaType::fromType<T>())) return std::nullopt;
        return converted.value<T>();
    }
}

template <typename T>
QCoro::Task<std::optional<T>> awaitRoute(Route* route) {
    if (!route) co_return std::nullopt;
    RouteResult result = route->result();
    const std::optional<QVariant> value = co_await result;
    co_return routeValue<T>(value);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> showDialog(const QWidget* context, QWidget* content, DialogOptions options = {}) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete content;
        co_return std::nullopt;
    }
    Route* route = navigator->showDialog(content, std::move(options));
    co_return co_await awaitRoute<T>(route);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> showSheet(const QWidget* context, QWidget* content, SheetOptions options = {}) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete content;
        co_return std::nullopt;
    }
    Route* route = navigator->showSheet(content, std::move(options));
    co_return co_await awaitRoute<T>(route);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> pushPage(const QWidget* context, QWidget* page) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete page;
        co_return std::nullopt;
    }
    Route* route = navigator->pushPage(page);
    co_return co_await awaitRoute<T>(route);
}

// ---------------------------------------------------------------------------
// Built dialogs and sheets

class Button;
class IconDisc;
class Label;

// One button of a built dialog or sheet. Choosing it closes the route with
// `id`.
struct DialogAction {
    enum class Style {
        Primary,      // filled with the primary colour: the answer the dialog expects
        Secondary,    // outlined
        Text,         // text only: cancel and other quiet ways out
        Destructive,  // filled red: deleting, logging out, discarding
    };
    QString id;
    QString text;
    Style style = Style::Primary;
    QString objectName;  // default: the dialog's name, "Action" and the id
    // The button's share of the row ("Save Changes" twice as wide as
    // "Cancel": 2 and 1). When an action has a weight the buttons fill the
    // row by their weights (an action without one counts 1); 0 everywhere:
    // each button its own width.
    int weight = 0;
};

// What a built dialog shows, top to bottom: an icon on a disc, the title
// (with a button of the caller's own at its right), the body text, content
// of the caller's own, and the actions.
struct DialogSetup {
    QString title;
    QString body;
    QString icon;              // a Material icon; none when empty
    bool destructive = false;  // a red disc and a red-tinted border
    bool centered = false;     // icon, title and body centred, the actions sharing the width
    QList<DialogAction> actions;
    QPointer<QWidget> content;  // taken over by the dialog
    // A button at the right of the title line (a bin in an edit dialog);
    // taken over by the dialog.
    QPointer<QWidget> titleTrailing;
    // Asked before an action closes the dialog; false keeps it open (a form
    // in the content whose check failed).
    std::function<bool(const QString& id)> guard;
    int maxWidth = 420;
    bool barrierDismissible = true;
    QString objectName = QStringLiteral("dialog");  // the parts: "<name>Title", "<name>Body"
    QString titleObjectName;                        // overrides of the parts' names
    QString bodyObjectName;
    QString routeObjectName;                        // default: "<name>Route"
};

// A row of action buttons that stacks them, the main one on top, when they
// do not fit side by side.
class ActionBar : public QWidget {
    Q_OBJECT
public:
    // With `fill` the buttons share the width equally; otherwise they keep
    // their own widths at the right end. With `weights` (one a button, any
    // above 0) they fill the width by their weights (0 counts 1).
    ActionBar(const QList<Button*>& buttons, bool fill, QWidget* parent = nullptr);
    ActionBar(const QList<Button*>& buttons, const QList<int>& weights, QWidget* parent = nullptr);
    bool isStacked(int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int naturalWidth() const;
    int rowHeight() const;
    int weightOf(int index) const;
    bool weighted() const;
    QList<Button*> m_buttons;
    bool m_fill;
    QList<int> m_weights;
};

// The content of a built dialog.
class DialogContent : public QWidget {
    Q_OBJECT
public:
    explicit DialogContent(DialogSetup setup, QWidget* parent = nullptr);
    const DialogSetup& setup() const { return m_setup; }
    // The route options that go with the setup (width, box, barrier).
    static DialogOptions optionsFor(const DialogSetup& setup);
    // The action Enter chooses: the last filled (primary or destructive) one.
    QAbstractButton* defaultAction() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    DialogSetup m_setup;
    QList<Button*> m_buttons;
    IconDisc* m_disc = nullptr;
    QPointer<QWidget> m_filtered;
};

class DialogBuilder {
public:
    explicit DialogBuilder(const QString& title);
    DialogBuilder& body(const QString& text);
    DialogBuilder& icon(const QString& name);
    DialogBuilder& destructive(bool on = true);
    DialogBuilder& centered(bool on = true);
    // Own content (a field, a list) between the body and the actions.
    DialogBuilder& content(QWidget* widget);
    // A button at the right of the title line.
    DialogBuilder& titleTrailing(QWidget* widget);
    DialogBuilder& action(const QString& id, const QString& text, DialogAction::Style style = DialogAction::Style::Primary,
                          const QString& objectName = {}, int weight = 0);
    // Asked before an action closes the dialog; false keeps it open:
    //   .guard([form](const QString& id) { return id == "cancel" || form->validate(); })
    DialogBuilder& guard(std::function<bool(const QString& id)> guard);
    DialogBuilder& maxWidth(int px);
    DialogBuilder& barrierDismissible(bool on);
    DialogBuilder& objectName(const QString& name);
    const DialogSetup& setup() const { return m_setup; }

    // Shows it on the root navigator of `context` and yields the id of the
    // chosen action, or nullopt when it was dismissed (barrier, Escape, the
    // navigator closing it) or there is no navigator.
    QCoro::Task<std::optional<QString>> show(const QWidget* context) const;

private:
    DialogSetup m_setup;
};

// One entry of a built sheet's list: a tap chooses it.
struct SheetOption {
    QString id;
    QString icon;
    QString text;
    QString subtitle;
    bool destructive = false;
    QString objectName;  // default: the sheet's name, "Option" and the id
    QColor tint = {};    // the icon and its disc; invalid: the primary colour
};

struct SheetSetup {
    QString title;
    QString subtitle;
    QList<SheetOption> options;
    QPointer<QWidget> content;  // taken over by the sheet
    QList<DialogAction> actions;
    std::function<bool(const QString& id)> guard;  // as DialogSetup::guard, for options and actions
    bool dismissible = true;
    bool scrollControlled = false;  // may take the full height
    QString objectName = QStringLiteral("sheet");
};

// The content of a built sheet: a drag handle, the title and subtitle, the
// options, own content and the actions.
class SheetContent : public QWidget {
    Q_OBJECT
public:
    explicit SheetContent(SheetSetup setup, QWidget* parent = nullptr);
    const SheetSetup& setup() const { return m_setup; }
    static SheetOptions optionsFor(const SheetSetup& setup);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SheetSetup m_setup;
};

class SheetBuilder {
public:
    explicit SheetBuilder(const QString& title);
    SheetBuilder& subtitle(const QString& text);
    SheetBuilder& option(const QString& id, const QString& icon, const QString& text, const QString& subtitle = {},
                         bool destructive = false);
    SheetBuilder& content(QWidget* widget);
    SheetBuilder& action(const QString& id, const QString& text, DialogAction::Style style = DialogAction::Style::Primary,
                         const QString& objectName = {});
    SheetBuilder& guard(std::function<bool(const QString& id)> guard);
    SheetBuilder& dismissible(bool on);
    SheetBuilder& scrollControlled(bool on = true);
    SheetBuilder& objectName(const QString& name);
    const SheetSetup& setup() const { return m_setup; }

    // Shows it as a bottom sheet and yields the id of the chosen option or
    // action, or nullopt when it was dismissed.
    QCoro::Task<std::optional<QString>> show(const QWidget* context) const;

private:
    SheetSetup m_setup;
};

// The two in one call, for code that fills a setup itself.
QCoro::Task<std::optional<QString>> showDialogSetup(const QWidget* context, DialogSetup setup);
QCoro::Task<std::optional<QString>> showSheetSetup(const QWidget* context, SheetSetup setup);

}  // namespace ui
