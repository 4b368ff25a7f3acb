// SPDX-License-Identifier: MIT
#include "ui/MessageModel.h"

#include "cipher/messageform.h"
#include "cipher/textlimits.h"
#include "model/TextCompare.h"
#include "ui/CommandRoom.h"
#include "ui/TextConvert.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace ui {
namespace {

// `text` in message form, given its shape: the text itself when it is so
// already, else one converting pass.
QString inMessageForm(const QString& text, const cipher::TextShape& shape)
{
    if (shape.inMessageForm())
        return text; // shared, not copied
    QString out(qsizetype(shape.messageLength), Qt::Uninitialized);
    cipher::writeMessageForm(view(text), reinterpret_cast<char16_t*>(out.data()));
    return out;
}

// Takes a unit back from a common prefix and a common suffix of a text of
// `n` units where either would end inside a CR LF or a surrogate pair.
template <typename UnitAt>
void keepUnitsWhole(std::size_t& prefix, std::size_t& suffix, std::size_t n, UnitAt at)
{
    if (prefix > 0 && (at(prefix - 1) == u'\r' || QChar::isHighSurrogate(at(prefix - 1))))
        --prefix;
    if (suffix > 0 && (at(n - suffix) == u'\n' || QChar::isLowSurrogate(at(n - suffix))))
        --suffix;
}

} // namespace

QString MessageModel::inMessageForm(const QString& text)
{
    return ui::inMessageForm(text, cipher::shapeOf(view(text)));
}

std::optional<MessageModel::Message> MessageModel::admitted(const QString& text)
{
    if (text.size() > qsizetype(2 * cipher::TextLimits::maxCharacters))
        return std::nullopt; // not worth looking at
    // The message form keeps the line breaks: one pass tells both.
    const cipher::TextShape shape = cipher::shapeOf(view(text));
    Message message{ui::inMessageForm(text, shape), qsizetype(shape.lineBreaks)};
    if (!cipher::admits(view(message.text)))
        return std::nullopt;
    return message;
}

bool MessageModel::replacementFits(qsizetype from, qsizetype to, const QString& inserted) const
{
    from = std::clamp<qsizetype>(from, 0, m_text.size());
    to = std::clamp<qsizetype>(to, from, m_text.size());
    const qsizetype start = m_text.lineStart(from);
    const qsizetype end = m_text.lineEnd(to);
    const QString lines = m_text.mid(start, end - start);
    const cipher::TextUnits units{[](const void* text, std::size_t i) noexcept {
                                      return static_cast<const MessageText*>(text)->at(
                                          qsizetype(i));
                                  },
                                  &m_text};
    return cipher::replacementFitsAround(
        view(lines), std::size_t(start), std::size_t(m_text.size()), units,
        std::size_t(m_lineBreaks), std::size_t(from), std::size_t(to), view(inserted));
}

void MessageModel::beginCommand(qsizetype caret)
{
    if (m_depth++ > 0)
        return;
    m_mode = Mode::Command;
    m_started = false;
    m_caretBefore = caret;
    m_editKind = EditHistory::Kind::Single;
    m_before = m_text.whole();
    m_breaksBefore = m_lineBreaks;
    m_history.breakRun();
}

bool MessageModel::write(const QString& text, TextForm form)
{
    Q_ASSERT(m_mode == Mode::Command);
    if (m_text.isWhole(text))
        return false; // the text just read, written back
    // One pass tells the line breaks, which the message form keeps, and
    // whether the text needs converting at all.
    const cipher::TextShape shape = cipher::shapeOf(view(text));
    Q_ASSERT(form == TextForm::Any || shape.inMessageForm());
    Q_UNUSED(form);
    return write(Message{ui::inMessageForm(text, shape), qsizetype(shape.lineBreaks)});
}

bool MessageModel::write(const Message& message)
{
    Q_ASSERT(m_mode == Mode::Command);
#ifndef QT_NO_DEBUG
    const cipher::TextShape shape = cipher::shapeOf(view(message.text));
    Q_ASSERT(shape.inMessageForm() && qsizetype(shape.lineBreaks) == message.lineBreaks);
#endif
    const QString& next = message.text;
    if (m_text.isWhole(next))
        return false;
    const std::u16string_view b = view(next);
    const auto n = std::size_t(m_text.size());
    const std::size_t m = b.size();
    std::size_t prefix = std::size_t(m_text.commonPrefix(b));
    if (prefix == n && n == m)
        return false;
    std::size_t suffix = std::size_t(m_text.commonSuffix(b, qsizetype(std::min(n, m) - prefix)));
    keepUnitsWhole(prefix, suffix, n, [this](std::size_t i) { return m_text.at(qsizetype(i)); });
    // The text is the new string itself, shared with the writer; the text
    // box is told of the part that differs.
    m_lineBreaks = message.lineBreaks;
    m_text.assign(next);
    ++m_revision;
    noteViewBehind(qsizetype(prefix), qsizetype(n - suffix), qsizetype(m - suffix));
    return true;
}

