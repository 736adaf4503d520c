#pragma once
// The side drawer of the signed-in application: the brand and the student,
// a switch between the study tools and the mock-analysis tools, a tile for
// every screen whose feature flag is on (with the server's badge), three
// collapsible sections, the profile and log-out entries, and a card with the
// report entries and the theme choice.
//
// It is shown as a route of the root navigator that slides in from the left
// (AppDrawer::open); a tile closes it and then asks the frame for its screen.

#include "core/theme_controller.h"
#include "shell/drawer_model.h"
#include "ui/root_navigator.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace ui {
class AnimationController;
class Badge;
class Label;
}  // namespace ui

class AppDrawer : public QWidget {
    Q_OBJECT
public:
    AppDrawer(int currentIndex, std::function<void(int)> onTap, QWidget* parent = nullptr);
    ~AppDrawer() override;

    // Shows a drawer over the root navigator that holds `context`.
    static ui::Route* open(const QWidget* context, int currentIndex, std::function<void(int)> onTap);

    // What opens the report sheet ("BUG" or "SUGGESTION") once the support
    // screens exist; until one is set the report entries do nothing.
    using ReportOpener = std::function<void(QWidget* context, const QString& type)>;
    static void setReportOpener(ReportOpener opener);

    bool isMockMode() const { return m_isMockMode; }
    bool isCompact() const { return m_compact; }
    bool sectionExpanded(const QString& key) const { return m_expanded.value(key, true); }
    const shell::DrawerModel& model() const { return m_model; }

    // Tiles by navigation index (nullptr when not listed), named "drawerTile<index>".
    QAbstractButton* tile(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void setMockMode(bool mock);
    void selectTile(int index);
    void toggleSection(const QString& key);
    void openReport(const QString& type);
    QWidget* buildHeader();
    QWidget* buildModeSwitcher();
    QWidget* buildTile(const shell::DrawerTileSpec& item, bool withBadge);
    QWidget* buildSection(const shell::DrawerSectionSpec& section);
    QWidget* buildUtilityCard(bool fixed);
    QWidget* buildThemeChoice();

    int m_currentIndex;
    std::function<void(int)> m_onTap;
    bool m_isMockMode;
    bool m_compact = false;
    bool m_correctionQueued = false;
    QHash<QString, bool> m_expanded;
    shell::DrawerModel m_model;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_scrollValue = 0;
};

// The route that holds the drawer: a panel sliding in from the left over a
// dimmed screen; a tap on the dimmed part, Escape or a tile closes it.
class DrawerRoute : public ui::Route {
    Q_OBJECT
public:
    explicit DrawerRoute(AppDrawer* drawer);
    QRect panelRect() const { return m_panel; }

protected:
    void layoutContent() override;
    void applyProgress(qreal t) override;
    bool escapeDismisses() const override { return true; }
    int transitionMs() const override { return 250; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect m_panel;
};
