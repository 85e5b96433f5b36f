#include "settings/cupdate.h"

CUpdate::CUpdate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CUpdate"));
}

CUpdate::~CUpdate() = default;

void CUpdate::StartCheck(const QString &productName, const QString &version, const QString &buildDate)
{
    m_productName = productName;
    m_version = version;
    m_buildDate = buildDate;
    m_state = kStateCheck;
}
