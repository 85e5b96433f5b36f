// The users tab: the account list, the fields of the selected account and
// their stores, New and Remove, and the inactivity time-out.

#include "useradmin/userstab.h"

#include "ui_mainwindow.h"

#include "useradmin/cuseradmin.h"
#include "useradmin/userstabhost.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

const QString kRemovedSuffix = QStringLiteral("-Disable");
const QString kExpiryFormat = QStringLiteral("hh:mm dd/MM/yyyy");
constexpr quint16 kShownRights = UserRecord::FlagViewer | UserRecord::FlagDownload | UserRecord::FlagConfigure;

QString Line(const QString &userName, const QString &change)
{
    return QStringLiteral("User: ") + userName + change;
}

} // namespace

UsersTab::UsersTab(const Ui::MainWindow &form, CUserAdmin &users, UsersTabHost &host)
    : m_users(users),
      m_host(host),
      m_list(form.m_listWidgetUserAdminList),
      m_userName(form.m_lineEditUserAdminUserName),
      m_firstName(form.m_lineEditUserAdminFirstName),
      m_lastName(form.m_lineEditUserAdminLastName),
      m_password(form.m_lineEditUserAdminPassword),
      m_password2(form.m_lineEditUserAdminPassword2),
      m_expiryLabel(form.m_labelUserAdminPassExp),
      m_expiry(form.m_dateTimeEditUserAdminPassExp),
      m_passwordDuration(form.m_spinBoxUserAdminPassDuration),
      m_employeeNumber(form.m_comboBoxUserAdminEmployeeNb),
      m_activeYes(form.m_radioButtonUserAdminActiveYes),
      m_activeNo(form.m_radioButtonUserAdminActiveNo),
      m_rights{RightBox{form.m_checkBoxUserAdminAccessAdmin, UserRecord::FlagAdmin, "admin"},
               RightBox{form.m_checkBoxUserAdminAccessViewer, UserRecord::FlagViewer, "viewer"},
               RightBox{form.m_checkBoxUserAdminAccessDownload, UserRecord::FlagDownload, "download"},
               RightBox{form.m_checkBoxUserAdminAccessConfigure, UserRecord::FlagConfigure, "configure"}},
      m_new(form.m_pushButtonUserAdminNew),
      m_remove(form.m_pushButtonUserAdminRemove),
      m_timeOut(form.m_lineEditUserAdminTimeOut),
      m_audit(form.m_plainTextEditUserAdminAudit),
      m_auditDate(form.m_dateEditUserAdminDate),
      m_message(form.m_plainTextEditUserAdminMessage),
      m_addMessage(form.m_pushButtonUserAdminAddAuditMessage),
      m_backup(form.m_actionBackup),
      m_restore(form.m_actionRestore)
{
    // The limit the store holds to, so a field never takes what the store
    // would refuse.
    for (QLineEdit *field : {m_userName, m_firstName, m_lastName, m_password, m_password2})
        field->setMaxLength(CUserAdmin::kMaxTextLength);
    Connect();
}

UsersTab::~UsersTab() = default;

void UsersTab::Connect()
{
    connect(m_list, &QListWidget::itemSelectionChanged, this, &UsersTab::OnSelectionChanged);
    connect(m_userName, &QLineEdit::editingFinished, this, &UsersTab::OnUserNameFinished);
    connect(m_firstName, &QLineEdit::editingFinished, this,
            [this] { StoreName(m_firstName, &UserRecord::firstName, QStringLiteral("first name")); });
    connect(m_lastName, &QLineEdit::editingFinished, this,
            [this] { StoreName(m_lastName, &UserRecord::lastName, QStringLiteral("last name")); });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_password2->clear();
    });
    for (QLineEdit *field : {m_password, m_password2})
        connect(field, &QLineEdit::editingFinished, this, &UsersTab::StoreSelectedUser);
    connect(m_employeeNumber, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &UsersTab::OnEmployeeNumberChosen);
    connect(m_expiry, &QDateTimeEdit::dateTimeChanged, this, &UsersTab::OnExpiryChanged);
    connect(m_passwordDuration, qOverload<int>(&QSpinBox::valueChanged), this,
            &UsersTab::OnPasswordDurationChanged);
    for (const RightBox &entry : m_rights) {
        const quint16 right = entry.right;
        connect(entry.box, &QAbstractButton::clicked, this, [this, right](bool checked) { RightClicked(right, checked); });
    }
    connect(m_activeYes, &QAbstractButton::clicked, this, [this] { ActiveClicked(true); });
    connect(m_activeNo, &QAbstractButton::clicked, this, [this] { ActiveClicked(false); });
    connect(m_new, &QAbstractButton::clicked, this, &UsersTab::OnNewClicked);
    connect(m_remove, &QAbstractButton::clicked, this, &UsersTab::RemoveClicked);
    connect(m_timeOut, &QLineEdit::editingFinished, this, &UsersTab::OnTimeOutFinished);

    connect(m_auditDate, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime &dateTime) { ShowAuditOfDate(dateTime.date()); });
    connect(m_message, &QPlainTextEdit::textChanged, this, &UsersTab::OnMessageChanged);
    connect(m_addMessage, &QAbstractButton::clicked, this, &UsersTab::OnAddMessageClicked);
    connect(m_backup, &QAction::triggered, this, &UsersTab::OnBackup);
    connect(m_restore, &QAction::triggered, this, &UsersTab::OnRestore);
}

