#include "views/valueboxes.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this much room on either side of its text (its private
// horizontal margin).
constexpr int kLineEditTextMarginPx = 2;
// Room for the text cursor after the last character.
constexpr int kCursorPx = 1;
// What a spin box's own hint keeps for the cursor.
constexpr int kSpinBoxHintCursorPx = 2;

// Widest legal values of the Logger and User/Admin pages' line edits. Every
// digit is as wide as any other in the fonts of a desktop, so one value of
// the most digits stands for the range.
struct FieldValues {
    const char *name;
    QStringList widest;
};

const QStringList kLevels{QStringLiteral("-40.0"), QStringLiteral("176.0"), QStringLiteral("100.0")};
const QStringList kDelays{QStringLiteral("254")};            // readings, at most 254
const QStringList kTrips{QStringLiteral("9999")};            // 9999: no trip limit
const QStringList kReadings{QStringLiteral("65536")};        // a 64K logger's memory
const QStringList kMinutes{QStringLiteral("9999")};          // four digits at most
const QStringList kRange{QStringLiteral("-40/+176"), QStringLiteral("-40/+85")};
const QStringList kMemory{QStringLiteral("64K Rec."), QStringLiteral("16.5K Rec.")};

const FieldValues kMainWindowFields[] = {
    {"m_lineEditLoggerHighHigh", kLevels},
    {"m_lineEditLoggerHigh", kLevels},
    {"m_lineEditLoggerLow", kLevels},
    {"m_lineEditLoggerLowLow", kLevels},
    {"m_lineEditLoggerHighHighHum", kLevels},
    {"m_lineEditLoggerHighHum", kLevels},
    {"m_lineEditLoggerLowHum", kLevels},
    {"m_lineEditLoggerLowLowHum", kLevels},
    {"m_lineEditLoggerHighHighExt", kLevels},
    {"m_lineEditLoggerHighExt", kLevels},
    {"m_lineEditLoggerLowExt", kLevels},
    {"m_lineEditLoggerLowLowExt", kLevels},
    {"m_lineEditLoggerConsecutiveAlarmDelay", kDelays},
    {"m_lineEditLoggerTotalAlarmDelay", kDelays},
    {"m_lineEditLoggerConsecutiveAlarmDelayHum", kDelays},
    {"m_lineEditLoggerTotalAlarmDelayHum", kDelays},
    {"m_lineEditLoggerConsecutiveAlarmDelayExt", kDelays},
    {"m_lineEditLoggerTotalAlarmDelayExt", kDelays},
    {"m_lineEditLoggerNbTrip", kTrips},
    {"m_lineEditLoggerMaxTrip", kTrips},
    {"m_lineEditPrgStopReading", kReadings},
    {"m_lineEditUserAdminTimeOut", kMinutes},
    {"m_lineEditLoggerRange", kRange},
    {"m_lineEditLoggerMemSize", kMemory},
};

// Room for glyphs that reach past their advance (an italic or hinted "-"),
// as an edit itself reckons it.
int OverhangPx(const QFontMetrics &metrics)
{
    return qMax(0, -metrics.minLeftBearing()) + qMax(0, -metrics.minRightBearing());
}

} // namespace

int ValueBoxes::LineEditWidth(const QLineEdit &edit, const QStringList &texts)
{
    const QFontMetrics metrics = edit.fontMetrics();
    int text = 0;
    for (const QString &value : texts)
        text = qMax(text, metrics.horizontalAdvance(value));
    const QMargins textMargins = edit.textMargins();
    const QMargins contentsMargins = edit.contentsMargins();
    text += OverhangPx(metrics);
    const int contents = text + kCursorPx + 2 * kLineEditTextMarginPx + textMargins.left() + textMargins.right()
                         + contentsMargins.left() + contentsMargins.right();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, metrics.height()), &edit)
        .width();
}

void ValueBoxes::FitLineEdit(QLineEdit &edit, const QStringList &texts)
{
    const int width = LineEditWidth(edit, texts);
    edit.setMinimumWidth(width);
    if (edit.maximumWidth() < width)
        edit.setMaximumWidth(width);
}

void ValueBoxes::FitMainWindow(QWidget &window)
{
    for (const FieldValues &field : kMainWindowFields) {
        if (auto *edit = window.findChild<QLineEdit *>(QLatin1String(field.name)))
            FitLineEdit(*edit, field.widest);
    }
    FitBoxes(window);
}

void ValueBoxes::FitBoxes(QWidget &form)
{
    for (QAbstractSpinBox *box : form.findChildren<QAbstractSpinBox *>())
        FitSpinBox(*box);
    // A combo box takes the width of its longest entry (a time zone's name
    // runs to some fifty characters), not of the form's guess.
    // Its size hint follows its entries as they change; a least width taken
    // from it once would hold the entries of that moment only.
    for (QComboBox *box : form.findChildren<QComboBox *>()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QSizePolicy policy = box->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Minimum);
        box->setSizePolicy(policy);
    }
}

void ValueBoxes::FitSpinBox(QAbstractSpinBox &box)
{
    // The box's hint holds its limits' texts and two pixels for the cursor,
    // but its edit needs the room a line edit keeps on either side of the
    // text and for glyphs reaching past their advance too. A least width
    // fixed in the form follows one font only; the larger width holds.
    const QFontMetrics metrics = box.fontMetrics();
    const int missing = OverhangPx(metrics) + kCursorPx + 2 * kLineEditTextMarginPx - kSpinBoxHintCursorPx;
    box.setMinimumWidth(qMax(box.minimumWidth(), box.minimumSizeHint().width() + missing));
}
