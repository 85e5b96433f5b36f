// The users tab: the account list, the fields of the selected account and
// their stores, New and Remove, and the inactivity time-out.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "useradmin/cuseradmin.h"

#include <QSignalBlocker>

#include <array>

namespace {

const QString kRemovedSuffix = QStringLiteral("-Disable");
const QString kExpiryFormat = QStringLiteral("hh:mm dd/MM/yyyy");
constexpr quint16 kShownRights = UserRecord::FlagViewer | UserRecord::FlagDownload | UserRecord::FlagConfigure;

// Sets a guard byte for the life of the scope.
class GuardScope {
public:
    explicit GuardScope(std::atomic<bool> &guard) : m_guard(guard), m_before(guard.exchange(true)) {}
    ~GuardScope() { m_guard = m_before; }
    GuardScope(const GuardScope &) = delete;
    GuardScope &operator=(const GuardScope &) = delete;

private:
    std::atomic<bool> &m_guard;
    bool m_before;
};

QString Line(const QString &userName, const QString &change)
{
    return QStringLiteral("User: ") + userName + change;
}

using RightBox = std::pair<QAbstractButton *, quint16>;

std::array<RightBox, 4> RightBoxes(const Ui::MainWindow &ui)
{
    return {RightBox{ui.m_checkBoxUserAdminAccessAdmin, UserRecord::FlagAdmin},
            RightBox{ui.m_checkBoxUserAdminAccessViewer, UserRecord::FlagViewer},
            RightBox{ui.m_checkBoxUserAdminAccessDownload, UserRecord::FlagDownload},
            RightBox{ui.m_checkBoxUserAdminAccessConfigure, UserRecord::FlagConfigure}};
}

quint16 CheckedRights(const Ui::MainWindow &ui)
{
    quint16 rights = 0;
    for (const RightBox &box : RightBoxes(ui)) {
        if (box.first->isChecked())
            rights |= box.second;
    }
    return rights;
}

} // namespace

void MainWindow::SetUpUserTab()
{
    Ui::MainWindow &ui = *m_ui;
    // The limit the store holds to, so a field never takes what the store
    // would refuse.
    for (QLineEdit *field : {ui.m_lineEditUserAdminUserName, ui.m_lineEditUserAdminFirstName,
                             ui.m_lineEditUserAdminLastName, ui.m_lineEditUserAdminPassword,
                             ui.m_lineEditUserAdminPassword2})
        field->setMaxLength(CUserAdmin::kMaxTextLength);
}

int MainWindow::SelectedUser() const
{
    const int row = m_ui->m_listWidgetUserAdminList->currentRow();
    return row >= 0 && row < m_app->userAdmin->m_activeUsers.size() ? row : -1;
}

void MainWindow::FillUserList()
{
    const CUserAdmin &users = *m_app->userAdmin;
    QListWidget *list = m_ui->m_listWidgetUserAdminList;
    list->setCurrentRow(-1);
    list->clear();
    for (const UserRecord &user : users.m_activeUsers)
        list->addItem(user.userName);
    for (const UserRecord &user : users.m_removedUsers)
        list->addItem(user.userName + kRemovedSuffix);
}

