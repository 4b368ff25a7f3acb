// SPDX-License-Identifier: MIT
// A bare text box in a window of the main window's size, with the message
// area's font and a line of text: the yardstick for start-up that shows
// what any program with a text box pays (the font system, a second face).
#include "BenchUtil.h"

#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QPlainTextEdit window;
    window.setFont(messageAreaFont());
    window.setPlainText(QStringLiteral("Type Your Message Here!"));
    window.resize(449, 324);
    window.show();
    return app.exec();
}
