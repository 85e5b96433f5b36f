#pragma once

// The tools of poppler-utils (pdftotext, pdfinfo, pdfimages, pdftoppm,
// pdffonts) read a written PDF as any viewer would.

#include <QChar>
#include <QLatin1String>
#include <QProcess>
#include <QString>
#include <QStringList>

// Standard output of the tool; empty when it failed or did not end.
inline QString Poppler(const QString &tool, const QStringList &arguments)
{
    constexpr int kToolWaitMs = 60000;
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(kToolWaitMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of one page as laid out, with the ligatures of the fonts ("fi")
// written out.
inline QString PageText(const QString &path, int page)
{
    return Poppler(QStringLiteral("pdftotext"),
                   {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"})
        .replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"));
}