void MainWindow::ShowSelectedUser()
{
    const GuardScope filling(m_fillingUserTab);
    Ui::MainWindow &ui = *m_ui;
    CUserAdmin &users = *m_app->userAdmin;
    const int index = SelectedUser();
    const bool ownRow = index != -1 && index == users.currentUser();

    ui.m_pushButtonUserAdminAddAuditMessage->setEnabled(!ui.m_plainTextEditUserAdminMessage->toPlainText().isEmpty());
    ui.m_lineEditUserAdminTimeOut->setText(QString::number(users.logoutMinutes));
    ui.m_pushButtonUserAdminRemove->setEnabled(index != -1 && !ownRow);
    for (QWidget *field : std::initializer_list<QWidget *>{
             ui.m_lineEditUserAdminUserName, ui.m_lineEditUserAdminFirstName, ui.m_lineEditUserAdminLastName,
             ui.m_lineEditUserAdminPassword, ui.m_lineEditUserAdminPassword2, ui.m_dateTimeEditUserAdminPassExp})
        field->setEnabled(index != -1);
    // The logged-in administrator cannot take away their own rights or
    // account.
    for (QWidget *field : std::initializer_list<QWidget *>{
             ui.m_spinBoxUserAdminPassDuration, ui.m_checkBoxUserAdminAccessAdmin, ui.m_checkBoxUserAdminAccessViewer,
             ui.m_checkBoxUserAdminAccessDownload, ui.m_checkBoxUserAdminAccessConfigure,
             ui.m_radioButtonUserAdminActiveYes, ui.m_radioButtonUserAdminActiveNo})
        field->setEnabled(index != -1 && !ownRow);
    ui.m_comboBoxUserAdminEmployeeNb->clear();

    if (index == -1) {
        for (QLineEdit *field : {ui.m_lineEditUserAdminUserName, ui.m_lineEditUserAdminFirstName,
                                 ui.m_lineEditUserAdminLastName, ui.m_lineEditUserAdminPassword,
                                 ui.m_lineEditUserAdminPassword2}) {
            field->clear();
            field->setPlaceholderText(QString());
        }
        ui.m_dateTimeEditUserAdminPassExp->setDateTime(QDateTime::currentDateTime());
        ui.m_spinBoxUserAdminPassDuration->setValue(0);
            for (const RightBox &box : RightBoxes(ui))
            box.first->setChecked(false);
        ui.m_radioButtonUserAdminActiveYes->setChecked(false);
        ui.m_radioButtonUserAdminActiveNo->setChecked(false);
        return;
    }

    UserRecord &record = users.m_activeUsers[index];
    const bool admin = record.HasFlag(UserRecord::FlagAdmin);
    ui.m_lineEditUserAdminUserName->setEnabled(record.employeeNumber.isEmpty());
    ui.m_lineEditUserAdminUserName->setText(record.userName);
    ui.m_lineEditUserAdminFirstName->setText(record.firstName);
    ui.m_lineEditUserAdminLastName->setText(record.lastName);
    // The stored password is a hash: the fields only ever take a new one.
    const QString passwordHint = record.password.isEmpty() ? tr("No password") : tr("Unchanged");
    ui.m_lineEditUserAdminPassword->setPlaceholderText(passwordHint);
    ui.m_lineEditUserAdminPassword2->setPlaceholderText(passwordHint);
    // The Admin right grants the others; they are shown clear.
    if (admin)
        record.flags &= quint16(~kShownRights);
    users.FillEmployeeNumbers(index, ui.m_comboBoxUserAdminEmployeeNb);
    ui.m_labelUserAdminPassExp->setVisible(!admin);
    ui.m_dateTimeEditUserAdminPassExp->setVisible(!admin);
    ui.m_dateTimeEditUserAdminPassExp->setDateTime(record.accountExpiry);
    ui.m_spinBoxUserAdminPassDuration->setValue(
        CUserAdmin::PasswordDaysLeft(QDate::currentDate(), record.passwordValidUntil));
    for (const RightBox &box : RightBoxes(ui))
        box.first->setChecked(record.HasFlag(box.second));
    ui.m_radioButtonUserAdminActiveYes->setChecked(record.HasFlag(UserRecord::FlagActive));
    ui.m_radioButtonUserAdminActiveNo->setChecked(!record.HasFlag(UserRecord::FlagActive));
    ui.m_pushButtonUserAdminNew->setEnabled(users.IsUserComplete(index));
}

void MainWindow::on_m_listWidgetUserAdminList_itemSelectionChanged()
{
    if (SelectedUser() == -1)
        return;
    ShowSelectedUser();
    m_ui->m_lineEditUserAdminPassword->clear();
    m_ui->m_lineEditUserAdminPassword2->clear();
}

