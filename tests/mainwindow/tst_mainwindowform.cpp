// The main window form as built by its generated setup: names and kinds of
// the widgets, page, menu and tool bar order, actions, field limits and
// formats, and the pictures it needs. Built on a bare QMainWindow, so no
// controller or login is involved.

#include "ui_mainwindow.h"

#include <QtTest>

#include <QAbstractButton>
#include <QDir>
#include <QImageReader>
#include <QMainWindow>

#include <memory>

static void InitPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace {

// Names of a menu's or tool bar's entries in order: "-" for a separator, the
// menu's object name for a submenu.
QStringList EntryNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (QAction *action : actions) {
        if (action->isSeparator())
            names << QStringLiteral("-");
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

QStringList Split(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestMainWindowForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowFrame();
    void objectKinds_data();
    void objectKinds();
    void mainPagesInOrder();
    void alarmPagesInOrder();
    void menusInOrder();
    void toolBarInOrder();
    void actions_data();
    void actions();
    void stateAfterBuild();
    void fieldLimits_data();
    void fieldLimits();
    void displayFormats_data();
    void displayFormats();
    void ranges();
    void radioButtonsNotExclusive();
    void tables();
    void shortcutsReachEnabledActionsOnly();
    void everyPictureLoads();
    void formPicturesExist_data();
    void formPicturesExist();

private:
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::MainWindow> m_ui;
};

void TestMainWindowForm::initTestCase()
{
    InitPictures();
}

void TestMainWindowForm::init()
{
    m_window = std::make_unique<QMainWindow>();
    m_ui = std::make_unique<Ui::MainWindow>();
    m_ui->setupUi(m_window.get());
}

void TestMainWindowForm::cleanup()
{
    m_ui.reset();
    m_window.reset();
}

void TestMainWindowForm::windowFrame()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("MainWindow"));
    QVERIFY(!m_window->windowIcon().isNull());
    QCOMPARE(m_window->centralWidget(), m_ui->centralWidget);
    QCOMPARE(m_window->menuBar(), m_ui->menuBar);
    QCOMPARE(m_window->statusBar(), m_ui->statusBar);
    QVERIFY(m_ui->statusBar->currentMessage().isEmpty());

    QCOMPARE(m_window->toolBarArea(m_ui->m_mainToolBar), Qt::TopToolBarArea);
    QVERIFY(!m_ui->m_mainToolBar->isMovable());
    QCOMPARE(m_ui->m_mainToolBar->iconSize(), QSize(32, 32));

    // The list panel and the main tab widget.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ui->m_labelMainList, m_ui->m_tableWidgetLogger,
                                                            m_ui->m_progressBarWrite, m_ui->m_tabWidget})
        QCOMPARE(widget->parentWidget(), m_ui->centralWidget);
    QCOMPARE(m_ui->m_labelMainList->text(), QStringLiteral("Logger / File List"));
    QCOMPARE(m_ui->m_labelMainList->alignment(), Qt::AlignCenter);
}

