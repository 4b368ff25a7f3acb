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

#include <cerrno>
#include <functional>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What the file tests share: the system's two prompts, a look at a file's
// bytes, the main window of WindowFixture, and a child process run
// as a user who is not root.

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

// The user a test runs as when it must not be root: nobody, or whoever runs
// the tests when that is not root.
struct OtherUser
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();

    OtherUser()
    {
        if (!runningAsRoot())
            return;
        if (const passwd* nobody = ::getpwnam("nobody")) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
    }
    // Gives path to this user, where root can.
    void own(const QString& path) const
    {
        if (runningAsRoot())
            QCOMPARE(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
    }
};

// Runs body in a forked child, as OtherUser when asOtherUser, and hands back
// what body returned, or "<signal N>" or "<exit N>" for a child that did not
// get that far. The child shares nothing with this process afterwards, so
// whatever body does to the window or the scripted dialogs stays there.
inline QByteArray inChildProcess(const std::function<QByteArray()>& body, bool asOtherUser)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "<no pipe>";
    const OtherUser user;
    const pid_t child = ::fork();
    if (child < 0)
        return "<no fork>";
    if (child == 0) {
        ::close(channel[0]);
        if (asOtherUser && runningAsRoot()
            && (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(100);
        const QByteArray result = body();
        const bool sent =
            ::write(channel[1], result.constData(), std::size_t(result.size())) == result.size();
        ::_exit(sent ? 0 : 101);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            result.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return "<signal " + QByteArray::number(WTERMSIG(status)) + '>';
    if (WEXITSTATUS(status) != 0)
        return "<exit " + QByteArray::number(WEXITSTATUS(status)) + '>';
    return result;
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
            ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
            QDirIterator folders(m_dir->path(), QDir::Dirs | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (folders.hasNext())
                ::chmod(QFile::encodeName(folders.next()).constData(), 0700);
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
    // Lets another user reach the test's folder.
    void openTheFolderToOthers() const
    {
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowFixture> m_fixture;
    // Parts of m_fixture, under the names the file tests use.
    ScriptedFileDialogs* m_files = nullptr;
    ScriptedMessageDialogs* m_messages = nullptr;
    ui::MainWindow* m_window = nullptr;
};
