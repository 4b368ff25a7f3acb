// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextDocumentLayout>

namespace ui {

// The text box's layout of its document, which can hold back the layout of
// long blocks while a run of writes goes on: a command writes its text in
// several steps, and laying out a line of a million characters after each
// of them is work that nobody sees. While it defers, a long block that has
// no layout gets none, and reports an empty rectangle (which the text box
// takes as "not in view"); short blocks are laid out as always. When the
// last deferral ends, the text box is told once that the document changed,
// and lays out what it shows.
//
// Invariant: m_blockCount is the block count the base layout last saw, so
// that a change it would lay out at once is recognised and held back.
class DeferringLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit DeferringLayout(QTextDocument* document);

    void defer() { ++m_deferrals; }
    // Ends one deferral; returns whether it was the last and held anything
    // back.
    bool resume();

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool holdsBack(const QTextBlock& block) const;

    int m_deferrals = 0;
    mutable bool m_heldBack = false;
    int m_blockCount = 1;
};

// Defers the layout of an area's long blocks while it lives, and lets the
// text box catch up (scroll bars, repaint, the caret in view) when the last
// one ends.
class LayoutDeferral
{
public:
    explicit LayoutDeferral(QPlainTextEdit& edit);
    ~LayoutDeferral();
    LayoutDeferral(const LayoutDeferral&) = delete;
    LayoutDeferral& operator=(const LayoutDeferral&) = delete;

private:
    QPlainTextEdit& m_edit;
    DeferringLayout* m_layout;
};

} // namespace ui
