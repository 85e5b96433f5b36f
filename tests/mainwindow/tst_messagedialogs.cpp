// The self-closing message box and the start-time dialog.

#include "mainwindow/cmessage.h"
#include "mainwindow/cstarttime.h"

#include <QtTest>

#include <QLabel>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("VentraPlus 1.16.59");

// Only a title bar and a system menu: no help or other buttons.
void CheckWindowHints(const QWidget &dialog)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
}

} // namespace

class TestMessageDialogs : public QObject {
    Q_OBJECT

private slots:
    void messageForm();
    void messageCloses_data();
    void messageCloses();
    void messageEndsExec();
    void startTimeFormats_data();
    void startTimeFormats();
    void startTimeApply_data();
    void startTimeApply();
};

void TestMessageDialogs::messageForm()
{
    QWidget owner;
    CMessage message(&owner, QStringLiteral("PDF saved: /tmp/a.pdf"), 5);
    QCOMPARE(message.objectName(), QStringLiteral("CMessage"));
    QCOMPARE(message.parentWidget(), nullptr);
    QCOMPARE(message.windowTitle(), kTitle);
    QCOMPARE(message.size(), QSize(930, 106));
    CheckWindowHints(message);
    auto *label = message.findChild<QLabel *>(QStringLiteral("m_labelMessage"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("PDF saved: /tmp/a.pdf"));
    QCOMPARE(label->font().pointSize(), 14);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(message.TicksLeft(), 50);
}

void TestMessageDialogs::messageCloses_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("ticksToClose"); // -1: never by itself
    QTest::newRow("clipboard, 1 s") << 1 << 10;
    QTest::newRow("PDF saved, 5 s") << 5 << 50;
    QTest::newRow("0 s stays") << 0 << -1;
    QTest::newRow("negative stays") << -3 << -1;
}

void TestMessageDialogs::messageCloses()
{
    QFETCH(int, seconds);
    QFETCH(int, ticksToClose);
    CMessage message(nullptr, QStringLiteral("Copied to clipboard..."), seconds);
    message.show();
    // The ticks are driven by hand: the countdown, not the clock, is tested.
    const int ticks = ticksToClose == -1 ? 1000 : ticksToClose - 1;
    for (int i = 0; i < ticks; ++i)
        message.Timer();
    QVERIFY(message.isVisible());
    if (ticksToClose == -1)
        return;
    message.Timer();
    QVERIFY(!message.isVisible());
    QCOMPARE(message.TicksLeft(), 0);
    // Further ticks change nothing.
    message.Timer();
    QCOMPARE(message.TicksLeft(), 0);
}

void TestMessageDialogs::messageEndsExec()
{
    CMessage message(nullptr, QStringLiteral("Copied to clipboard..."), 1);
    QTimer::singleShot(0, &message, [&message] {
        for (int i = 0; i < CMessage::kTicksPerSecond; ++i)
            message.Timer();
    });
    message.exec();
    QVERIFY(!message.isVisible());
}

void TestMessageDialogs::startTimeFormats_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("shown");
    QTest::newRow("month first") << 1 << "12/21/2017 14:05:00";
    QTest::newRow("month first, other value") << 2 << "12/21/2017 14:05:00";
    QTest::newRow("day first") << 0 << "21/12/2017 14:05:00";
}

void TestMessageDialogs::startTimeFormats()
{
    QFETCH(int, dateFormat);
    QFETCH(QString, shown);
    QWidget owner;
    CStartTime dialog(&owner, QDateTime(QDate(2017, 12, 21), QTime(14, 5)), dateFormat);
    QCOMPARE(dialog.parentWidget(), nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("CStartTime"));
    QCOMPARE(dialog.windowTitle(), kTitle);
    QCOMPARE(dialog.size(), QSize(318, 99));
    CheckWindowHints(dialog);
    QCOMPARE(dialog.EditText(), shown);
    QVERIFY(!dialog.m_applied);
    QCOMPARE(dialog.m_startTime, QDateTime(QDate(2017, 12, 21), QTime(14, 5)));
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonApply"));
    QVERIFY(apply);
    QCOMPARE(apply->text(), QStringLiteral("Apply"));
}

void TestMessageDialogs::startTimeApply_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("apply");
    QTest::newRow("apply unchanged") << false << true;
    QTest::newRow("apply changed") << true << true;
    QTest::newRow("closed without apply") << true << false;
}

void TestMessageDialogs::startTimeApply()
{
    QFETCH(bool, edit);
    QFETCH(bool, apply);
    const QDateTime start(QDate(2017, 12, 21), QTime(14, 5));
    const QDateTime changed(QDate(2018, 1, 2), QTime(3, 4, 5));
    CStartTime dialog(nullptr, start, 1);
    QTimer::singleShot(0, &dialog, [&] {
        if (edit)
            dialog.SetEditDateTime(changed);
        if (apply)
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonApply")), Qt::LeftButton);
        else
            dialog.close();
    });
    dialog.exec();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.m_applied, apply);
    QCOMPARE(dialog.m_startTime, start);
    if (apply)
        QCOMPARE(dialog.m_newStartTime, edit ? changed : start);
    else
        QVERIFY(!dialog.m_newStartTime.isValid());
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
