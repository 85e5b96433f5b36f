#include "core/languagetable.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <climits>

// Cells where the translation is rightly the same word as the English text:
// cognates, the alarm level codes HH/H/L/LL that the logger itself shows,
// and the help markers of text 1.
struct SameAsEnglish {
    int index;
    QList<int> languages;
};

static const QList<SameAsEnglish> &SameAsEnglishCells()
{
    using L = LanguageTable;
    static const QList<SameAsEnglish> cells = {
        {1, {L::Spanish, L::Portuguese}},
        {10, {L::French}},
        {31, {L::German}},
        {37, {L::French, L::Italian, L::German}},
        {47, {L::Italian}},
        {53, {L::French}},
        {62, {L::Italian}},
        {63, {L::Italian}},
        {79, {L::French, L::Italian, L::German, L::Portuguese}},
        {80, {L::German}},
        {81, {L::French, L::Spanish, L::Portuguese}},
        {82, {L::French, L::Spanish, L::Italian, L::German, L::Portuguese}},
        {83, {L::French, L::Spanish, L::Italian, L::German, L::Portuguese}},
        {84, {L::French, L::Spanish, L::Italian, L::German, L::Portuguese}},
        {85, {L::French, L::Spanish, L::Italian, L::German, L::Portuguese}},
        {86, {L::Spanish}},
        {101, {L::French, L::Spanish, L::German, L::Portuguese}},
        {102, {L::German}},
        {118, {L::Italian}},
        {131, {L::German}},
        {136, {L::German}},
        {137, {L::German}},
        {138, {L::German}},
        {139, {L::German}},
        {208, {L::Spanish, L::Italian}},
    };
    return cells;
}

static bool HasCyrillic(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

class TestLanguageTable : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void englishTexts_data();
    void englishTexts();
    void givenRows_data();
    void givenRows();
    void languageFallback_data();
    void languageFallback();
    void indexOutOfRange_data();
    void indexOutOfRange();
    void lookupFollowsCurrentLanguage();
    void everyTextPresent();
    void translationsDiffer();
    void russianColumn();
    void translationsKeepShape();
};

void TestLanguageTable::construction()
{
    const LanguageTable table;
    QCOMPARE(table.language, 0);
    QCOMPARE(table.firstStart, 1);
    QCOMPARE(table.texts.size(), 7);
    for (const QStringList &column : table.texts)
        QCOMPARE(column.size(), 209);
    QCOMPARE(table.Text(131), QStringLiteral("User Defined"));
    QCOMPARE(table.Text(1), QStringLiteral("Help"));
}

void TestLanguageTable::englishTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    const QString degree(QChar(0x00B0));
    QTest::newRow("2 password label") << 2 << "Pass: R/W";
    QTest::newRow("3/5 swapped rows: 3") << 3 << "Allow WR";
    QTest::newRow("4 serial") << 4 << "Serial #";
    QTest::newRow("8 trip and zone") << 8 << "Trip # / Time zone";
    QTest::newRow("9 degree sign") << 9 << QString("Range(" + degree + "C)");
    QTest::newRow("13 Fahrenheit level") << 13 << QString("HHigh(" + degree + "F)");
    QTest::newRow("26 Celsius level") << 26 << QString("HHigh(" + degree + "C)");
    QTest::newRow("29") << 29 << QString("LLow(" + degree + "C)");
    QTest::newRow("30 ext probe") << 30 << "Ext. Temp(NTC)";
    QTest::newRow("31 start") << 31 << "Start";
    QTest::newRow("45") << 45 << "Duration of Trip,at Least";
    QTest::newRow("51 trailing blank") << 51 << "Close Selected Files ";
    QTest::newRow("58 trailing blank") << 58 << "Check For Updates ";
    QTest::newRow("90") << 90 << "Auto Generate PDF";
    QTest::newRow("91") << 91 << "Auto open PDF";
    QTest::newRow("92") << 92 << "Unit Display";
    QTest::newRow("93") << 93 << "Compare trip data based on actual date/time of each reading";
    QTest::newRow("96") << 96 << "ok|Cancel";
    QTest::newRow("106") << 106 << "Line Int Hum.(%)";
    QTest::newRow("126") << 126 << QString("Range (" + degree + "F)");
    QTest::newRow("140") << 140 << "Consecutive alarm delay";
    QTest::newRow("145") << 145 << "Program: Stop after # records:";
    QTest::newRow("166") << 166 << "Int. Hum. Consecutive alarm delay";
    QTest::newRow("167") << 167 << "Int. Hum. Total alarm delay";
    QTest::newRow("172") << 172 << "Ext. Temp. Consecutive alarm delay";
    QTest::newRow("173") << 173 << "Ext. Temp. Total alarm delay";
    QTest::newRow("182") << 182 << "Ext. Temp. Value Min:";
    QTest::newRow("183") << 183
        << "Warning!\n\nDo you want to save the download data before closing the Application?";
    QTest::newRow("184 trailing blank") << 184
        << "Warning!\n\nAlarm thresholds have to be inside Logger's range %1\n and have to "
           "respect order from Low,Low Low, High to High High ";
    QTest::newRow("185") << 185
        << "Warning!\n\nOrvinde Tallo with serial #%1 can not be programmed. \n The start time "
           "has passed";
    QTest::newRow("186") << 186
        << "Warning!\n\nOrvinde Tallo with serial #%1 can not be programmed. \n Orvinde Tallo is "
           "no longer capable of recieving new program instructions.\nPlease return the logger "
           "to your distributor";
    QTest::newRow("187") << 187 << "Question?\n\nThis will program the Logger";
    QTest::newRow("188") << 188 << "Warning!\n\nFailed to open file, is it writable?";
    QTest::newRow("190") << 190 << "%1k Rec.";
    QTest::newRow("191 moved row") << 191 << "Auto Generate TXT File";
    QTest::newRow("192") << 192 << "Temperature";
    QTest::newRow("199") << 199 << "Print preview";
    QTest::newRow("200 moved row") << 200 << "Auto Generate CSV File";
    QTest::newRow("201") << 201 << "MKT Activation Energy (kJ/mol)";
    QTest::newRow("205") << 205 << "Default Path";
    QTest::newRow("206") << 206 << "Cancel";
    QTest::newRow("207") << 207 << "Yes";
    QTest::newRow("208 last") << 208 << "No";
}

