// SPDX-License-Identifier: MIT
#pragma once

#include "ui/CommandRoom.h"
#include "ui/EditHistory.h"
#include "ui/MessageText.h"

#include <QString>

#include <optional>

namespace ui {

// The message as the program and the user edit it, apart from the text box
// that shows it: the text in pieces, its undo history, the limits it keeps
// and the message form every write is put in. It knows no widget; the
// message area shows it and hands it the user's edits.
//
// Invariant: text() is in message form (no letter that upper-casing would
// change, every line break a CR LF) and within the limits of
// cipher/textlimits.h; lineBreaks() is its number of CR LF pairs; revision()
// grows with every change of it. The text box shows text() except for the
// range viewChange() names, which is empty outside a command once the
// message area has caught up.
class MessageModel
{
public:
    // What a writer knows of the text it writes. A text made from the
    // model's own text by steps that bring in neither lower case nor line
    // breaks (trimming, braces, taking characters off the ends, the letter
    // pass) is in message form already, and the write need not look.
    enum class TextForm { Any, Message };

    // Who is changing the text. Edits come in from the text box one at a
    // time; a command's writes go into the model alone, and the text box
    // takes the command's result once, when it ends.
    enum class Mode { Idle, Edit, Command };

    // Where the text box differs from the model: [from, viewTo) of the text
    // box's text (in message positions) stands for [from, modelTo) of text().
    struct ViewChange
    {
        qsizetype from = 0;
        qsizetype viewTo = 0;
        qsizetype modelTo = 0;
    };

    MessageModel() = default;
    MessageModel(const MessageModel&) = delete;
    MessageModel& operator=(const MessageModel&) = delete;

    const MessageText& text() const { return m_text; }
    qsizetype lineBreaks() const { return m_lineBreaks; }
    quint64 revision() const { return m_revision; }
    Mode mode() const { return m_mode; }
    const EditHistory& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

    // A text in message form and its line breaks, counted by the pass that
    // found or made it so: a write of it need not read it again.
    struct Message
    {
        QString text;
        qsizetype lineBreaks = 0;
    };

    // `text` in message form, when it would fit as the whole text.
    static std::optional<Message> admitted(const QString& text);
    static QString inMessageForm(const QString& text);
    // Whether replacing [from, to) by `inserted` (message form) keeps the
    // text within the limits.
    bool replacementFits(qsizetype from, qsizetype to, const QString& inserted) const;

    // A command: its writes are one undo step. Nested commands join the
    // outermost. `caret` is where the caret stood when it began.
    void beginCommand(qsizetype caret);
    // Replaces the whole text; only the part that differs is changed.
    // Returns whether the text changed.
    bool write(const QString& text, TextForm form = TextForm::Any);
    bool write(const Message& message);
    // Whether the command or edit that ends next is the outermost.
    bool endingOutermost() const { return m_depth == 1; }
    // A write of the text with [from, to) replaced by `inserted`, which is
    // in message form and splits no line break: what a write of the whole
    // text would do, at the cost of the part it changes. Returns whether
    // the text changed.
    bool writeRange(qsizetype from, qsizetype to, const QString& inserted);
    // A write of [from, to) of the text alone.
    bool keepRange(qsizetype from, qsizetype to);
    // The outermost command has ended and the text box shows its result;
    // `caret` is where the caret stands. Inner ones only count down.
    void endCommand(qsizetype caret);
    // The outermost command failed: the text is what it was when it began,
    // and so is the history. The text box was never told of its writes.
    void abandonCommand();

    // The user's edits, as the text box made them, while an edit of `kind`
    // is open (nested ones join the outermost); `caret` is where it stood.
    void beginEdit(EditHistory::Kind kind, qsizetype caret);
    void endEdit(qsizetype caret);
    // The next edit starts an undo step of its own.
    void breakRun() { m_history.breakRun(); }
    // The text box replaced [from, to) by `inserted`, a text in any form.
    // The model takes it in message form, or refuses it when it would go
    // past the limits and keeps its own text; either way viewChange() says
    // what the text box must change back. `to` and `from` are positions of
    // text() as the text box showed it before.
    void takeEdit(qsizetype from, qsizetype to, const QString& inserted);

    // The memory the next undo (or redo) and the text box's write of it
    // need, held in `room` while they run; false, with nothing claimed,
    // when it is not there. True when there is nothing to undo.
    bool claimRoomForUndo(std::optional<CommandRoom>& room) const;
    bool claimRoomForRedo(std::optional<CommandRoom>& room) const;
    // Undo and redo; they return where the caret goes, and nullopt when
    // there is nothing to do.
    std::optional<qsizetype> undo();
    std::optional<qsizetype> redo();

    const std::optional<ViewChange>& viewChange() const { return m_viewChange; }
    // The text box has caught up.
    void viewShown() { m_viewChange.reset(); }

private:
    // Replaces [from, to) by `inserted` (message form); `result`, when given,
    // is the whole text afterwards and is shared. Records the change in the
    // history unless a step is replayed.
    void replace(qsizetype from, qsizetype to, QString inserted, const QString* result,
                 qsizetype changeEnd, bool record);
    // The text box still shows the text before a change of [from, to) into
    // [from, newTo).
    void noteViewBehind(qsizetype from, qsizetype to, qsizetype newTo);
    bool claimRoomFor(const EditHistory::Step& step, bool backwards,
                      std::optional<CommandRoom>& room) const;
    void replay(const EditHistory::Step& step, bool backwards);

    MessageText m_text;
    qsizetype m_lineBreaks = 0;
    quint64 m_revision = 0;
    EditHistory m_history;
    std::optional<ViewChange> m_viewChange;

    Mode m_mode = Mode::Idle;
    int m_depth = 0;             // open edits or commands, the outermost included
    bool m_started = false;      // the outermost one has started a step
    qsizetype m_caretBefore = 0; // where the caret stood when it began
    EditHistory::Kind m_editKind = EditHistory::Kind::Single;
    QString m_before; // a command's text when it began
    qsizetype m_breaksBefore = 0;
};

} // namespace ui
