// SPDX-License-Identifier: MIT
#include "ui/TextFile.h"

#include "services/ReadToEnd.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {
namespace {

// Short writes are how a full disk or a size limit shows itself, so every
// chunk's count is checked; the chunk only bounds how much is asked at once.
constexpr qsizetype writeChunk = 64 * 1024;

class ScopedDescriptor
{
public:
    explicit ScopedDescriptor(int fd) : m_fd(fd) {}
    ~ScopedDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool preadAll(int fd, char* data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        const ssize_t got = ::pread(fd, data + done, std::size_t(length - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool pwriteAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype chunk = std::min(writeChunk, bytes.size() - done);
        const ssize_t put = ::pwrite(fd, bytes.data() + done, std::size_t(chunk), off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

bool mayReplace(const struct stat& existing, const QByteArray& nativePath)
{
    if (!S_ISREG(existing.st_mode))
        return false;
    // Root passes every access check, so the mode's own write bits decide.
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(nativePath.constData(), W_OK) == 0;
}

// The new file is created by whoever saves; give it back to the old file's
// owner where the system lets us.
void keepOwner(int fd, const struct stat& existing)
{
    struct stat now
    {
    };
    if (fd < 0 || ::fstat(fd, &now) != 0)
        return;
    if (now.st_uid == existing.st_uid && now.st_gid == existing.st_gid)
        return;
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0
        && ::fchown(fd, uid_t(-1), existing.st_gid) != 0)
        return;
    // A change of owner clears the set-id bits; put the old mode back.
    ::fchmod(fd, existing.st_mode & 07777);
}

bool writeAll(QFileDevice& file, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype chunk = std::min(writeChunk, bytes.size() - done);
        if (file.write(bytes.data() + done, chunk) != chunk)
            return false;
        done += chunk;
    }
    return true;
}

// Which way a replacement through a temporary file ended.
enum class Outcome { Replaced, Failed, NoTemporary };

// QSaveFile names its temporary after the file, which a name near the
// system's limit leaves no room for. Such a file is written to a temporary
// with a short name in the same folder and renamed over the old one once it
// is complete, so it is replaced as safely as any other.
Outcome replaceThroughShortTemporary(const QString& path, QByteArrayView bytes, bool exists,
                                     const struct stat& existing)
{
    const QFileInfo info(path);
    const QString target = exists ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target.isEmpty())
        return Outcome::Failed;
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.ostavel-XXXXXX"));
    if (!temporary.open())
        return Outcome::NoTemporary;
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(temporary.handle(), mode);
    if (exists)
        keepOwner(temporary.handle(), existing);
    if (!writeAll(temporary, bytes) || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return Outcome::Failed;
    if (::rename(QFile::encodeName(temporary.fileName()).constData(),
                 QFile::encodeName(target).constData())
        != 0)
        return Outcome::Failed;
    temporary.setAutoRemove(false);
    return Outcome::Replaced;
}

Outcome replaceThroughSaveFile(const QString& path, QByteArrayView bytes, bool exists,
                               const struct stat& existing, const SaveFileFactory& makeFile)
{
    const std::unique_ptr<QSaveFile> file =
        makeFile ? makeFile(path) : std::make_unique<QSaveFile>(path);
    // No direct-write fallback: writing in place is rewriteInPlace()'s job,
    // which can undo what it did.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::NoTemporary;
    if (exists)
        keepOwner(file->handle(), existing);

    if (!writeAll(*file, bytes)) {
        // A short count can come without any error set, and commit() would
        // then put the truncated file in the old one's place.
        file->cancelWriting();
        file->commit();
        return Outcome::Failed;
    }
    return file->commit() ? Outcome::Replaced : Outcome::Failed;
}

bool withinFileSizeLimit(qint64 length)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    return limit.rlim_cur == RLIM_INFINITY || rlim_t(length) <= limit.rlim_cur;
}

// Puts the old text back after a failure that may have changed the file.
void restore(int fd, const QByteArray& old)
{
    // A shrinking truncate may have freed blocks the old text needs again.
    ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(old.size()));
    if (pwriteAll(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0)
        ::fsync(fd);
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxLength)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (nativePath.isEmpty() || maxLength < 0)
        return std::nullopt;
    // Look before opening, so that no device is ever opened; then check the
    // opened file again, since the path may have changed in between.
    struct stat info
    {
    };
    if (::stat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const ScopedDescriptor file(
        ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return file::readToEnd(info.st_size, maxLength, [&](char* into, qint64 room) -> qint64 {
        for (;;) {
            const ssize_t got = ::read(file.get(), into, std::size_t(room));
            if (got < 0 && errno == EINTR)
                continue;
            return got;
        }
    });
}

bool replaceFile(const QString& path, QByteArrayView bytes, const SaveFileFactory& makeFile)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (nativePath.isEmpty())
        return false;
    struct stat existing
    {
    };
    const bool exists = ::stat(nativePath.constData(), &existing) == 0;
    // Only a name that leads nowhere makes a new file. A symlink loop or a
    // path through something that is no folder is there but cannot be
    // replaced.
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !mayReplace(existing, nativePath))
        return false;

    // QSaveFile's temporary is the name plus seven characters.
    const Outcome outcome = QFile::encodeName(QFileInfo(path).fileName()).size() + 7 > NAME_MAX
                                ? replaceThroughShortTemporary(path, bytes, exists, existing)
                                : replaceThroughSaveFile(path, bytes, exists, existing, makeFile);
    if (outcome == Outcome::NoTemporary && exists)
        return rewriteInPlace(path, bytes);
    return outcome == Outcome::Replaced;
}

bool rewriteInPlace(const QString& path, QByteArrayView bytes, const InPlaceWriter& write)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (nativePath.isEmpty())
        return false;
    // Look before opening, as Load does, so that no device is ever opened;
    // then check the opened file again.
    struct stat info
    {
    };
    if (::stat(nativePath.constData(), &info) != 0 || !mayReplace(info, nativePath))
        return false;
    const ScopedDescriptor file(
        ::open(nativePath.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !mayReplace(info, nativePath))
        return false;
    const qint64 oldLength = info.st_size;
    const qint64 newLength = bytes.size();
    if (oldLength < 0 || oldLength > maxInPlaceLength)
        return false;
    QByteArray old(qsizetype(oldLength), Qt::Uninitialized);
    if (!preadAll(file.get(), old.data(), oldLength))
        return false;

    // Reserve room for the old and the new text alike before the first byte
    // changes, so that neither a full disk nor a size limit can stop the
    // write or the way back half-way. posix_fallocate() is not used: where
    // the file system cannot reserve, it writes into the file to emulate it.
    const qint64 reserved = std::max(oldLength, newLength);
    if (!withinFileSizeLimit(reserved))
        return false;
    if (reserved > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(reserved)) != 0)
        return false;

    const bool written = write ? write(file.get(), bytes) : pwriteAll(file.get(), bytes);
    if (written && ::ftruncate(file.get(), off_t(newLength)) == 0 && ::fsync(file.get()) == 0)
        return true;
    restore(file.get(), old);
    return false;
}

} // namespace ui
