#pragma once

#include "link/configencoder.h"
#include "link/linkhost.h"
#include "programming/storedpage.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct AppSettings;
class CFileStore;
class CHelp;
class CUserAdmin;
class LanguageTable;
class LoggerPageHost;
class QCheckBox;
class QDateTime;
class QLineEdit;
class QWidget;
namespace Ui {
class MainWindow;
}

// The Logger tab of the window's form: the record of the current row shown
// on the page (header, password, channels and alarms, the start, stop and
// interval panel), every edit of the page stored back into that record,
// program templates and the page lock, and the field help. It reaches the
// records, the settings, the texts and the user's rights through what it is
// given, and the rest of the window only through its host.
class LoggerPage : public QObject {
    Q_OBJECT
public:
    // What the page works on; every part outlives the page.
    struct Parts {
        // The records and the logger passwords typed for them.
        LinkHost &records;
        // The window's flags the page shares with the link threads and the
        // rest of the window (the page lock, the fill guard, requests).
        WindowFlags &flags;
        const AppSettings &settings;
        const LanguageTable &texts;
        CUserAdmin &users;
        CFileStore &files;
    };

    // The widgets are the page's own in `form`.
    LoggerPage(const Ui::MainWindow &form, const Parts &parts, LoggerPageHost &host);
    ~LoggerPage() override;

    // --- Display (loggerpage.cpp) -------------------------------------------
    // The whole page from the record of the current row; a locked page
    // shows only the header.
    void ShowLogger();
    // The header of the page from the record of the current row; on a
    // locked page also the description a press writes into its logger.
    void ShowLoggerHeader();
    // Another record, or the same one as it now is, comes onto the page:
    // the serial and product edits, which a refresh fills only while they
    // are empty, are emptied, and the description until the refresh shows
    // the record's. A locked page keeps them. Until the refresh the page's
    // edits reach no record.
    void ForgetShownIdentity();
    // The whole page from the record of the current row: the channel
    // widgets, the fields and the start, stop and interval panel.
    void ShowRecord();
    // The channel tabs and boxes from the record's sensors.
    void UpdateSensorWidgets();
    // The trip-duration list: "User Defined", "1 Day", then 2 to 150 days.
    void FillTripDurations();
    // The settings of a locked page, the same for every logger programmed
    // while it is locked: taken whole from the draft the page showed when it
    // was locked, and changed only as the description (with the description
    // lock setting on), the password and its rights are typed on it, or the
    // description counted up; no draft of a logger shown on it reaches them.
    // With that setting off the page holds no description: each logger's
    // is its draft's, typed into that draft. None while the page is not
    // locked.
    std::optional<StoredPage> LockedPage() const;
    // What is typed but not stored yet (a start wait, alarm levels still
    // being typed) goes into the draft of the record the page shows, as it
    // would once its field was left; the page shows the record again. The
    // warning of a correction made comes back (empty when none), for the
    // caller to show. A locked page has nothing pending: the few edits it
    // takes are stored as they are typed.
    QString CommitPendingEdits();
    // The user who typed a locked page's password has logged out: the page
    // keeps no password and no rights, and its fields show none.
    void ForgetLockedPassword();
    // Temperatures between degrees Celsius and the display unit.
    double ToDisplayUnit(double celsius) const;
    QString RangeText(double low, double high) const;
    // The help page of the field under the mouse, when help is shown.
    void ShowFieldHelp();

    // --- Alarms (loggerpage_alarms.cpp) -------------------------------------
    // Validates the typed thresholds of the current record, stores them
    // with their enable bits and shows them again; a correction is said in
    // a warning.
    void ApplyAlarmLevels();
    // The same without the box: the warning's text, empty when nothing
    // needed a correction, for a caller that reads the page before any box
    // runs the event loop.
    QString CorrectAlarmLevels();
    void WarnLevelsOutOfRange(int row);

    // --- Start, stop and interval panel (loggerpage_panel.cpp) ---------------
    void UpdateProgramPanel();
    // A click on the start-at choice; the Program action checks it too when
    // the start lies too close.
    void StartAtClicked(bool checked);
    // The start wait typed is held to what the logger can count.
    void StartWaitFinished();