bool MessageModel::writeRange(qsizetype from, qsizetype to, const QString& inserted)
{
    Q_ASSERT(m_mode == Mode::Command);
    Q_ASSERT(inMessageForm(inserted) == inserted);
    Q_ASSERT(0 <= from && from <= to && to <= m_text.size());
    if (to - from == inserted.size() && m_text.holds(from, view(inserted)))
        return false;
    const qsizetype end = from + inserted.size();
    replace(from, to, inserted, nullptr, 0, false);
    noteViewBehind(from, to, end);
    return true;
}

bool MessageModel::keepRange(qsizetype from, qsizetype to)
{
    const bool tail = to < m_text.size() && writeRange(to, m_text.size(), QString());
    const bool head = from > 0 && writeRange(0, from, QString());
    return tail || head;
}

void MessageModel::endCommand(qsizetype caret)
{
    if (--m_depth > 0)
        return;
    m_mode = Mode::Idle;
    // The command's writes, whatever their number, are one step: the part
    // of the text that differs from what it was when the command began. A
    // command that came back to that text leaves none.
    const QString& after = m_text.whole();
    const std::u16string_view a = view(m_before);
    const std::u16string_view b = view(after);
    std::size_t prefix = commonPrefix(a, b);
    if (prefix < a.size() || a.size() != b.size()) {
        std::size_t suffix = commonSuffix(a, b, std::min(a.size(), b.size()) - prefix);
        keepUnitsWhole(prefix, suffix, a.size(), [a](std::size_t i) { return a[i]; });
        EditHistory::Replacement change;
        if (2 * (a.size() - prefix - suffix) > a.size()) {
            // The two whole texts, which the neighbouring steps and the
            // model share.
            change = {0, m_before, after, m_breaksBefore, m_lineBreaks};
        } else {
            const auto from = qsizetype(prefix);
            QString removed = m_before.mid(from, m_before.size() - qsizetype(suffix) - from);
            QString inserted = after.mid(from, after.size() - qsizetype(suffix) - from);
            const qint64 removedBreaks = CommandRoom::lineBreaksOf(removed);
            change = {from, std::move(removed), std::move(inserted), removedBreaks,
                      removedBreaks + (m_lineBreaks - m_breaksBefore)};
        }
        if (EditHistory::Step* step =
                m_history.add(std::move(change), EditHistory::Kind::Single, false, m_text.size())) {
            step->caretBefore = m_caretBefore;
            step->caretAfter = caret;
        }
    }
    m_before = QString();
}

void MessageModel::abandonCommand()
{
    m_depth = 0;
    m_mode = Mode::Idle;
    if (m_text.size() != m_before.size() || !m_text.isWhole(m_before)) {
        m_text.assign(m_before);
        ++m_revision;
    }
    m_lineBreaks = m_breaksBefore;
    m_viewChange.reset();
    m_before = QString();
}

void MessageModel::beginEdit(EditHistory::Kind kind, qsizetype caret)
{
    if (m_depth++ > 0)
        return;
    m_mode = Mode::Edit;
    m_started = false;
    m_caretBefore = caret;
    m_editKind = kind;
}

void MessageModel::endEdit(qsizetype caret)
{
    if (--m_depth > 0)
        return;
    m_mode = Mode::Idle;
    if (m_started)
        if (EditHistory::Step* step = m_history.newest())
            step->caretAfter = caret;
}

void MessageModel::takeEdit(qsizetype from, qsizetype to, const QString& inserted)
{
    from = std::clamp<qsizetype>(from, 0, m_text.size());
    to = std::clamp<qsizetype>(to, from, m_text.size());
    const qsizetype viewTo = from + inserted.size();
    const QString removed = m_text.mid(from, to - from);
    if (removed == inserted) {
        m_viewChange.reset(); // a change of format, or an input method's preedit
        return;
    }
    QString message = inMessageForm(inserted);
    if (message == removed) {
        // Only its form differs ("a" over "A"): nothing to keep or undo.
        m_viewChange = ViewChange{from, viewTo, to};
        return;
    }
    if (!message.isEmpty() && !replacementFits(from, to, message)) {
        // Taken back at once: the message never holds more than it can edit.
        m_viewChange = ViewChange{from, viewTo, to};
        return;
    }
    const qsizetype modelTo = from + message.size();
    const bool asShown = message.size() == inserted.size() && message == inserted;
    replace(from, to, std::move(message), nullptr, modelTo, true);
    if (asShown)
        m_viewChange.reset();
    else
        m_viewChange = ViewChange{from, viewTo, modelTo};
}

