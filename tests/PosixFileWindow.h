// SPDX-License-Identifier: MIT
#pragma once

#include "FileWindow.h"

#include <cerrno>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The POSIX-only part of the file tests' fixture: modes, another user, and a
// child process run as that user.

inline bool runningAsRoot() { return ::geteuid() == 0; }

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

// Lets another user reach folder, the test's own one.
inline void openToOthers(const QString& folder)
{
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
}
