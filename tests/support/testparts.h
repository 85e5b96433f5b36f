#pragma once

#include <QtTest>

// CTest runs a long test program as several parts at once
// (VP_TEST_PARTS_<target> in tests/CMakeLists.txt): part k of n runs every
// n-th row of the program, counted over all its test functions in the order
// QtTest runs them, and skips the others. A program paced by an emulator
// spends its time waiting for the logger's answers, which a loaded machine
// makes slower; each part ends within its own time limit where the whole
// program would not. Called from the program's init(), where a skip keeps
// the row from running. Without VP_TEST_PART (a program run by hand) every
// row runs.
inline void SkipRowsOfOtherParts()
{
    static const QStringList part = qEnvironmentVariable("VP_TEST_PART").split(QLatin1Char('/'));
    static int row = 0;
    if (part.size() != 2)
        return;
    const int index = part.at(0).toInt();
    const int count = part.at(1).toInt();
    if (count > 1 && row++ % count != index - 1)
        QSKIP("run by another part of this program");
}