void TestMainWindowForm::objectKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    const struct {
        const char *kind;
        const char *names;
    } groups[] = {
        {"QTabWidget", "m_tabWidget m_tabWidgetAlarm"},
        {"QTableWidget", "m_tableWidgetLogger m_tableWidgetTableSummary"},
        {"QTableView", "m_tableWidgetTable"},
        {"QProgressBar", "m_progressBarWrite m_progressBarGraph m_progressBarMem"},
        {"QGroupBox", "m_groupBoxSettings m_groupBoxProgram groupBox_2 groupBox_3 groupBox_4"},
        {"QTextBrowser", "m_textBrowserHelp"},
        {"QPlainTextEdit",
         "m_plainTextEditInfo m_plainTextEditUserAdminMessage m_plainTextEditUserAdminAudit"},
        {"QLabel",
         "m_labelMainList m_labelFirmwareVersion m_labelMainPrgPassRW m_labelMainPrgSerial "
         "m_labelMainPrgMemSize m_labelMainPrgProduct m_labelMainPrgTrip m_labelRange "
         "m_labelMainPrgDescription m_labelLoggerTime m_labelAlarmHighHigh m_labelAlarmHigh m_labelAlarmLow "
         "m_labelAlarmLowLow m_labelAlarmConDelay m_labelAlarmTotDelay m_labelAlarmHighHighHum "
         "m_labelAlarmHighHum m_labelAlarmLowHum m_labelAlarmLowLowHum m_labelAlarmConDelayHum "
         "m_labelAlarmTotoDelayHim m_labelAlarmHighHighExt m_labelAlarmHighExt m_labelAlarmLowExt "
         "m_labelAlarmLowLowExt m_labelAlarmConDelayExt m_labelAlarmTotDelayExt m_labelMainPrgStart "
         "m_labelMainPrgInterval m_labelMainPrgStop m_labelPrgStopReading m_labelBattery "
         "m_labelMainPrgDurationOfTrip m_labelPrgDuration m_labelMainPrgMemoryProgressBar m_labelAdmin "
         "m_labelUserAdminPassExp m_labelUAUnlock"},
        {"QLineEdit",
         "m_lineEditLoggerPassword m_lineEditLoggerSerial m_lineEditLoggerMemSize m_lineEditLoggerProduct "
         "m_lineEditLoggerNbTrip m_lineEditLoggerRange m_lineEditLoggerDescription m_lineEditLoggerHighHigh "
         "m_lineEditLoggerHigh m_lineEditLoggerLow m_lineEditLoggerLowLow "
         "m_lineEditLoggerConsecutiveAlarmDelay m_lineEditLoggerTotalAlarmDelay m_lineEditLoggerHighHighHum "
         "m_lineEditLoggerHighHum m_lineEditLoggerLowHum m_lineEditLoggerLowLowHum "
         "m_lineEditLoggerConsecutiveAlarmDelayHum m_lineEditLoggerTotalAlarmDelayHum "
         "m_lineEditLoggerHighHighExt m_lineEditLoggerHighExt m_lineEditLoggerLowExt m_lineEditLoggerLowLowExt "
         "m_lineEditLoggerConsecutiveAlarmDelayExt m_lineEditLoggerTotalAlarmDelayExt m_lineEditPrgStopReading "
         "m_lineEditLoggerMaxTrip m_lineEditComment m_lineEditUserAdminUserName m_lineEditUserAdminFirstName "
         "m_lineEditUserAdminLastName m_lineEditUserAdminPassword m_lineEditUserAdminPassword2 "
         "m_lineEditUserAdminTimeOut"},
        {"QCheckBox",
         "m_checkBoxLoggerAllowRead m_checkBoxLoggerAllowWrite m_checkBoxLoggerAlarmHighHigh "
         "m_checkBoxLoggerAlarmHigh m_checkBoxLoggerAlarmLow m_checkBoxLoggerAlarmLowLow "
         "m_checkBoxLoggerAlarmHighHighHum m_checkBoxLoggerAlarmHighHum m_checkBoxLoggerAlarmLowHum "
         "m_checkBoxLoggerAlarmLowLowHum m_checkBoxLoggerAlarmHighHighExt m_checkBoxLoggerAlarmHighExt "
         "m_checkBoxLoggerAlarmLowExt m_checkBoxLoggerAlarmLowLowExt m_checkBoxLoggerAlarmSensorEnableIntTemp "
         "m_checkBoxLoggerAlarmSensorEnableIntHum m_checkBoxLoggerAlarmSensorEnableExtTemp "
         "m_checkBoxLoggerShowAlarm m_checkBoxLoggerShowTemp m_checkBoxUserAdminAccessAdmin "
         "m_checkBoxUserAdminAccessViewer m_checkBoxUserAdminAccessDownload m_checkBoxUserAdminAccessConfigure"},
        {"QRadioButton",
         "m_radioButtonPrgStartAt m_radioButtonPrgStartWait m_radioButtonPrgStopAt m_radioButtonPrgStopReading "
         "m_radioButtonPrgStopButonEnable m_radioButtonPrgStopContinue m_radioButtonPrgAutoRestartEnable "
         "m_radioButtonHardwareTest m_radioButtonUserAdminActiveYes m_radioButtonUserAdminActiveNo "
         "m_radioButtonUserAdminUnlockUser m_radioButtonUserAdminUnlockAdmin"},
        {"QPushButton",
         "m_pushButtonLoggerReadTime m_pushButtonLoggerSyncTime m_pushButtonPrgStopAfterMax "
         "m_pushButtonPrgStartNow m_pushButtonProgram m_pushButtonFactoryInit m_pushButtonUserAdminNew "
         "m_pushButtonUserAdminRemove m_pushButtonUserAdminAddAuditMessage"},
        {"QDateTimeEdit",
         "m_dateTimeEditPrgInterval m_dateTimeEditPrgStartAt m_dateTimeEditPrgStopAt m_dateTimeEditPrgStartWait "
         "m_dateTimeEditUserAdminPassExp"},
        {"QDateEdit", "m_dateEditUserAdminDate"},
        {"QComboBox", "m_comboBoxPrgDuration m_comboBoxUserAdminEmployeeNb"},
        {"QSpinBox", "m_spinBoxUserAdminPassDuration"},
        {"QListWidget", "m_listWidgetUserAdminList"},
        {"QFrame", "line"},
        {"QWidget",
         "m_tabHome m_widgetWeb m_tabLogger m_widgetPrg m_tabAlarmInt m_tabAlarmIntHum m_tabAlarmExtNtc "
         "m_tabGraph m_widgetGraph m_tabHistogram m_widgetHistogram m_tabTable m_tabSummary m_tabUserAdmin"},
        {"QMenu", "menuFile menuLogger menuHelp menuGraph_Mode"},
        {"QToolBar", "m_mainToolBar"},
    };
    for (const auto &group : groups) {
        for (const QString &name : Split(group.names))
            QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(group.kind);
    }
}

