// SPDX-License-Identifier: MIT
#pragma once

#include "ScriptedClipboard.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedMessageDialogs.h"

#include "ui/KeyField.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

// Every About window (Form2) that exists, shown or not yet deleted.
inline QList<QWidget*> aboutWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Form2")
            found.append(w);
    return found;
}

inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A main window as the program starts it, on scripted dialogs and a scripted
// clipboard (or the clipboard a test hands in): created, loaded, and then
// left hidden, shown, or shown and active. Controls and menu items are found
// by their objectName.
class WindowFixture
{
public:
    enum Showing { Hidden, Shown, Active };

    explicit WindowFixture(Showing showing = Active, ui::Clipboard* otherClipboard = nullptr)
        : window(ui::Services{.clipboard = otherClipboard ? otherClipboard : &clipboard,
                              .dialogs = &dialogs,
                              .fileDialogs = &files})
    {
        window.load();
        if (showing == Hidden)
            return;
        window.show();
        if (showing == Shown) {
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            return;
        }
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    ~WindowFixture() { runDeferredDeletes(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    ui::MessageArea* message() const
    {
        return window.findChild<ui::MessageArea*>(QStringLiteral("Text1"));
    }
    ui::KeyField* key() const { return window.findChild<ui::KeyField*>(QStringLiteral("Text2")); }
    QPushButton* button(const QString& name) const { return window.findChild<QPushButton*>(name); }
    QAction* action(const QString& name) const { return window.findChild<QAction*>(name); }

    // Clicks the button, or chooses the menu item, of that name.
    void run(const QString& name)
    {
        if (QPushButton* pushed = button(name)) {
            QTest::mouseClick(pushed, Qt::LeftButton);
            return;
        }
        QAction* chosen = action(name);
        QVERIFY2(chosen, qPrintable(name));
        chosen->trigger();
    }

    // Chooses Help > About; the About window, or null unless exactly one is open.
    QDialog* openAbout()
    {
        run(QStringLiteral("about"));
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
        QDialog* about = openAbout();
        return about && QTest::qWaitForWindowExposed(about) ? about : nullptr;
    }

    ScriptedMessageDialogs dialogs;
    ScriptedClipboard clipboard;
    ScriptedFileDialogs files;
    ui::MainWindow window;
};
