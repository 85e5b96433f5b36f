#pragma once

#include <QUrl>
#include <QWebEngineView>

// The home page view. Pages load with the engine's own certificate checks:
// a page whose certificate does not hold is refused, not shown.
class CWebView : public QWebEngineView {
    Q_OBJECT
public:
    // The page shown when the admin settings file names none: a page of
    // the program's own, so a machine without a network shows no error.
    static QUrl BuiltInHomePage();

    explicit CWebView(QWidget *parent);
    ~CWebView() override;

    // Whether the web engine can start here. Its renderer runs in a
    // sandbox that refuses to start for the root user, and without it the
    // engine ends the whole process; unless the user switched the sandbox
    // off himself (QTWEBENGINE_DISABLE_SANDBOX), no view is made as root.
    static bool CanStart();
    // What the home page shows instead.
    static QString NotStartedText();

    // Appends the text to the file (created when missing); nothing when the
    // file cannot be opened.
    static void AppendLog(const QString &path, const QString &text);
};