void TestMainWindowForm::objectKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const QList<QObject *> found = m_window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), kind);
    // Every object of the form belongs to the window's tree.
    QObject *ancestor = found.first();
    while (ancestor && ancestor != m_window.get())
        ancestor = ancestor->parent();
    QVERIFY(ancestor);
}

void TestMainWindowForm::mainPagesInOrder()
{
    const QStringList pages = Split("m_tabHome m_tabLogger m_tabGraph m_tabHistogram m_tabTable m_tabSummary "
                                    "m_tabUserAdmin");
    const QStringList titles{"Home", "Program", "Graph", "Histogram", "Table", "Summary", "User/Admin"};
    QTabWidget *tabs = m_ui->m_tabWidget;
    QCOMPARE(tabs->count(), 7);
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
    }
    QCOMPARE(tabs->tabPosition(), QTabWidget::North);
    QCOMPARE(tabs->tabShape(), QTabWidget::Rounded);
    QVERIFY(!tabs->documentMode());
}

void TestMainWindowForm::alarmPagesInOrder()
{
    QTabWidget *tabs = m_ui->m_tabWidgetAlarm;
    QCOMPARE(tabs->count(), 3);
    const QStringList pages = Split("m_tabAlarmInt m_tabAlarmIntHum m_tabAlarmExtNtc");
    const QStringList titles{"Int. Temp (NTC)", "Int. Hum", "Ext. Temp (NTC)"};
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
    }
    QCOMPARE(tabs->elideMode(), Qt::ElideNone);
    QVERIFY(!tabs->tabsClosable());

    // The level labels of each page.
    const struct {
        const char *suffix;
        QStringList texts;
    } pagesLevels[] = {{"", {"HHigh", "High", "Low", "LLow"}},
                       {"Hum", {"HHigh(%)", "High(%)", "Low(%)", "LLow(%)"}},
                       {"Ext", {"HHigh", "High", "Low", "LLow"}}};
    const QStringList levels{"HighHigh", "High", "Low", "LowLow"};
    for (const auto &page : pagesLevels) {
        for (int i = 0; i < levels.size(); ++i) {
            const QString name = QStringLiteral("m_labelAlarm%1%2").arg(levels.at(i), QLatin1String(page.suffix));
            auto *label = m_window->findChild<QLabel *>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), page.texts.at(i));
        }
    }
}

