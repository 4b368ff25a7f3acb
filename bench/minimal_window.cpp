// SPDX-License-Identifier: MIT
// The smallest Qt Widgets program that shows one empty window: the yardstick
// for the program's start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(449, 324);
    window.show();
    return app.exec();
}
