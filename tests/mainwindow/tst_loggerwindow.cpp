// The logger and file list of the main window and the commands on its
// current row: the table as the records show it, the lazy refresh, closing
// files, selection and the frames it queues, Download, reading again,
// Disconnect and the start time, and one logger on the emulator from the
// scan to the download. Boxes and dialogs are answered by a script.

#include "mainwindow/mainwindow.h"
#include "support/recordbuilder.h"

#include "link/ccomm.h"
#include "mainwindow/cstarttime.h"
#include "mainwindow/loggerlist.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"
#include "tests/core/controllerfixture.h"
#include "tests/link/linkfixture.h"
#include "useradmin/cuseradmin.h"
#include "views/celltooltipdelegate.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>

#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 20000;

QStringList EmulatedPorts()
{
    return SerialPorts::Merge({}, qEnvironmentVariable(SerialPorts::kExtraPortsVariable),
                              [](const QString &path) { return QFile::exists(path); });
}

// The picture of an icon, to compare an item's icon with a resource.
QImage Picture(const QIcon &icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

QImage Picture(const char *resource)
{
    return resource ? Picture(QIcon(QString::fromLatin1(resource))) : QImage();
}

// One window with admin logged in, automatic download off, and the links
// of the records the test adds (not started: their queues are looked at).
struct Fixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::vector<std::unique_ptr<CComm>> links; // outlive the window
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    Fixture()
    {
        QDir::setCurrent(folder.dir.path());
        prompts.login.AdminFirstLogin();
        const QString data = folder.Path(QStringLiteral("data"));
        QDir().mkpath(data);
        folder.WriteFile(QStringLiteral("kVox.ini"),
                         "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH="
                             + data.toUtf8() + "\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n");
    }
    ~Fixture()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    MainWindow &Start(std::function<QStringList()> ports = [] { return QStringList(); })
    {
        MainWindow::Options options;
        options.app = folder.Options(false, std::move(ports));
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        window = std::make_unique<MainWindow>(options);
        return *window;
    }

    CMainApp &App() const { return *window->App(); }
    QTableWidget &Table() const
    {
        return *window->findChild<QTableWidget *>(QStringLiteral("m_tableWidgetLogger"));
    }
    template <typename T>
    T &Find(const char *name) const
    {
        return *window->findChild<T *>(QString::fromLatin1(name));
    }

    int Append(const LoggerRecord &record) { return App().loggers.Append(record); }
    // A serial logger on a port, with a link the service never starts.
    int AddLogger(const QString &port, const QString &serial = QString(), bool data = false,
                  quint32 status = 0)
    {
        LoggerRecord record;
        record.portName = port;
        record.serialNumber = serial;
        record.statusWord = status;
        record.dataPresent = data;
        record.ready = true;
        links.push_back(std::make_unique<CComm>(&App(), App().loggers.Count(), port));
        record.link = links.back().get();
        return Append(record);
    }
    int AddFile(const QString &path)
    {
        LoggerRecord record;
        record.fromFile = true;
        record.filePath = path;
        record.serialNumber = QStringLiteral("F-") + path;
        record.dataPresent = true;
        record.ready = true;
        return Append(record);
    }
    int AddUsb(const QString &path, const QString &serial)
    {
        LoggerRecord record;
        record.rawImageFile = true;
        record.usbFilePath = path;
        record.filePath = path;
        record.serialNumber = serial;
        record.dataPresent = true;
        record.ready = true;
        return Append(record);
    }

    LoggerRecord Record(int row) const
    {
        const auto locked = App().loggers.Lock();
        return locked->at(row);
    }
    QStringList Frames(int row) const
    {
        const auto locked = App().loggers.Lock();
        CComm *link = locked->at(row).link;
        return link ? link->QueuedFrames() : QStringList();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < Table().rowCount(); ++row)
            names << Table().item(row, LoggerList::kColumnName)->text();
        return names;
    }
    QString Audit() const
    {
        const QDir users(folder.Path(QStringLiteral(".VentraPlusUA")));
        QString text;
        const QStringList files = users.entryList({QString::fromLatin1(CUserAdmin::kAuditFilePrefix) + "*"},
                                                  QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : files)
            text += QString::fromUtf8(folder.ReadFile(QStringLiteral(".VentraPlusUA/") + name));
        return text;
    }
};

