#pragma once
// The exams and syllabus screens under test: the exams fixture with a root
// navigator on the offscreen screen, snack bars recorded, and helpers to
// press what a dialog on top shows.

#include "exams/views/exams_feature.h"
#include "exams_fixture.h"
#include "support/navigator.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"


namespace examtest {

class ExamsScreenTest : public ExamsTest {
protected:
    ui::RootNavigator* navigator = nullptr;
    QStringList snacks;

    void SetUp() override {
        ExamsTest::SetUp();
        exams::registerFeature();
        navigator = testsupport::showNavigator({1280, 720});
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { snacks << text; });
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        ExamsTest::TearDown();
    }

    // Every snack bar asked for so far: the waiting ones are shown now.
    QStringList allSnacks() {
        testsupport::settle();
        while (navigator->messenger()->currentBar()) {
            navigator->messenger()->expireCurrent();
            testsupport::settle();
        }
        return snacks;
    }

    template <typename T>
    T* mount(T* screen, QSize size = {1280, 720}) {
        navigator->resize(size);
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    // A widget inside the dialog on top.
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        return testsupport::inTopRoute<T>(navigator, name);
    }
    void press(const QString& name) {
        ASSERT_TRUE(testsupport::pressInTopRoute(navigator, name)) << name.toStdString();
    }
    static void click(QWidget* root, const QString& name) {
        ASSERT_TRUE(testsupport::clickButton(root, name)) << name.toStdString();
    }
};

}  // namespace examtest
