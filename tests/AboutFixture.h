// SPDX-License-Identifier: MIT
#pragma once

#include "ui/AboutWindow.h"

#include <QTest>

// An About window on its own, without a main window, shown.
struct AboutFixture
{
    AboutFixture()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    ui::AboutWindow window;
};