QStringList ReadFrames(int code)
{
    QStringList frames;
    if (code == CComm::kCmdWake)
        frames << CComm::WakeLine();
    frames << CComm::CommandFrame(code);
    return frames;
}

// Readings of one internal channel, enough for the views.
LoggerRecord FileWithReadings(const QString &path, const QDateTime &start)
{
    LoggerRecord record;
    record.fromFile = true;
    record.filePath = path;
    record.serialNumber = QStringLiteral("S-77");
    record.dataPresent = true;
    record.flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius;
    record.channelCount = 1;
    record.intervalSeconds = 60;
    record.readings.intervalSeconds = 60;
    record.sensorPresence = SensorPresence::kInternal;
    record.intHH = 30;
    record.intH = 25;
    record.intL = 2;
    record.intLL = 0;
    constexpr int kReadings = 20;
    for (int i = 0; i < kReadings; ++i)
        record.readings.samples[size_t(i)] = qint16(40 + i);
    record.readings.words = record.readings.viewWords = kReadings;
    record.readings.startSeconds = LinkHost::DateTimeToSeconds(start);
    record.readings.startTime = record.readings.viewStart = start;
    record.endTime = start.addSecs(60 * (kReadings - 1));
    RecordBuilder::Recorded(record);
    return record;
}

} // namespace

class TestLoggerWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void emptyList();
    void rowsShowTheirRecords();
    void refreshOnlyWhenAskedOrCountChanged();
    void columnsFitTheirTexts_data();
    void columnsFitTheirTexts();
    void closeAllFilesKeepsLoggers();
    void closeAllFilesWithOnlyLoggers();
    void closeSelectedFile_data();
    void closeSelectedFile();
    void selectionQueuesReadOfNewLogger_data();
    void selectionQueuesReadOfNewLogger();
    void pressAndContextMenu();
    void multipleSelection();
    void actionStatesReachTheForm();
    void download_data();
    void download();
    void doubleClickReadsAgain_data();
    void doubleClickReadsAgain();
    void disconnectActsOnCurrentRow();
    void changeStartTimeRebuildsViews();
    void changeStartTimeCancelled();
    void changeStartTimeFindsItsRecordAfterTheListChanged();
    void emulatedLoggerSelectedAndDownloaded();
};

void TestLoggerWindow::initTestCase()
{
    UseFixtureHashCost();
}

void TestLoggerWindow::emptyList()
{
    Fixture f;
    f.Start();
    f.window->RefreshLoggerList(true);
    QTableWidget &table = f.Table();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 9);
    QStringList headers;
    for (int column = 0; column < table.columnCount(); ++column)
        headers << table.horizontalHeaderItem(column)->text();
    QCOMPARE(headers, QStringList({"#", "T", "Name", "Serial", "LL", "L", "OK", "H", "HH"}));
    QVERIFY(table.verticalHeader()->isHidden());
    // Every header whole; how the columns share the list's width is looked
    // at with the window laid out (tst_windowfit).
    const QFontMetrics metrics(table.horizontalHeader()->font());
    for (int column = 0; column < headers.size(); ++column)
        QVERIFY2(table.columnWidth(column) > metrics.horizontalAdvance(headers.at(column)), qPrintable(headers.at(column)));
    // No current row: nothing bound to a record is offered.
    QVERIFY(!f.Find<QAction>("m_actionDownload").isEnabled());
    QVERIFY(!f.Find<QAction>("m_actionCloseAllFiles").isEnabled());
    QVERIFY(f.Find<QPushButton>("m_pushButtonProgram").toolTip().isEmpty());
}

