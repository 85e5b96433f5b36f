#include "platform/pdfviewer.h"
#include "platform/pdfviewerlookup.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Puts an executable `xdg-mime` with the script body first on PATH for the
// life of the object.
class StubXdgMime {
public:
    explicit StubXdgMime(const QByteArray &body) : m_oldPath(qgetenv("PATH"))
    {
        if (!body.isNull()) {
            QFile script(m_dir.filePath("xdg-mime"));
            if (script.open(QIODevice::WriteOnly)) {
                script.write("#!/bin/sh\n" + body + "\n");
                script.close();
                script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
            }
        }
        // Without a body the folder stays empty and is the whole PATH, so
        // no xdg-mime can be found.
        qputenv("PATH", body.isNull() ? m_dir.path().toLocal8Bit()
                                      : m_dir.path().toLocal8Bit() + ":" + m_oldPath);
    }
    ~StubXdgMime() { qputenv("PATH", m_oldPath); }
    bool Valid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
} // namespace

class TestPdfViewer : public QObject {
    Q_OBJECT
private slots:
    void association_data();
    void association();
    void readerPathIsEmpty();
    void lookupAnswersOnItsOwnThread_data();
    void lookupAnswersOnItsOwnThread();
    void lookupWaitedFor();
    void openMissingFile();
};

void TestPdfViewer::association_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("timeoutMs");
    // Time enough for a shell to start on a loaded machine, except where
    // the time-out itself is tried.
    constexpr int kAnswerMs = 30000;
    constexpr int kShortTimeoutMs = 500;

    // The stub answers only the exact query, so the arguments are checked
    // too.
    const QByteArray answerQuery =
        "if [ \"$1 $2 $3\" = \"query default application/pdf\" ] && [ $# -eq 3 ]; then\n"
        "  echo org.gnome.Evince.desktop\nfi";
    QTest::newRow("program named") << answerQuery << true << kAnswerMs;
    QTest::newRow("nothing named") << QByteArray("exit 0") << false << kAnswerMs;
    QTest::newRow("blank answer") << QByteArray("echo '   '") << false << kAnswerMs;
    QTest::newRow("query fails") << QByteArray("echo evince.desktop\nexit 1") << false << kAnswerMs;
    QTest::newRow("no xdg-mime") << QByteArray() << false << kAnswerMs;
    QTest::newRow("no answer in time") << QByteArray("exec /bin/sleep 30") << false << kShortTimeoutMs;
}

void TestPdfViewer::association()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, expected);
    QFETCH(int, timeoutMs);

    StubXdgMime stub(script);
    QVERIFY(stub.Valid());
    QCOMPARE(PdfViewer::HasPdfAssociation(timeoutMs), expected);
    QCOMPARE(PdfViewer::Available(timeoutMs), expected);
}

void TestPdfViewer::lookupAnswersOnItsOwnThread_data()
{
    QTest::addColumn<bool>("found");
    QTest::newRow("viewer") << true;
    QTest::newRow("no viewer") << false;
}

void TestPdfViewer::lookupAnswersOnItsOwnThread()
{
    QFETCH(bool, found);
    QSemaphore gate;
    QThread *asker = nullptr;
    PdfViewerLookup lookup([&] {
        asker = QThread::currentThread();
        gate.acquire();
        return found;
    });
    QSignalSpy spy(&lookup, &PdfViewerLookup::Found);
    // Built and back before the question is answered.
    QVERIFY(!lookup.Answered());
    gate.release();
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), found);
    QVERIFY(asker != QThread::currentThread());
    QCOMPARE(lookup.Answer(), found);
    QCOMPARE(spy.count(), 1);
}

void TestPdfViewer::lookupWaitedFor()
{
    // A caller that needs the answer before it came waits for it, and the
    // signal that follows later is not sent twice.
    QSemaphore gate;
    PdfViewerLookup lookup([&] {
        gate.acquire();
        return true;
    });
    QSignalSpy spy(&lookup, &PdfViewerLookup::Found);
    gate.release();
    QVERIFY(lookup.Answer());
    QCOMPARE(spy.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

void TestPdfViewer::readerPathIsEmpty()
{
    QCOMPARE(PdfViewer::FindAcrobatReader(), QString());
}

void TestPdfViewer::openMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(!PdfViewer::OpenFileInViewer(dir.filePath("missing.pdf")));
    QVERIFY(!PdfViewer::OpenFileInViewer(QString()));
    QVERIFY(!PdfViewer::OpenFileInViewer(dir.path()));
}

QTEST_MAIN(TestPdfViewer)
#include "tst_pdfviewer.moc"