bool MainWindow::StoreSelectedUser()
{
    const int index = SelectedUser();
    if (m_fillingUserTab || index == -1)
        return false;
    Ui::MainWindow &ui = *m_ui;
    CUserAdmin &users = *m_app->userAdmin;
    const UserRecord before = users.m_activeUsers.at(index);
    UserRecord record = before;

    // A new password is taken only when both fields hold it and it meets
    // the rule; one field alone keeps the stored password.
    const QString password = ui.m_lineEditUserAdminPassword->text();
    const QString confirmation = ui.m_lineEditUserAdminPassword2->text();
    bool newPassword = false;
    if (!password.isEmpty() && !confirmation.isEmpty()) {
        if (password != confirmation) {
            ui.m_lineEditUserAdminPassword->clear();
            ui.m_lineEditUserAdminPassword2->clear();
            WarnUserTab(tr("Warning!\n\nPassword incorrect, please retry..."));
            return false;
        }
        const std::optional<QString> hash = password.size() <= CUserAdmin::kMaxTextLength
                                                    && CUserAdmin::CheckPasswordRule(password)
                                                ? CUserAdmin::HashPassword(password)
                                                : std::nullopt;
        ui.m_lineEditUserAdminPassword->clear();
        ui.m_lineEditUserAdminPassword2->clear();
        if (hash) {
            record.password = *hash;
            newPassword = true;
        } else {
            ShowInformation(CUserAdmin::PasswordRuleText());
        }
    }

    // A name the account may not take never reaches the file, even when the
    // field's own check has not run yet.
    const QString userName = ui.m_lineEditUserAdminUserName->text();
    const CUserAdmin::NameCheck nameCheck = users.CheckUserName(index, userName);
    if (nameCheck == CUserAdmin::NameCheck::Accepted)
        record.userName = userName;
    record.firstName = ui.m_lineEditUserAdminFirstName->text();
    record.lastName = ui.m_lineEditUserAdminLastName->text();
    record.accountExpiry = ui.m_dateTimeEditUserAdminPassExp->dateTime();
    record.passwordValidUntil = QDate::currentDate().addDays(ui.m_spinBoxUserAdminPassDuration->value());
    record.flags = (record.flags & UserRecord::FlagUnlockAdmin) | CheckedRights(ui);
    if (ui.m_radioButtonUserAdminActiveYes->isChecked())
        record.flags |= UserRecord::FlagActive;

    if (TakesLastAdministrator(index, &record)) {
        ShowSelectedUser();
        return false;
    }

    users.m_activeUsers[index] = record;
    ReportUsersFileWrite(users.SaveUsers(users.m_usersFile));
    if (newPassword)
        Audit(CUserAdmin::PasswordChangedMessage(record.userName));
    ShowSelectedUser();
    // The days field's own rule stores the due date and writes its line.
    if (newPassword && CUserAdmin::AdministeredPasswordDue(before))
        ui.m_spinBoxUserAdminPassDuration->setValue(0);
    return true;
}

bool MainWindow::TakesLastAdministrator(int index, const UserRecord *replacement)
{
    const CUserAdmin &users = *m_app->userAdmin;
    if (!users.KeepsAdministrator(index, &users.m_activeUsers.at(index)) || users.KeepsAdministrator(index, replacement))
        return false;
    WarnUserTab(tr("Warning!\n\nThe last active administrator cannot be removed, deactivated or lose the "
                   "Administrator right: nobody could manage the user accounts any more."));
    return true;
}

void MainWindow::ReportUsersFileWrite(bool written)
{
    if (written) {
        m_usersFileFailureShown = false;
        return;
    }
    if (m_usersFileFailureShown)
        return;
    m_usersFileFailureShown = true;
    WarnUserTab(QStringLiteral("Warning!\n\n") + m_app->userAdmin->UsersNotSavedText());
}

void MainWindow::WarnUserTab(const QString &text)
{
    ShowBox(QMessageBox::Warning, text);
}

