// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// A text kept as a list of pieces of shared strings, so that an edit costs
// what it touches instead of the length of the text: a keystroke in the
// middle of a long message moves no other character, and a whole string put
// in is shared, not copied.
//
// Invariant: the pieces, in order, spell the text; no piece is empty; each
// lies within its string; m_size is the sum of their lengths. Reading the
// text as one string joins the pieces once and keeps the result as the only
// piece, so that reading it again costs nothing. A piece that is the only
// holder of its string grows and shrinks in it in place.
class MessageText
{
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // The text as one string (joined once after edits, then shared).
    const QString& whole() const;
    QString mid(qsizetype from, qsizetype length) const;
    // The text as a string of its own, shared with nothing, in one copy.
    QString copied() const;
    // Copies the text into `out`, which has room for size() units.
    void copyTo(char16_t* out) const noexcept;
    // The text's units when they lie in one string, read without joining.
    std::optional<std::u16string_view> unitsInOnePiece() const;
    // A string of `size` units, not yet written, with room for `room` more
    // at each end: a text made in it takes that many units put in at its
    // start and at its end (a frame) without being copied, as long as it
    // is shared with nothing.
    static QString withRoomAtEnds(qsizetype size, qsizetype room);
    // Whether the text is `text`'s own buffer, whole.
    bool isWhole(const QString& text) const;
    // Whether [from, from + part.size()) of the text is `part`.
    bool holds(qsizetype from, std::u16string_view part) const;
    // How many units the text shares with `other` at its start, and at its
    // end (at most `room` there), read piece by piece without joining.
    qsizetype commonPrefix(std::u16string_view other) const;
    qsizetype commonSuffix(std::u16string_view other, qsizetype room) const;
    char16_t at(qsizetype position) const noexcept;

    void assign(const QString& text);
    // Replaces [from, to) by `inserted`.
    void replace(qsizetype from, qsizetype to, const QString& inserted);

    // Where the line that holds `position` starts and where it ends, by the
    // limits' definition of a line break.
    qsizetype lineStart(qsizetype position) const;
    qsizetype lineEnd(qsizetype position) const;

private:
    struct Piece
    {
        QString source;
        qsizetype offset = 0;
        qsizetype length = 0;
        const char16_t* begin() const
        {
            return reinterpret_cast<const char16_t*>(source.constData()) + offset;
        }
    };
    // The index of the piece that holds `position`, and where that piece
    // starts; pieces.size() and m_size at the end.
    std::pair<std::size_t, qsizetype> find(qsizetype position) const;
    // Makes a piece start at `position` and returns its index.
    std::size_t splitAt(qsizetype position);
    // Puts `inserted` in at the start or the end of the text within the
    // string of the piece there, when that string has the room and no
    // other holder; returns whether it did.
    bool growInPlace(bool atStart, const QString& inserted);

    mutable std::vector<Piece> m_pieces;
    qsizetype m_size = 0;
    // Joining is worth it once pieces get this many: looking one up costs a
    // pass over them.
    static constexpr std::size_t maxPieces = 512;
};

} // namespace ui