int UsersTab::SelectedUser() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_users.m_activeUsers.size() ? row : -1;
}

quint16 UsersTab::CheckedRights() const
{
    quint16 rights = 0;
    for (const RightBox &entry : m_rights) {
        if (entry.box->isChecked())
            rights |= entry.right;
    }
    return rights;
}

void UsersTab::FillUserList()
{
    m_list->setCurrentRow(-1);
    m_list->clear();
    for (const UserRecord &user : m_users.m_activeUsers)
        m_list->addItem(user.userName);
    for (const UserRecord &user : m_users.m_removedUsers)
        m_list->addItem(user.userName + kRemovedSuffix);
}

void UsersTab::ShowSelectedUser()
{
    const QScopedValueRollback<bool> filling(m_fillingUserTab, true);
    const int index = SelectedUser();
    const bool ownRow = index != -1 && index == m_users.currentUser();

    m_addMessage->setEnabled(!m_message->toPlainText().isEmpty());
    m_timeOut->setText(QString::number(m_users.logoutMinutes));
    m_remove->setEnabled(index != -1 && !ownRow);
    for (QWidget *field : std::initializer_list<QWidget *>{m_userName, m_firstName, m_lastName, m_password,
                                                           m_password2, m_expiry})
        field->setEnabled(index != -1);
    // The logged-in administrator cannot take away their own rights or
    // account.
    for (QWidget *field : std::initializer_list<QWidget *>{m_passwordDuration, m_activeYes, m_activeNo})
        field->setEnabled(index != -1 && !ownRow);
    for (const RightBox &entry : m_rights)
        entry.box->setEnabled(index != -1 && !ownRow);
    m_employeeNumber->clear();

    if (index == -1) {
        for (QLineEdit *field : {m_userName, m_firstName, m_lastName, m_password, m_password2}) {
            field->clear();
            field->setPlaceholderText(QString());
        }
        m_expiry->setDateTime(QDateTime::currentDateTime());
        m_passwordDuration->setValue(0);
        for (const RightBox &entry : m_rights)
            entry.box->setChecked(false);
        m_activeYes->setChecked(false);
        m_activeNo->setChecked(false);
        return;
    }

    UserRecord &record = m_users.m_activeUsers[index];
    const bool admin = record.HasFlag(UserRecord::FlagAdmin);
    m_userName->setEnabled(record.employeeNumber.isEmpty());
    m_userName->setText(record.userName);
    m_firstName->setText(record.firstName);
    m_lastName->setText(record.lastName);
    // The stored password is a hash: the fields only ever take a new one.
    const QString passwordHint = record.password.isEmpty() ? tr("No password") : tr("Unchanged");
    m_password->setPlaceholderText(passwordHint);
    m_password2->setPlaceholderText(passwordHint);
    // The Admin right grants the others; they are shown clear.
    if (admin)
        record.flags &= quint16(~kShownRights);
    m_users.FillEmployeeNumbers(index, m_employeeNumber);
    m_expiryLabel->setVisible(!admin);
    m_expiry->setVisible(!admin);
    m_expiry->setDateTime(record.accountExpiry);
    m_passwordDuration->setValue(CUserAdmin::PasswordDaysLeft(QDate::currentDate(), record.passwordValidUntil));
    for (const RightBox &entry : m_rights)
        entry.box->setChecked(record.HasFlag(entry.right));
    m_activeYes->setChecked(record.HasFlag(UserRecord::FlagActive));
    m_activeNo->setChecked(!record.HasFlag(UserRecord::FlagActive));
    m_new->setEnabled(m_users.IsUserComplete(index));
}

void UsersTab::OnSelectionChanged()
{
    if (SelectedUser() == -1)
        return;
    ShowSelectedUser();
    m_password->clear();
    m_password2->clear();
}

