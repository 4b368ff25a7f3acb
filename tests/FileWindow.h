#pragma once

#include "ScriptedFileDialogs.h"
#include "ScriptedMessageDialogs.h"

#include "ui/MainWindow.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <memory>

#include <unistd.h>

// What the file tests share: the system's two prompts, a look at a file's
// bytes, and a main window whose dialogs are scripted.

inline const QString fileError = QStringLiteral("File Error");
inline const QString replaceQuestion = QStringLiteral("File Exists, Replace?");

inline bool runningAsRoot() { return ::geteuid() == 0; }

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline std::unique_ptr<ui::MainWindow> makeFileWindow(ScriptedFileDialogs& files,
                                                      ScriptedMessageDialogs& messages)
{
    ui::Services services;
    services.dialogs = &messages;
    services.fileDialogs = &files;
    auto window = std::make_unique<ui::MainWindow>(services);
    window->load();
    return window;
}
