// The field help pane: every topic's page in every language with a page,
// the widgets that ask for each topic, and when the pane changes.

#include "programming/chelp.h"

#include "core/languagetable.h"

#include <QtTest>

#include <algorithm>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

struct Language {
    int number;
    const char *suffix;
    const char *code;
};
constexpr Language kLanguages[] = {
    {LanguageTable::English, "EN", "en"}, {LanguageTable::French, "FR", "fr"},
    {LanguageTable::Spanish, "SP", "es"}, {LanguageTable::Italian, "IT", "it"},
    {LanguageTable::German, "GR", "de"},  {LanguageTable::Portuguese, "PR", "pt"},
};

QString Body(const QString &page)
{
    const int start = page.indexOf(QLatin1String("<body>"));
    const int end = page.indexOf(QLatin1String("</body>"));
    return start == -1 || end == -1 ? QString() : page.mid(start + 6, end - start - 6).trimmed();
}

} // namespace

class TestCHelp : public QObject {
    Q_OBJECT
private slots:
    void everyPageInEveryLanguage();
    void noPageWithoutOne_data();
    void noPageWithoutOne();
    void fieldsAndTheirTopics();
    void showsPageOnlyWhenTheTopicChanges();
    void readPageStopsAtZeroByte();
};

void TestCHelp::everyPageInEveryLanguage()
{
    LanguageTable languages;
    CHelp help(languages);
    Q_UNUSED(help); // registers the pages
    QSet<QString> bodies;
    for (int topic = CHelp::kFirstTopic; topic <= CHelp::kLastTopic; ++topic) {
        for (const Language &language : kLanguages) {
            const QString path = CHelp::PagePath(topic, language.number);
            QVERIFY2(path.startsWith(QLatin1String(":/help/html/helpProgram")), qPrintable(path));
            QVERIFY2(path.endsWith(QStringLiteral("_%1.html").arg(QLatin1String(language.suffix))), qPrintable(path));
            QVERIFY2(QFile::exists(path), qPrintable(path));
            const QString page = CHelp::ReadPage(path);
            QVERIFY2(page.contains(QStringLiteral("<html lang=\"%1\">").arg(QLatin1String(language.code))),
                     qPrintable(path));
            const QString body = Body(page);
            QVERIFY2(!body.isEmpty(), qPrintable(path));
            // Plain ASCII: other characters are entities.
            for (const QChar c : page)
                QVERIFY2(c.unicode() < 0x80, qPrintable(path));
            // A page of its own: no text is shared between languages or
            // topics.
            QVERIFY2(!bodies.contains(body), qPrintable(path));
            bodies.insert(body);
        }
    }
    QCOMPARE(bodies.size(), 234);
}

void TestCHelp::noPageWithoutOne_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("language");
    QTest::newRow("russian") << 1 << int(LanguageTable::Russian);
    QTest::newRow("language outside the table") << 1 << 7;
    QTest::newRow("topic 0") << 0 << int(LanguageTable::English);
    QTest::newRow("topic 40") << 40 << int(LanguageTable::English);
}

void TestCHelp::noPageWithoutOne()
{
    QFETCH(int, topic);
    QFETCH(int, language);
    QVERIFY(CHelp::PagePath(topic, language).isEmpty());
}

void TestCHelp::fieldsAndTheirTopics()
{
    const auto &fields = CHelp::Fields();
    // Every topic but 5 is asked for by a widget; the six delay edits share
    // topics 14 and 15 in the order internal, humidity, external.
    QMap<int, QStringList> widgets;
    for (const CHelp::Field &field : fields)
        widgets[field.topic] << QString::fromLatin1(field.widget);
    QCOMPARE(widgets.keys().size(), 38);
    QVERIFY(!widgets.contains(5));
    QCOMPARE(widgets.value(14), QStringList({"m_lineEditLoggerConsecutiveAlarmDelay",
                                             "m_lineEditLoggerConsecutiveAlarmDelayHum",
                                             "m_lineEditLoggerConsecutiveAlarmDelayExt"}));
    QCOMPARE(widgets.value(15), QStringList({"m_lineEditLoggerTotalAlarmDelay", "m_lineEditLoggerTotalAlarmDelayHum",
                                             "m_lineEditLoggerTotalAlarmDelayExt"}));
    QCOMPARE(widgets.value(1), QStringList({"m_lineEditLoggerSerial"}));
    QCOMPARE(widgets.value(24), QStringList({"m_lineEditPrgStopReading"}));
    QCOMPARE(widgets.value(39), QStringList({"m_checkBoxLoggerShowAlarm"}));
    // Tested in topic order, the delays in their pairs.
    QList<int> order;
    for (const CHelp::Field &field : fields)
        order << field.topic;
    QCOMPARE(order.mid(12, 6), QList<int>({14, 15, 14, 15, 14, 15}));
    QVERIFY(std::is_sorted(order.begin(), order.begin() + 12));
    QVERIFY(std::is_sorted(order.begin() + 18, order.end()));

    // Every widget is one of the form's.
    QFile form(QStringLiteral(VP_SOURCE_DIR "/forms/mainwindow.ui"));
    QVERIFY(form.open(QIODevice::ReadOnly));
    const QByteArray text = form.readAll();
    for (const CHelp::Field &field : fields)
        QVERIFY2(text.contains("name=\"" + QByteArray(field.widget) + "\""), field.widget);
}

void TestCHelp::showsPageOnlyWhenTheTopicChanges()
{
    LanguageTable languages;
    CHelp help(languages);
    QTextBrowser pane;
    help.SetTextEdit(&pane);

    help.ShowHelp(14);
    QVERIFY(pane.toPlainText().startsWith(QLatin1String("Consecutive alarm delay")));
    // The same topic from another channel's edit reads nothing again.
    pane.setPlainText(QStringLiteral("Help"));
    help.ShowHelp(14);
    QCOMPARE(pane.toPlainText(), QStringLiteral("Help"));

    languages.language = LanguageTable::French;
    help.ShowHelp(15);
    QVERIFY(pane.toPlainText().startsWith(QStringLiteral("D\u00e9lai d'alarme total")));

    // Russian has no pages: the pane stays, the topic follows the mouse.
    languages.language = LanguageTable::Russian;
    help.ShowHelp(16);
    QVERIFY(pane.toPlainText().startsWith(QStringLiteral("D\u00e9lai d'alarme total")));
    QCOMPARE(help.CurrentTopic(), 16);
    languages.language = LanguageTable::German;
    help.ShowHelp(16);
    QVERIFY(pane.toPlainText().startsWith(QStringLiteral("D\u00e9lai d'alarme total")));
    help.ShowHelp(37);
    QVERIFY(pane.toPlainText().startsWith(QLatin1String("Sensorbereich")));
}

void TestCHelp::readPageStopsAtZeroByte()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("page.html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<p>caf\xe9</p>\0hidden", 18));
    file.close();
    QCOMPARE(CHelp::ReadPage(file.fileName()), QStringLiteral("<p>caf\u00e9</p>"));
    QCOMPARE(CHelp::ReadPage(dir.filePath(QStringLiteral("none.html"))), QString());
}

QTEST_MAIN(TestCHelp)
#include "tst_chelp.moc"
