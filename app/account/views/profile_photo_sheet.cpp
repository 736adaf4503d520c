/*
 * Lays out the rows of a small sheet and turns a click on one of them into the sheet's result. The
 * clicks share one closure, which finds the route that holds the sheet and completes it with the
 * number of the choice, so the code that opened the sheet receives a plain int. The gallery row is
 * made whatever the arguments are; the two constructor flags decide whether the camera and removal
 * rows exist at all.
 */
#include "account/views/profile_photo_sheet.h"

#include "ui/app_colors.h"
#include "ui/sheet_widgets.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/root_navigator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// `muted` governs the text alone: a muted row keeps the primary text colour while its disc still
// takes `color`. The removal row passes false, so its text turns to the failure colour too.
ui::TapBox* choiceRow(QWidget* parent, const QString& name, const QString& icon, const QString& text,
                         const QColor& color, bool muted) {
    auto* row = new ui::TapBox(parent);
    row->setObjectName(name);
    row->setDecoration([](const QWidget*) {
        BoxDecoration d;
        d.color = Qt::transparent;
        d.radius = CornerRadii::all(12);
        return d;
    });
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(10, 12, 10, 12);
    h->setSpacing(14);
    auto* disc = new ui::IconDisc(icon, 40, 20, row);
    disc->setColors(AppColors::withOpacity(color, 0.14), color);
    h->addWidget(disc);
    auto* label = new ui::Label(text, ui::TextStyles::Heading, AppColors::Role::TextPrimary, row);
    if (!muted) label->setColor(color);
    h->addWidget(label, 1);
    return row;
}

}  // namespace

ProfilePhotoSheet::ProfilePhotoSheet(bool cameraAvailable, bool canRemove, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profilePhotoSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 4, 18, 22);
    column->setSpacing(6);
    column->addWidget(ui::sheetHandle(this));
    auto* title = new ui::Label(tr("Profile Photo"), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
    title->setContentsMargins(10, 4, 10, 8);
    column->addWidget(title);
    const QColor accent = QColor::fromRgba(AppColors::accent);
    // The route is looked up at the click, because the sheet may not sit in one yet while its
    // constructor runs. Without a route the click does nothing. Camera, for example, leaves as the
    // int 2.
    const auto finish = [this](int choice) {
        if (auto* route = ui::Route::of(this)) route->complete(QVariant(choice));
    };
    auto* gallery = choiceRow(this, QStringLiteral("profilePhotoGallery"), QStringLiteral("photo_library"),
                              tr("Choose from Gallery"), accent, true);
    connect(gallery, &QAbstractButton::clicked, this, [finish] { finish(Gallery); });
    column->addWidget(gallery);
    if (cameraAvailable) {
        auto* camera = choiceRow(this, QStringLiteral("profilePhotoCamera"), QStringLiteral("photo_camera"),
                                 tr("Take Photo with Camera"), accent, true);
        connect(camera, &QAbstractButton::clicked, this, [finish] { finish(Camera); });
        column->addWidget(camera);
    }
    if (canRemove) {
        auto* remove = choiceRow(this, QStringLiteral("profilePhotoRemove"), QStringLiteral("delete_outline"),
                                 tr("Remove Profile Photo"), QColor::fromRgba(AppColors::failure), false);
        connect(remove, &QAbstractButton::clicked, this, [finish] { finish(Remove); });
        column->addWidget(remove);
    }
}
