// The shared GL context of the home page: registered while the application
// object is built but created only when asked, and the web view then loads
// its page with it as the engine wants.

#include "mainwindow/sharedglcontext.h"
#include "settings/cwebview.h"

#include <QtTest>

#include <QApplication>
#include <QOpenGLContext>
#include <QSignalSpy>

#include <unistd.h>

namespace {

constexpr int kLoadWaitMs = 60000;

// Messages of Qt and of the web engine that name OpenGL: the engine says so
// when it finds no shared context, or one it cannot use.
QStringList glMessages;
QtMessageHandler testLogHandler = nullptr;

void KeepGlMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("OpenGL")) || text.contains(QLatin1String("AA_ShareOpenGLContexts")))
        glMessages << text;
    testLogHandler(type, context, text);
}

} // namespace

class TestSharedGlContext : public QObject {
    Q_OBJECT

private slots:
    void registeredButNotCreated();
    void homePageLoadsWithTheCreatedContext();
};

void TestSharedGlContext::registeredButNotCreated()
{
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    QVERIFY(context);
    QVERIFY(!context->isValid());
}

void TestSharedGlContext::homePageLoadsWithTheCreatedContext()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    const bool created = SharedGlContext::Create();
    QCOMPARE(created, context->isValid());
    // The same context, so whatever shares with it keeps sharing.
    QCOMPARE(QOpenGLContext::globalShareContext(), context);
    // Asked again, nothing changes.
    QCOMPARE(SharedGlContext::Create(), created);

    // The engine looks for the shared context when its first view is built.
    testLogHandler = qInstallMessageHandler(&KeepGlMessages);
    QWidget container;
    CWebView view(&container);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<html><head><title>Shared context</title></head><body>home</body></html>"));
    QVERIFY(finished.wait(kLoadWaitMs));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(view.title(), QStringLiteral("Shared context"));
    // Without a display the platform has no OpenGL and the engine says it
    // draws in software, with or without deferring; with one it has nothing
    // to say.
    qInstallMessageHandler(testLogHandler);
    if (created)
        QCOMPARE(glMessages, QStringList());
}

int main(int argc, char **argv)
{
    // The engine's sandbox does not run for root; the tests switch it off
    // the way a user would.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    SharedGlContext::DeferCreation();
    QApplication app(argc, argv);
    TestSharedGlContext test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedglcontext.moc"
