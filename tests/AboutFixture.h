#pragma once

#include "ScriptedClipboard.h"
#include "ScriptedMessageDialogs.h"

#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

// Every Form2 that exists, shown or not yet deleted.
inline QList<QWidget*> aboutWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Form2")
            found.append(w);
    return found;
}

inline void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A loaded main window with scripted dialogs and clipboard, from which the
// Help menu is worked.
struct Form1
{
    Form1() { window.load(); }
    ~Form1() { runDeferredDeletes(); }

    void choose(const char* item)
    {
        auto* action = window.findChild<QAction*>(QLatin1String(item));
        QVERIFY2(action, item);
        action->trigger();
    }

    QDialog* openAbout()
    {
        choose("about");
        const QList<QWidget*> open = aboutWindows();
        return open.size() == 1 ? qobject_cast<QDialog*>(open.front()) : nullptr;
    }

    // The main window shown with the About window open beside it; null when
    // either did not appear.
    QDialog* showWithAbout()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        QDialog* form2 = openAbout();
        return form2 && QTest::qWaitForWindowExposed(form2) ? form2 : nullptr;
    }

    ScriptedMessageDialogs dialogs;
    ScriptedClipboard clipboard;
    ui::MainWindow window{ui::Services{.clipboard = &clipboard, .dialogs = &dialogs}};
};
