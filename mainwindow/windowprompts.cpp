#include "mainwindow/windowprompts.h"

WindowPrompts::~WindowPrompts() = default;