void TestLanguageTable::englishTexts()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    const LanguageTable table;
    QCOMPARE(table.Text(index), text);
    QCOMPARE(table.texts.at(LanguageTable::English).at(index), text);
}

void TestLanguageTable::givenRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");

    struct Given {
        int index;
        const char *texts[7];  // UTF-8; nullptr: written anew (was lost)
    };
    const Given rows[] = {
        {0, {"Program", "Programme", "Programar", "Programma", nullptr, "Programm", "Programa"}},
        {1, {"Help", "Help_FR", "Help", "Help_IT", nullptr, "Help_gr", "Help"}},
        {66, {"Language", "Langue", "Idioma", "Lingua", "Language", "Sprache", "L\xc3\xadngua"}},
        {131, {"User Defined", "Utilisateur", "Usario", "A scelta", "User Defined", "User Defined",
               "Utilizador"}},
        {189, {"%1 Day", "%1 Jour", " %1 Dia", "%1 Giorno", "%1 Dia", "%1 Tag", "%1 Dia"}},
    };
    for (const Given &row : rows) {
        for (int lang = 0; lang < 7; ++lang) {
            if (!row.texts[lang])
                continue;
            QTest::addRow("%d/%d", row.index, lang)
                << row.index << lang << QString::fromUtf8(row.texts[lang]);
        }
    }
}

void TestLanguageTable::givenRows()
{
    QFETCH(int, index);
    QFETCH(int, language);
    QFETCH(QString, text);
    LanguageTable table;
    table.language = language;
    QCOMPARE(table.Text(index), text);
    QCOMPARE(table.TextIn(language, index), text);
}

void TestLanguageTable::languageFallback_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("German program") << 5 << 0 << "Programm";
    QTest::newRow("Spanish day, leading blank") << 2 << 189 << " %1 Dia";
    QTest::newRow("Portuguese last") << 6 << 0 << "Programa";
    QTest::newRow("-1 reads as English") << -1 << 0 << "Program";
    QTest::newRow("7 reads as English") << 7 << 131 << "User Defined";
    QTest::newRow("large reads as English") << 1000 << 189 << "%1 Day";
    QTest::newRow("INT_MIN reads as English") << INT_MIN << 1 << "Help";
    QTest::newRow("INT_MAX reads as English") << INT_MAX << 208 << "No";
}

void TestLanguageTable::languageFallback()
{
    QFETCH(int, language);
    QFETCH(int, index);
    QFETCH(QString, text);
    LanguageTable table;
    table.language = language;
    QCOMPARE(table.Text(index), text);
    // The stored number stays as given; only the lookup falls back.
    QCOMPARE(table.language, language);
}

void TestLanguageTable::indexOutOfRange_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("index");

    QTest::newRow("-1") << 0 << -1;
    QTest::newRow("209") << 0 << 209;
    QTest::newRow("209 in German") << 5 << 209;
    QTest::newRow("INT_MAX") << 1 << INT_MAX;
    QTest::newRow("INT_MIN, bad language too") << 9 << INT_MIN;
}

