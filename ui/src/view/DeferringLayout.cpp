// SPDX-License-Identifier: MIT
#include "ui/DeferringLayout.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace ui {
namespace {

// Blocks shorter than this cost less to lay out than to keep track of.
constexpr int longBlock = 16 * 1024;

} // namespace

DeferringLayout::DeferringLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document), m_blockCount(document->blockCount())
{
}

bool DeferringLayout::holdsBack(const QTextBlock& block) const
{
    return m_deferrals > 0 && block.isValid() && block.length() > longBlock
           && block.layout()->lineCount() == 0;
}

QRectF DeferringLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (holdsBack(block)) {
        m_heldBack = true;
        return QRectF();
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void DeferringLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument* doc = document();
    if (m_deferrals > 0) {
        // A change within one block, with the same blocks as before, is laid
        // out at once by the base layout: drop the old layout instead.
        QTextBlock block = doc->findBlock(from);
        const QTextBlock end = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
        if (block == end && doc->blockCount() == m_blockCount && block.isValid()
            && block.length() > longBlock) {
            block.clearLayout();
            m_heldBack = true;
            return;
        }
        m_heldBack = true;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_blockCount = doc->blockCount();
}

bool DeferringLayout::resume()
{
    if (--m_deferrals > 0 || !m_heldBack)
        return false;
    m_heldBack = false;
    // What the base layout would have said after the writes held back.
    emit documentSizeChanged(documentSize());
    requestUpdate();
    return true;
}

LayoutDeferral::LayoutDeferral(QPlainTextEdit& edit)
    : m_edit(edit), m_layout(qobject_cast<DeferringLayout*>(edit.document()->documentLayout()))
{
    if (m_layout)
        m_layout->defer();
}

LayoutDeferral::~LayoutDeferral()
{
    if (!m_layout)
        return;
    try {
        if (m_layout->resume()) {
            // The caret's place, and keeping it in view, were worked out
            // against blocks without a layout.
            m_edit.setTextCursor(m_edit.textCursor());
            m_edit.ensureCursorVisible();
        }
    } catch (...) {
        // Running out of memory here leaves a layout to be made at the next
        // paint; the text is right either way.
    }
}

} // namespace ui
