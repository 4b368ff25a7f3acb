// SPDX-License-Identifier: MIT
#include "ui/AboutText.h"
#include "ui/Constants.h"
#include "ui/HeapRelease.h"
#include "ui/MainWindow.h"
#include "ui/ProcessSetup.h"
#include "ui/StartUp.h"

#include <QApplication>

#include <optional>
#include <system_error>
#include <thread>

int main(int argc, char* argv[])
{
    ui::keepHeapCloseToUse();
    const ui::TracelessRun traceless;
    // The program reads no command line: the toolkit gets the program's name
    // alone, so that options such as -reverse or -geometry change nothing.
    // A program started with no argv[0] at all passes none.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication app(toolkitArgc, argv);
    QApplication::setApplicationName(ui::applicationTitle);
    QApplication::setApplicationVersion(ui::applicationVersion);
    QApplication::setOrganizationName(ui::makerName());
    QApplication::setDesktopFileName(QStringLiteral(OSTAVEL_APP_ID));

    ui::setUpProcess();
    std::optional<std::thread> preparing;
    try {
        preparing.emplace(ui::prepareForMainWindow);
    } catch (const std::system_error&) {
        // No thread to spare: the window sets it all up itself.
    }
    ui::MainWindow form1;
    form1.load();
    form1.show();
    const int status = app.exec();
    if (preparing)
        preparing->join();
    return status;
}
