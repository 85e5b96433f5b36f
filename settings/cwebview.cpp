#include "settings/cwebview.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

CWebView::CWebView(QWidget *parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("CWebView"));
}

CWebView::~CWebView() = default;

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
