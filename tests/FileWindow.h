// SPDX-License-Identifier: MIT
#pragma once

#include "WindowFixture.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the file tests share on every platform: the system's two prompts, a
// look at a file's bytes, and the main window of WindowFixture with a fresh
// folder. The POSIX-only parts (another user, a child process, a folder
// opened to others) are in PosixFileWindow.h.

inline const QString fileError = QStringLiteral("File Error");
inline const QString replaceQuestion = QStringLiteral("File Exists, Replace?");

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

// A main window with scripted dialogs and a fresh folder for the files of one
// test function: setUpFileWindow() in init(), tearDownFileWindow() in
// cleanup().
class FileWindowFixture
{
protected:
    void setUpFileWindow()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Hidden);
        m_files = &m_fixture->files;
        m_messages = &m_fixture->dialogs;
        m_window = &m_fixture->window;
    }

    // Checks that every scripted answer was taken.
    void tearDownFileWindow()
    {
        const int files = m_files ? m_files->pendingAnswers() : 0;
        const int messages = m_messages ? m_messages->pendingAnswers() : 0;
        m_window = nullptr;
        m_messages = nullptr;
        m_files = nullptr;
        m_fixture.reset();
        if (m_dir) {
            // Read-only folders left by a test would stop the removal as non-root.
            const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            QFile::setPermissions(m_dir->path(), ownerOnly);
            QDirIterator folders(m_dir->path(), QDir::Dirs | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (folders.hasNext())
                QFile::setPermissions(folders.next(), ownerOnly);
            m_dir.reset();
        }
        QCOMPARE(files, 0);
        QCOMPARE(messages, 0);
    }

    QString path(const QString& name) const { return m_dir->filePath(name); }
    ui::MessageArea* area() const { return m_window->messageArea(); }
    void load() { m_fixture->run(QStringLiteral("load")); }
    void save() { m_fixture->run(QStringLiteral("save")); }
    // Everything in the test's folder, hidden names included.
    QStringList entries(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? m_dir->path() : folder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowFixture> m_fixture;
    // Parts of m_fixture, under the names the file tests use.
    ScriptedFileDialogs* m_files = nullptr;
    ScriptedMessageDialogs* m_messages = nullptr;
    ui::MainWindow* m_window = nullptr;
};
