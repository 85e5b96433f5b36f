#include "settings/coption.h"

#include "core/cmainapp.h"
#include "core/languagetable.h"
#include "useradmin/cuseradmin.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

COption::COption(CMainApp *app, QWidget *parent)
    : QDialog(parent), m_app(app), m_working(app->settings), m_original(app->settings)
{
    setObjectName(QStringLiteral("COption"));
    setWindowTitle(CUserAdmin::WindowTitle());

    auto *layout = new QGridLayout(this);
    auto *label = new QLabel(tr("Default data folder"), this);
    m_lineEditDefaultPath = new QLineEdit(QDir::toNativeSeparators(m_working.defaultPath), this);
    m_lineEditDefaultPath->setObjectName(QStringLiteral("m_lineEditOptionDefaultPath"));
    m_lineEditDefaultPath->setMinimumWidth(320);
    auto *browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("m_pushButtonOptionBrowse"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_lineEditDefaultPath, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(buttons, 1, 0, 1, 3);

    connect(browse, &QPushButton::clicked, this, &COption::Browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &COption::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COption::reject);
}

COption::~COption() = default;

QString COption::DefaultPath() const
{
    return QDir::fromNativeSeparators(m_lineEditDefaultPath->text().trimmed());
}

void COption::SetDefaultPath(const QString &folder)
{
    m_lineEditDefaultPath->setText(QDir::toNativeSeparators(folder));
}

void COption::Browse()
{
    if (!chooseFolder)
        return;
    const QString folder = chooseFolder(DefaultPath());
    if (!folder.isEmpty())
        SetDefaultPath(folder);
}

void COption::accept()
{
    m_working.defaultPath = DefaultPath();
    m_app->settings = m_working;
    m_app->languageTable->firstStart = 0;
    m_written = m_app->WriteSettings();
    QDialog::accept();
}

void COption::reject()
{
    m_app->settings = m_original;
    m_app->SettingsChanged();
    QDialog::reject();
}