void MessageModel::replace(qsizetype from, qsizetype to, QString inserted, const QString* result,
                           qsizetype changeEnd, bool record)
{
    const bool whole = from == 0 && to == m_text.size();
    // A command's writes are recorded as one when it ends.
    QString removed = record || !whole ? m_text.mid(from, to - from) : QString();
    const qint64 insertedBreaks = CommandRoom::lineBreaksOf(inserted);
    const qint64 removedBreaks = whole ? m_lineBreaks : CommandRoom::lineBreaksOf(removed);
    m_lineBreaks += insertedBreaks - removedBreaks;
    if (result)
        m_text.assign(*result);
    else if (whole)
        m_text.assign(inserted); // shared with the history
    else
        m_text.replace(from, to, inserted);
    ++m_revision;
    if (!record)
        return;
    const bool join = m_mode != Mode::Idle && m_started;
    const EditHistory::Kind kind = m_mode == Mode::Edit ? m_editKind : EditHistory::Kind::Single;
    EditHistory::Step* step = m_history.add(
        {from, std::move(removed), std::move(inserted), removedBreaks, insertedBreaks}, kind, join,
        m_text.size());
    if (m_mode != Mode::Idle)
        m_started = true;
    if (!step)
        return;
    if (m_history.startedStep() && m_mode != Mode::Idle)
        step->caretBefore = m_caretBefore;
    step->caretAfter = changeEnd;
}

void MessageModel::noteViewBehind(qsizetype from, qsizetype to, qsizetype newTo)
{
    if (!m_viewChange) {
        m_viewChange = ViewChange{from, to, newTo};
        return;
    }
    // Outside the range the text box and the model agree, positions past it
    // differing by what the range grew by.
    ViewChange& v = *m_viewChange;
    const qsizetype end = std::max(v.modelTo, to);
    const qsizetype viewEnd = end - (v.modelTo - v.viewTo);
    v.from = std::min(v.from, from);
    v.viewTo = viewEnd;
    v.modelTo = end + (newTo - to);
}

std::optional<qsizetype> MessageModel::undo()
{
    if (!m_history.canUndo())
        return std::nullopt;
    const EditHistory::Step& step = m_history.takeUndo();
    replay(step, true);
    return std::min(step.caretBefore, m_text.size());
}

std::optional<qsizetype> MessageModel::redo()
{
    if (!m_history.canRedo())
        return std::nullopt;
    const EditHistory::Step& step = m_history.takeRedo();
    replay(step, false);
    return std::min(step.caretAfter, m_text.size());
}

bool MessageModel::claimRoomForUndo(std::optional<CommandRoom>& room) const
{
    return !m_history.canUndo() || claimRoomFor(*m_history.nextUndo(), true, room);
}

bool MessageModel::claimRoomForRedo(std::optional<CommandRoom>& room) const
{
    return !m_history.canRedo() || claimRoomFor(*m_history.nextRedo(), false, room);
}

bool MessageModel::claimRoomFor(const EditHistory::Step& step, bool backwards,
                                std::optional<CommandRoom>& room) const
{
    // A step is taken only once its write has the memory it needs; else it
    // stays where it is, and so does the text. The history holds the
    // strings already: the room is for the texts the step puts in and the
    // text it leaves, and the lines it adds.
    qsizetype length = m_text.size();
    qsizetype longest = 0;
    qint64 breaks = m_lineBreaks;
    qint64 most = 0;
    qint64 added = 0;
    const qint64 start = breaks;
    const qsizetype count = qsizetype(step.changes.size());
    for (qsizetype i = 0; i < count; ++i) {
        const EditHistory::Replacement& change =
            step.changes[std::size_t(backwards ? count - 1 - i : i)];
        const QString& in = change.putIn(backwards);
        length += in.size() - change.takenOut(backwards).size();
        longest = std::max({longest, in.size(), length});
        breaks += change.lineBreakChange(backwards);
        most = std::max(most, breaks);
        added = std::max(added, breaks - start);
    }
    try {
        room.emplace(CommandRoom::forText(longest, most, added));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void MessageModel::replay(const EditHistory::Step& step, bool backwards)
{
    const qsizetype count = qsizetype(step.changes.size());
    for (qsizetype i = 0; i < count; ++i) {
        const EditHistory::Replacement& change =
            step.changes[std::size_t(backwards ? count - 1 - i : i)];
        const QString& in = change.putIn(backwards);
        const qsizetype from = change.position;
        const qsizetype to = from + change.takenOut(backwards).size();
        m_text.replace(from, to, in); // a whole text is shared with the history
        m_lineBreaks += change.lineBreakChange(backwards);
        ++m_revision;
        noteViewBehind(from, to, from + in.size());
    }
}

} // namespace ui