void TestMainWindowForm::menusInOrder()
{
    QCOMPARE(EntryNames(m_ui->menuBar->actions()), Split("menuFile menuLogger menuHelp"));
    QCOMPARE(m_ui->menuFile->title(), QStringLiteral("File"));
    QCOMPARE(m_ui->menuLogger->title(), QStringLiteral("Logger"));
    QCOMPARE(m_ui->menuHelp->title(), QStringLiteral("Help"));
    QCOMPARE(m_ui->menuGraph_Mode->title(), QStringLiteral("Trim Mode"));

    QCOMPARE(EntryNames(m_ui->menuFile->actions()),
             Split("m_actionLoad m_actionSave m_actionSaveAs m_actionCloseSelectedFile m_actionCloseAllFiles "
                   "m_actionOptions - m_actionLoadTemplateProgram m_actionSaveProgramTemplate - m_actionBackup "
                   "m_actionRestore - m_actionGeneratPdf m_actionPrintPreview m_actionPrintPrint - "
                   "m_actionCheckForUpdate m_actionExit"));
    QCOMPARE(EntryNames(m_ui->menuLogger->actions()),
             Split("m_actionProgram m_actionDownload m_actionLock menuGraph_Mode m_actionChangeStartDateTime "
                   "m_actionSendByEmail m_actionSendByFtp m_actionDisconnect_Logger"));
    QCOMPARE(EntryNames(m_ui->menuGraph_Mode->actions()),
             Split("- m_actionZoom m_actionTrim m_actionTrimApply m_actionTrimReset"));
    QCOMPARE(EntryNames(m_ui->menuHelp->actions()), Split("m_actionAbout m_actionSend_Report"));
    QCOMPARE(m_ui->menuGraph_Mode->parent(), static_cast<QObject *>(m_ui->menuLogger));
}

void TestMainWindowForm::toolBarInOrder()
{
    QCOMPARE(EntryNames(m_ui->m_mainToolBar->actions()),
             Split("m_actionLoad m_actionSave - m_actionProgram m_actionDownload m_actionGeneratPdf - "
                   "m_actionOptions m_actionLock - m_actionPrintPrint m_actionPrintPreview - m_actionSendByEmail "
                   "m_actionLogout m_actionZoom m_actionTrim m_actionTrimApply m_actionTrimReset - m_actionAbout"));
    // A hidden action leaves no button.
    QVERIFY(!m_ui->m_mainToolBar->widgetForAction(m_ui->m_actionLogout)->isVisibleTo(m_ui->m_mainToolBar));
}