void MainWindow::on_m_lineEditUserAdminUserName_editingFinished()
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    CUserAdmin &users = *m_app->userAdmin;
    QLineEdit *field = m_ui->m_lineEditUserAdminUserName;
    const QString oldName = users.m_activeUsers.at(index).userName;
    const QString newName = field->text();
    switch (users.CheckUserName(index, newName)) {
    case CUserAdmin::NameCheck::Unchanged:
        StoreSelectedUser();
        return;
    case CUserAdmin::NameCheck::Empty:
    case CUserAdmin::NameCheck::TooLong:
        field->setText(oldName);
        return;
    case CUserAdmin::NameCheck::Reserved:
        field->setText(oldName);
        WarnUserTab(tr("Warning!\n\nA user name cannot contain \"%1\".").arg(QLatin1String(CUserAdmin::kNewUserName)));
        return;
    case CUserAdmin::NameCheck::Taken:
        field->clear();
        return;
    case CUserAdmin::NameCheck::Accepted:
        break;
    }
    if (!StoreSelectedUser())
        return;
    m_ui->m_listWidgetUserAdminList->item(index)->setText(newName);
    Audit(Line(oldName, QStringLiteral(" Change user name: ") + oldName + QStringLiteral("-->") + newName));
}

void MainWindow::StoreName(const QLineEdit *field, QString UserRecord::*name, const QString &label)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const UserRecord before = m_app->userAdmin->m_activeUsers.at(index);
    const QString typed = field->text();
    if (typed == before.*name || !StoreSelectedUser())
        return;
    Audit(Line(before.userName, QStringLiteral(" Change %1: ").arg(label) + before.*name + QStringLiteral("-->") + typed));
}

void MainWindow::on_m_lineEditUserAdminFirstName_editingFinished()
{
    StoreName(m_ui->m_lineEditUserAdminFirstName, &UserRecord::firstName, QStringLiteral("first name"));
}

void MainWindow::on_m_lineEditUserAdminLastName_editingFinished()
{
    StoreName(m_ui->m_lineEditUserAdminLastName, &UserRecord::lastName, QStringLiteral("last name"));
}

void MainWindow::on_m_lineEditUserAdminPassword_textChanged(const QString &text)
{
    if (text.isEmpty())
        m_ui->m_lineEditUserAdminPassword2->clear();
}

void MainWindow::on_m_lineEditUserAdminPassword_editingFinished()
{
    StoreSelectedUser();
}

void MainWindow::on_m_lineEditUserAdminPassword2_editingFinished()
{
    StoreSelectedUser();
}

void MainWindow::on_m_comboBoxUserAdminEmployeeNb_currentIndexChanged(int choice)
{
    const int index = SelectedUser();
    const QString number = m_ui->m_comboBoxUserAdminEmployeeNb->itemText(choice);
    if (m_fillingPage || m_fillingUserTab || index == -1 || number.isEmpty())
        return;
    UserRecord &record = m_app->userAdmin->m_activeUsers[index];
    const QString before = record.employeeNumber;
    record.employeeNumber = number;
    if (!StoreSelectedUser()) {
        m_app->userAdmin->m_activeUsers[index].employeeNumber = before;
        ShowSelectedUser();
    }
}

void MainWindow::on_m_dateTimeEditUserAdminPassExp_dateTimeChanged(const QDateTime &dateTime)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (!(dateTime > now)) {
        // Quietly: the moment is "now" again by the time a handler would see
        // it.
        const QSignalBlocker blocker(m_ui->m_dateTimeEditUserAdminPassExp);
        m_ui->m_dateTimeEditUserAdminPassExp->setDateTime(now);
        return;
    }
    const UserRecord before = m_app->userAdmin->m_activeUsers.at(index);
    if (m_fillingUserTab || !StoreSelectedUser() || dateTime == before.accountExpiry)
        return;
    Audit(Line(before.userName, QStringLiteral(" Change expiration date: ") + before.accountExpiry.toString(kExpiryFormat)
                                    + QStringLiteral("-->") + dateTime.toString(kExpiryFormat)));
}

void MainWindow::on_m_spinBoxUserAdminPassDuration_valueChanged(int days)
{
    const int index = SelectedUser();
    if (m_fillingUserTab || index == -1 || !StoreSelectedUser())
        return;
    Audit(Line(m_app->userAdmin->m_activeUsers.at(index).userName,
               QStringLiteral(" Change password duration: %1 days").arg(days)));
}

