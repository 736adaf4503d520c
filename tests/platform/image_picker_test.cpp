// The desktop's gallery: a file dialog the student answers, with the picked
// file's name and bytes (or nothing) coming back to the screen that asked.
#include "platform/image_picker.h"
#include "support/wait.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

using testsupport::waitUntil;

namespace {

QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

struct Outcome {
    bool done = false;
    std::optional<PickedImage> picked;
    QString error;
};

QCoro::Task<void> pickInto(DesktopImagePicker& picker, const QWidget* view, Outcome& out) {
    try {
        out.picked = co_await picker.pickImage(view, ImageSource::Gallery, 4000, 4000, 85);
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    out.done = true;
}

// The student answers the dialog from within the running event loop, as a
// click or a key press does (not from outside it, where a deferred deletion
// would wait).
void answerFromTheLoop(QFileDialog* dialog, const QString& file) {
    QTimer::singleShot(0, dialog, [dialog, file] {
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();  // the Open button
    });
}

TEST(DesktopImagePicker, APickedFileComesBackWithItsNameAndAsJpeg) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scorecard.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "PNG"));

    QWidget view;
    view.show();
    struct Case {
        QString answer;  // empty: cancelled
        bool picked;
    };
    for (const Case& c : {Case{path, true}, Case{QString(), false}}) {
        SCOPED_TRACE(c.answer.toStdString());
        DesktopImagePicker picker;
        Outcome out;
        pickInto(picker, &view, out);
        ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
        answerFromTheLoop(openDialog(), c.answer);
        ASSERT_TRUE(waitUntil([&] { return out.done; })) << "the pick never came back";
        EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        ASSERT_EQ(out.picked.has_value(), c.picked);
        if (!c.picked) continue;
        EXPECT_EQ(out.picked->name, QStringLiteral("scorecard.png"));
        QBuffer buffer(&out.picked->bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(320, 200));
    }
}

}  // namespace