void UsersTab::FollowLogin()
{
    m_auditDate->setDateTime(QDateTime::currentDateTime());
    ShowAuditOfDate(QDate::currentDate());
    OnSelectionChanged();
}

bool UsersTab::StoreSelectedUser()
{
    const int index = SelectedUser();
    if (m_fillingUserTab || index == -1)
        return false;
    const UserRecord before = m_users.m_activeUsers.at(index);
    UserRecord record = before;

    // A new password is taken only when both fields hold it and it meets
    // the rule; one field alone keeps the stored password.
    const QString password = m_password->text();
    const QString confirmation = m_password2->text();
    bool newPassword = false;
    bool ruleBroken = false;
    if (!password.isEmpty() && !confirmation.isEmpty()) {
        if (password != confirmation) {
            m_password->clear();
            m_password2->clear();
            Warn(tr("Warning!\n\nPassword incorrect, please retry..."));
            return false;
        }
        const std::optional<QString> hash = password.size() <= CUserAdmin::kMaxTextLength
                                                    && CUserAdmin::CheckPasswordRule(password)
                                                ? CUserAdmin::HashPassword(password)
                                                : std::nullopt;
        m_password->clear();
        m_password2->clear();
        if (hash) {
            record.password = *hash;
            newPassword = true;
        } else {
            ruleBroken = true;
        }
    }

    // A name the account may not take never reaches the file, even when the
    // field's own check has not run yet.
    const QString userName = m_userName->text();
    if (m_users.CheckUserName(index, userName) == CUserAdmin::NameCheck::Accepted)
        record.userName = userName;
    record.firstName = m_firstName->text();
    record.lastName = m_lastName->text();
    record.accountExpiry = m_expiry->dateTime();
    record.passwordValidUntil = QDate::currentDate().addDays(m_passwordDuration->value());
    record.flags = (record.flags & UserRecord::FlagUnlockAdmin) | CheckedRights();
    if (m_activeYes->isChecked())
        record.flags |= UserRecord::FlagActive;

    const bool stored = !TakesLastAdministrator(index, &record);
    if (stored) {
        m_users.m_activeUsers[index] = record;
        ReportUsersFileWrite(m_users.SaveUsers(m_users.m_usersFile));
        if (newPassword)
            Audit(CUserAdmin::PasswordChangedMessage(record.userName));
    }
    ShowSelectedUser();
    // Only now: the box runs an event loop, in which a logout may fill the
    // tab with another user before these fields were stored.
    if (ruleBroken)
        m_host.ShowBox(QMessageBox::Information, CUserAdmin::PasswordRuleText());
    // The days field's own rule stores the due date and writes its line.
    if (stored && newPassword && CUserAdmin::AdministeredPasswordDue(before))
        m_passwordDuration->setValue(0);
    return stored;
}

bool UsersTab::TakesLastAdministrator(int index, const UserRecord *replacement)
{
    if (!m_users.KeepsAdministrator(index, &m_users.m_activeUsers.at(index))
        || m_users.KeepsAdministrator(index, replacement))
        return false;
    Warn(tr("Warning!\n\nThe last active administrator cannot be removed, deactivated or lose the "
            "Administrator right: nobody could manage the user accounts any more."));
    return true;
}

void UsersTab::ReportUsersFileWrite(bool written)
{
    if (written) {
        m_usersFileFailureShown = false;
        return;
    }
    if (m_usersFileFailureShown)
        return;
    m_usersFileFailureShown = true;
    Warn(QStringLiteral("Warning!\n\n") + m_users.UsersNotSavedText());
}

void UsersTab::Warn(const QString &text)
{
    m_host.ShowBox(QMessageBox::Warning, text);
}

void UsersTab::OnUserNameFinished()
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const QString oldName = m_users.m_activeUsers.at(index).userName;
    const QString newName = m_userName->text();
    switch (m_users.CheckUserName(index, newName)) {
    case CUserAdmin::NameCheck::Unchanged:
        StoreSelectedUser();
        return;
    case CUserAdmin::NameCheck::Empty:
    case CUserAdmin::NameCheck::TooLong:
        m_userName->setText(oldName);
        return;
    case CUserAdmin::NameCheck::Reserved:
        m_userName->setText(oldName);
        Warn(tr("Warning!\n\nA user name cannot contain \"%1\".").arg(QLatin1String(CUserAdmin::kNewUserName)));
        return;
    case CUserAdmin::NameCheck::Taken:
        m_userName->clear();
        return;
    case CUserAdmin::NameCheck::Accepted:
        break;
    }
    if (!StoreSelectedUser())
        return;
    m_list->item(index)->setText(newName);
    Audit(Line(oldName, QStringLiteral(" Change user name: ") + oldName + QStringLiteral("-->") + newName));
}

