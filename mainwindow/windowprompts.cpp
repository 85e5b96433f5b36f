#include "mainwindow/windowprompts.h"

#include "mainwindow/producttitle.h"

WindowPrompts::~WindowPrompts() = default;

void WindowPrompts::ShowBox(QMessageBox::Icon icon, const QString &text, const QString &informativeText)
{
    Message message;
    message.icon = icon;
    message.title = ProductTitle::WindowTitle();
    message.text = text;
    message.informativeText = informativeText;
    Ask(message);
}
