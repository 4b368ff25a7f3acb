// SPDX-License-Identifier: MIT
#include "WindowFixture.h"

#include "ui/Constants.h"
#include "ui/KeyField.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the clipboard holds before a command runs. Unreadable differs from Nothing in that text is
// on offer but reading it fails, so a command has to tell an empty clipboard from a failed one.
enum class Held { Text, Picture, Nothing, Unreadable };

// Brings the scripted clipboard into one of the four states. The text is used for Text and
// Unreadable; Picture and Nothing ignore it, which is why their rows can pass an empty string or
// leftover text.
void fill(ScriptedClipboard& clipboard, Held held, const QString& text)
{
    switch (held) {
    case Held::Text: clipboard.holdText(text); break;
    case Held::Picture: clipboard.holdPicture(); break;
    case Held::Nothing: clipboard.holdNothing(); break;
    case Held::Unreadable:
        // Text has to be held as well as the failure set, or the state would amount to an empty
        // clipboard.
        clipboard.holdText(text);
        clipboard.failOn(ScriptedClipboard::Text);
        break;
    }
}

} // namespace

// Test columns travel through QVariant, so their types are declared to Qt's meta-type system. The
// macro specialises a template and therefore stands at global scope, outside the unnamed namespace
// and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Held)
Q_DECLARE_METATYPE(ScriptedClipboard::Operation)