void TestLanguageTable::indexOutOfRange()
{
    QFETCH(int, language);
    QFETCH(int, index);
    LanguageTable table;
    table.language = language;
    QVERIFY(table.Text(index).isNull());
    QVERIFY(table.TextIn(language, index).isNull());
}

void TestLanguageTable::lookupFollowsCurrentLanguage()
{
    LanguageTable table;
    for (int lang = 0; lang < LanguageTable::kLanguageCount; ++lang) {
        table.language = lang;
        for (int index = 0; index < LanguageTable::kTextCount; ++index)
            QCOMPARE(table.Text(index), table.texts.at(lang).at(index));
    }
}

void TestLanguageTable::everyTextPresent()
{
    const LanguageTable table;
    for (int lang = 0; lang < LanguageTable::kLanguageCount; ++lang) {
        for (int index = 0; index < LanguageTable::kTextCount; ++index) {
            const QString text = table.TextIn(lang, index);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QString("%1/%2").arg(lang).arg(index)));
            // A text made only of question marks is a string whose encoding
            // got lost on the way into the table.
            QVERIFY2(!QRegularExpression("^\\?+$").match(text).hasMatch(),
                     qPrintable(QString("%1/%2").arg(lang).arg(index)));
            // Mojibake of UTF-8 read as Latin-1 shows as "Ã" followed by
            // another character.
            QVERIFY2(!text.contains(QChar(0x00C3)),
                     qPrintable(QString("%1/%2 %3").arg(lang).arg(index).arg(text)));
        }
    }
}

void TestLanguageTable::translationsDiffer()
{
    QSet<QPair<int, int>> allowed;
    for (const SameAsEnglish &cell : SameAsEnglishCells()) {
        for (int lang : cell.languages)
            allowed.insert(qMakePair(cell.index, lang));
    }
    const LanguageTable table;
    const QList<int> translated = {LanguageTable::French, LanguageTable::Spanish,
                                   LanguageTable::Italian, LanguageTable::German,
                                   LanguageTable::Portuguese};
    QStringList leftEnglish;
    for (int lang : translated) {
        for (int index = 0; index < LanguageTable::kTextCount; ++index) {
            const bool same = table.TextIn(lang, index) == table.TextIn(LanguageTable::English, index);
            if (same && !allowed.contains(qMakePair(index, lang)))
                leftEnglish << QString("%1/%2").arg(lang).arg(index);
        }
    }
    QVERIFY2(leftEnglish.isEmpty(), qPrintable(leftEnglish.join(' ')));
}

void TestLanguageTable::russianColumn()
{
    const LanguageTable table;
    const QSet<int> ownText = {0, 1};  // written in Russian
    for (int index = 0; index < LanguageTable::kTextCount; ++index) {
        const QString russian = table.TextIn(LanguageTable::Russian, index);
        const QString english = table.TextIn(LanguageTable::English, index);
        if (ownText.contains(index)) {
            QVERIFY2(HasCyrillic(russian), qPrintable(russian));
        } else if (index == 189) {
            QCOMPARE(russian, QStringLiteral("%1 Dia"));
        } else {
            QCOMPARE(russian, english);
        }
    }
}

void TestLanguageTable::translationsKeepShape()
{
    // Callers fill "%1" with arg(), cut text 8 at " /", and show the message
    // texts in boxes whose head is split from the body by a blank line.
    const LanguageTable table;
    const QString celsius = QString("(") + QChar(0x00B0) + "C)";
    const QString fahrenheit = QString("(") + QChar(0x00B0) + "F)";
    for (int lang = 1; lang < LanguageTable::kLanguageCount; ++lang) {
        for (int index = 0; index < LanguageTable::kTextCount; ++index) {
            const QString english = table.TextIn(LanguageTable::English, index);
            const QString text = table.TextIn(lang, index);
            const QByteArray where = QString("%1/%2: %3").arg(lang).arg(index).arg(text).toUtf8();
            QVERIFY2(text.count("%1") == english.count("%1"), where.constData());
            QVERIFY2(text.contains("\n\n") == english.contains("\n\n"), where.constData());
            QVERIFY2(text.contains(celsius) == english.contains(celsius), where.constData());
            QVERIFY2(text.contains(fahrenheit) == english.contains(fahrenheit), where.constData());
            QVERIFY2(text.contains("(%)") == english.contains("(%)"), where.constData());
        }
        QVERIFY(table.TextIn(lang, 8).contains(" /"));
    }
}

QTEST_GUILESS_MAIN(TestLanguageTable)
#include "tst_languagetable.moc"
