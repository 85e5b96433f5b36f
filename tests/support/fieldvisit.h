#pragma once

#include <QTabWidget>
#include <QWidget>

// The fields of the Logger tab a user types into or chooses from.
inline constexpr const char *kLoggerTabFields[] = {
    "m_lineEditLoggerDescription",
    "m_lineEditLoggerPassword",
    "m_lineEditLoggerHighHigh",
    "m_lineEditLoggerConsecutiveAlarmDelay",
    "m_lineEditLoggerTotalAlarmDelay",
    "m_lineEditLoggerHighHighHum",
    "m_lineEditLoggerConsecutiveAlarmDelayHum",
    "m_lineEditLoggerTotalAlarmDelayHum",
    "m_lineEditLoggerHighHighExt",
    "m_lineEditLoggerConsecutiveAlarmDelayExt",
    "m_lineEditLoggerTotalAlarmDelayExt",
    "m_dateTimeEditPrgInterval",
    "m_dateTimeEditPrgStartAt",
    "m_dateTimeEditPrgStartWait",
    "m_dateTimeEditPrgStopAt",
    "m_lineEditPrgStopReading",
    "m_comboBoxPrgDuration",
};

// A user enters `field` (the tabs that hold it brought up first) and leaves
// it for `elsewhere`, typing nothing; false when the field could not be
// entered or left. The field's window must be active.
inline bool EnterAndLeave(QWidget &field, QWidget &elsewhere)
{
    for (QWidget *holder = field.parentWidget(); holder; holder = holder->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(holder);
        for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
            if (tabs->widget(tab)->isAncestorOf(&field))
                tabs->setCurrentIndex(tab);
        }
    }
    field.setFocus();
    const bool entered = field.hasFocus();
    elsewhere.setFocus();
    return entered && !field.hasFocus();
}