void TestLoggerWindow::rowsShowTheirRecords()
{
    Fixture f;
    f.Start();
    f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), false, 0x12);
    f.AddFile(QStringLiteral("/data/trip.wlg"));
    f.AddUsb(QStringLiteral("/media/TALLO/LOG.WLG"), QStringLiteral("U-1"));
    f.AddLogger(QStringLiteral("COM4"), QString(), false, 0x1E);
    f.window->RefreshLoggerList(false);

    QTableWidget &table = f.Table();
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(f.Names(), QStringList({"COM3", "/data/trip.wlg", "/media/TALLO/LOG.WLG", "COM4"}));
    struct Expected {
        const char *typeIcon;
        const char *balls[5]; // LL L OK H HH
    };
    const Expected expected[] = {
        {LoggerList::kLoggerIcon, {LoggerList::kBallBlue, nullptr, nullptr, nullptr, LoggerList::kBallRed}},
        {LoggerList::kFileIcon, {nullptr, nullptr, LoggerList::kBallGreen, nullptr, nullptr}},
        {LoggerList::kFileIcon, {nullptr, nullptr, LoggerList::kBallGreen, nullptr, nullptr}},
        // No serial number read yet: no ball at all.
        {LoggerList::kLoggerIcon, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(table.rowHeight(row), 24);
        QCOMPARE(table.item(row, 0)->text(), QString::number(row + 1));
        QCOMPARE(table.item(row, 0)->textAlignment(), int(Qt::AlignCenter));
        QCOMPARE(table.item(row, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(Picture(table.item(row, 1)->icon()), Picture(expected[row].typeIcon));
        QVERIFY(table.item(row, 1)->text().isEmpty());
        for (int ball = 0; ball < 5; ++ball) {
            QTableWidgetItem *item = table.item(row, LoggerList::kColumnBallLL + ball);
            QCOMPARE(Picture(item->icon()), Picture(expected[row].balls[ball]));
            QVERIFY(item->text().isEmpty());
        }
    }
    QCOMPARE(table.item(0, 3)->text(), QStringLiteral("S-3"));
}

void TestLoggerWindow::refreshOnlyWhenAskedOrCountChanged()
{
    Fixture f;
    f.Start();
    const int row = f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true, 0x02);
    f.window->RefreshLoggerList(false);
    QCOMPARE(Picture(f.Table().item(row, LoggerList::kColumnBallHH)->icon()),
             Picture(LoggerList::kBallRed));

    {
        const auto locked = f.App().loggers.Lock();
        (*locked)[row].statusWord = 0x04;
    }
    // A marker the action states would undo.
    QAction &load = f.Find<QAction>("m_actionLoad");
    load.setEnabled(false);
    f.window->RefreshLoggerList(false);
    QCOMPARE(Picture(f.Table().item(row, LoggerList::kColumnBallHH)->icon()),
             Picture(LoggerList::kBallRed));
    QVERIFY(!load.isEnabled());

    // The receive side asks for the list after a configuration read.
    f.window->m_listChanged = true;
    f.window->RefreshLoggerList(false);
    QVERIFY(!f.window->m_listChanged);
    QVERIFY(f.Table().item(row, LoggerList::kColumnBallHH)->icon().isNull());
    QCOMPARE(Picture(f.Table().item(row, LoggerList::kColumnBallH)->icon()),
             Picture(LoggerList::kBallRed));
    QVERIFY(load.isEnabled());
}

void TestLoggerWindow::columnsFitTheirTexts_data()
{
    QTest::addColumn<int>("pointSize"); // 0: the form's font
    QTest::newRow("form font") << 0;
    QTest::newRow("large font") << 18;
}

void TestLoggerWindow::columnsFitTheirTexts()
{
    QFETCH(int, pointSize);
    Fixture f;
    f.Start();
    QTableWidget &table = f.Table();
    if (pointSize > 0) {
        QFont font = table.font();
        font.setPointSize(pointSize);
        table.setFont(font);
        table.horizontalHeader()->setFont(font);
    }
    // Two loggers that differ only at the ends of their port paths, and a
    // file in a deep folder.
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KQ22%1-if00-port0");
    f.AddLogger(byId.arg(1), QStringLiteral("KQ-2201"), true, 0x10);
    const int late = f.AddLogger(byId.arg(2));
    LoggerRecord file;
    file.fromFile = true;
    file.filePath = f.folder.Path(QStringLiteral("data/2026/December/warehouse north/KQ-2201_001.wlg"));
    file.serialNumber = QStringLiteral("KQ-2201");
    f.Append(file);
    f.window->RefreshLoggerList(false);
    // The second logger's serial number, longer than any listed, arrives
    // with its configuration after the list was built: its row is filled
    // again.
    {
        const auto locked = f.App().loggers.Lock();
        (*locked)[late].serialNumber = QStringLiteral("KQ-2201-00420002");
    }
    f.window->m_listChanged = true;
    f.window->RefreshLoggerList(false);
    QCOMPARE(table.item(late, LoggerList::kColumnSerial)->text(), QStringLiteral("KQ-2201-00420002"));

    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto *delegate = qobject_cast<CellToolTipDelegate *>(table.itemDelegate());
    QVERIFY(delegate);
    const QFontMetrics headerMetrics(table.horizontalHeader()->font());
    const QFontMetrics cellMetrics(table.font());
    const auto cellOption = [&](const QModelIndex &index) {
        QStyleOptionViewItem option;
        option.initFrom(&table);
        option.font = table.font();
        option.rect = table.visualRect(index);
        return option;
    };
    for (int column = 0; column < LoggerList::kColumnCount; ++column) {
        const int width = table.columnWidth(column);
        const QString title = table.horizontalHeaderItem(column)->text();
        QVERIFY2(width > headerMetrics.horizontalAdvance(title), qPrintable(title));
        // The name column takes what the other columns leave of the list:
        // a path longer than that shows whole as a tooltip (below).
        if (column == LoggerList::kColumnName)
            continue;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QTableWidgetItem *item = table.item(row, column);
            const int icon = item->icon().isNull() ? 0 : table.iconSize().width();
            QVERIFY2(width > cellMetrics.horizontalAdvance(item->text()) + icon, qPrintable(item->text()));
            const QModelIndex index = table.model()->index(row, column);
            QVERIFY2(!delegate->TextCut(cellOption(index), index), qPrintable(item->text()));
        }
    }

    // Narrower than the path (by the fit or by the user), the column shows
    // the whole text as a tooltip.
    table.setColumnWidth(LoggerList::kColumnName, table.columnWidth(LoggerList::kColumnName) / 2);
    const QModelIndex cut = table.model()->index(0, LoggerList::kColumnName);
    QVERIFY(delegate->TextCut(cellOption(cut), cut));
    const QPoint at = table.visualRect(cut).center();
    QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
    QApplication::sendEvent(table.viewport(), &help);
    QCOMPARE(QToolTip::text(), byId.arg(1));
    QToolTip::hideText();
}

