// SPDX-License-Identifier: MIT
#include "ui/MessageText.h"

#include "cipher/linebreak.h"
#include "model/TextCompare.h"

#include <algorithm>
#include <cstring>

namespace ui {
namespace {

// What a keystroke appends to its own piece in place instead of adding a
// piece of its own.
constexpr qsizetype smallInsert = 4096;

} // namespace

// Gives the text as one string and leaves it held as a single piece. It is const because the text
// stays the same, yet it may rearrange the pieces, so piece indexes found earlier no longer hold.
// The reference is to the piece's own string and lasts only until the text next changes.
const QString& MessageText::whole() const
{
    if (m_pieces.empty()) {
        static const QString empty;
        return empty;
    }
    Piece& first = m_pieces.front();
    if (m_pieces.size() == 1 && first.offset == 0 && first.length == first.source.size())
        return first.source;
    if (m_pieces.size() == 1 && first.source.isDetached()) {
        // Its own string: cut to the piece, in place (taking units off the
        // start of a string moves where it starts, and copies nothing).
        first.source.truncate(first.offset + first.length);
        // The end is cut first because offset counts from the string's old start: offset 2 and
        // length 5 in 9 units truncate to 7, then lose 2, leaving 5.
        first.source.remove(0, first.offset);
        first.offset = 0;
        return first.source;
    }
    // Several pieces, or one whose string is shared, are copied once. The joined string becomes
    // the only piece, so the next call returns at the first test above.
    QString joined(m_size, Qt::Uninitialized);
    copyTo(reinterpret_cast<char16_t*>(joined.data()));
    m_pieces.assign(1, Piece{std::move(joined), 0, m_size});
    return m_pieces.front().source;
}

// A range past the end is cut short. The whole text, or a piece that covers all of its string,
// comes back shared; the rest is copied.
QString MessageText::mid(qsizetype from, qsizetype length) const
{
    from = std::clamp<qsizetype>(from, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - from);
    if (length == m_size)
        return whole();
    auto [index, start] = find(from);
    if (index < m_pieces.size() && from + length <= start + m_pieces[index].length) {
        const Piece& piece = m_pieces[index];
        if (piece.offset == 0 && from == start && length == piece.source.size())
            return piece.source;
        return QString(reinterpret_cast<const QChar*>(piece.begin() + (from - start)), length);
    }
    QString out(length, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype left = length;
    // Only the first piece is entered midway. With pieces of 4 and 6 units, mid(3, 4) skips 3,
    // copies 1 unit, then copies 3 from the start of the second.
    qsizetype skip = from - start;
    for (; left > 0 && index < m_pieces.size(); ++index) {
        const Piece& piece = m_pieces[index];
        const qsizetype n = std::min(left, piece.length - skip);
        std::memcpy(o, piece.begin() + skip, std::size_t(n) * sizeof(char16_t));
        o += n;
        left -= n;
        skip = 0;
    }
    return out;
}

// Unlike whole(), this makes a fresh string that shares nothing with the pieces, and leaves them
// as they are.
QString MessageText::copied() const
{
    QString out(m_size, Qt::Uninitialized);
    copyTo(reinterpret_cast<char16_t*>(out.data()));
    return out;
}

// `out` must have room for m_size units; no terminator is written.
void MessageText::copyTo(char16_t* out) const noexcept
{
    for (const Piece& piece : m_pieces) {
        std::memcpy(out, piece.begin(), std::size_t(piece.length) * sizeof(char16_t));
        out += piece.length;
    }
}

std::optional<std::u16string_view> MessageText::unitsInOnePiece() const
{
    if (m_pieces.empty())
        return std::u16string_view();
    if (m_pieces.size() > 1)
        return std::nullopt;
    return std::u16string_view(m_pieces.front().begin(), std::size_t(m_size));
}

// The units are uninitialised, for the caller to fill. Cutting both ends keeps the allocation,
// which leaves the spare room growInPlace looks for: size 10 and room 4 allocate 18, cut to 14,
// then drop 4 from the start.
QString MessageText::withRoomAtEnds(qsizetype size, qsizetype room)
{
    QString text(size + 2 * room, Qt::Uninitialized);
    text.truncate(size + room);
    text.remove(0, room);
    return text;
}

// Adds to the first or last piece without a new allocation. Each test comes before any change, so
// on false the text is untouched and replace() goes on the general way.
bool MessageText::growInPlace(bool atStart, const QString& inserted)
{
    if (m_pieces.empty())
        return false;
    Piece& piece = atStart ? m_pieces.front() : m_pieces.back();
    QString& source = piece.source;
    const qsizetype n = inserted.size();
    // Only a string this piece alone holds may change: no other piece, step
    // or writer sees it.
    if (!source.isDetached())
        return false;
    if (atStart) {
        if (piece.offset >= n) {
            // Units before the piece that nobody holds any more.
            std::memcpy(source.data() + (piece.offset - n), inserted.constData(),
                        std::size_t(n) * sizeof(QChar));
            piece.offset -= n;
        } else if (piece.offset == 0 && source.data_ptr().freeSpaceAtBegin() >= n) {
            // The offset stays 0: the string now begins with the new units, and so does the piece.
            source.prepend(inserted);
        } else {
            return false;
        }
    } else {
        const qsizetype end = piece.offset + piece.length;
        if (source.size() - end >= n) {
            // Overwrites units past the piece's end, which no longer belong to the text.
            std::memcpy(source.data() + end, inserted.constData(), std::size_t(n) * sizeof(QChar));
        } else if (source.capacity() - source.data_ptr().freeSpaceAtBegin() - end >= n) {
            // The capacity also counts free space before the first unit, so that is taken off:
            // capacity 100 with 10 free in front and end at 60 leaves 30. Truncating first makes
            // the append land right after the piece.
            source.truncate(end);
            source.append(inserted);
        } else {
            return false;
        }
    }
    piece.length += n;
    m_size += n;
    return true;
}

// Compares addresses, not units, so it costs the same for any length. False does not mean the
// texts differ; a caller that needs to know must still compare them.
bool MessageText::isWhole(const QString& text) const
{
    if (text.size() != m_size)
        return false;
    if (m_pieces.empty())
        return true;
    const Piece& first = m_pieces.front();
    return m_pieces.size() == 1 && first.offset == 0
           && first.source.constData() == text.constData();
}

// An empty part is held at any position from 0 to m_size.
bool MessageText::holds(qsizetype from, std::u16string_view part) const
{
    if (from < 0 || from + qsizetype(part.size()) > m_size)
        return false;
    auto [index, start] = find(from);
    qsizetype skip = from - start;
    std::size_t done = 0;
    for (; done < part.size() && index < m_pieces.size(); ++index, skip = 0) {
        const Piece& piece = m_pieces[index];
        const std::size_t n = std::min(part.size() - done, std::size_t(piece.length - skip));
        if (std::memcmp(piece.begin() + skip, part.data() + done, n * sizeof(char16_t)) != 0)
            return false;
        done += n;
    }
    return done == part.size();
}

// The walk goes on only while a piece matches in full: "ab" and "cd" against "abcx" give 2 + 1 =
// 3.
qsizetype MessageText::commonPrefix(std::u16string_view other) const
{
    std::size_t done = 0;
    for (const Piece& piece : m_pieces) {
        const std::u16string_view mine(piece.begin(), std::size_t(piece.length));
        const std::size_t same = ui::commonPrefix(mine, other.substr(std::min(done, other.size())));
        done += same;
        if (same < mine.size())
            break;
    }
    return qsizetype(done);
}

// `room` keeps the suffix off a prefix already counted. For "aa" against "aaa" the prefix is 2 and
// the room 0; without the cap, the same two units would count again as a suffix.
qsizetype MessageText::commonSuffix(std::u16string_view other, qsizetype room) const
{
    std::size_t done = 0;
    const auto limit = std::size_t(room);
    for (auto piece = m_pieces.rbegin(); piece != m_pieces.rend() && done < limit; ++piece) {
        const std::u16string_view mine(piece->begin(), std::size_t(piece->length));
        const std::u16string_view theirs =
            other.substr(0, other.size() - std::min(done, other.size()));
        const std::size_t same =
            ui::commonSuffix(mine, theirs, std::min({mine.size(), theirs.size(), limit - done}));
        done += same;
        if (same < mine.size())
            break;
    }
    return qsizetype(done);
}

// The position must be below m_size: at the end, find() gives an index past the last piece.
char16_t MessageText::at(qsizetype position) const noexcept
{
    const auto [index, start] = find(position);
    return m_pieces[index].begin()[position - start];
}

void MessageText::assign(const QString& text)
{
    m_pieces.clear();
    m_size = text.size();
    // An empty text has no piece at all, rather than one of length 0.
    if (m_size > 0)
        m_pieces.push_back(Piece{text, 0, m_size});
}

// Gives the index of the piece that holds the position, and where that piece starts in the text. A
// boundary belongs to the piece after it: with pieces of 4 and 6 units, 4 gives {1, 4} and 10, the
// end, gives {2, 10}.
std::pair<std::size_t, qsizetype> MessageText::find(qsizetype position) const
{
    // From the end when that is nearer: edits come mostly at the caret.
    if (position >= m_size)
        return {m_pieces.size(), m_size};
    if (position > m_size / 2) {
        qsizetype start = m_size;
        for (std::size_t i = m_pieces.size(); i-- > 0;) {
            start -= m_pieces[i].length;
            if (position >= start)
                return {i, start};
        }
    }
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (position < start + m_pieces[i].length)
            return {i, start};
        start += m_pieces[i].length;
    }
    return {m_pieces.size(), m_size};
}

// Makes the position a boundary between pieces and returns the index of the piece that starts
// there, or the piece count at the end. Both halves share one string, so no units are copied, but
// neither half can grow in place while the other holds it.
std::size_t MessageText::splitAt(qsizetype position)
{
    const auto [index, start] = find(position);
    if (index == m_pieces.size() || start == position)
        return index;
    Piece& piece = m_pieces[index];
    const qsizetype head = position - start;
    Piece tail{piece.source, piece.offset + head, piece.length - head};
    piece.length = head;
    // The head was shortened before this, since inserting may move the pieces and leave the
    // reference to it dangling.
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(index) + 1, std::move(tail));
    return index + 1;
}

