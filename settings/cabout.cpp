#include "settings/cabout.h"

#include "ui_cabout.h"

#include "settings/settingspictures.h"

#include "productversion.h"

CAbout::CAbout(QWidget *parent) : QDialog(nullptr), m_parent(parent), m_ui(std::make_unique<Ui::CAbout>())
{
    InitSettingsPictures();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("About... %1 %2")
                       .arg(QString::fromLatin1(ProductVersion::kProductName), QString::fromLatin1(ProductVersion::kVersion)));
    SetVersionTexts();
}

CAbout::~CAbout() = default;

QString CAbout::NameText() const
{
    return m_ui->m_labelName->text();
}

QString CAbout::VersionText() const
{
    return m_ui->m_labelVersion->text();
}

QString CAbout::VersionLine(const QString &version, const QString &buildDate, const QString &qtVersion)
{
    return QStringLiteral("Version:%1 %2 - QLib:%3").arg(version, buildDate, qtVersion);
}

void CAbout::SetVersionTexts()
{
    m_ui->m_labelName->setText(QString::fromLatin1(ProductVersion::kProductName));
    // qVersion() is the library loaded at run time, not the one built
    // against.
    m_ui->m_labelVersion->setText(VersionLine(QString::fromLatin1(ProductVersion::kVersion),
                                              QString::fromLatin1(ProductVersion::kBuildDate),
                                              QString::fromLatin1(qVersion())));
}
