// The main window on a laptop screen: it opens at the size of its form, its
// least size fits a 1366 x 768 screen below its title bar and above a task
// bar, and at that least size every label, check box and radio button of
// each page shows its whole text, in each language the settings offer
// (pages taller or wider than the window scroll).

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "core/languagetable.h"
#include "mainwindow/scriptedprompts.h"
#include "support/fixturehashcost.h"
#include "ui_mainwindow.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>

namespace {

// A 1366 x 768 laptop screen less what the desktop keeps for itself: the
// window's title bar and a task bar along one edge.
constexpr int kScreenWidthPx = 1366;
constexpr int kScreenHeightPx = 768;
constexpr int kTitleBarPx = 32;
constexpr int kTaskBarPx = 48;

// The window after the default account's first login, in a language.
struct Fixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    explicit Fixture(int language)
    {
        QDir::setCurrent(folder.dir.path());
        prompts.login.AdminFirstLogin();
        folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nLANGUAGE="
                                                         + QByteArray::number(language) + "\r\n");
        MainWindow::Options options;
        options.app = folder.Options();
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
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

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensAtFormSizeAndFitsLaptopScreen();
    void textsWholeAtLeastSize_data();
    void textsWholeAtLeastSize();
};

void TestWindowFit::initTestCase()
{
    UseFixtureHashCost();
}

void TestWindowFit::opensAtFormSizeAndFitsLaptopScreen()
{
    QMainWindow bare;
    Ui::MainWindow form;
    form.setupUi(&bare);

    Fixture f(LanguageTable::English);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCOMPARE(f.window->size(), bare.size());
    const QSize least = f.window->minimumSizeHint();
    QVERIFY2(least.width() <= kScreenWidthPx && least.height() <= kScreenHeightPx - kTitleBarPx - kTaskBarPx,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // Nothing holds the window larger than that.
    ShrinkToLeastSize(*f.window);
    QCOMPARE(f.window->size(), least);
}

void TestWindowFit::textsWholeAtLeastSize_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("alarmPage"); // the page of the alarm tabs shown, if any
    const struct {
        const char *name;
        int language;
    } languages[] = {
        {"English", LanguageTable::English}, {"French", LanguageTable::French},
        {"Spanish", LanguageTable::Spanish}, {"Italian", LanguageTable::Italian},
        {"German", LanguageTable::German},   {"Portuguese", LanguageTable::Portuguese},
    };
    for (const auto &language : languages) {
        for (const char *alarmPage : {"m_tabAlarmInt", "m_tabAlarmIntHum", "m_tabAlarmExtNtc"}) {
            QTest::addRow("%s, Program, %s", language.name, alarmPage)
                << language.language << QStringLiteral("m_tabLogger") << QString::fromLatin1(alarmPage);
        }
        QTest::addRow("%s, User/Admin", language.name)
            << language.language << QStringLiteral("m_tabUserAdmin") << QString();
    }
}

void TestWindowFit::textsWholeAtLeastSize()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, alarmPage);

    Fixture f(language);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto *tabs = f.Find<QTabWidget>(QStringLiteral("m_tabWidget"));
    QWidget *shown = f.Find<QWidget>(page);
    QVERIFY(shown);
    tabs->setTabEnabled(tabs->indexOf(shown), true);
    tabs->setCurrentWidget(shown);
    if (!alarmPage.isEmpty())
        f.Find<QTabWidget>(QStringLiteral("m_tabWidgetAlarm"))->setCurrentWidget(f.Find<QWidget>(alarmPage));
    ShrinkToLeastSize(*f.window);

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

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
