// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace ui {

// A plain text box whose own paste survives a clipboard or primary
// selection that has nothing to give (no owner, or one that refuses or never
// answers): nothing is inserted. It takes plain text only.
class PasteSafeTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace ui
