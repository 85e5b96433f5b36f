#pragma once

#include <QValidator>

class QDateTimeEdit;

// Reads a date and a time typed into a date-time field of the page as the
// template reader reads one from its file: a time the host's clock skips
// when summer time begins counts forward by the gap, and the field shows
// it so. A QDateTimeEdit holds local date-times only, of which a skipped
// time has none: left to itself the field keeps such a text pending and
// puts its previous time back as soon as the typing ends, without a word,
// and that previous time is what would be programmed.
//
// It stands in front of the field's own validator, which the field's text
// passes through on every keystroke and paste: a complete skipped reading
// is turned into the text of the time a clock shows for it before the
// field judges it, so the field takes it as any other time.
class WallClockValidator : public QValidator {
    Q_OBJECT
public:
    // Puts a validator in front of the own one of `field`; the field owns it.
    static void Install(QDateTimeEdit &field);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    WallClockValidator(QDateTimeEdit &field, const QValidator &own);

    QDateTimeEdit &m_field;
    // The field's own validator, which the field owns too.
    const QValidator &m_own;
};
