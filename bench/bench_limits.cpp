// SPDX-License-Identifier: MIT
// Where the message area's limits come from: the time to lay out one long
// line, and to type a key in the middle of it, in a text box set up as the
// message area is, for lines of words and for runs with no place to wrap.
// The ratio is to the same line of 16 Ki characters.
#include "BenchUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.setFont(messageAreaFont());
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit.resize(433, 249);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        return 1;

    for (const bool words : {true, false}) {
        double floorMs = 0;
        for (const int n : {16384, 65536, 262144, 1048576}) {
            if (!words && n > 262144)
                break; // minutes
            QString line;
            line.reserve(n);
            for (int i = 0; i < n; ++i)
                line += (words && i % 7 == 6) ? QChar(u' ') : QChar(u'A' + i % 26);
            QElapsedTimer timer;
            timer.start();
            edit.setPlainText(line);
            edit.repaint();
            QCoreApplication::processEvents();
            const qint64 layoutMs = timer.elapsed();
            QTextCursor cursor = edit.textCursor();
            cursor.setPosition(n / 2);
            edit.setTextCursor(cursor);
            timer.restart();
            for (int k = 0; k < 3; ++k) {
                QTest::keyClick(&edit, Qt::Key_B);
                edit.repaint();
                QCoreApplication::processEvents();
            }
            const double keyMs = double(timer.elapsed()) / 3;
            if (floorMs == 0)
                floorMs = std::max(keyMs, 1.0);
            std::printf(
                "%s of %8d characters: layout %6lld ms, a keystroke %8.1f ms (ratio %.1f)\n",
                words ? "line of words" : "unbroken run ", n, static_cast<long long>(layoutMs),
                keyMs, keyMs / floorMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
