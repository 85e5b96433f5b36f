// The main window on a laptop screen: it opens fitted to its screen, widened
// to what its pages want, also while the start's settings dialog stands over
// it; its least size fits a 1366 x 768 screen below its title bar and above a task
// bar, and at that least size every label, check box and radio button of
// each page shows its whole text, and every value box its widest legal
// value, in each language the settings offer and in either unit (pages
// taller or wider than the window scroll).

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "core/languagetable.h"
#include "mainwindow/loggerlist.h"
#include "mainwindow/scriptedprompts.h"
#include "mainwindow/windowsize.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

Q_DECLARE_METATYPE(QMargins)

namespace {

// A 1366 x 768 laptop screen less what the desktop keeps for itself: the
// window's title bar and a task bar along one edge.
constexpr int kScreenWidthPx = 1366;
constexpr int kScreenHeightPx = 768;
constexpr int kTitleBarPx = 32;
constexpr int kTaskBarPx = 48;

// The languages the settings offer.
const struct {
    const char *name;
    int language;
} kLanguages[] = {
    {"English", LanguageTable::English}, {"French", LanguageTable::French},
    {"Spanish", LanguageTable::Spanish}, {"Italian", LanguageTable::Italian},
    {"German", LanguageTable::German},   {"Portuguese", LanguageTable::Portuguese},
};

// The window after the default account's first login, in a language. No
// data folder is set: the settings dialog opens at start (answered by
// `startDialog`, cancelled without one). `whileLoggingIn` runs on the
// window while its login is open, before its first show.
struct Fixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    explicit Fixture(int language, bool celsius = true, bool firstStart = false,
                     std::function<int(QDialog &)> startDialog = {},
                     const std::function<void(MainWindow &)> &whileLoggingIn = {})
    {
        QDir::setCurrent(folder.dir.path());
        prompts.login.AdminFirstLogin();
        prompts.onDialog = std::move(startDialog);
        folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE="
                                                         + QByteArray(firstStart ? "1" : "0") + "\r\nLANGUAGE="
                                                         + QByteArray::number(language)
                                                         + "\r\nGENERAL_MODE_CELCIUS=" + (celsius ? "1" : "0")
                                                         + "\r\n");
        MainWindow::Options options;
        options.app = folder.Options();
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        if (whileLoggingIn) {
            prompts.whileOpen = [whileLoggingIn] {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (auto *built = qobject_cast<MainWindow *>(top))
                        whileLoggingIn(*built);
                }
            };
        }
        window = std::make_unique<MainWindow>(options);
        window->show();
    }
    ~Fixture()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    template <typename T>
    T *Find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
};

// Empty when the window's frame lies within its screen's free area, as
// WindowSize places it: along each axis within the area, or, where the window
// is at its least size and still larger, from the area's start on; otherwise
// where it stands.
QString FrameOffScreen(const QWidget &window)
{
    const QRect available = window.screen()->availableGeometry();
    const QRect outer = window.frameGeometry();
    const QSize least = window.minimumSizeHint();
    const auto axisFits = [](int start, int length, int areaStart, int areaLength, bool atLeast) {
        if (length <= areaLength)
            return start >= areaStart && start + length <= areaStart + areaLength;
        return atLeast && start == areaStart;
    };
    if (axisFits(outer.x(), outer.width(), available.x(), available.width(), window.width() <= least.width())
        && axisFits(outer.y(), outer.height(), available.y(), available.height(), window.height() <= least.height()))
        return QString();
    return QStringLiteral("frame at %1, %2, %3 x %4 (least size %5 x %6) on a free area of %7 x %8")
        .arg(outer.x())
        .arg(outer.y())
        .arg(outer.width())
        .arg(outer.height())
        .arg(least.width())
        .arg(least.height())
        .arg(available.width())
        .arg(available.height());
}

