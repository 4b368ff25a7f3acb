// SPDX-License-Identifier: MIT
// A bare text box in a window of the main window's size, with the message
// area's font and a line of text: the yardstick for start-up that shows
// what any program with a text box pays (the font system, a second face).
#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QPlainTextEdit window;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    window.setFont(font);
    window.setPlainText(QStringLiteral("Type Your Message Here!"));
    window.resize(449, 324);
    window.show();
    return app.exec();
}