void TestLoggerWindow::closeAllFilesKeepsLoggers()
{
    Fixture f;
    f.Start();
    f.AddFile(QStringLiteral("/data/a.wlg"));
    f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    f.AddFile(QStringLiteral("/data/b.wlg"));
    f.window->RefreshListAndSelect(2);
    f.window->m_rebuildViews = false;

    f.window->on_m_actionCloseAllFiles_triggered();
    QCOMPARE(f.Names(), QStringList{"COM3"});
    QCOMPARE(f.window->CurrentLoggerRow(), 0);
    QCOMPARE(f.window->m_currentRow.load(), 0);
    QCOMPARE(f.App().selectedLoggers, QList<int>{0});
    QVERIFY(f.window->m_rebuildViews);
    QCOMPARE(f.App().loggers.Lock().RowOfPort(QStringLiteral("COM3")), 0);

    // Files only: the list ends empty.
    Fixture g;
    g.Start();
    g.AddFile(QStringLiteral("/data/a.wlg"));
    g.AddFile(QStringLiteral("/data/b.wlg"));
    g.window->RefreshListAndSelect(1);
    g.window->on_m_actionCloseAllFiles_triggered();
    QCOMPARE(g.Table().rowCount(), 0);
    QCOMPARE(g.App().currentLogger.load(), -1);
    QCOMPARE(g.window->CurrentLoggerRow(), -1);
    QVERIFY(g.App().selectedLoggers.isEmpty());
    QVERIFY(!g.Find<QAction>("m_actionCloseAllFiles").isEnabled());
}

void TestLoggerWindow::closeAllFilesWithOnlyLoggers()
{
    Fixture f;
    f.Start();
    f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    f.AddLogger(QStringLiteral("COM4"), QStringLiteral("S-4"), true);
    f.window->RefreshListAndSelect(1);
    f.window->m_rebuildViews = false;
    f.window->on_m_actionCloseAllFiles_triggered();
    QCOMPARE(f.Names(), QStringList({"COM3", "COM4"}));
    QCOMPARE(f.window->CurrentLoggerRow(), 0);
    QVERIFY(f.window->m_rebuildViews);
}