// Lays out whatever changed and makes the window as small as it lets
// itself be made.
void ShrinkToLeastSize(QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.resize(window.minimumSizeHint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The scroll area between the widget and the window, if any.
QScrollArea *ScrollAreaAround(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

// Empty when the widget shows its whole text where the user can see it or
// scroll to it; otherwise what is wrong.
QString TextCut(QWidget *widget, QWidget &window)
{
    const QSize hint = widget->sizeHint();
    if (widget->width() < hint.width() || widget->height() < hint.height())
        return QStringLiteral("%1 x %2 for a text of %3 x %4")
            .arg(widget->width())
            .arg(widget->height())
            .arg(hint.width())
            .arg(hint.height());
    QScrollArea *area = ScrollAreaAround(widget);
    QWidget *frame = area ? area->widget() : &window;
    const QRect rect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    if (!frame->rect().contains(rect))
        return QStringLiteral("outside the %1").arg(area ? QStringLiteral("scrolled page") : QStringLiteral("window"));
    return QString();
}

QString TextOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// The widest values the Logger and User/Admin pages' line edits hold. Free
// text (serial number, description, names, passwords, comments) scrolls in
// its box as text does anywhere and is not listed.
QStringList WidestLineEditValues(const QString &name)
{
    static const QStringList levels{"-40.0", "176.0", "100.0", "-18.0", "32.0"};
    static const QHash<QString, QStringList> values{
        {"m_lineEditLoggerHighHigh", levels},
        {"m_lineEditLoggerHigh", levels},
        {"m_lineEditLoggerLow", levels},
        {"m_lineEditLoggerLowLow", levels},
        {"m_lineEditLoggerHighHighHum", levels},
        {"m_lineEditLoggerHighHum", levels},
        {"m_lineEditLoggerLowHum", levels},
        {"m_lineEditLoggerLowLowHum", levels},
        {"m_lineEditLoggerHighHighExt", levels},
        {"m_lineEditLoggerHighExt", levels},
        {"m_lineEditLoggerLowExt", levels},
        {"m_lineEditLoggerLowLowExt", levels},
        {"m_lineEditLoggerConsecutiveAlarmDelay", {"254"}},
        {"m_lineEditLoggerTotalAlarmDelay", {"254"}},
        {"m_lineEditLoggerConsecutiveAlarmDelayHum", {"254"}},
        {"m_lineEditLoggerTotalAlarmDelayHum", {"254"}},
        {"m_lineEditLoggerConsecutiveAlarmDelayExt", {"254"}},
        {"m_lineEditLoggerTotalAlarmDelayExt", {"254"}},
        {"m_lineEditLoggerNbTrip", {"9999"}},
        {"m_lineEditLoggerMaxTrip", {"9999"}},
        {"m_lineEditPrgStopReading", {"65536"}},
        {"m_lineEditUserAdminTimeOut", {"9999"}},
        {"m_lineEditLoggerRange", {"-40/+176", "-40/+85"}},
        {"m_lineEditLoggerMemSize", {"64K Rec.", "16.5K Rec."}},
        {"m_lineEditOptionGeneralMkt", {"83.144", "999.999"}},
    };
    return values.value(name);
}

// What a spin box or date-time edit shows at its limits and at dates and
// times of the widest digits.
QStringList WidestSpinBoxValues(const QAbstractSpinBox *box)
{
    if (auto *spin = qobject_cast<const QSpinBox *>(box)) {
        return {spin->prefix() + spin->locale().toString(spin->minimum()) + spin->suffix(),
                spin->prefix() + spin->locale().toString(spin->maximum()) + spin->suffix()};
    }
    if (auto *edit = qobject_cast<const QDateTimeEdit *>(box)) {
        QStringList texts;
        for (const QDateTime &when :
             {edit->minimumDateTime(), edit->maximumDateTime(), QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)),
              QDateTime(QDate(2088, 8, 28), QTime(18, 48, 58))})
            texts << edit->locale().toString(when, edit->displayFormat());
        return texts;
    }
    return {};
}

// Empty when the line edit shows each text whole, without scrolling;
// measured as the edit lays out its text.
QString LineEditCut(const QLineEdit *edit, const QStringList &texts)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    constexpr int kTextMarginPx = 2; // on either side, inside the contents
    constexpr int kCursorPx = 1;
    const QMargins margins = edit->textMargins();
    const int room = contents.width() - margins.left() - margins.right() - 2 * kTextMarginPx;
    const QFontMetrics metrics = edit->fontMetrics();
    for (const QString &text : texts) {
        const int needed = qMax(0, -metrics.minLeftBearing()) + metrics.horizontalAdvance(text) + kCursorPx
                           + qMax(0, -metrics.minRightBearing());
        if (needed > room)
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room);
    }
    return QString();
}

