/*
 * Tests the window helpers with a QApplication that the fixture creates once for the whole suite.
 * IsFormLoaded finds top-level widgets by object name without regard to case. MakeTopmost sets the
 * stay-on-top flag and shows the window without changing its size. OpenWithShell hands documents
 * to the desktop but refuses programs and paths that are missing or empty. UrlRecorder takes the
 * file-URL handler so that every open is recorded instead of performed.
 */
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the desktop's "open this file" requests instead of a real handler.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each URL the desktop was asked to open, in order.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler calls this slot by the name "open", so the name must stay as
    // it is.
    void open(const QUrl &url) { opened.append(url); }
};

class WindowHelpersTest : public ::testing::Test
{
protected:
    // QApplication needs argc and argv to stay valid for as long as it exists, hence the static
    // storage.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "WindowHelpersTest";
        static char *argv[] = {name, nullptr};
        s_app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        // The application lives until the last test of the suite has run.
        delete s_app;
        s_app = nullptr;
    }
    static QApplication *s_app;
};

QApplication *WindowHelpersTest::s_app = nullptr;

} // namespace

TEST_F(WindowHelpersTest, IsFormLoadedFindsTopLevelWindowsByName)
{
    auto card = std::make_unique<QWidget>();
    card->setObjectName(QStringLiteral("frmCueCard"));
    // The child is owned by card and is destroyed with it.
    auto child = new QWidget(card.get());
    child->setObjectName(QStringLiteral("frmInside"));
    EXPECT_TRUE(qc::IsFormLoaded(QStringLiteral("FRMCUECARD")));
    // Only top-level windows are searched, so a child widget is not found even by its exact name.
    EXPECT_FALSE(qc::IsFormLoaded(QStringLiteral("frmInside")));
    // Destroying the window makes it no longer loaded.
    card.reset();
    EXPECT_FALSE(qc::IsFormLoaded(QStringLiteral("frmCueCard")));
}

TEST_F(WindowHelpersTest, MakeTopmostKeepsSizeAndActivationChoice)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 120);
    // By default the window is shown without taking activation.
    qc::MakeTopmost(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window.size(), QSize(300, 120));

    // Passing true lets the window take activation, which clears the attribute.
    qc::MakeTopmost(&window, true);
    EXPECT_FALSE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window.size(), QSize(300, 120));
    // A null window is accepted without effect.
    qc::MakeTopmost(nullptr);
}

TEST_F(WindowHelpersTest, OpenWithShellOpensDocumentsButRunsNothing)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("report.txt"));
    const QString program = dir.filePath(QStringLiteral("tool.sh"));
    for (const QString &path : {document, program}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The owner-execute bit makes this file a program, which OpenWithShell refuses to open.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    EXPECT_TRUE(qc::OpenWithShell(document, QStringLiteral("/p")));
    EXPECT_FALSE(qc::OpenWithShell(program));
    EXPECT_FALSE(qc::OpenWithShell(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(qc::OpenWithShell(QString()));
    // Only the document reached the handler; the refused paths were never passed on.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    // Removing the handler keeps later tests from recording into a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "WindowHelpersTest.moc"
