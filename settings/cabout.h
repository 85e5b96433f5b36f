#pragma once

#include <QDialog>

class QLabel;
class QTextBrowser;

// The about box: product name, version with build date and the Qt library
// loaded at run time, and the release notes. It has no buttons; the title
// bar or Escape closes it.
class CAbout : public QDialog {
    Q_OBJECT
public:
    // The parent is kept but the box is a window of its own.
    explicit CAbout(QWidget *parent);
    ~CAbout() override;

    QString NameText() const;
    QString VersionText() const;

    // "Version:1.16.59 12/21/2017 - QLib:5.15.8".
    static QString VersionLine(const QString &version, const QString &buildDate, const QString &qtVersion);

private:
    void SetVersionTexts();

    QWidget *m_parent;
    QLabel *m_labelName;
    QLabel *m_labelVersion;
    QTextBrowser *m_textBrowser;
};