QString ComboBoxCut(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    const int room =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int i = 0; i < box->count(); ++i) {
        const int needed = box->fontMetrics().horizontalAdvance(box->itemText(i));
        if (needed > room)
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(box->itemText(i)).arg(needed).arg(room);
    }
    return QString();
}

// Empty when the value box shows its widest legal value whole; otherwise
// what is cut. Boxes of free text say nothing.
QString ValueCut(QWidget *widget)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return ComboBoxCut(combo);
    auto *edit = qobject_cast<QLineEdit *>(widget);
    if (!edit || qobject_cast<QComboBox *>(edit->parentWidget()))
        return QString();
    if (auto *box = qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
        return LineEditCut(edit, WidestSpinBoxValues(box));
    return LineEditCut(edit, WidestLineEditValues(edit->objectName()));
}

// The name a report gives the box: a spin box's own line edit is known by
// its box.
QString BoxName(QWidget *widget)
{
    if (qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
        return widget->parentWidget()->objectName();
    return widget->objectName();
}

// Two data files in a user's folder, one with its alarms reached, listed.
void ListTwoDataFiles(MainWindow &window)
{
    for (const quint32 status : {quint32(0), quint32(0x1E)}) {
        LoggerRecord record;
        record.fromFile = true;
        record.serialNumber = QStringLiteral("KQ-22%1").arg(status, 2, 10, QLatin1Char('0'));
        record.filePath = QStringLiteral("/home/anna/Documents/VentraPlus/%1_0001.wlg").arg(record.serialNumber);
        record.statusWord = status;
        window.App()->loggers.Append(record);
    }
    window.RefreshLoggerList(false);
}

// What a column of the list asks for: its header and its cells whole, by the
// table's own measure of its cells (public as the item view's).
int ColumnWanted(const QTableWidget &table, int column)
{
    const QAbstractItemView &view = table;
    return std::max(table.horizontalHeader()->sectionSizeHint(column), view.sizeHintForColumn(column));
}

// Lists a data file of a path short enough to show whole in the list.
void ListDataFile(MainWindow &window, const QString &serial)
{
    LoggerRecord record;
    record.fromFile = true;
    record.serialNumber = serial;
    record.filePath = QStringLiteral("/d/%1.wlg").arg(serial.right(1));
    window.App()->loggers.Append(record);
    window.RefreshLoggerList(false);
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void leastSizeFitsLaptopScreen();
    void fitsItsScreenFromTheStart_data();
    void fitsItsScreenFromTheStart();
    void opensWideEnoughForItsPages_data();
    void opensWideEnoughForItsPages();
    void frameFitsTheScreen_data();
    void frameFitsTheScreen();
    void textsWholeAtLeastSize_data();
    void textsWholeAtLeastSize();
    void valuesWholeAtLeastSize_data();
    void valuesWholeAtLeastSize();
    void settingsDialogValuesWhole_data();
    void settingsDialogValuesWhole();
    void loggerColumnsFitTheList_data();
    void loggerColumnsFitTheList();
    void loggerColumnsKeepTheUsersWidths_data();
    void loggerColumnsKeepTheUsersWidths();
    void loggerColumnsLeftAloneFitTheirCells_data();
    void loggerColumnsLeftAloneFitTheirCells();
};

void TestWindowFit::initTestCase()
{
    UseFixtureHashCost();
}

void TestWindowFit::leastSizeFitsLaptopScreen()
{
    Fixture f(LanguageTable::English);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QSize least = f.window->minimumSizeHint();
    QVERIFY2(least.width() <= kScreenWidthPx && least.height() <= kScreenHeightPx - kTitleBarPx - kTaskBarPx,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // Nothing holds the window larger than that.
    ShrinkToLeastSize(*f.window);
    QCOMPARE(f.window->size(), least);
}

// The window fits its screen as soon as it is shown, while a settings
// dialog of the start stands over it, and after that.
void TestWindowFit::fitsItsScreenFromTheStart_data()
{
    QTest::addColumn<bool>("firstStart");
    QTest::newRow("first start") << true;
    QTest::newRow("no data folder") << false;
}

void TestWindowFit::fitsItsScreenFromTheStart()
{
    QFETCH(bool, firstStart);
    QStringList cuts;
    int looked = 0;
    Fixture f(LanguageTable::English, true, firstStart, [&cuts, &looked](QDialog &) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<MainWindow *>(top);
            if (!window || !window->isVisible())
                continue;
            ++looked;
            const QString cut = FrameOffScreen(*window);
            if (!cut.isEmpty())
                cuts << cut;
        }
        return int(QDialog::Rejected);
    });
    // Cancelled at a first start, the dialog comes once more for the folder.
    QCOMPARE(looked, firstStart ? 2 : 1);
    QVERIFY2(cuts.isEmpty(),
             qPrintable(QStringLiteral("the settings dialog open: ") + cuts.join(QStringLiteral("; "))));
    QVERIFY2(FrameOffScreen(*f.window).isEmpty(), qPrintable(FrameOffScreen(*f.window)));
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QVERIFY2(FrameOffScreen(*f.window).isEmpty(), qPrintable(FrameOffScreen(*f.window)));
}