void UsersTab::StoreName(const QLineEdit *field, QString UserRecord::*name, const QString &label)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const UserRecord before = m_users.m_activeUsers.at(index);
    const QString typed = field->text();
    if (typed == before.*name || !StoreSelectedUser())
        return;
    Audit(Line(before.userName, QStringLiteral(" Change %1: ").arg(label) + before.*name + QStringLiteral("-->") + typed));
}

void UsersTab::OnEmployeeNumberChosen(int choice)
{
    const int index = SelectedUser();
    const QString number = m_employeeNumber->itemText(choice);
    if (m_fillingUserTab || index == -1 || number.isEmpty())
        return;
    UserRecord &record = m_users.m_activeUsers[index];
    const QString before = record.employeeNumber;
    record.employeeNumber = number;
    if (!StoreSelectedUser()) {
        m_users.m_activeUsers[index].employeeNumber = before;
        ShowSelectedUser();
    }
}

void UsersTab::OnExpiryChanged(const QDateTime &dateTime)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (!(dateTime > now)) {
        // Quietly: the moment is "now" again by the time a handler would see
        // it.
        const QSignalBlocker blocker(m_expiry);
        m_expiry->setDateTime(now);
        return;
    }
    const UserRecord before = m_users.m_activeUsers.at(index);
    if (m_fillingUserTab || !StoreSelectedUser() || dateTime == before.accountExpiry)
        return;
    Audit(Line(before.userName, QStringLiteral(" Change expiration date: ") + before.accountExpiry.toString(kExpiryFormat)
                                    + QStringLiteral("-->") + dateTime.toString(kExpiryFormat)));
}

void UsersTab::OnPasswordDurationChanged(int days)
{
    const int index = SelectedUser();
    if (m_fillingUserTab || index == -1 || !StoreSelectedUser())
        return;
    Audit(Line(m_users.m_activeUsers.at(index).userName, QStringLiteral(" Change password duration: %1 days").arg(days)));
}

void UsersTab::RightClicked(quint16 right, bool checked)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const std::optional<quint16> rights = CUserAdmin::RightsAfterClick(CheckedRights(), right, checked);
    // Refused, the click is undone: an account keeps at least one right.
    const quint16 shown = rights ? *rights : quint16(CheckedRights() | right);
    const char *rightName = "";
    for (const RightBox &entry : m_rights) {
        entry.box->setChecked((shown & entry.right) != 0);
        if (entry.right == right)
            rightName = entry.name;
    }
    if (!rights || !StoreSelectedUser())
        return;
    Audit(Line(m_users.m_activeUsers.at(index).userName,
               QStringLiteral(" Change %1 access level: %2")
                   .arg(QLatin1String(rightName), checked ? QStringLiteral("Enable") : QStringLiteral("Disable"))));
}

void UsersTab::ActiveClicked(bool yes)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    // The two buttons are not exclusive by themselves: a click toggles the
    // clicked one, and the other follows as its opposite.
    QAbstractButton *clicked = yes ? m_activeYes : m_activeNo;
    QAbstractButton *other = yes ? m_activeNo : m_activeYes;
    other->setChecked(!clicked->isChecked());
    if (!StoreSelectedUser())
        return;
    Audit(Line(m_users.m_activeUsers.at(index).userName,
               yes ? QStringLiteral(" Change active: Yes") : QStringLiteral(" Change active: No")));
}

void UsersTab::OnNewClicked()
{
    ReportUsersFileWrite(m_users.AddUser(QLatin1String(CUserAdmin::kNewUserName)));
    FillUserList();
    m_list->setCurrentRow(m_users.m_activeUsers.size() - 1);
    Audit(QStringLiteral("Add new user"));
}

void UsersTab::RemoveClicked()
{
    const int index = SelectedUser();
    if (index == -1 || index == m_users.currentUser())
        return;
    if (TakesLastAdministrator(index, nullptr))
        return;
    Audit(QStringLiteral("Remove user: ") + m_users.m_activeUsers.at(index).userName);
    m_users.RemoveUser(index);
    FillUserList();
    ShowSelectedUser();
    ReportUsersFileWrite(m_users.SaveUsers(m_users.m_usersFile));
}

void UsersTab::OnTimeOutFinished()
{
    // Not a number: 0, which never logs out.
    m_users.logoutMinutes = m_timeOut->text().toInt();
    if (!m_host.WriteSettings())
        Warn(tr("Warning!\n\nThe settings could not be written to %1.").arg(m_host.SettingsPath()));
    m_users.ResetLogoutCountdown();
    Audit(tr("Change time out: %1 min").arg(m_users.logoutMinutes));
}