void TestLoggerWindow::closeSelectedFile_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("currentAfter");
    QTest::newRow("a data file") << 1 << QStringList({"COM3", "/data/b.wlg"}) << 0;
    QTest::newRow("the last data file") << 2 << QStringList({"COM3", "/data/a.wlg"}) << 0;
    QTest::newRow("a live logger stays")
        << 0 << QStringList({"COM3", "/data/a.wlg", "/data/b.wlg"}) << 0;
    QTest::newRow("the usb logger stays")
        << 3 << QStringList({"COM3", "/data/a.wlg", "/data/b.wlg", "/media/T/L.WLG"}) << 3;
}

void TestLoggerWindow::closeSelectedFile()
{
    QFETCH(int, current);
    QFETCH(QStringList, remaining);
    QFETCH(int, currentAfter);
    Fixture f;
    f.Start();
    f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    f.AddFile(QStringLiteral("/data/a.wlg"));
    f.AddFile(QStringLiteral("/data/b.wlg"));
    if (current == 3)
        f.AddUsb(QStringLiteral("/media/T/L.WLG"), QStringLiteral("U-1"));
    f.window->RefreshListAndSelect(current);
    f.window->on_m_actionCloseSelectedFile_triggered();
    QCOMPARE(f.Names(), remaining);
    QCOMPARE(f.App().loggers.Lock().RowOfPort(QStringLiteral("COM3")), 0);
    QCOMPARE(f.window->CurrentLoggerRow(), currentAfter);
}

void TestLoggerWindow::selectionQueuesReadOfNewLogger_data()
{
    QTest::addColumn<bool>("dataPresent");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("rebuild");
    QTest::newRow("not downloaded yet") << false << (ReadFrames(CComm::kCmdWake) + ReadFrames(CComm::kCmdEnd))
                                        << false;
    QTest::newRow("holds readings") << true << QStringList() << true;
}

void TestLoggerWindow::selectionQueuesReadOfNewLogger()
{
    QFETCH(bool, dataPresent);
    QFETCH(QStringList, frames);
    QFETCH(bool, rebuild);
    Fixture f;
    f.Start();
    f.AddFile(QStringLiteral("/data/a.wlg"));
    const int row = f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), dataPresent);
    f.window->RefreshListAndSelect(0);
    f.window->m_rebuildViews = !rebuild;

    f.window->SelectLoggerRow(row);
    QCOMPARE(f.Frames(row), frames);
    QCOMPARE(bool(f.window->m_rebuildViews), rebuild);
    QCOMPARE(f.App().selectedLoggers, QList<int>{row});
    QCOMPARE(f.window->m_lastSelectedRow, row);
}

void TestLoggerWindow::pressAndContextMenu()
{
    Fixture f;
    f.Start();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.AddFile(QStringLiteral("/data/a.wlg"));
    const int row = f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), false);
    f.window->RefreshListAndSelect(0);
    QTableWidget &table = f.Table();
    const QPoint cell = table.visualItemRect(table.item(row, 2)).center();

    // The first click selects the logger and reads it; clicking the current
    // row again reads nothing more.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(table.currentRow(), row);
    const QStringList once = ReadFrames(CComm::kCmdWake) + ReadFrames(CComm::kCmdEnd);
    QCOMPARE(f.Frames(row), once);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(f.Frames(row), once);

    // The right button opens the list's menu with its six actions.
    QTest::mousePress(table.viewport(), Qt::RightButton, {}, cell);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = table.findChild<QMenu *>(QStringLiteral("m_menuLoggerList"))) != nullptr);
    QStringList names;
    for (QAction *action : menu->actions())
        names << action->objectName();
    QCOMPARE(names, QStringList({"m_actionProgram", "m_actionDownload", "m_actionSave",
                                 "m_actionCloseSelectedFile", "m_actionCloseAllFiles",
                                 "m_actionDisconnect_Logger"}));
    QTest::mouseRelease(table.viewport(), Qt::RightButton, {}, cell);
    menu->close();
}

