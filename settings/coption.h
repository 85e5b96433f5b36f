#pragma once

#include "files/appsettings.h"

#include <QDialog>

#include <functional>

class CMainApp;
class QLineEdit;

// The settings dialog in its least form: it edits the default data folder
// (the one setting the program cannot start well without) on a working copy
// of the settings. OK stores the copy in the controller, writes "kVox.ini"
// and ends the first start; Cancel leaves the controller's settings as they
// were.
class COption : public QDialog {
    Q_OBJECT
public:
    COption(CMainApp *app, QWidget *parent);
    ~COption() override;

    // Asks for a folder, starting at the one given; empty when cancelled.
    // The main window routes it through its prompts.
    std::function<QString(const QString &)> chooseFolder;

    QString DefaultPath() const;
    void SetDefaultPath(const QString &folder);
    // Whether the last OK could write the settings file.
    bool SettingsWritten() const { return m_written; }

public slots:
    void accept() override;
    void reject() override;

private:
    void Browse();

    CMainApp *m_app;
    AppSettings m_working;
    AppSettings m_original;
    QLineEdit *m_lineEditDefaultPath;
    bool m_written = false;
};
