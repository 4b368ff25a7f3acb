// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsPath.h"

#include <QDir>
#include <QStringList>

#include <windows.h>

namespace ui::windows {
namespace {

// A name is a device when the part before its first dot, trailing spaces and
// dots aside, is one of these; Windows opens the device in any folder.
bool isDeviceName(QString name)
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    while (name.endsWith(u' '))
        name.chop(1);
    name = name.toUpper();
    static const QStringList devices = {
        QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
        QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
    };
    if (devices.contains(name))
        return true;
    if (name.size() == 4 && (name.startsWith(u"COM") || name.startsWith(u"LPT"))) {
        // COM¹, COM² and COM³ are devices too.
        const QChar digit = name.at(3);
        return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2'
               || digit == u'\u00B3';
    }
    return false;
}

} // namespace

std::optional<std::wstring> fileApiPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.isEmpty() || native.size() >= MAX_PATH)
        return std::nullopt;
    if (native.startsWith(u"\\\\.\\") || native.startsWith(u"\\\\?\\"))
        return std::nullopt;
    // A colon belongs after a drive letter and nowhere else.
    const qsizetype colon = native.indexOf(u':');
    if (colon >= 0 && (colon != 1 || native.indexOf(u':', colon + 1) >= 0))
        return std::nullopt;
    for (const QString& part : native.split(u'\\', Qt::SkipEmptyParts))
        if (isDeviceName(part))
            return std::nullopt;
    return native.toStdWString();
}

} // namespace ui::windows