void TestLoggerWindow::multipleSelection()
{
    Fixture f;
    f.Start();
    f.AddFile(QStringLiteral("/data/a.wlg"));
    f.AddFile(QStringLiteral("/data/b.wlg"));
    f.AddFile(QStringLiteral("/data/c.wlg"));
    f.window->RefreshListAndSelect(2);
    QTableWidget &table = f.Table();
    table.selectionModel()->select(table.model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.App().selectedLoggers.size(), 2);
    QVERIFY(f.App().selectedLoggers.contains(0) && f.App().selectedLoggers.contains(2));
    // One PDF is made of one record.
    QVERIFY(!f.Find<QAction>("m_actionGeneratPdf").isEnabled());
    QVERIFY(f.Find<QAction>("m_actionSave").isEnabled());
}

void TestLoggerWindow::actionStatesReachTheForm()
{
    Fixture f;
    f.Start();
    f.AddFile(QStringLiteral("/data/a.wlg"));
    f.window->RefreshListAndSelect(0);
    f.Find<QRadioButton>("m_radioButtonPrgStartAt").setChecked(true);
    f.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableIntTemp").setChecked(true);
    f.window->UpdateActions();
    const QString tip = QStringLiteral("This is not a Logger\r");
    QCOMPARE(f.Find<QAction>("m_actionProgram").toolTip(), tip);
    QCOMPARE(f.Find<QPushButton>("m_pushButtonProgram").toolTip(), tip);
    QVERIFY(!f.Find<QAction>("m_actionProgram").isEnabled());
    QVERIFY(!f.Find<QPushButton>("m_pushButtonProgram").isEnabled());
    QVERIFY(!f.Find<QAction>("m_actionDownload").isEnabled());
    QVERIFY(f.Find<QAction>("m_actionCloseSelectedFile").isEnabled());
    QVERIFY(f.Find<QAction>("m_actionGeneratPdf").isEnabled());
    QVERIFY(f.Find<QAction>("m_actionBackup").isVisible());
    QVERIFY(!f.Find<QAction>("m_actionSendByEmail").isVisible());
    QVERIFY(f.Find<QAction>("m_actionZoom").isChecked());
    QVERIFY(!f.Find<QAction>("m_actionTrim").isChecked());

    // A live logger whose password nobody typed: rights give no way round it.
    LoggerRecord locked;
    locked.portName = QStringLiteral("COM9");
    locked.serialNumber = QStringLiteral("S-9");
    locked.held.passwordWord = 0x4321;
    locked.ready = true;
    f.links.push_back(std::make_unique<CComm>(&f.App(), 1, locked.portName));
    locked.link = f.links.back().get();
    const int row = f.Append(locked);
    f.window->RefreshListAndSelect(row);
    QVERIFY(f.App().CanDownload());
    QVERIFY(!f.Find<QAction>("m_actionDownload").isEnabled());
    QVERIFY(!f.Find<QAction>("m_actionProgram").isEnabled());
    QVERIFY(!f.Find<QPushButton>("m_pushButtonProgram").isEnabled());
    QVERIFY(f.Find<QAction>("m_actionProgram").toolTip().startsWith(QStringLiteral("Password protected\r")));

    // Nothing current: the views' selection goes too.
    f.Table().setCurrentCell(-1, -1);
    f.App().selectedLoggers = {0};
    f.window->UpdateActions();
    QVERIFY(f.App().selectedLoggers.isEmpty());
    QVERIFY(!f.Find<QAction>("m_actionCloseAllFiles").isEnabled());
}

void TestLoggerWindow::download_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("audited");
    // The link makes sure of the logger before the download goes.
    const QStringList download = ReadFrames(CComm::kCmdWake) + ReadFrames(CComm::kCmdDownload);
    QTest::newRow("live logger") << "live" << true << download << true;
    QTest::newRow("live logger, nobody logged in") << "live" << false << download << false;
    QTest::newRow("usb logger") << "usb" << true << QStringList() << true;
    QTest::newRow("data file") << "file" << true << QStringList() << false;
}

