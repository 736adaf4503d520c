// The program kelvara end to end: a copy of it in a folder of its own, with or
// without an application library in its data folder, run under the offscreen
// platform from another working directory.

#include "support/build_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Starts with an exit code of -1, so a default value is not mistaken for success.
struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QMap<QString, QString> said;  // the probe's key=value lines
    QString errors;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The program finds its data folder beside itself, so each test runs a copy and can decide
        // whether an application library is there.
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(buildpaths::kelvaraProgram), Program()));
        // Adds the owner's execute right to whatever rights the copy has, so that it can be
        // started.
        QFile::setPermissions(Program(), QFile::permissions(Program()) | QFileDevice::ExeOwner);
    }

    QString Program() const { return folder.filePath(QStringLiteral("kelvara")); }

    void InstallApp(const QString& library) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QFile::copy(library, folder.filePath(QStringLiteral("data/app.so"))));
    }

    // Runs the copy to its end and collects exit code, error text and the key=value lines. A
    // timeout is a non-fatal failure, so the output gathered so far is still returned.
    ProgramRun Start(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VELORANE_DATA_DIR"), folder.filePath(QStringLiteral("store")));
        // Applied last, so a test can also override the two values set above.
        for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
        process.setProcessEnvironment(environment);
        // The root folder holds no data folder of the test, so a library looked up from the
        // working directory would not be found.
        process.setWorkingDirectory(QDir::rootPath());
        process.start(Program(), arguments);
        ProgramRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Waits for the killed process to be gone before its exit code and output are read.
            process.waitForFinished();
            ADD_FAILURE() << "kelvara did not end";
        }
        run.exitCode = process.exitCode();
        run.crashed = process.exitStatus() == QProcess::CrashExit;
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(QLatin1Char('='));
            // Splits at the first equals sign, so a=b=c gives key a and value b=c. Lines without
            // the sign, or with nothing before it, are skipped.
            if (at > 0) run.said.insert(line.left(at), line.mid(at + 1));
        }
        return run;
    }

    // Holds the program, its data and the store; it is deleted with the fixture, so no run sees
    // files of another.
    QTemporaryDir folder;
};

// InstallApp is not called. The error has to name the full path in the program's own folder, which
// shows where the library was looked for.
TEST_F(ProgramTest, EndsWithOneWhenTheApplicationLibraryIsMissing) {
    const ProgramRun run = Start({});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Cannot load the application library"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(folder.filePath(QStringLiteral("data/app.so")))) << run.errors.toStdString();
}

TEST_F(ProgramTest, ShowsTheVeloraneWindowAndEndsWithZeroWhenItIsClosed) {
    InstallApp(QString::fromLocal8Bit(buildpaths::probeAppLibrary));
    // A space and non-ASCII letters check that arguments survive the way through the command line.
    // The probe joins them with | so that "b c" is seen as one.
    const ProgramRun run = Start({QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("ünï")});
    EXPECT_FALSE(run.crashed) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.said.value(QStringLiteral("args")), QStringLiteral("a|b c|ünï"));
    EXPECT_EQ(run.said.value(QStringLiteral("plugins")),
              QStringLiteral("FileSelectorPlugin,FirebaseCorePlugin,PermissionHandlerPlugin,SpeechToTextPlugin,"
                             "UrlLauncherPlugin"));
    EXPECT_EQ(run.said.value(QStringLiteral("window")), QStringLiteral("1280x720"));
    EXPECT_EQ(run.said.value(QStringLiteral("title")), QStringLiteral("Velorane"));
    EXPECT_EQ(run.said.value(QStringLiteral("icon")), QStringLiteral("yes"));
    EXPECT_EQ(run.said.value(QStringLiteral("visible-at-first-paint")), QStringLiteral("yes"))
        << "the first frame is painted on screen, never offscreen first";
    EXPECT_EQ(run.said.value(QStringLiteral("root")), QStringLiteral("probeRoot"));
    EXPECT_EQ(run.said.value(QStringLiteral("root-fills-window")), QStringLiteral("yes"));
}

// The probe still sits in the data folder and is pointed to the real library through the
// environment. The root is then rootView and no longer probeRoot, which shows that the real
// application's view is on screen.
TEST_F(ProgramTest, RunsTheApplicationLibraryOfTheBuild) {
    InstallApp(QString::fromLocal8Bit(buildpaths::probeAppLibrary));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("KELVARA_PROBE_APP"), QString::fromLocal8Bit(buildpaths::appLibrary));
    const ProgramRun run = Start({}, extra);
    EXPECT_FALSE(run.crashed) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.said.value(QStringLiteral("app-start")), QStringLiteral("0"));
    EXPECT_EQ(run.said.value(QStringLiteral("root")), QStringLiteral("rootView"));
    EXPECT_EQ(run.said.value(QStringLiteral("root-fills-window")), QStringLiteral("yes"));
    EXPECT_EQ(run.said.value(QStringLiteral("window")), QStringLiteral("1280x720"));
}

TEST_F(ProgramTest, EndsWithOneWhenTheApplicationRefusesToStart) {
    InstallApp(QString::fromLocal8Bit(buildpaths::probeAppLibrary));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("KELVARA_PROBE_REFUSE"), QStringLiteral("1"));
    const ProgramRun run = Start({}, extra);
    EXPECT_FALSE(run.crashed) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    // No window line means the probe never reported a window, so the refusal ended the start
    // before that.
    EXPECT_FALSE(run.said.contains(QStringLiteral("window")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("The application did not start"))) << run.errors.toStdString();
}

TEST(ApplicationLibraryTest, ExportsTheEntryPointTheEngineLooksFor) {
    // RTLD_NOW resolves every function at load, so a symbol the library lacks fails here and not
    // at a first call.
    void* library = dlopen(buildpaths::appLibrary, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Looked up by its plain name, so the function has to be exported with C linkage.
    EXPECT_NE(dlsym(library, "velorane_app_start"), nullptr);
    dlclose(library);
}

}  // namespace
