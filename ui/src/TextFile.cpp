#include "ui/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

#include <climits>

#include <fcntl.h>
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

bool readFully(int fd, char* data, qint64 length)
{
    while (length > 0) {
        const ssize_t got = ::read(fd, data, std::size_t(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        length -= got;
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

// QSaveFile names its temporary after the file, which a name near the
// system's limit leaves no room for. Such a file is written to a temporary
// with a short name in the same folder and renamed over the old one once it
// is complete, so it is replaced as safely as any other.
bool replaceThroughShortTemporary(const QString& path, QByteArrayView bytes, bool exists,
                                  const struct stat& existing)
{
    const QFileInfo info(path);
    const QString target = exists ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target.isEmpty())
        return false;
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.ostavel-XXXXXX"));
    if (!temporary.open())
        return false;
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
        return false;
    if (::rename(QFile::encodeName(temporary.fileName()).constData(),
                 QFile::encodeName(target).constData())
        != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxLength)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (nativePath.isEmpty())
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
    const qint64 length = info.st_size;
    if (length < 0 || length > maxLength)
        return std::nullopt;

    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readFully(file.get(), bytes.data(), length))
        return std::nullopt;
    return bytes;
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
    if (exists && !mayReplace(existing, nativePath))
        return false;

    // QSaveFile's temporary is the name plus seven characters.
    if (QFile::encodeName(QFileInfo(path).fileName()).size() + 7 > NAME_MAX)
        return replaceThroughShortTemporary(path, bytes, exists, existing);

    const std::unique_ptr<QSaveFile> file =
        makeFile ? makeFile(path) : std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(true);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (exists)
        keepOwner(file->handle(), existing);

    if (!writeAll(*file, bytes)) {
        // A short count can come without any error set, and commit() would
        // then put the truncated file in the old one's place.
        file->cancelWriting();
        file->commit();
        return false;
    }
    return file->commit();
}

} // namespace ui