// The scripted dialogs record every dialog an edit command shows.
class EditCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs copy() once for each row here. The control column is handed to the fixture's
    // run(), so the same expectations cover the command started in either of two ways.
    void copy_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        QTest::addColumn<Held>("held");
        QTest::addColumn<QString>("framed");

        QTest::newRow("empty area") << "Cop"
                                    << "" << Held::Nothing << "{}";
        QTest::newRow("spaces around, over a picture") << "Cop"
                                                       << "  HELLO  " << Held::Picture << "{HELLO}";
        QTest::newRow("already framed, from the menu") << "copy"
                                                       << "{SECRET}" << Held::Text << "{SECRET}";
        // Trimming takes off spaces but not line breaks: the final CR LF stays and the closing
        // brace lands on a line of its own.
        QTest::newRow("ends with a line break") << "copy"
                                                << "LINE ONE\r\nLINE TWO\r\n"
                                                << Held::Text << "{LINE ONE\r\nLINE TWO\r\n}";
        // Outer spaces go, inner ones and the comma stay, and the letters end up in upper case.
        QTest::newRow("lower case typed in") << "Cop"
                                             << " dear bob, " << Held::Text << "{DEAR BOB,}";
    }

    void copy()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(Held, held);
        QFETCH(QString, framed);

        WindowFixture form(WindowFixture::Shown);
        fill(form.clipboard, held, QStringLiteral("old text"));
        form.message()->setText(before);

        form.run(control);

        // The framed text is expected in the area as well as on the clipboard; copying rewrites
        // the message it copies.
        QCOMPARE(form.message()->text(), framed);
        QCOMPARE(form.clipboard.heldText(), framed);
        QVERIFY(!form.clipboard.holdsPicture());
        // The whole list is compared, so the order counts: clear first, then setText. It also
        // shows that copying never reads what the clipboard held before.
        QCOMPARE(form.clipboard.calls(), QStringList({"clear", "setText"}));
        QCOMPARE(form.dialogs.shown.size(), 0);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("framed");

        QTest::newRow("spaces around") << "  hello  "
                                       << "{HELLO}";
        QTest::newRow("empty area") << ""
                                    << "{}";
        QTest::newRow("two lines") << "ONE\r\nTWO"
                                   << "{ONE\r\nTWO}";
    }

    // Cut puts the same framed text on the clipboard as copy does, and then leaves the area empty
    // instead of framed. An empty area still yields the frame "{}".
    void cut()
    {
        QFETCH(QString, before);
        QFETCH(QString, framed);

        WindowFixture form(WindowFixture::Shown);
        form.clipboard.holdPicture();
        form.message()->setText(before);

        form.run(QStringLiteral("cut"));

        QCOMPARE(form.clipboard.heldText(), framed);
        QVERIFY(!form.clipboard.holdsPicture());
        QCOMPARE(form.message()->text(), QString());
    }

    // A clipboard that fails stops the command; the message stays in the
    // area, framed, and a message titled with the program's name says so.
    void failingClipboardKeepsTheMessage_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<ScriptedClipboard::Operation>("failing");
        QTest::addColumn<QStringList>("calls");
        // The optional keeps "no text held" apart from "an empty text held", which a plain QString
        // comparison would blur.
        QTest::addColumn<std::optional<QString>>("heldAfter");

        // The clipboard is cleared before it is written, so the failing call decides what is left.
        // If clear fails, setText is not tried and the old text survives; if setText fails, the
        // old text is already gone and nothing is held.
        const QStringList clearOnly{"clear"};
        const QStringList both{"clear", "setText"};
        const std::optional<QString> old = QStringLiteral("old text");
        const std::optional<QString> none;
        QTest::newRow("copy, clear fails") << "Cop" << ScriptedClipboard::Clear << clearOnly << old;
        QTest::newRow("copy, put fails") << "copy" << ScriptedClipboard::SetText << both << none;
        QTest::newRow("cut, clear fails") << "cut" << ScriptedClipboard::Clear << clearOnly << old;
        QTest::newRow("cut, put fails") << "cut" << ScriptedClipboard::SetText << both << none;
    }

    void failingClipboardKeepsTheMessage()
    {
        QFETCH(QString, control);
        QFETCH(ScriptedClipboard::Operation, failing);
        QFETCH(QStringList, calls);
        QFETCH(std::optional<QString>, heldAfter);

        WindowFixture form(WindowFixture::Shown);
        form.clipboard.holdText(QStringLiteral("old text"));
        form.clipboard.failOn(failing);
        form.message()->setText(QStringLiteral("  attack at dawn "));

        form.run(control);

        // The same result is expected of copy and cut. Framing comes before the first clipboard
        // call, and cut may blank the area only once setText has succeeded, or a failure would
        // lose the message.
        QCOMPARE(form.message()->text(), QStringLiteral("{ATTACK AT DAWN}"));
        QCOMPARE(form.clipboard.calls(), calls);
        QCOMPARE(form.clipboard.heldText(), heldAfter);
        QCOMPARE(form.dialogs.prompts(), QStringList{ui::clipboardErrorPrompt});
        // QCOMPARE leaves the test when it fails, so front() is reached only after the comparison
        // above has found a prompt.
        QCOMPARE(form.dialogs.shown.front().title, QString());
    }

    void paste_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Held>("held");
        QTest::addColumn<QString>("clipboardText");
        QTest::addColumn<QString>("framed");
        QTest::addColumn<QStringList>("prompts");

        const QStringList none;
        QTest::newRow("lower case") << "Pas" << Held::Text << "hello world"
                                    << "{HELLO WORLD}" << none;
        // The outer spaces are trimmed before the frame is looked for, so the existing braces are
        // kept and not doubled.
        QTest::newRow("framed with spaces around, from the menu")
            << "paste" << Held::Text << "  {hello}  "
            << "{HELLO}" << none;
        // Trimming stops at the braces: spaces within an existing frame belong to the message.
        QTest::newRow("spaces inside the frame stay") << "Pas" << Held::Text << "{ hello }"
                                                      << "{ HELLO }" << none;
        // Each lone LF becomes CR LF in the area, so the two breaks of "one\ntwo\n" add two
        // characters.
        QTest::newRow("another program's LF line breaks") << "Pas" << Held::Text << "one\ntwo\n"
                                                          << "{ONE\r\nTWO\r\n}" << none;
        // Nothing to paste is not a failure: no word.
        QTest::newRow("empty text") << "Pas" << Held::Text << ""
                                    << "{}" << none;
        QTest::newRow("only a picture") << "paste" << Held::Picture << ""
                                        << "{}" << none;
        QTest::newRow("nothing at all") << "Pas" << Held::Nothing << ""
                                        << "{}" << none;
        // Offered and not delivered: the framed old message must not pass
        // for the text pasted.
        QTest::newRow("unreadable: area kept, framed, told")
            << "Pas" << Held::Unreadable << "not to be seen"
            << "{ATTACK AT DAWN}" << QStringList{ui::clipboardErrorPrompt};
        QTest::newRow("unreadable, from the menu")
            << "paste" << Held::Unreadable << "not to be seen"
            << "{ATTACK AT DAWN}" << QStringList{ui::clipboardErrorPrompt};
    }

    // The area starts with a message of its own. A paste that works replaces it entirely, even
    // with "{}" for an empty clipboard; one that cannot read leaves it there, framed.
    void paste()
    {
        QFETCH(QString, control);
        QFETCH(Held, held);
        QFETCH(QString, clipboardText);
        QFETCH(QString, framed);
        QFETCH(QStringList, prompts);

        WindowFixture form(WindowFixture::Shown);
        fill(form.clipboard, held, clipboardText);
        // Taken after fill() and before the command, so the comparisons at the end show what the
        // paste itself did to the clipboard.
        const std::optional<QString> heldBefore = form.clipboard.heldText();
        const bool pictureBefore = form.clipboard.holdsPicture();
        form.message()->setText(QStringLiteral("  attack at dawn "));

        form.run(control);

        QCOMPARE(form.message()->text(), framed);
        // Paste only reads the clipboard.
        QCOMPARE(form.clipboard.calls(), QStringList{"text"});
        QCOMPARE(form.clipboard.heldText(), heldBefore);
        QCOMPARE(form.clipboard.holdsPicture(), pictureBefore);
        QCOMPARE(form.dialogs.prompts(), prompts);
    }

    // Framing a framed message must change nothing, or each round of copy and paste would add
    // braces or lose spaces.
    void copyThenPasteChangesNothing()
    {
        WindowFixture form(WindowFixture::Shown);
        form.message()->setText(QStringLiteral("  first line\r\n  second line  "));

        form.run(QStringLiteral("Cop"));
        const QString copied = form.message()->text();
        // Only the ends of the whole message are trimmed; the two spaces that open the second line
        // are inside it and stay.
        QCOMPARE(copied, QStringLiteral("{FIRST LINE\r\n  SECOND LINE}"));
        form.run(QStringLiteral("Pas"));

        QCOMPARE(form.message()->text(), copied);
        QCOMPARE(form.clipboard.heldText(), copied);
    }

    // Each command's several writes undo as one step.
    void oneUndoStepPerCommand_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("after");

        QTest::newRow("copy") << "Cop"
                              << "{HELLO}";
        QTest::newRow("paste") << "Pas"
                               << "{FROM THE CLIPBOARD}";
        QTest::newRow("cut") << "cut"
                             << "";
        QTest::newRow("blank all") << "wipe"
                                   << "";
    }

    // A single undo has to reach the text from before the command. Were the framing and the
    // blanking of a cut separate steps, one undo would stop at "{HELLO}".
    void oneUndoStepPerCommand()
    {
        QFETCH(QString, control);
        QFETCH(QString, after);

        WindowFixture form(WindowFixture::Shown);
        // Only the paste row uses this text; copy and cut replace it.
        form.clipboard.holdText(QStringLiteral(" from the clipboard "));
        form.message()->setText(QStringLiteral("  hello  "));

        form.run(control);
        QCOMPARE(form.message()->text(), after);
        form.message()->undo();

        // Upper case here, although the text was set in lower case: the area changes the letters
        // as it takes text in, so undoing the command does not bring the small ones back.
        QCOMPARE(form.message()->text(), QStringLiteral("  HELLO  "));
    }

    void selectAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focusInKeyField");

        QTest::newRow("empty area") << "" << false;
        QTest::newRow("one line") << "HELLO WORLD" << false;
        // The selection length counts CR and LF separately: 3 + 2 + 3 + 2 = 10 for this row.
        QTest::newRow("line breaks count two") << "ONE\r\nTWO\r\n" << false;
        QTest::newRow("focus in the key field") << "ONE\r\n\r\nTHREE" << true;
        QTest::newRow("empty area, focus in the key field") << "" << true;
    }

    void selectAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, focusInKeyField);

        WindowFixture form(WindowFixture::Shown);
        form.window.activateWindow();
        // A widget has keyboard focus only in the active window, so the hasFocus() checks need
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.clipboard.holdText(QStringLiteral("untouched"));
        ui::MessageArea* area = form.message();
        area->setText(text);
        // Puts the caret at the middle of a non-empty text, so that a selection starting at 0 must
        // come from the command.
        area->setSelectionStart(int(text.size()) / 2);
        // The two branches have different pointer types; the cast gives the conditional expression
        // a common one.
        QWidget* focused = focusInKeyField ? static_cast<QWidget*>(form.key()) : area;
        focused->setFocus(Qt::OtherFocusReason);
        QVERIFY(focused->hasFocus());

        form.run(QStringLiteral("all"));

        QCOMPARE(area->selectionStart(), 0);
        QCOMPARE(area->selectionLength(), int(text.size()));
        // The document counts a line break as one character and adds a final separator of its own.
        // For "ONE\r\nTWO\r\n" that is 3 + 1 + 3 + 1 + 1 = 9, so the cursor's selection ends at 8
        // while the length above is 10.
        QCOMPARE(area->textCursor().selectionEnd(), area->document()->characterCount() - 1);
        // Selecting must not pull the focus out of the key field.
        QVERIFY(focused->hasFocus());
        QCOMPARE(area->text(), text);
        QVERIFY(form.clipboard.calls().isEmpty());
    }

    void blankAll_data()
    {
        QTest::addColumn<QString>("before");

        QTest::newRow("text") << "HELLO\r\nWORLD";
        QTest::newRow("framed") << "{SECRET}";
        QTest::newRow("empty area") << "";
    }

    void blankAll()
    {
        QFETCH(QString, before);

        WindowFixture form(WindowFixture::Shown);
        form.clipboard.holdText(QStringLiteral("untouched"));
        ui::MessageArea* area = form.message();
        area->setText(before);
        // Counted after the text is set, so that a step made by setText itself does not enter the
        // comparison.
        const int undoSteps = area->history().undoSteps();
        // Attached after setText for the same reason: the spy sees the changes of the command
        // alone.
        QSignalSpy changes(area, &ui::MessageArea::changed);

        form.run(QStringLiteral("wipe"));

        QCOMPARE(area->text(), QString());
        // Blanking an empty area is no write at all: no change, no undo step.
        QCOMPARE(changes.count(), before.isEmpty() ? 0 : 1);
        if (before.isEmpty())
            QCOMPARE(area->history().undoSteps(), undoSteps);
        // Unlike cut, blanking does not touch the clipboard, neither to write nor to read.
        QVERIFY(form.clipboard.calls().isEmpty());
        QCOMPARE(form.clipboard.heldText(), QStringLiteral("untouched"));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order they are declared.
QTEST_MAIN(EditCommandsTest)
#include "tst_editcommands.moc"
