#include "ui/AboutText.h"
#include "ui/Constants.h"
#include "ui/MainWindow.h"
#include "ui/ProcessSetup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ui::applicationTitle);
    QApplication::setApplicationVersion(ui::applicationVersion);
    QApplication::setOrganizationName(ui::makerName());
    QApplication::setDesktopFileName(QStringLiteral(OSTAVEL_APP_ID));

    ui::setUpProcess();
    ui::MainWindow form1;
    form1.load();
    form1.show();
    return app.exec();
}
