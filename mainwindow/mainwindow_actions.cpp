// The enabled states of the menu and tool-bar actions: gathered from the
// current record, the page and the user, decided by ComputeActionStates,
// and applied to the form.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/actionstate.h"
#include "useradmin/cuseradmin.h"

ActionInputs MainWindow::GatherActionInputs() const
{
    ActionInputs in;
    const int row = CurrentLoggerRow();
    {
        const auto locked = m_app->loggers.Lock();
        if (const LoggerRecord *record = locked.RecordAtRow(row)) {
            in.SetRecord(*record);
            // A typed password counts for the logger it was typed for.
            in.enteredPassword = m_app->OpeningPassword(*record);
        }
    }
    in.selectedCount = m_app->selectedLoggers.size();

    const AppSettings &settings = m_app->settings;
    in.autoDownload = settings.autoDownload;
    in.graphZoomMode = settings.graphZoomMode;
    in.graphTrimMode = settings.graphTrimMode;
    in.pageLocked = m_pageLocked;
    in.startAtChecked = m_ui->m_radioButtonPrgStartAt->isChecked();
    in.startWaitChecked = m_ui->m_radioButtonPrgStartWait->isChecked();
    in.sensorIntTempChecked = m_ui->m_checkBoxLoggerAlarmSensorEnableIntTemp->isChecked();
    in.sensorIntHumChecked = m_ui->m_checkBoxLoggerAlarmSensorEnableIntHum->isChecked();
    in.sensorExtTempChecked = m_ui->m_checkBoxLoggerAlarmSensorEnableExtTemp->isChecked();

    const CUserAdmin &users = *m_app->userAdmin;
    in.loggedIn = users.LoggedIn();
    in.canAdminister = users.CanAdminister();
    in.canConfigure = users.CanConfigure();
    in.canDownload = users.CanDownload();
    in.canView = users.CanView();
    return in;
}

void MainWindow::UpdateActions()
{
    NoteUserActivity();
    const ActionStates s = ComputeActionStates(GatherActionInputs());
    Ui::MainWindow &ui = *m_ui;

    ui.m_actionLoad->setEnabled(s.load);
    ui.m_actionSave->setEnabled(s.save);
    ui.m_actionSaveAs->setEnabled(s.saveAs);
    ui.m_actionOptions->setEnabled(s.options);
    ui.m_actionDownload->setEnabled(s.download);
    ui.m_actionProgram->setEnabled(s.program);
    ui.m_pushButtonProgram->setEnabled(s.programButton);
    ui.m_actionSaveProgramTemplate->setEnabled(s.saveProgramTemplate);
    ui.m_actionLoadTemplateProgram->setEnabled(s.loadTemplateProgram);
    ui.m_actionCloseSelectedFile->setEnabled(s.closeSelectedFile);
    ui.m_actionGeneratPdf->setEnabled(s.generatePdf);
    ui.m_actionCloseAllFiles->setEnabled(s.closeAllFiles);
    ui.m_actionLock->setEnabled(s.lock);
    ui.m_actionPrintPreview->setEnabled(s.printPreview);
    ui.m_actionPrintPrint->setEnabled(s.printPrint);
    ui.m_actionTrimReset->setEnabled(s.trimReset);
    ui.m_actionTrimApply->setEnabled(s.trimApply);

    ui.m_actionZoom->setChecked(s.zoomChecked);
    ui.m_actionTrim->setChecked(s.trimChecked);

    ui.m_actionSendByEmail->setVisible(s.sendByEmailVisible);
    ui.m_actionSendByFtp->setVisible(s.sendByFtpVisible);
    ui.m_actionLogout->setVisible(s.logoutVisible);
    ui.m_actionBackup->setVisible(s.backupVisible);
    ui.m_actionRestore->setVisible(s.restoreVisible);
    ui.m_plainTextEditInfo->setVisible(s.infoTextVisible);

    ui.m_actionProgram->setToolTip(s.programTip);
    ui.m_pushButtonProgram->setToolTip(s.programTip);

    if (s.clearSelection)
        m_app->selectedLoggers.clear();
}