// The window's pages in each language, shown one at a time.
void AddPageRows(bool bothUnits)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("alarmPage"); // the page of the alarm tabs shown, if any
    QTest::addColumn<bool>("celsius");
    for (const auto &language : kLanguages) {
        for (const bool celsius : {true, false}) {
            if (!celsius && !bothUnits)
                continue;
            const char *unit = celsius ? "C" : "F";
            for (const char *alarmPage : {"m_tabAlarmInt", "m_tabAlarmIntHum", "m_tabAlarmExtNtc"}) {
                QTest::addRow("%s, %s, Program, %s", language.name, unit, alarmPage)
                    << language.language << QStringLiteral("m_tabLogger") << QString::fromLatin1(alarmPage)
                    << celsius;
            }
            QTest::addRow("%s, %s, User/Admin", language.name, unit)
                << language.language << QStringLiteral("m_tabUserAdmin") << QString() << celsius;
        }
    }
}

// Shows the row's page at the window's least size; null when it is missing.
QWidget *ShowPageAtLeastSize(Fixture &f, const QString &page, const QString &alarmPage)
{
    if (!QTest::qWaitForWindowExposed(f.window.get()))
        return nullptr;
    auto *tabs = f.Find<QTabWidget>(QStringLiteral("m_tabWidget"));
    QWidget *shown = f.Find<QWidget>(page);
    if (!shown)
        return nullptr;
    tabs->setTabEnabled(tabs->indexOf(shown), true);
    tabs->setCurrentWidget(shown);
    if (!alarmPage.isEmpty())
        f.Find<QTabWidget>(QStringLiteral("m_tabWidgetAlarm"))->setCurrentWidget(f.Find<QWidget>(alarmPage));
    ShrinkToLeastSize(*f.window);
    return shown;
}

void TestWindowFit::opensWideEnoughForItsPages_data()
{
    QTest::addColumn<int>("language");
    for (const auto &language : kLanguages)
        QTest::newRow(language.name) << language.language;
}

void TestWindowFit::opensWideEnoughForItsPages()
{
    QFETCH(int, language);
    Fixture f(language);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QSize available(kScreenWidthPx, kScreenHeightPx - kTitleBarPx - kTaskBarPx);
    WindowSize::FitToPages(*f.window, available);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(f.window->width() <= available.width());
    QVERIFY(f.window->height() <= available.height());

    // No page scrolls sideways at that size.
    auto *tabs = f.Find<QTabWidget>(QStringLiteral("m_tabWidget"));
    int areas = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        auto *area = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        if (!area)
            continue;
        ++areas;
        tabs->setTabEnabled(i, true);
        tabs->setCurrentIndex(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The bars follow the new range on the next pass of the event loop.
        QTRY_VERIFY2(!area->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("%1: %2 x %3, page content %4 in a viewport of %5")
                                    .arg(page->objectName())
                                    .arg(f.window->width())
                                    .arg(f.window->height())
                                    .arg(area->widget()->minimumSizeHint().width())
                                    .arg(area->viewport()->width())));
    }
    QVERIFY(areas > 0);
}

