// The real prompts give every box and dialog the window it belongs to: the
// main window, or the dialog that runs modally at the time. A window manager
// keeps a window's transients in front of it; one that stands for itself may
// end up behind the window that waits for it.

#include "mainwindow/dialogwindowprompts.h"

#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QWindow>

#include <functional>

namespace {

enum class Opened { Dialog, Box, Folder, OpenFiles, SaveFile, Colour };

void Open(DialogWindowPrompts &prompts, Opened opened)
{
    switch (opened) {
    case Opened::Dialog: {
        // Made without a parent, as the window's own dialogs are.
        QDialog dialog;
        prompts.Run(dialog);
        break;
    }
    case Opened::Box:
        prompts.ShowBox(QMessageBox::Warning, QStringLiteral("Warning!"));
        break;
    case Opened::Folder:
        prompts.ExistingDirectory({});
        break;
    case Opened::OpenFiles:
        prompts.OpenFileNames({});
        break;
    case Opened::SaveFile:
        prompts.SaveFileName({});
        break;
    case Opened::Colour:
        prompts.ChooseColor(Qt::red);
        break;
    }
}

// Runs `open` and reports the parent and transient parent of the modal
// window it showed, which is then closed.
struct Shown {
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
};

Shown WhatOpens(const std::function<void()> &open)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->windowHandle());
        shown.parent = dialog->parentWidget();
        shown.transientParent = dialog->windowHandle()->transientParent();
        dialog->reject();
    });
    open();
    return shown;
}

} // namespace

class TestDialogWindowPrompts : public QObject {
    Q_OBJECT

private slots:
    void belongsToItsWindow_data();
    void belongsToItsWindow();
};

void TestDialogWindowPrompts::belongsToItsWindow_data()
{
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("fromDialog");
    const QList<QPair<const char *, Opened>> kinds = {
        {"dialog", Opened::Dialog},        {"box", Opened::Box},
        {"folder", Opened::Folder},        {"open files", Opened::OpenFiles},
        {"save file", Opened::SaveFile},   {"colour", Opened::Colour},
    };
    for (const auto &kind : kinds) {
        QTest::addRow("%s over the window", kind.first) << int(kind.second) << false;
        QTest::addRow("%s over a dialog", kind.first) << int(kind.second) << true;
    }
}

void TestDialogWindowPrompts::belongsToItsWindow()
{
    QFETCH(int, opened);
    QFETCH(bool, fromDialog);
    QWidget window;
    DialogWindowPrompts prompts(&window);
    const auto open = [&prompts, opened] { Open(prompts, Opened(opened)); };

    if (!fromDialog) {
        const Shown shown = WhatOpens(open);
        QCOMPARE(shown.parent, &window);
        QVERIFY(window.windowHandle());
        QCOMPARE(shown.transientParent, window.windowHandle());
        return;
    }
    // As the settings dialog asks for its folder while it runs.
    QDialog running;
    Shown shown;
    QTimer::singleShot(0, [&] {
        shown = WhatOpens(open);
        running.reject();
    });
    prompts.Run(running);
    QCOMPARE(running.parentWidget(), &window);
    QCOMPARE(shown.parent, &running);
    QCOMPARE(shown.transientParent, running.windowHandle());
}

QTEST_MAIN(TestDialogWindowPrompts)

#include "tst_dialogwindowprompts.moc"
