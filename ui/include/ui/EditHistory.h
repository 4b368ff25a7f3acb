// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <deque>
#include <unordered_map>
#include <vector>

namespace ui {

// The undo history of the message area: steps of minimal replacements, in
// message positions (a line break counts two). It keeps no more than a byte
// budget and lets the oldest steps go first.
//
// Invariant: bytes() is what the kept steps hold, undo and redo side: every
// string buffer once, however many replacements share it (a command's step
// shares the model's strings), plus a record per replacement. After every
// add() it is within the budget.
class EditHistory
{
public:
    // How a change came in; typing and deleting runs merge into one step.
    enum class Kind { Single, Typing, Backspace, Delete };

    struct Replacement
    {
        qsizetype position = 0;
        QString removed;
        QString inserted;
        // The line breaks of each, counted once when the change was made, so
        // that replaying it does not read a whole text again.
        qint64 removedBreaks = 0;
        qint64 insertedBreaks = 0;

        // What replaying the change puts in and takes out, and what it does
        // to the line breaks, forwards (redo) or backwards (undo).
        const QString& putIn(bool backwards) const { return backwards ? removed : inserted; }
        const QString& takenOut(bool backwards) const { return backwards ? inserted : removed; }
        qint64 lineBreakChange(bool backwards) const
        {
            return backwards ? removedBreaks - insertedBreaks : insertedBreaks - removedBreaks;
        }
    };

    struct Step
    {
        std::vector<Replacement> changes;
        Kind kind = Kind::Single;
        // Where the caret stood before the step and after it.
        qsizetype caretBefore = 0;
        qsizetype caretAfter = 0;
    };

    EditHistory() = default;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // The larger of 64 MiB and 8 bytes per character of the message: the
    // last two commands on the whole message can always be undone.
    static qint64 budgetFor(qsizetype textLength);

    // Adds a change. With `join` it belongs to the newest step; otherwise it
    // merges into that step when both are runs of the same kind that meet,
    // or starts a step of its own. Clears what could be redone (inside a
    // command: sets it aside). Returns the step it went into, or null when
    // the history let it go.
    Step* add(Replacement change, Kind kind, bool join, qsizetype textLength);
    Step* newest() { return m_undo.empty() ? nullptr : &m_undo.back(); }
    // The step undo would apply next, if any.
    const Step* nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    // The step redo would apply next, if any.
    const Step* nextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    // Whether the latest add() started a step.
    bool startedStep() const { return m_started; }
    // The next change starts a step of its own.
    void breakRun() { m_runOpen = false; }
    void clear();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoSteps() const { return int(m_undo.size()); }
    int redoSteps() const { return int(m_redo.size()); }
    qint64 bytes() const { return m_bytes; }

    // Moves the newest step over to the redo side and returns it, or the
    // other way round; the caller applies it.
    const Step& takeUndo();
    const Step& takeRedo();

private:
    // The bytes a string adds to bytes() as one more holder of it, and the
    // bytes letting go of it frees.
    qint64 hold(const QString& text);
    qint64 release(const QString& text);
    qint64 holdChange(const Replacement& change);
    qint64 releaseChange(const Replacement& change);
    qint64 releaseStep(const Step& step);
    void releaseSteps(std::vector<Step>& steps);
    bool mergeRun(Replacement& change, Kind kind);
    void keepWithin(qsizetype textLength);

    struct Held
    {
        int holders = 0;
    };

    std::deque<Step> m_undo;                       // oldest first
    std::vector<Step> m_redo;                      // newest undone last
    std::unordered_map<const QChar*, Held> m_held; // long strings, by buffer
    qint64 m_bytes = 0;
    bool m_runOpen = false;
    bool m_started = false;
    bool m_discarding = false; // the newest step outgrew the budget and went
};

} // namespace ui