void MessageText::replace(qsizetype from, qsizetype to, const QString& inserted)
{
    from = std::clamp<qsizetype>(from, 0, m_size);
    to = std::clamp<qsizetype>(to, from, m_size);
    if (from == 0 && to == m_size) {
        assign(inserted);
        return;
    }
    if (from == to && (from == 0 || from == m_size) && !inserted.isEmpty()
        && growInPlace(from == 0, inserted))
        return;
    // Joining must come before the splits, whose indexes it would make stale. One replacement adds
    // at most two pieces, so the count stays bounded.
    if (m_pieces.size() > maxPieces)
        whole();
    // Splitting at the lower position first keeps `first` valid through the second split. In
    // "abcdef", 2 to 4 gives "ab", "cd", "ef" with first 1 and last 2, and "cd" goes.
    const std::size_t first = splitAt(from);
    const std::size_t last = splitAt(to);
    m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(first),
                   m_pieces.begin() + std::ptrdiff_t(last));
    // Only now, as find() relies on m_size matching the pieces during the splits.
    m_size -= to - from;
    if (inserted.isEmpty())
        return;
    m_size += inserted.size();
    if (first > 0 && inserted.size() <= smallInsert) {
        // Typing: the piece before grows in place when it ends its string
        // and has that string to itself.
        Piece& before = m_pieces[first - 1];
        const qsizetype end = before.offset + before.length;
        if (end < before.source.size() && before.source.isDetached())
            before.source.truncate(end); // what Backspace took off its end
        // Appending may have to copy the whole string, so the limit of 16 * 4096 = 65536 units
        // bounds what a keystroke can cost.
        if (end == before.source.size() && before.source.size() < 16 * smallInsert) {
            before.source.append(inserted);
            before.length += inserted.size();
            return;
        }
    }
    QString own = inserted;
    // Reserving also gives a small insert a string of its own; a larger one stays shared with the
    // caller.
    if (inserted.size() <= smallInsert)
        own.reserve(smallInsert); // room for the keys that follow
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(first),
                    Piece{std::move(own), 0, inserted.size()});
}

