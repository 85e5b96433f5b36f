#include "core/languagetable.h"

LanguageTable::LanguageTable()
{
    texts.reserve(kLanguageCount);
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        QStringList column;
        column.reserve(kTextCount);
        for (const Row &row : kRows) {
            const char *text = row.text[lang] ? row.text[lang] : row.text[English];
            column.append(QString::fromUtf8(text));
        }
        texts.append(column);
    }
}

QString LanguageTable::Text(int index) const
{
    return TextIn(language, index);
}

QString LanguageTable::TextIn(int lang, int index) const
{
    if (index < 0 || index >= kTextCount)
        return QString();
    return texts.at(ValidLanguage(lang)).at(index);
}

int LanguageTable::ValidLanguage(int lang)
{
    return lang >= 0 && lang < kLanguageCount ? lang : English;
}
