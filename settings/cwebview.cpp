#include "settings/cwebview.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

// The built-in home page lives in this static library; its resource has to
// be registered by name. Q_INIT_RESOURCE declares its function at the
// enclosing scope, so this one stays out of any namespace.
static void InitHomePage()
{
    Q_INIT_RESOURCE(homepage);
}

CWebView::CWebView(QWidget *parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("CWebView"));
}

CWebView::~CWebView() = default;

QUrl CWebView::BuiltInHomePage()
{
    static const bool registered = (InitHomePage(), true);
    Q_UNUSED(registered)
    return QUrl(QStringLiteral("qrc:/HomePage/home.html"));
}

void CWebView::AppendLog(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(text.toUtf8());
}

bool CWebView::CanStart()
{
    return geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
}

QString CWebView::NotStartedText()
{
    return QCoreApplication::translate("CWebView",
                                       "The home page is not shown while the program runs as the root user.");
}
