#pragma once

#include <QPlainTextEdit>

namespace ui {

// The message area: a multi-line text box whose text is read and written as
// one string with CR LF line breaks. A write that changes the text raises
// changed() inside the write, after putting the caret at the start; a write
// of identical text raises nothing. The user's own edits raise changed() too.
// What the user types or drops arrives already upper-cased, so that the
// document's undo history stays the user's own.
class MessageArea : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MessageArea(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // Positions count a line break as two characters.
    int selectionStart() const;
    void setSelectionStart(int start);
    int selectionLength() const;
    void setSelectionLength(int length);

    // Upper-cases what changed since the last call, as one write joined to
    // the change that caused it. Everything outside that range is already
    // upper case, so this stays cheap on a long text. Returns whether it wrote.
    bool upperCaseChanges();

    // Makes every write while it lives one undo step.
    class EditGroup
    {
    public:
        explicit EditGroup(MessageArea& area);
        ~EditGroup();
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;

    private:
        MessageArea& m_area;
    };

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Replaces document positions [from, to) by text in document form, as
    // one edit block, then notifies. `result`, when given, is the whole
    // message text afterwards, kept so the next read costs nothing.
    void replaceRange(int from, int to, const QString& docText, bool joinPrevious,
                      const QString* result);
    void noteChange(int position, int removed, int added);
    int toMessagePosition(int docPosition) const;
    int toDocumentPosition(int messagePosition, bool roundUp) const;

    mutable QString m_text; // the message text while m_textValid
    mutable bool m_textValid = false;
    bool m_writing = false;
    int m_groupDepth = 0;
    bool m_groupStarted = false;
    int m_dirtyFrom = -1; // document range changed since upperCaseChanges() last ran
    int m_dirtyTo = -1;
};

} // namespace ui