void TestLoggerWindow::download()
{
    QFETCH(QString, kind);
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, frames);
    QFETCH(bool, audited);
    Fixture f;
    f.Start();
    const int other = f.AddLogger(QStringLiteral("COM2"), QStringLiteral("S-2"), true);
    int row = -1;
    if (kind == QLatin1String("live"))
        row = f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    else if (kind == QLatin1String("usb"))
        row = f.AddUsb(QStringLiteral("/media/T/L.WLG"), QStringLiteral("S-3"));
    else
        row = f.AddFile(QStringLiteral("S-3"));
    f.window->RefreshListAndSelect(row);
    if (!loggedIn)
        f.App().userAdmin->SetCurrentUser(-1);

    f.window->on_m_actionDownload_triggered();
    QCOMPARE(f.Frames(row), frames);
    QVERIFY(f.Frames(other).isEmpty());
    QCOMPARE(f.Audit().contains(QStringLiteral("Downloaded logger: S-3")), audited);
    // A download by hand runs no automatic step afterwards.
    QVERIFY(!f.Record(row).autoDownloadRequested);
}

void TestLoggerWindow::doubleClickReadsAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("live logger with readings")
        << "live" << (ReadFrames(CComm::kCmdWake) + ReadFrames(CComm::kCmdEnd));
    QTest::newRow("usb logger") << "usb" << QStringList();
    QTest::newRow("data file") << "file" << QStringList();
}

void TestLoggerWindow::doubleClickReadsAgain()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, frames);
    Fixture f;
    f.Start();
    int row = -1;
    if (kind == QLatin1String("live"))
        row = f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    else if (kind == QLatin1String("usb"))
        row = f.AddUsb(QStringLiteral("/media/T/L.WLG"), QStringLiteral("U-1"));
    else
        row = f.AddFile(QStringLiteral("/data/a.wlg"));
    f.window->RefreshListAndSelect(row);
    f.window->m_rebuildViews = true;

    f.window->on_m_tableWidgetLogger_doubleClicked(f.Table().model()->index(row, 0));
    QCOMPARE(f.Frames(row), frames);
    // A logger read again shows its views once the configuration is in.
    QCOMPARE(bool(f.window->m_rebuildViews), frames.isEmpty());
}

void TestLoggerWindow::disconnectActsOnCurrentRow()
{
    Fixture f;
    f.Start();
    f.AddLogger(QStringLiteral("COM3"), QStringLiteral("S-3"), true);
    f.AddLogger(QStringLiteral("COM4"), QStringLiteral("S-4"), true);
    f.window->RefreshListAndSelect(1);
    // The Logger page still shows the first logger: its refresh is pending.
    f.App().currentLogger = 0;

    f.window->on_m_actionDisconnect_Logger_triggered();
    QVERIFY(!f.Record(0).disconnected);
    QVERIFY(f.Record(1).disconnected);
    // Within a second the link service removes it.
    QTRY_COMPARE_WITH_TIMEOUT(f.Names(), QStringList{"COM3"}, kWaitMs);
    QCOMPARE(f.App().loggers.Lock().RowOfPort(QStringLiteral("COM3")), 0);
}

void TestLoggerWindow::changeStartTimeRebuildsViews()
{
    Fixture f;
    f.Start();
    const QDateTime start(QDate(2017, 12, 21), QTime(14, 5, 0));
    const QDateTime moved(QDate(2018, 1, 2), QTime(8, 30, 0));
    const int row = f.Append(FileWithReadings(QStringLiteral("/data/a.wlg"), start));
    f.window->RefreshListAndSelect(row);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->m_rebuildViews, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.Find<QTableView>("m_tableWidgetTable").model()->rowCount() > 0, kWaitMs);

    f.prompts.onDialog = [&](QDialog &dialog) {
        auto &startTime = static_cast<CStartTime &>(dialog);
        if (startTime.m_startTime != start)
            return int(QDialog::Rejected);
        startTime.SetEditDateTime(moved);
        startTime.on_m_pushButtonApply_clicked();
        return int(QDialog::Accepted);
    };
    f.window->on_m_actionChangeStartDateTime_triggered();
    QCOMPARE(f.prompts.dialogs, QStringList{"CStartTime"});
    QCOMPARE(f.Record(row).readings.startTime, moved);
    QVERIFY(f.window->m_rebuildViews);

    // The main loop builds the views again; the data table starts at the
    // new time.
    const QAbstractItemModel &table = *f.Find<QTableView>("m_tableWidgetTable").model();
    const auto firstRowHas = [&table](const QString &text) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (table.index(0, column).data().toString().contains(text))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->m_rebuildViews && firstRowHas(QStringLiteral("08:30:00")),
                             kWaitMs);
    QVERIFY(!firstRowHas(QStringLiteral("14:05:00")));
}

