#pragma once

#include "ui/KeyField.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <memory>

// A main window as the program starts it: created, loaded, shown, active.
struct WindowFixture
{
    explicit WindowFixture(ui::Services services = {})
        : window(std::make_unique<ui::MainWindow>(services))
    {
        window->load();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    ui::MessageArea* text1() const { return window->findChild<ui::MessageArea*>(QStringLiteral("Text1")); }
    ui::KeyField* text2() const { return window->findChild<ui::KeyField*>(QStringLiteral("Text2")); }
    QPushButton* button(const char* name) const
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }

    std::unique_ptr<ui::MainWindow> window;
};
