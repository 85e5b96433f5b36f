#include "settings/cabout.h"

#include "productversion.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QTextBrowser>

namespace {
constexpr int kWidth = 990;
constexpr int kHeight = 393;
constexpr int kNamePoints = 14;
} // namespace

CAbout::CAbout(QWidget *parent)
    : QDialog(nullptr), m_parent(parent), m_labelName(new QLabel(this)), m_labelVersion(new QLabel(this)),
      m_textBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("CAbout"));
    resize(kWidth, kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/Pictures/FAQ.png")));
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(tr("About... %1 %2")
                       .arg(QString::fromLatin1(ProductVersion::kProductName), QString::fromLatin1(ProductVersion::kVersion)));

    auto *layout = new QGridLayout(this);
    QFont font = m_labelName->font();
    font.setPointSize(kNamePoints);
    font.setBold(true);
    m_labelName->setFont(font);
    m_labelName->setObjectName(QStringLiteral("m_labelName"));
    m_labelVersion->setObjectName(QStringLiteral("m_labelVersion"));
    m_textBrowser->setObjectName(QStringLiteral("m_textBrowser"));
    m_textBrowser->setOpenExternalLinks(true);
    m_textBrowser->setHtml(tr("<p><b>%1</b> %2 - logger configuration, download, reports and audit trail.</p>")
                               .arg(QString::fromLatin1(ProductVersion::kVersion),
                                    QString::fromLatin1(ProductVersion::kBuildDate)));
    layout->addWidget(m_labelName, 0, 0);
    layout->addWidget(m_labelVersion, 1, 0);
    layout->addWidget(m_textBrowser, 2, 0);
    SetVersionTexts();
}

CAbout::~CAbout() = default;

QString CAbout::NameText() const
{
    return m_labelName->text();
}

QString CAbout::VersionText() const
{
    return m_labelVersion->text();
}

QString CAbout::VersionLine(const QString &version, const QString &buildDate, const QString &qtVersion)
{
    return QStringLiteral("Version:%1 %2 - QLib:%3").arg(version, buildDate, qtVersion);
}

void CAbout::SetVersionTexts()
{
    m_labelName->setText(QString::fromLatin1(ProductVersion::kProductName));
    // qVersion() is the library loaded at run time, not the one built
    // against.
    m_labelVersion->setText(VersionLine(QString::fromLatin1(ProductVersion::kVersion),
                                        QString::fromLatin1(ProductVersion::kBuildDate),
                                        QString::fromLatin1(qVersion())));
}
