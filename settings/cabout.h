#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CAbout;
}

// The about box: product name, version with build date and the Qt library
// loaded at run time, the maker's logo, the release history and the
// credits. It has no buttons; the title bar or Escape closes it.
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
    std::unique_ptr<Ui::CAbout> m_ui;
};