void TestLoggerWindow::changeStartTimeCancelled()
{
    Fixture f;
    f.Start();
    const QDateTime start(QDate(2017, 12, 21), QTime(14, 5, 0));
    const int row = f.Append(FileWithReadings(QStringLiteral("/data/a.wlg"), start));
    f.window->RefreshListAndSelect(row);
    f.window->m_rebuildViews = false;
    f.prompts.onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    f.window->on_m_actionChangeStartDateTime_triggered();
    QCOMPARE(f.Record(row).readings.startTime, start);
    QVERIFY(!f.window->m_rebuildViews);
}

void TestLoggerWindow::changeStartTimeFindsItsRecordAfterTheListChanged()
{
    Fixture f;
    f.Start();
    const QDateTime start(QDate(2017, 12, 21), QTime(14, 5, 0));
    const QDateTime moved(QDate(2018, 1, 2), QTime(8, 30, 0));
    f.AddFile(QStringLiteral("/data/first.wlg"));
    const int row = f.Append(FileWithReadings(QStringLiteral("/data/a.wlg"), start));
    f.Append(FileWithReadings(QStringLiteral("/data/b.wlg"), start));
    f.window->RefreshListAndSelect(row);

    f.prompts.onDialog = [&](QDialog &dialog) {
        // Meanwhile the first record leaves the list.
        {
            const auto locked = f.App().loggers.Lock();
            locked->removeFirst();
        }
        auto &startTime = static_cast<CStartTime &>(dialog);
        startTime.SetEditDateTime(moved);
        startTime.on_m_pushButtonApply_clicked();
        return int(QDialog::Accepted);
    };
    f.window->on_m_actionChangeStartDateTime_triggered();
    QCOMPARE(f.Record(0).filePath, QStringLiteral("/data/a.wlg"));
    QCOMPARE(f.Record(0).readings.startTime, moved);
    QCOMPARE(f.Record(1).readings.startTime, start);
}

void TestLoggerWindow::emulatedLoggerSelectedAndDownloaded()
{
    LoggerEmulator emulator(EmulatorScript());
    ImageParams params;
    params.serial = "SN-4711";
    constexpr int kWords = 600;
    params.writePointerBytes = kWords * 2;
    const QString port = emulator.Start(
        {"--firmware", "306", "--image", emulator.WriteFile("image.in", NewLayoutImage(params)),
         "--readings", emulator.WriteFile("readings.in", RandomWords(kWords, 11)), "--start-seconds",
         "1000", "--end-seconds", "2000000"});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    Fixture f;
    f.Start(EmulatedPorts);
    // The scan attaches the logger, its row is selected, and the selection
    // reads the configuration: wake, then 0C.
    QTRY_VERIFY_WITH_TIMEOUT(f.App().loggers.Lock().RowOfPort(port) != -1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(emulator.Commands().contains(QStringLiteral("0C")), kWaitMs);
    const QStringList commands = emulator.Commands();
    QVERIFY(commands.indexOf(QStringLiteral("00")) < commands.indexOf(QStringLiteral("0C")));
    const int row = f.App().loggers.Lock().RowOfPort(port);
    QCOMPARE(f.window->CurrentLoggerRow(), row);
    // The decoded serial number reaches the list.
    QTRY_COMPARE_WITH_TIMEOUT(f.Table().item(row, LoggerList::kColumnSerial)->text(),
                              QStringLiteral("SN-4711"), kWaitMs);

    QAction &download = f.Find<QAction>("m_actionDownload");
    QTRY_VERIFY_WITH_TIMEOUT(download.isEnabled(), kWaitMs);
    download.trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.Record(f.App().loggers.Lock().RowOfPort(port)).dataPresent, kWaitMs);
    QVERIFY(emulator.Commands().contains(QStringLiteral("0F")));
    QCOMPARE(f.Record(f.App().loggers.Lock().RowOfPort(port)).readings.words, kWords);
    QVERIFY(f.Audit().contains(QStringLiteral("Downloaded logger: SN-4711")));
}

QTEST_MAIN(TestLoggerWindow)
#include "tst_loggerwindow.moc"
