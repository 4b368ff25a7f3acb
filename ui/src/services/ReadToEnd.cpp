// SPDX-License-Identifier: MIT
#include "services/ReadToEnd.h"

#include <algorithm>

namespace ui::file {
namespace {

constexpr qint64 minimumReadBuffer = 16 * 1024;

} // namespace

std::optional<QByteArray> readToEnd(qint64 reportedLength, qint64 maxLength,
                                    const std::function<qint64(char*, qint64)>& readSome)
{
    if (reportedLength < 0 || maxLength < 0 || reportedLength > maxLength)
        return std::nullopt;
    // One byte more than the length lets the read see the end without
    // growing the buffer.
    qint64 capacity =
        std::min<qint64>(std::max<qint64>(reportedLength, minimumReadBuffer), maxLength) + 1;
    QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == capacity) {
            if (capacity > maxLength)
                return std::nullopt;
            capacity = std::min(capacity * 2, maxLength + 1);
            bytes.resize(qsizetype(capacity));
        }
        const qint64 got = readSome(bytes.data() + filled, capacity - filled);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(qsizetype(filled));
    // A buffer grown for a file that reported too little gives back the rest;
    // one sized by the reported length is kept as it is, without a copy.
    if (capacity - filled > minimumReadBuffer)
        bytes.squeeze();
    return bytes;
}

} // namespace ui::file
