// Start-up placeholder: mounts a minimal root view until the full start-up
// order is in place.

#include "core/app_main.h"

#include "platform/engine_bridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QWidget* buildRootView() {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootView"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(0x0A, 0x0D, 0x14));
    root->setPalette(palette);

    auto* wordmark = new QWidget(root);
    auto* row = new QHBoxLayout(wordmark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFont font = root->font();
    font.setPointSize(28);
    font.setWeight(QFont::Bold);
    auto* first = new QLabel(QStringLiteral("Velo"), wordmark);
    auto* second = new QLabel(QStringLiteral("rane"), wordmark);
    first->setObjectName(QStringLiteral("wordmarkStart"));
    second->setObjectName(QStringLiteral("wordmarkEnd"));
    for (QLabel* part : {first, second}) {
        part->setTextFormat(Qt::PlainText);
        part->setFont(font);
    }
    first->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    second->setStyleSheet(QStringLiteral("color: #38BDF8;"));
    row->addWidget(first);
    row->addWidget(second);

    auto* column = new QVBoxLayout(root);
    column->addStretch();
    column->addWidget(wordmark, 0, Qt::AlignHCenter);
    column->addStretch();
    return root;
}

}  // namespace

QCoro::Task<void> appMain(QStringList args) {
    Q_UNUSED(args);
    runApp(buildRootView());
    co_return;
}
