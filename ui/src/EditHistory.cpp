// SPDX-License-Identifier: MIT
#include "ui/EditHistory.h"

#include <algorithm>

namespace ui {
namespace {

constexpr qint64 minimumBudget = 64 * 1024 * 1024;
constexpr qint64 stepOverhead = 96; // the records themselves

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

} // namespace

qint64 EditHistory::budgetFor(qsizetype textLength)
{
    return std::max(minimumBudget, qint64(textLength) * 8);
}

qint64 EditHistory::sizeOf(const Replacement& change)
{
    return (change.removed.size() + change.inserted.size()) * qint64(sizeof(QChar)) + stepOverhead;
}

EditHistory::Step* EditHistory::add(Replacement change, Kind kind, bool join, qsizetype textLength)
{
    for (const Step& step : m_redo)
        m_bytes -= step.bytes;
    m_redo.clear();
    m_started = false;

    if (join && m_discarding)
        return nullptr; // the step this belongs to is gone already
    m_discarding = false;

    if (join && !m_undo.empty()) {
        Step& step = m_undo.back();
        const qint64 size = sizeOf(change);
        step.changes.push_back(std::move(change));
        step.bytes += size;
        m_bytes += size;
        m_runOpen = false;
    } else if (!join && m_runOpen && !m_undo.empty() && m_undo.back().kind == kind
               && mergeRun(change, kind)) {
        // merged into the newest step
    } else {
        Step step;
        step.kind = kind;
        step.caretBefore = change.position;
        step.bytes = sizeOf(change);
        step.changes.push_back(std::move(change));
        m_bytes += step.bytes;
        m_undo.push_back(std::move(step));
        m_runOpen = kind != Kind::Single;
        m_started = true;
    }
    keepWithin(textLength);
    return newest();
}

// A typed character right after the run, a Backspace right before it, a
// Delete at its place. A word typed after a space or line break starts a
// step of its own, as text editors do.
bool EditHistory::mergeRun(Replacement& change, Kind kind)
{
    Step& step = m_undo.back();
    Replacement& last = step.changes.back();
    const qint64 before = sizeOf(last);
    switch (kind) {
    case Kind::Typing:
        if (!change.removed.isEmpty() || change.position != last.position + last.inserted.size()
            || change.inserted.isEmpty() || last.inserted.isEmpty())
            return false;
        if (isSpace(change.inserted.front()) && !isSpace(last.inserted.back()))
            return false;
        last.inserted += change.inserted;
        break;
    case Kind::Backspace:
        if (!change.inserted.isEmpty() || !last.inserted.isEmpty()
            || change.position + change.removed.size() != last.position)
            return false;
        last.removed.prepend(change.removed);
        last.position = change.position;
        break;
    case Kind::Delete:
        if (!change.inserted.isEmpty() || !last.inserted.isEmpty()
            || change.position != last.position)
            return false;
        last.removed += change.removed;
        break;
    case Kind::Single: return false;
    }
    const qint64 grown = sizeOf(last) - before;
    step.bytes += grown;
    m_bytes += grown;
    return true;
}

void EditHistory::keepWithin(qsizetype textLength)
{
    const qint64 budget = budgetFor(textLength);
    while (m_bytes > budget && m_undo.size() > 1) {
        m_bytes -= m_undo.front().bytes;
        m_undo.pop_front();
    }
    if (m_bytes > budget) {
        // One step alone is more than the budget: keep nothing, and nothing
        // of the rest of that step either.
        clear();
        m_discarding = true;
    }
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
    m_runOpen = false;
    m_discarding = false;
}

const EditHistory::Step& EditHistory::takeUndo()
{
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    m_runOpen = false;
    return m_redo.back();
}

const EditHistory::Step& EditHistory::takeRedo()
{
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    m_runOpen = false;
    return m_undo.back();
}

void EditHistory::dropNewest()
{
    if (m_undo.empty())
        return;
    m_bytes -= m_undo.back().bytes;
    m_undo.pop_back();
    m_runOpen = false;
}

} // namespace ui