// The position just after the nearest line break before `position`, or 0: in "ab\ncd", both 3 and
// 4 give 3.
qsizetype MessageText::lineStart(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    auto [index, start] = find(position);
    qsizetype p = position;
    // Walk back over the pieces, from the one before `position`.
    if (index == m_pieces.size() || start == p) {
        if (index == 0)
            return 0;
        --index;
        start -= m_pieces[index].length;
    }
    for (;;) {
        const char16_t* begin = m_pieces[index].begin();
        while (p > start) {
            if (cipher::isLineBreak(begin[p - 1 - start]))
                return p;
            --p;
        }
        if (index == 0)
            return 0;
        --index;
        // `p` is now the end of this earlier piece, so the scan resumes at its last unit.
        start -= m_pieces[index].length;
    }
}

// The position of the first line break at or after `position`, the break itself left out, or the
// text's end: in "ab\ncd", 0 gives 2.
qsizetype MessageText::lineEnd(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    auto [index, start] = find(position);
    qsizetype p = position;
    for (; index < m_pieces.size(); ++index) {
        const Piece& piece = m_pieces[index];
        const char16_t* begin = piece.begin();
        while (p < start + piece.length) {
            if (cipher::isLineBreak(begin[p - start]))
                return p;
            ++p;
        }
        start += piece.length;
    }
    return m_size;
}

} // namespace ui