// The window manager's frame, title bar included, lies within the screen's
// free area, wherever the window was shown and however tall its form is.
// Sizes as the window sees them: a 1920 x 1080 screen at scale 1.5 is 1280 x
// 720, and a 20 pixel title bar 13.
void TestWindowFit::frameFitsTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("shownAt");
    QTest::newRow("1920 x 1080 at 1.5") << QRect(0, 0, 1280, 720) << QMargins(1, 13, 1, 3) << QPoint(1, 13);
    QTest::newRow("1366 x 768, shown low") << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 5) << QPoint(40, 300);
    QTest::newRow("1366 x 768, a panel above") << QRect(0, 32, 1366, 736) << QMargins(4, 28, 4, 4) << QPoint(0, 0);
    QTest::newRow("1366 x 768, shown far right") << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 5)
                                                 << QPoint(900, 20);
}

void TestWindowFit::frameFitsTheScreen()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, shownAt);
    Fixture f(LanguageTable::English);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->move(shownAt);
    WindowSize::Fit(*f.window, available, frame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect outer = f.window->geometry().marginsAdded(frame);
    QVERIFY2(available.contains(outer),
             qPrintable(QStringLiteral("frame at %1, %2, %3 x %4")
                            .arg(outer.x())
                            .arg(outer.y())
                            .arg(outer.width())
                            .arg(outer.height())));
}

void TestWindowFit::textsWholeAtLeastSize_data()
{
    AddPageRows(false);
}

void TestWindowFit::textsWholeAtLeastSize()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, alarmPage);

    Fixture f(language);
    QWidget *shown = ShowPageAtLeastSize(f, page, alarmPage);
    QVERIFY(shown);

    bool pageLooked = false;
    for (QWidget *widget : f.window->findChildren<QWidget *>()) {
        const bool texted = qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget)
                            || qobject_cast<QRadioButton *>(widget);
        if (!texted || !widget->isVisibleTo(f.window.get()))
            continue;
        pageLooked = pageLooked || shown->isAncestorOf(widget);
        const QString cut = TextCut(widget, *f.window);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3").arg(widget->objectName(), TextOf(widget), cut)));
    }
    // The page's own texts were among them, not only the list's title.
    QVERIFY(pageLooked);
}

void TestWindowFit::valuesWholeAtLeastSize_data()
{
    AddPageRows(true);
}

void TestWindowFit::valuesWholeAtLeastSize()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, alarmPage);
    QFETCH(bool, celsius);

    Fixture f(language, celsius);
    QWidget *shown = ShowPageAtLeastSize(f, page, alarmPage);
    QVERIFY(shown);

    int looked = 0;
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(f.window.get()))
            continue;
        if (!qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget))
            continue;
        ++looked;
        const QString cut = ValueCut(widget);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(BoxName(widget), cut)));
    }
    QVERIFY(looked > 0);
}

void TestWindowFit::settingsDialogValuesWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("celsius");
    for (const auto &language : kLanguages) {
        QTest::addRow("%s, C", language.name) << language.language << true;
        QTest::addRow("%s, F", language.name) << language.language << false;
    }
}