void MainWindow::StoreRight(quint16 box, bool checked, const QString &rightName)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    const std::optional<quint16> rights = CUserAdmin::RightsAfterClick(CheckedRights(*m_ui), box, checked);
    // Refused, the click is undone: an account keeps at least one right.
    const quint16 shown = rights ? *rights : quint16(CheckedRights(*m_ui) | box);
    for (const RightBox &entry : RightBoxes(*m_ui))
        entry.first->setChecked((shown & entry.second) != 0);
    if (!rights)
        return;
    if (!StoreSelectedUser())
        return;
    Audit(Line(m_app->userAdmin->m_activeUsers.at(index).userName,
               QStringLiteral(" Change %1 access level: %2")
                   .arg(rightName, checked ? QStringLiteral("Enable") : QStringLiteral("Disable"))));
}

void MainWindow::on_m_checkBoxUserAdminAccessAdmin_clicked(bool checked)
{
    StoreRight(UserRecord::FlagAdmin, checked, QStringLiteral("admin"));
}

void MainWindow::on_m_checkBoxUserAdminAccessViewer_clicked(bool checked)
{
    StoreRight(UserRecord::FlagViewer, checked, QStringLiteral("viewer"));
}

void MainWindow::on_m_checkBoxUserAdminAccessDownload_clicked(bool checked)
{
    StoreRight(UserRecord::FlagDownload, checked, QStringLiteral("download"));
}

void MainWindow::on_m_checkBoxUserAdminAccessConfigure_clicked(bool checked)
{
    StoreRight(UserRecord::FlagConfigure, checked, QStringLiteral("configure"));
}

void MainWindow::StoreActive(bool yesClicked)
{
    const int index = SelectedUser();
    if (index == -1)
        return;
    // The two buttons are not exclusive by themselves: a click toggles the
    // clicked one, and the other follows as its opposite.
    QAbstractButton *clicked = yesClicked ? m_ui->m_radioButtonUserAdminActiveYes : m_ui->m_radioButtonUserAdminActiveNo;
    QAbstractButton *other = yesClicked ? m_ui->m_radioButtonUserAdminActiveNo : m_ui->m_radioButtonUserAdminActiveYes;
    other->setChecked(!clicked->isChecked());
    if (!StoreSelectedUser())
        return;
    Audit(Line(m_app->userAdmin->m_activeUsers.at(index).userName,
               yesClicked ? QStringLiteral(" Change active: Yes") : QStringLiteral(" Change active: No")));
}

void MainWindow::on_m_radioButtonUserAdminActiveYes_clicked()
{
    StoreActive(true);
}

void MainWindow::on_m_radioButtonUserAdminActiveNo_clicked()
{
    StoreActive(false);
}

void MainWindow::on_m_pushButtonUserAdminNew_clicked()
{
    CUserAdmin &users = *m_app->userAdmin;
    ReportUsersFileWrite(users.AddUser(QLatin1String(CUserAdmin::kNewUserName)));
    FillUserList();
    m_ui->m_listWidgetUserAdminList->setCurrentRow(users.m_activeUsers.size() - 1);
    Audit(QStringLiteral("Add new user"));
}

void MainWindow::on_m_pushButtonUserAdminRemove_clicked()
{
    CUserAdmin &users = *m_app->userAdmin;
    const int index = SelectedUser();
    if (index == -1 || index == users.currentUser())
        return;
    if (TakesLastAdministrator(index, nullptr))
        return;
    Audit(QStringLiteral("Remove user: ") + users.m_activeUsers.at(index).userName);
    users.RemoveUser(index);
    FillUserList();
    ShowSelectedUser();
    ReportUsersFileWrite(users.SaveUsers(users.m_usersFile));
}

void MainWindow::on_m_lineEditUserAdminTimeOut_editingFinished()
{
    CUserAdmin &users = *m_app->userAdmin;
    // Not a number: 0, which never logs out.
    users.logoutMinutes = m_ui->m_lineEditUserAdminTimeOut->text().toInt();
    if (!m_app->WriteSettings())
        WarnUserTab(tr("Warning!\n\nThe settings could not be written to %1.").arg(m_app->SettingsPath()));
    users.ResetLogoutCountdown();
    Audit(tr("Change time out: %1 min").arg(users.logoutMinutes));
}
