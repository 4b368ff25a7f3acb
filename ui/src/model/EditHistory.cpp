// SPDX-License-Identifier: MIT
#include "ui/EditHistory.h"

#include <algorithm>

namespace ui {
namespace {

constexpr qint64 minimumBudget = 64 * 1024 * 1024;
constexpr qint64 recordBytes = 96; // the records of one replacement
// Strings from this length on are looked up by their buffer, so that one
// buffer shared by several replacements (or with the area) counts once.
// Shorter ones count for each holder: a typed word is never shared.
constexpr qsizetype sharedFrom = 1024;

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

qint64 bytesOf(const QString& text) { return qint64(text.size()) * qint64(sizeof(QChar)); }

} // namespace

qint64 EditHistory::budgetFor(qsizetype textLength)
{
    return std::max(minimumBudget, qint64(textLength) * 8);
}

qint64 EditHistory::hold(const QString& text)
{
    if (text.size() < sharedFrom)
        return bytesOf(text);
    return ++m_held[text.constData()].holders == 1 ? bytesOf(text) : 0;
}

qint64 EditHistory::release(const QString& text)
{
    if (text.size() < sharedFrom)
        return bytesOf(text);
    const auto found = m_held.find(text.constData());
    if (found == m_held.end() || --found->second.holders > 0)
        return 0;
    m_held.erase(found);
    return bytesOf(text);
}

qint64 EditHistory::holdChange(const Replacement& change)
{
    const qint64 removed = hold(change.removed);
    try {
        return removed + hold(change.inserted) + recordBytes;
    } catch (...) {
        release(change.removed);
        throw;
    }
}

qint64 EditHistory::releaseChange(const Replacement& change)
{
    return release(change.removed) + release(change.inserted) + recordBytes;
}

qint64 EditHistory::releaseStep(const Step& step)
{
    qint64 freed = 0;
    for (const Replacement& change : step.changes)
        freed += releaseChange(change);
    return freed;
}

void EditHistory::releaseSteps(std::vector<Step>& steps)
{
    for (const Step& step : steps)
        m_bytes -= releaseStep(step);
    steps.clear();
}

EditHistory::Step* EditHistory::add(Replacement change, Kind kind, bool join, qsizetype textLength)
{
    releaseSteps(m_redo);
    m_started = false;

    if (join && m_discarding)
        return nullptr; // the step this belongs to is gone already
    m_discarding = false;

    // Each branch takes the change in whole or, when memory runs out, not at
    // all; its strings are counted only once it is in.
    if (join && !m_undo.empty()) {
        Step& step = m_undo.back();
        const qint64 size = holdChange(change);
        try {
            step.changes.push_back(std::move(change));
        } catch (...) {
            releaseChange(change);
            throw;
        }
        m_bytes += size;
        m_runOpen = false;
    } else if (!join && m_runOpen && !m_undo.empty() && m_undo.back().kind == kind
               && mergeRun(change, kind)) {
        // merged into the newest step
    } else {
        const qint64 size = holdChange(change);
        try {
            Step step;
            step.kind = kind;
            step.caretBefore = change.position;
            step.changes.push_back(std::move(change));
            m_undo.push_back(std::move(step));
        } catch (...) {
            releaseChange(change);
            throw;
        }
        m_bytes += size;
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
    Replacement& last = m_undo.back().changes.back();
    switch (kind) {
    case Kind::Typing:
        if (!change.removed.isEmpty() || change.position != last.position + last.inserted.size()
            || change.inserted.isEmpty() || last.inserted.isEmpty())
            return false;
        if (isSpace(change.inserted.front()) && !isSpace(last.inserted.back()))
            return false;
        break;
    case Kind::Backspace:
        if (!change.inserted.isEmpty() || !last.inserted.isEmpty()
            || change.position + change.removed.size() != last.position)
            return false;
        break;
    case Kind::Delete:
        if (!change.inserted.isEmpty() || !last.inserted.isEmpty()
            || change.position != last.position)
            return false;
        break;
    case Kind::Single: return false;
    }
    // The strings change in place: counted out before and in again after.
    Replacement merged = last;
    switch (kind) {
    case Kind::Typing:
        merged.inserted += change.inserted;
        merged.insertedBreaks += change.insertedBreaks;
        break;
    case Kind::Backspace:
        merged.removed.prepend(change.removed);
        merged.removedBreaks += change.removedBreaks;
        merged.position = change.position;
        break;
    case Kind::Delete:
        merged.removed += change.removed;
        merged.removedBreaks += change.removedBreaks;
        break;
    case Kind::Single: break;
    }
    const qint64 size = holdChange(merged);
    m_bytes += size - releaseChange(last);
    last = std::move(merged);
    return true;
}

void EditHistory::keepWithin(qsizetype textLength)
{
    const qint64 budget = budgetFor(textLength);
    while (m_bytes > budget && m_undo.size() > 1) {
        m_bytes -= releaseStep(m_undo.front());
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
    m_held.clear();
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

} // namespace ui