void TestMainWindowForm::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checkable");
    const struct {
        const char *name, *text, *shortcut, *icon;
        bool checkable;
    } rows[] = {
        {"m_actionLoad", "Load", "", "folder_download.png", false},
        {"m_actionSave", "Save", "", "floppy.png", false},
        {"m_actionSaveAs", "Save As...", "", "", false},
        {"m_actionCloseSelectedFile", "Close Selected File", "", "", false},
        {"m_actionCloseAllFiles", "Close All Files", "", "", false},
        {"m_actionOptions", "Options", "", "control-center.png", false},
        {"m_actionLoadTemplateProgram", "Load Template Program", "", "", false},
        {"m_actionSaveProgramTemplate", "Save Template Program", "", "", false},
        {"m_actionBackup", "User/Admin Backup", "", "", false},
        {"m_actionRestore", "User/Admin Restore", "", "", false},
        {"m_actionGeneratPdf", "Generate PDF file", "", "acrord.png", false},
        {"m_actionPrintPreview", "Print preview", "", "PrintPreview2.png", false},
        {"m_actionPrintPrint", "Print", "", "printer.png", false},
        {"m_actionCheckForUpdate", "Check for Update", "", "", false},
        {"m_actionExit", "Exit", "", "", false},
        {"m_actionProgram", "Program", "F5", "Undock.png", false},
        {"m_actionDownload", "Download", "F6", "kchart.png", false},
        {"m_actionLock", "Lock", "", "lock_open.png", false},
        {"m_actionChangeStartDateTime", "Change Start Date & Time", "", "", false},
        {"m_actionSendByEmail", "Send  by E-Mail", "", "1385547187_email-send.png", false},
        {"m_actionSendByFtp", "Send by FTP", "", "", false},
        {"m_actionDisconnect_Logger", "Disconnect Logger", "F7", "", false},
        {"m_actionZoom", "Zoom Mode", "", "old_zoom_best_fit.png", true},
        {"m_actionTrim", "Trim Mode", "", "cut.png", true},
        {"m_actionTrimApply", "Trim Apply", "", "cut_check.png", false},
        {"m_actionTrimReset", "Trim Reset", "", "cut_cancel.png", false},
        {"m_actionAbout", "About", "", "FAQ.png", false},
        {"m_actionSend_Report", "Send Report", "", "", false},
        {"m_actionLogout", "Logout", "", "logout.png", false},
    };
    for (const auto &row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.text)
                                << QString::fromLatin1(row.shortcut) << QString::fromLatin1(row.icon)
                                << row.checkable;
    }
}

void TestMainWindowForm::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, icon);
    QFETCH(bool, checkable);
    auto *action = m_window->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->parent(), static_cast<QObject *>(m_window.get()));
    // The text as menus and tool buttons show it: "&&" is one ampersand,
    // a lone "&" is taken for a mnemonic and not shown.
    QCOMPARE(action->iconText(), QString(text).remove(QLatin1String("...")));
    QCOMPARE(action->text().replace(QLatin1String("&&"), QLatin1String("&")), text);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    QCOMPARE(action->isCheckable(), checkable);
    if (icon.isEmpty()) {
        QVERIFY(action->icon().isNull());
    } else {
        // The icon is the named picture: same pixels at the tool bar size.
        QVERIFY(!action->icon().isNull());
        const QImage expected = QIcon(QStringLiteral(":/Pictures/") + icon).pixmap(32, 32).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(action->icon().pixmap(32, 32).toImage(), expected);
    }
    if (name == QLatin1String("m_actionLogout"))
        QCOMPARE(action->toolTip(), QStringLiteral("Logout"));
}

void TestMainWindowForm::stateAfterBuild()
{
    QCOMPARE(m_ui->m_tabWidget->currentWidget(), m_ui->m_tabLogger);
    QCOMPARE(m_ui->m_tabWidgetAlarm->currentIndex(), 0);
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (action->objectName().isEmpty() || action->isSeparator() || action->menu())
            continue;
        const bool logout = action == m_ui->m_actionLogout;
        QCOMPARE(action->isVisible(), !logout);
        if (!logout)
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }
    QCOMPARE(m_ui->m_comboBoxPrgDuration->count(), 0);
    QCOMPARE(m_ui->m_comboBoxUserAdminEmployeeNb->count(), 0);
    QVERIFY(!m_ui->m_radioButtonPrgAutoRestartEnable->isChecked());
    QVERIFY(!m_ui->m_radioButtonHardwareTest->isChecked());
    QCOMPARE(m_ui->m_progressBarWrite->value(), 0);
    QCOMPARE(m_ui->m_progressBarGraph->value(), 0);
    QCOMPARE(m_ui->m_progressBarMem->value(), 0);
    QVERIFY(!m_ui->m_labelBattery->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!m_ui->m_pushButtonProgram->icon().isNull());
    QVERIFY(m_ui->m_pushButtonProgram->text().isEmpty());
    QCOMPARE(m_ui->m_textBrowserHelp->toPlainText().trimmed().left(4), QStringLiteral("Help"));
}

