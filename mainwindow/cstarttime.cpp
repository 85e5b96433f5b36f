#include "mainwindow/cstarttime.h"

#include "ui_cstarttime.h"

#include "mainwindow/producttitle.h"
#include "views/valueboxes.h"

CStartTime::CStartTime(QWidget *, const QDateTime &startTime, int dateFormat)
    : QDialog(nullptr), m_startTime(startTime), m_ui(std::make_unique<Ui::CStartTime>())
{
    m_ui->setupUi(this);
    ValueBoxes::FitBoxes(*this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(ProductTitle::WindowTitle());
    m_ui->m_dateTimeEditCurrent->setDisplayFormat(
        QString::fromLatin1(dateFormat != 0 ? kMonthFirstFormat : kDayFirstFormat));
    m_ui->m_dateTimeEditCurrent->setDateTime(m_startTime);
}

CStartTime::~CStartTime() = default;

QString CStartTime::EditText() const
{
    return m_ui->m_dateTimeEditCurrent->text();
}

void CStartTime::SetEditDateTime(const QDateTime &dateTime)
{
    m_ui->m_dateTimeEditCurrent->setDateTime(dateTime);
}

void CStartTime::on_m_pushButtonApply_clicked()
{
    m_newStartTime = m_ui->m_dateTimeEditCurrent->dateTime();
    m_applied = true;
    close();
}
