// SPDX-License-Identifier: MIT
#pragma once

// The two windows the memory figures compare, each as the benchmarks set
// it up: the real main window with scripted dialogs, and its floor, a bare
// text box in a window of the same size.

#include "BenchServices.h"

#include "ui/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QString>

// A bare QPlainTextEdit filling a window of the main window's size, shown.
struct BareTextBoxWindow
{
    QMainWindow window;
    QPlainTextEdit* edit = new QPlainTextEdit(&window);

    BareTextBoxWindow()
    {
        window.setCentralWidget(edit);
        window.resize(449, 305);
        window.show();
    }

    // Puts the file's bytes into the text box as Latin-1, as Load reads a
    // file; false when it cannot be read.
    bool load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        edit->setPlainText(QString::fromLatin1(file.readAll()));
        return true;
    }
};

// The main window, loaded and shown, whose file dialog picks the path given
// to trigger() and whose message dialogs count what they showed.
struct ScriptedMainWindow
{
    OnePathDialogs files;
    CountingMessageDialogs messages;
    ui::MainWindow window;

    explicit ScriptedMainWindow(ui::Clipboard* clipboard = nullptr)
        : window(ui::Services{clipboard, &messages, &files})
    {
        window.load();
        window.show();
    }

    // Triggers the menu command `action` ("load", "save") with `path`
    // picked in its file dialog.
    void trigger(const char* action, const QString& path)
    {
        files.next = path;
        window.findChild<QAction*>(QLatin1String(action))->trigger();
    }
};