void TestMainWindowForm::fieldLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("logger password") << "m_lineEditLoggerPassword" << 8 << true << false;
    QTest::newRow("serial") << "m_lineEditLoggerSerial" << 16 << false << false;
    QTest::newRow("product") << "m_lineEditLoggerProduct" << 16 << false << false;
    QTest::newRow("description") << "m_lineEditLoggerDescription" << 32 << false << false;
    QTest::newRow("comment") << "m_lineEditComment" << 58 << false << false;
    QTest::newRow("user name") << "m_lineEditUserAdminUserName" << 16 << false << false;
    QTest::newRow("first name") << "m_lineEditUserAdminFirstName" << 16 << false << false;
    QTest::newRow("last name") << "m_lineEditUserAdminLastName" << 16 << false << false;
    QTest::newRow("user password") << "m_lineEditUserAdminPassword" << 16 << true << false;
    QTest::newRow("user password again") << "m_lineEditUserAdminPassword2" << 16 << true << false;
    QTest::newRow("logout time") << "m_lineEditUserAdminTimeOut" << 4 << false << false;
    QTest::newRow("memory size") << "m_lineEditLoggerMemSize" << 32767 << false << true;
    QTest::newRow("range") << "m_lineEditLoggerRange" << 32767 << false << true;
    QTest::newRow("trips") << "m_lineEditLoggerNbTrip" << 32767 << false << false;
    QTest::newRow("stop after") << "m_lineEditPrgStopReading" << 32767 << false << false;
}

void TestMainWindowForm::fieldLimits()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    QFETCH(bool, masked);
    QFETCH(bool, readOnly);
    auto *edit = m_window->findChild<QLineEdit *>(name);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), maxLength);
    QCOMPARE(edit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(edit->isReadOnly(), readOnly);
    if (readOnly || maxLength > 64)
        return;
    // One character past the limit is refused by the field itself.
    QTest::keyClicks(edit, QString(maxLength + 1, QLatin1Char('A')));
    QCOMPARE(edit->text(), QString(maxLength, QLatin1Char('A')));
}

void TestMainWindowForm::displayFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow("interval") << "m_dateTimeEditPrgInterval" << "HH'h'mm'm'ss's'";
    QTest::newRow("start at") << "m_dateTimeEditPrgStartAt" << "yyyy/MM/dd HH:mm";
    QTest::newRow("stop at") << "m_dateTimeEditPrgStopAt" << "yyyy/MM/dd HH:mm";
    QTest::newRow("start wait") << "m_dateTimeEditPrgStartWait" << "yy'd' HH':'mm";
    QTest::newRow("account expiry") << "m_dateTimeEditUserAdminPassExp" << "hh:mm dd/MM/yyyy";
    QTest::newRow("audit date") << "m_dateEditUserAdminDate" << "dd/MM/yyyy";
}

void TestMainWindowForm::displayFormats()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    auto *edit = m_window->findChild<QDateTimeEdit *>(name);
    QVERIFY(edit);
    QCOMPARE(edit->displayFormat(), format);
}

void TestMainWindowForm::ranges()
{
    QDateTimeEdit *interval = m_ui->m_dateTimeEditPrgInterval;
    QCOMPARE(interval->maximumTime(), QTime(23, 59, 59));
    interval->setTime(QTime(23, 59, 59));
    interval->setFocus();
    interval->setCurrentSection(QDateTimeEdit::SecondSection);
    interval->stepBy(1);
    QCOMPARE(interval->time(), QTime(23, 59, 59));

    QSpinBox *days = m_ui->m_spinBoxUserAdminPassDuration;
    QCOMPARE(days->minimum(), 0);
    QCOMPARE(days->maximum(), 365);
    days->setValue(400);
    QCOMPARE(days->value(), 365);
    days->setValue(-1);
    QCOMPARE(days->value(), 0);
}

void TestMainWindowForm::radioButtonsNotExclusive()
{
    for (QRadioButton *radio : m_window->findChildren<QRadioButton *>())
        QVERIFY2(!radio->autoExclusive(), qPrintable(radio->objectName()));
    // The Logger tab logic keeps the start choice; a click alone unchecks
    // nothing.
    m_ui->m_radioButtonPrgStartAt->click();
    m_ui->m_radioButtonPrgStartWait->click();
    QVERIFY(m_ui->m_radioButtonPrgStartAt->isChecked());
    QVERIFY(m_ui->m_radioButtonPrgStartWait->isChecked());
}

