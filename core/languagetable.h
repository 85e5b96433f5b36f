#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's own user texts (labels of the Logger tab and the settings
// dialog, table and summary titles, some warnings and questions) in seven
// languages, looked up by a fixed text number and the current language.
// It also carries the current language and the first-start flag, both kept
// in "kVox.ini". Built once, read and changed in the GUI thread only.
class LanguageTable
{
public:
    // Language numbers as stored under "LANGUAGE". Russian exists only in
    // the table; the settings dialog never offers it.
    enum Language {
        English = 0,
        French = 1,
        Spanish = 2,
        Italian = 3,
        Russian = 4,
        German = 5,
        Portuguese = 6,
    };
    static constexpr int kLanguageCount = 7;
    static constexpr int kTextCount = 209;

    // Every text loaded, language English, first-start flag set.
    LanguageTable();

    // Text number `index` in the current language. A language number
    // outside the table (a hand-edited or foreign settings file) reads as
    // English; a text number outside the table gives an empty text.
    QString Text(int index) const;
    // Text number `index` in `language`, with the same fallbacks.
    QString TextIn(int language, int index) const;

    // `language` when it names a column of the table, else English.
    static int ValidLanguage(int language);

    // texts[language][index]: kLanguageCount lists of kTextCount texts.
    QList<QStringList> texts;
    // Current language, 0 to 6 (key "LANGUAGE"). Stored as the settings file
    // gives it; lookups go through ValidLanguage.
    int language = English;
    // 1 until the settings dialog has been closed with OK once (key
    // "FIRST_INIT_LANGUAGE").
    int firstStart = 1;

private:
    // One text number in every language, UTF-8, in the order of Language.
    // A null entry takes the English text.
    struct Row {
        const char *text[kLanguageCount];
    };
    static const Row kRows[kTextCount];
};
