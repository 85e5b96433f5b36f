#pragma once

#include <QObject>
#include <QString>

#include <array>

class LanguageTable;
class QTextEdit;

// The help pane of the Logger tab: the page of the field under the mouse,
// in the current language, from the pages built into the program.
class CHelp : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstTopic = 1;
    static constexpr int kLastTopic = 39;

    // A Logger-tab widget and the topic it asks for.
    struct Field {
        const char *widget;
        int topic;
    };
    // In the order the hover poll tests them; the delay edits of the three
    // channels share two topics.
    static constexpr int kFieldCount = 42;
    static const std::array<Field, kFieldCount> &Fields();

    // The current language is read from `languages` at every page shown.
    explicit CHelp(const LanguageTable &languages);

    void SetTextEdit(QTextEdit *pane);
    // Shows the page of a topic unless that topic was the last one asked
    // for; a language or topic without a page leaves the pane as it is.
    void ShowHelp(int topic);
    int CurrentTopic() const { return m_currentTopic; }

    // Resource path of a topic's page in a language; empty when there is
    // none (Russian has no pages).
    static QString PagePath(int topic, int language);
    // A page as 8-bit text up to its first zero byte; empty when it cannot
    // be opened.
    static QString ReadPage(const QString &path);

private:
    const LanguageTable &m_languages;
    QTextEdit *m_textEdit = nullptr;
    int m_currentTopic = -1;
};