void TestMainWindowForm::tables()
{
    QTableWidget *list = m_ui->m_tableWidgetLogger;
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list->alternatingRowColors());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->columnCount(), 0);
    QCOMPARE(m_ui->m_progressBarWrite->alignment(), Qt::AlignCenter);

    QTableView *table = m_ui->m_tableWidgetTable;
    QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table->alternatingRowColors());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    QCOMPARE(table->horizontalScrollMode(), QAbstractItemView::ScrollPerItem);
    QVERIFY(table->wordWrap());
    QCOMPARE(table->horizontalHeader()->minimumSectionSize(), 3);
    QCOMPARE(table->model(), nullptr);

    QTableWidget *summary = m_ui->m_tableWidgetTableSummary;
    QCOMPARE(summary->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(summary->alternatingRowColors());
    QCOMPARE(summary->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(summary->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(summary->textElideMode(), Qt::ElideRight);
    QCOMPARE(summary->columnCount(), 0);

    QVERIFY(m_ui->m_plainTextEditInfo->isReadOnly());
    QVERIFY(m_ui->m_plainTextEditUserAdminAudit->isReadOnly());
    QVERIFY(m_ui->m_lineEditLoggerPassword->toolTip().isEmpty());
    QCOMPARE(m_ui->m_lineEditLoggerSerial->toolTip(), QStringLiteral("Serial Number"));
    QCOMPARE(m_ui->m_lineEditUserAdminPassword->toolTip(),
             QStringLiteral("Password should have at least 6 characters, including minimum 1 digit and 1 capital "
                            "letter."));
}

void TestMainWindowForm::shortcutsReachEnabledActionsOnly()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QSignalSpy program(m_ui->m_actionProgram, &QAction::triggered);
    QSignalSpy download(m_ui->m_actionDownload, &QAction::triggered);

    // From a page other than the Logger tab, with the focus in a field.
    m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabGraph);
    m_ui->m_lineEditComment->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_F5);
    QCOMPARE(program.count(), 1);

    m_ui->m_actionDownload->setEnabled(false);
    QTest::keyClick(m_window.get(), Qt::Key_F6);
    QCOMPARE(download.count(), 0);
    m_ui->m_actionDownload->setEnabled(true);
    QTest::keyClick(m_window.get(), Qt::Key_F6);
    QCOMPARE(download.count(), 1);
}

void TestMainWindowForm::everyPictureLoads()
{
    const QDir pictures(QStringLiteral(":/Pictures"));
    const QStringList names = pictures.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QImageReader reader(pictures.filePath(name));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name + QLatin1String(": ") + reader.errorString()));
        QVERIFY2(image.width() <= 64 && image.height() <= 64, qPrintable(name));
    }
}

void TestMainWindowForm::formPicturesExist_data()
{
    QTest::addColumn<QString>("name");
    // The form's own pictures and those the logger list and the Logger tab
    // switch to at run time.
    for (const QString &name :
         Split("drenn.png folder_download.png floppy.png control-center.png acrord.png PrintPreview2.png "
               "printer.png Undock.png kchart.png lock_open.png lock_closed.png 1385547187_email-send.png "
               "old_zoom_best_fit.png cut.png cut_check.png cut_cancel.png FAQ.png logout.png FullBattery.png "
               "EmptyBattery.png file_001.ico"))
        QTest::newRow(qPrintable(name)) << name;
    for (const char *ball : {"Ball Blue.png", "Ball Green.png", "Ball Red.png"})
        QTest::newRow(ball) << QString::fromLatin1(ball);
}

void TestMainWindowForm::formPicturesExist()
{
    QFETCH(QString, name);
    QVERIFY(!QImage(QStringLiteral(":/Pictures/") + name).isNull());
}

QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