    // --- Templates and the page lock (loggerpage_template.cpp) ---------------
    // Applies the template at `path` to the selected logger and locks the
    // page; false, with a warning, when the file cannot be read or is no
    // template, and then nothing is changed or locked.
    bool ApplyTemplate(const QString &path, bool readProductCode);
    // Gives the page the look and editability of the lock state.
    void LockProgramPage();
    // False after unlocking a page locked for another product.
    bool CheckTemplateCompatible();
    // The Save Template, Load Template and Lock commands.
    void SaveTemplate();
    void LoadTemplate();
    void ToggleLock();
    // The product the page is locked for.
    QString LockedProductCode() const { return m_lockedProductCode; }

private:
    // The widgets of one channel's alarm tab, in the order of
    // LoggerChannels::All().
    struct PageChannel {
        std::array<QCheckBox *, 4> alarms; // high high, high, low, low low
        std::array<QLineEdit *, 4> levels;
        QLineEdit *consecutiveDelay;
        QLineEdit *totalDelay;
        QCheckBox *enable;
        QWidget *tab;
    };
    std::array<PageChannel, 3> PageChannels() const;
    void Connect();
    void ConnectAlarms();
    void ConnectOptions();
    void ConnectPanel();
    // The user is at work: the logout countdown starts again.
    void NoteActivity();
    int CurrentLoggerRow() const;
    // Changes the record of the current row in place, under the list lock,
    // as the user's draft of its next trip, once the edit changed the draft
    // (a field left as it was edits nothing); false when there is no current
    // row, or when the page does not show that row's record (yet): what the
    // page shows of another record reaches none.
    bool EditCurrentRecord(const std::function<void(LoggerRecord &)> &edit);
    // The same for what the page corrects by itself in the record it shows
    // (a stop chosen for an image that has none): no edit of the user's,
    // so the draft follows the logger's reads as before. An edit that tells
    // the user's change from the page's own goes through here too, and
    // marks the draft edited itself.
    bool CorrectCurrentRecord(const std::function<void(LoggerRecord &)> &edit);
    bool EditShownRecord(const std::function<void(LoggerRecord &)> &edit, bool byUser);
    // The page's own fields of a record: the channel boxes and the start,
    // stop and display choices and their times.
    PageChoices ReadProgramChoices() const;
    quint32 PageChannelFlags() const;
    bool ShowsCelsius() const;
    void EnableLoggerTab(bool enabled);
    void ShowChannelFields(const LoggerRecord &record);
    // The text a level edit shows for a channel's level.
    QString LevelShown(const ChannelFields &fields, double level) const;
    void ShowPasswordFields(const LoggerRecord &record);
    void ApplyPageTexts(const LoggerRecord *record);
    // Level and delay edits open where their channel and boxes are on.
    void EnableAlarmFields();
    void SetPageEditable(bool editable);

    QString LevelsOutOfRangeText(const LoggerRecord &record) const;

    void OnAlarmBoxClicked();
    void OnLevelEdited();
    void OnConsecutiveDelayChanged(int channel, const QString &text);
    void OnTotalDelayChanged(int channel, const QString &text);
    void OnTotalDelayFinished(int channel);

    void OnChannelBoxClicked(int channel, bool checked);
    void OnDescriptionChanged(const QString &text);
    void OnPasswordChanged(const QString &text);
    void OnPasswordRightClicked(quint32 bit, QCheckBox *own, QCheckBox *other);
    void SetDisplayFlag(quint32 bit, bool on);
    void OnTripCountChanged(const QString &text);
    void OnMaxTripsChanged(const QString &text);
    void OnRangeChanged(const QString &text);
    void OnCommentChanged(const QString &text);

    // The solver mode after a change of start, interval or channels: the
    // span fixes the count while both times are chosen.
    void SolveTimes(ProgramTimes mode);
    // What the start-at and stop-at fields show of the stop, the count and
    // the duration without a full refresh, which would fill the field being
    // typed in.
    void ShowStopAt();
    void ShowCountAndDuration();
    void OnStartWaitClicked(bool checked);
    void OnStartAtChanged(const QDateTime &value);
    void OnStopAtClicked(bool checked);
    void OnStopAtChanged(const QDateTime &value);
    void OnStopReadingClicked(bool checked);
    void OnStopReadingChanged(const QString &text);
    void OnStopAfterMaxClicked();
    void OnStopContinueClicked(bool checked);
    void OnStopButtonClicked(bool checked);
    void OnAutoRestartClicked(bool checked);
    void OnIntervalChanged(const QDateTime &value);
    void OnDurationChosen(int index);

    std::unique_ptr<LoggerRecord> TemplateFromPage() const;
    // The page is locked and holds its own settings (LockedPage).
    bool LockedPageShown() const { return m_flags.m_pageLocked && m_lockedPage; }
    // The password field and its rights boxes from the locked page's own
    // password.
    void ShowLockedPassword();
    // The page is locked: its settings are taken from the draft it shows.
    void TakeLockedPage();

    const Ui::MainWindow &m_form;
    LinkHost &m_records;
    WindowFlags &m_flags;
    const AppSettings &m_settings;
    const LanguageTable &m_texts;
    CUserAdmin &m_users;
    CFileStore &m_files;
    LoggerPageHost &m_host;

    // Guard. Set while UpdateProgramPanel fills the panel; the panel's
    // change handlers then store nothing.
    bool m_fillingProgramPanel = false;
    // The record (by list number) whose draft the page's fields show, 0
    // while they show none: the page's edits reach that record alone.
    quint64 m_shownListId = 0;
    // The settings of the locked page (LockedPage), taken when it locked.
    std::optional<StoredPage> m_lockedPage;
    QString m_templatePath;
    QString m_lockedProductCode;
    // A failed automatic save of a comment is reported once per file.
    QString m_commentSaveFailedPath;
    // The field help pane and the widgets its poll tests.
    std::unique_ptr<CHelp> m_help;
    std::vector<std::pair<QWidget *, int>> m_helpFields;
};
