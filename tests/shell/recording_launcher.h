#pragma once
// Stands in for the system browser while it lives: records every address it
// is asked to open, and fails to open them when told to.

#include "core/url_launcher.h"

#include <QList>
#include <QUrl>
#include <stdexcept>

namespace shelltest {

class RecordingLauncher final : public UrlLauncher {
public:
    RecordingLauncher() { UrlLauncher::setCurrent(this); }
    ~RecordingLauncher() override { UrlLauncher::setCurrent(nullptr); }
    void openExternal(const QUrl& url) override {
        opened << url;
        if (fail) throw std::runtime_error("no browser");
    }
    QList<QUrl> opened;
    bool fail = false;
};

}  // namespace shelltest
