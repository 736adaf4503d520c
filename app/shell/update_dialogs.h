#pragma once
// The two dialogs that tell the student a newer version exists: the required
// update (red, no way out but updating) and the optional one (sky blue, with
// "Remind Me Later"). They lay out the version-check answer and hand each
// button to the action they were given; the update check decides the rest.
// UpdateDialogPresenter shows them for AppUpdateService.
//
// Both follow the application's brightness (the theme mode, or the platform's
// appearance under "system"), not the palette of the page behind them.

#include "core/app_update_info.h"
#include "core/app_update_service.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace shell {

// The release-note box: the bullets in a box at most 140 high that scrolls;
// its scroll bar always shows from four bullets on.
class ReleaseNotesBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxHeight = 140;
    ReleaseNotesBox(const QStringList& bullets, QRgb checkColor, QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QScrollArea* m_scroll;
};

}  // namespace shell

class ForceUpdateDialog : public QWidget {
    Q_OBJECT
public:
    ForceUpdateDialog(const AppUpdateInfo& info, std::function<void()> onUpdate, QWidget* parent = nullptr);
};

class OptionalUpdateDialog : public QWidget {
    Q_OBJECT
public:
    OptionalUpdateDialog(const AppUpdateInfo& info, std::function<void()> onUpdate, std::function<void()> onLater,
                         QWidget* parent = nullptr);
};

class UpdateDialogPresenter : public UpdatePromptPresenter {
public:
    // Both over the application's root navigator.
    QCoro::Task<void> showForceUpdate(AppUpdateInfo info, std::function<void()> onUpdate) override;
    QCoro::Task<OptionalChoice> showOptionalUpdate(AppUpdateInfo info) override;
};