void TestWindowFit::settingsDialogValuesWhole()
{
    QFETCH(int, language);
    QFETCH(bool, celsius);
    Fixture f(language, celsius);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    QStringList cuts;
    int looked = 0;
    f.prompts.onDialog = [&](QDialog &dialog) {
        dialog.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        dialog.resize(dialog.minimumSizeHint());
        auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("m_tabWidgetOption"));
        for (int i = 0; pages && i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (QWidget *widget : pages->widget(i)->findChildren<QWidget *>()) {
                if (!widget->isVisibleTo(&dialog)
                    || (!qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget)))
                    continue;
                ++looked;
                const QString cut = ValueCut(widget);
                if (!cut.isEmpty())
                    cuts << QStringLiteral("%1: %2").arg(BoxName(widget), cut);
            }
        }
        return int(QDialog::Rejected);
    };
    f.Find<QAction>(QStringLiteral("m_actionOptions"))->trigger();
    QVERIFY(looked > 0);
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QStringLiteral("; "))));
}

// The logger list on a laptop screen and on a large one at a desktop's
// scale: every column, the alarm balls at the right end included, within
// the list's width, none narrower than its header, and the list's width
// used; rows listed while the login is open, before the window's first
// show, as well as after it.
void TestWindowFit::loggerColumnsFitTheList_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("atLogin");
    for (const bool atLogin : {false, true}) {
        const char *when = atLogin ? "listed at the login" : "listed once shown";
        QTest::addRow("1366 x 768, %s", when) << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 5) << atLogin;
        QTest::addRow("1920 x 1080 at 1.5, %s", when)
            << QRect(0, 0, 1280, 720) << QMargins(1, 13, 1, 3) << atLogin;
    }
}

void TestWindowFit::loggerColumnsFitTheList()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(bool, atLogin);
    Fixture f(LanguageTable::English, true, false, {},
              atLogin ? ListTwoDataFiles : std::function<void(MainWindow &)>());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    WindowSize::Fit(*f.window, available, frame);
    if (!atLogin)
        ListTwoDataFiles(*f.window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    auto *table = f.Find<QTableWidget>(QStringLiteral("m_tableWidgetLogger"));
    QCOMPARE(table->rowCount(), 2);
    const QHeaderView *header = table->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString title = table->horizontalHeaderItem(column)->text();
        QVERIFY2(table->columnWidth(column) >= header->fontMetrics().horizontalAdvance(title) + 2 * margin,
                 qPrintable(QStringLiteral("%1: %2 px").arg(title).arg(table->columnWidth(column))));
    }
    // The scroll bars follow the columns on the next pass of the event loop.
    QTRY_VERIFY2(!table->horizontalScrollBar()->isVisible() && table->horizontalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("columns of %1 px in a list of %2")
                                .arg(header->length())
                                .arg(table->viewport()->width())));
    QCOMPARE(header->length(), table->viewport()->width());
}

// A column the user sized by dragging its header's edge keeps that width
// when the list is filled again, as it is after each configuration read,
// until a cell asks for more room than it gives.
void TestWindowFit::loggerColumnsKeepTheUsersWidths_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("drag");      // pixels the user drags the section's edge by
    QTest::addColumn<QString>("serial"); // the first row's serial number the read brings
    QTest::addColumn<bool>("grows");     // to show that serial number whole
    const QString same = QStringLiteral("KQ-2200");
    QTest::newRow("serial widened") << int(LoggerList::kColumnSerial) << 20 << same << false;
    QTest::newRow("serial narrowed") << int(LoggerList::kColumnSerial) << -20 << same << false;
    QTest::newRow("serial narrowed, a longer one read")
        << int(LoggerList::kColumnSerial) << -20 << QStringLiteral("KQ-2200-0042") << true;
    QTest::newRow("name narrowed") << int(LoggerList::kColumnName) << -30 << same << false;
    QTest::newRow("name widened") << int(LoggerList::kColumnName) << 80 << same << false;
    QTest::newRow("alarm column widened") << int(LoggerList::kColumnBallHH) << 20 << same << false;
}

