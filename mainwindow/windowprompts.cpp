#include "mainwindow/windowprompts.h"

#include "mainwindow/producttitle.h"

#include <QScopedValueRollback>

WindowPrompts::~WindowPrompts() = default;

namespace {

// The box counts as open for as long as `show` runs; one opened over it
// counts again.
template <typename Show>
auto WhileCounted(int &openBoxes, Show show)
{
    const QScopedValueRollback<int> open(openBoxes, openBoxes + 1);
    return show();
}

} // namespace

QMessageBox::StandardButton WindowPrompts::Ask(const Message &message)
{
    return WhileCounted(m_openBoxes, [&] { return ShowMessageBox(message); });
}

void WindowPrompts::ShowBox(QMessageBox::Icon icon, const QString &text, const QString &informativeText)
{
    Message message;
    message.icon = icon;
    message.title = ProductTitle::WindowTitle();
    message.text = text;
    message.informativeText = informativeText;
    Ask(message);
}

QStringList WindowPrompts::OpenFileNames(const FileQuestion &question)
{
    return WhileCounted(m_openBoxes, [&] { return RunOpenFileDialog(question); });
}

QString WindowPrompts::SaveFileName(const FileQuestion &question)
{
    return WhileCounted(m_openBoxes, [&] { return RunSaveFileDialog(question); });
}

QString WindowPrompts::ExistingDirectory(const FileQuestion &question)
{
    return WhileCounted(m_openBoxes, [&] { return RunDirectoryDialog(question); });
}

QColor WindowPrompts::ChooseColor(const QColor &initial)
{
    return WhileCounted(m_openBoxes, [&] { return RunColorDialog(initial); });
}

int WindowPrompts::Run(QDialog &dialog)
{
    return WhileCounted(m_openBoxes, [&] { return RunDialog(dialog); });
}
