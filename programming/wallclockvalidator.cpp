#include "programming/wallclockvalidator.h"

#include "link/readingclock.h"

#include <QDateTimeEdit>
#include <QLineEdit>

void WallClockValidator::Install(QDateTimeEdit &field)
{
    // The field's text lives in its own line edit, whose validator hands
    // every change to the field.
    auto *text = field.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (text == nullptr || text->validator() == nullptr)
        return;
    text->setValidator(new WallClockValidator(field, *text->validator()));
}

WallClockValidator::WallClockValidator(QDateTimeEdit &field, const QValidator &own)
    : QValidator(&field), m_field(field), m_own(own)
{
}

QValidator::State WallClockValidator::validate(QString &input, int &pos) const
{
    // A reading the clock shows comes back as it was typed; only a skipped
    // one is written anew. A text still being typed (a section of one
    // digit) is no reading yet and is left to the field.
    const QString format = m_field.displayFormat();
    const QDateTime reading = LocalClock::FromText(input, format);
    if (reading.isValid())
        input = m_field.locale().toString(reading, format);
    return m_own.validate(input, pos);
}

void WallClockValidator::fixup(QString &input) const
{
    m_own.fixup(input);
}