void TestWindowFit::loggerColumnsKeepTheUsersWidths()
{
    QFETCH(int, column);
    QFETCH(int, drag);
    QFETCH(QString, serial);
    QFETCH(bool, grows);
    Fixture f(LanguageTable::English);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    WindowSize::Fit(*f.window, QRect(0, 0, kScreenWidthPx, kScreenHeightPx), QMargins(1, 20, 1, 5));
    ListTwoDataFiles(*f.window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *table = f.Find<QTableWidget>(QStringLiteral("m_tableWidgetLogger"));
    QHeaderView *header = table->horizontalHeader();
    const int dragged = header->sectionSize(column) + drag;
    header->resizeSection(column, dragged);

    // What the receive side does after a configuration read, then the
    // window's next tick.
    {
        const auto locked = f.window->App()->loggers.Lock();
        (*locked)[0].serialNumber = serial;
    }
    f.window->m_listChanged = true;
    f.window->RefreshLoggerList(false);
    QVERIFY(!f.window->m_listChanged);
    QCOMPARE(table->item(0, LoggerList::kColumnSerial)->text(), serial);

    if (grows) {
        const int wanted = ColumnWanted(*table, column);
        QVERIFY2(wanted > dragged, qPrintable(QStringLiteral("%1 px asked, %2 given").arg(wanted).arg(dragged)));
        QCOMPARE(header->sectionSize(column), wanted);
    } else {
        QCOMPARE(header->sectionSize(column), dragged);
    }
}

// The user widens a column and another logger is listed (the list is built
// anew): the columns the user left alone still show their headers and
// cells whole, the name column its path included; the list fills its width,
// and scrolls sideways only by what the user's own widths take beyond it.
void TestWindowFit::loggerColumnsLeftAloneFitTheirCells_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("pastSpare"); // dragged by more than the name column has beyond its path
    const struct {
        const char *name;
        QRect available;
        QMargins frame;
    } screens[] = {{"1366 x 768", QRect(0, 0, 1366, 768), QMargins(1, 20, 1, 5)},
                   {"1920 x 1080 at 1.5", QRect(0, 0, 1280, 720), QMargins(1, 13, 1, 3)}};
    for (const auto &screen : screens) {
        for (const bool pastSpare : {false, true}) {
            const char *how = pastSpare ? "past the name's spare room" : "within the name's spare room";
            QTest::addRow("%s, serial widened %s", screen.name, how)
                << screen.available << screen.frame << int(LoggerList::kColumnSerial) << pastSpare;
            QTest::addRow("%s, alarm column widened %s", screen.name, how)
                << screen.available << screen.frame << int(LoggerList::kColumnBallHH) << pastSpare;
        }
    }
}

void TestWindowFit::loggerColumnsLeftAloneFitTheirCells()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(int, column);
    QFETCH(bool, pastSpare);
    Fixture f(LanguageTable::English);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    WindowSize::Fit(*f.window, available, frame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ListDataFile(*f.window, QStringLiteral("KQ-2200"));
    auto *table = f.Find<QTableWidget>(QStringLiteral("m_tableWidgetLogger"));
    QHeaderView *header = table->horizontalHeader();
    const auto wanted = [table](int at) { return ColumnWanted(*table, at); };
    // What the name column shows of its path (whole in the fonts at hand)
    // and the room it has beyond that.
    const int nameBefore = header->sectionSize(LoggerList::kColumnName);
    const int nameShown = std::min(nameBefore, wanted(LoggerList::kColumnName));
    const int spare = nameBefore - nameShown;
    const auto least = [&](int at) { return at == LoggerList::kColumnName ? nameShown : wanted(at); };
    const int dragged = header->sectionSize(column) + (pastSpare ? spare + 40 : spare / 2);
    header->resizeSection(column, dragged);

    ListDataFile(*f.window, QStringLiteral("KQ-2201"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(header->sectionSize(column), dragged);
    int columns = 0;
    for (int at = 0; at < table->columnCount(); ++at) {
        const QString title = table->horizontalHeaderItem(at)->text();
        const int width = header->sectionSize(at);
        QVERIFY2(at == column || width >= least(at),
                 qPrintable(QStringLiteral("%1: %2 px for %3").arg(title).arg(width).arg(least(at))));
        columns += at == column ? dragged : least(at);
    }
    QCOMPARE(header->length(), std::max(columns, table->viewport()->width()));
    // The scroll bars follow the columns on the next pass of the event loop
    // (the list scrolls by whole columns).
    QTRY_COMPARE(table->horizontalScrollBar()->maximum() > 0, columns > table->viewport()->width());
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
