// SPDX-License-Identifier: MIT
// A line break in the message is CR LF, however it comes in: every key the
// text box takes as a new line, and the Unicode line and paragraph
// separators by paste, drop, input method or accessibility tool. Copy and
// Save then carry the message's own CR LF.
#include "FileWindow.h"

#include "cipher/codepage.h"
#include "cipher/linebreak.h"
#include "ui/MessageArea.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

using ui::MessageArea;

namespace {

void insertFrom(MessageArea* area, const QMimeData* data)
{
    // insertFromMimeData is protected in Qt's text box, so a derived struct names it and hands out
    // a pointer to it. No Hook object is ever made: the pointer is applied to the real area, and
    // the call stays virtual.
    struct Hook : MessageArea
    {
        static auto insert() { return &Hook::insertFromMimeData; }
    };
    (area->*Hook::insert())(data);
}

// The routes by which text gets in. PasteCommand runs the window's own command, which also frames
// the message; the other three put text straight into the box and add no braces.
enum class Way { PasteCommand, TextBoxPaste, InputMethod, Accessibility };

} // namespace

// Lets Way travel in a test data column and come back through QFETCH. The macro has to stand at
// global scope, which is why it follows the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class LineBreaksTest : public QObject, public FileWindowFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just each function, so a row starts
    // with a window of its own.
    void init() { setUpFileWindow(); }
    void cleanup() { tearDownFileWindow(); }
    void newLineKeysGiveCrLf_data();
    void newLineKeysGiveCrLf();
    void separatorsComingInAreLineBreaks_data();
    void separatorsComingInAreLineBreaks();
    void codecWritesEveryLineBreakAsCrLf();
};

void LineBreaksTest::newLineKeysGiveCrLf_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    // In capitals although the test types small letters, since the area turns typed letters into
    // capitals.
    const QString twoLines = QStringLiteral("AB\r\nCD");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << twoLines;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << twoLines;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << twoLines;
    QTest::newRow("Shift+keypad Enter")
        << int(Qt::Key_Enter) << (Qt::ShiftModifier | Qt::KeypadModifier) << twoLines;
    // Ctrl+Enter is a new line in a multi-line text box, as in most.
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << twoLines;
    QTest::newRow("Ctrl+keypad Enter")
        << int(Qt::Key_Enter) << (Qt::ControlModifier | Qt::KeypadModifier) << twoLines;
    QTest::newRow("Ctrl+Shift+Return")
        << int(Qt::Key_Return) << (Qt::ControlModifier | Qt::ShiftModifier) << twoLines;
    QTest::newRow("Ctrl+Shift+keypad Enter")
        << int(Qt::Key_Enter) << (Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier)
        << twoLines;
    // Chords with Alt or the logo key are the menus' and the desktop's.
    const QString oneLine = QStringLiteral("ABCD");
    // A chord that is not a new line inserts nothing at all, so the letters typed before and after
    // it meet: ab and cd give ABCD in one block.
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << oneLine;
    QTest::newRow("Alt+keypad Enter")
        << int(Qt::Key_Enter) << (Qt::AltModifier | Qt::KeypadModifier) << oneLine;
    QTest::newRow("Ctrl+Alt+Return")
        << int(Qt::Key_Return) << (Qt::ControlModifier | Qt::AltModifier) << oneLine;
    QTest::newRow("Meta+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::MetaModifier)
                                 << oneLine;
}

// Type ab, the key, cd; Copy; Save: the clipboard and the file hold CR LF.
void LineBreaksTest::newLineKeysGiveCrLf()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    m_window->show();
    m_window->activateWindow();
    // Activation may arrive later, through the event loop. Focus and keys are sent only once the
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    area()->setText(QString());
    area()->setFocus();
    QTest::keyClicks(area(), QStringLiteral("ab"));
    QTest::keyClick(area(), Qt::Key(key), modifiers);
    QTest::keyClicks(area(), QStringLiteral("cd"));
    QCOMPARE(area()->text(), typed);
    // One block more than there are LFs: AB CR LF CD has one LF and two blocks, ABCD has none and
    // one. A separator kept as a character inside a block would fail here.
    QCOMPARE(area()->document()->blockCount(), int(typed.count(u'\n')) + 1);

    // Copy also leaves the frame in the area, so the file saved below has the braces too: eight
    // characters for two lines, and ten bytes with the CR LF that Save adds.
    m_fixture->run(QStringLiteral("Cop"));
    const QString framed = u'{' + typed + u'}';
    QCOMPARE(m_fixture->clipboard.heldText(), std::optional<QString>(framed));

    const QString file = path(QStringLiteral("typed.txt"));
    m_files->confirm(file);
    save();
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(contents(file), framed.toLatin1() + "\r\n");
}

void LineBreaksTest::separatorsComingInAreLineBreaks_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("text");
    const struct
    {
        const char* name;
        Way way;
    } ways[] = {{"Paste", Way::PasteCommand},
                {"text box paste", Way::TextBoxPaste},
                {"input method", Way::InputMethod},
                {"accessibility tool", Way::Accessibility}};
    for (const auto& w : ways) {
        QTest::addRow("%s, line separator", w.name) << w.way << QStringLiteral("ab\u2028cd");
        QTest::addRow("%s, paragraph separator", w.name) << w.way << QStringLiteral("ab\u2029cd");
        // Three breaks in a row have to stay three. The line separator must not merge with the CR
        // LF before it, so the result has four blocks, two of them empty.
        QTest::addRow("%s, both after CR LF", w.name)
            << w.way << QStringLiteral("ab\r\n\u2028\u2029cd");
    }
}

void LineBreaksTest::separatorsComingInAreLineBreaks()
{
    QFETCH(Way, way);
    QFETCH(QString, text);
    // Upper-casing leaves the separators and the CR LF alone, so the order of these two steps does
    // not matter to the expected text.
    QString expected = text.toUpper();
    expected.replace(u'\u2028', QStringLiteral("\r\n")).replace(u'\u2029', QStringLiteral("\r\n"));

    area()->setText(QString());
    switch (way) {
    case Way::PasteCommand:
        m_fixture->clipboard.holdText(text);
        m_fixture->run(QStringLiteral("Pas"));
        expected = u'{' + expected + u'}';
        break;
    case Way::TextBoxPaste: {
        QMimeData data;
        data.setText(text);
        insertFrom(area(), &data);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers at once, before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(area(), &commit);
        break;
    }
    case Way::Accessibility: {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(area());
        // Without this check a missing interface would crash the run instead of failing the row.
        // The interface belongs to Qt's cache and is not deleted here.
        QVERIFY(node && node->editableTextInterface());
        node->editableTextInterface()->insertText(0, text);
        break;
    }
    }
    QCOMPARE(area()->text(), expected);
    QCOMPARE(area()->document()->blockCount(), int(expected.count(u'\n')) + 1);
    // The line breaks made of the separators belong to the step that brought
    // them in.
    area()->undo();
    // For the Paste command the braces belong to that same step: a single undo goes from the
    // framed text back to the empty one.
    QCOMPARE(area()->text(), QString());
    area()->redo();
    QCOMPARE(area()->text(), expected);

    // What the area holds leaves as it stands.
    const QString file = path(QStringLiteral("pasted.txt"));
    m_files->confirm(file);
    save();
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(contents(file), expected.toLatin1() + "\r\n");
}

void LineBreaksTest::codecWritesEveryLineBreakAsCrLf()
{
    // The escape takes exactly four hex digits, so the D after FDD0 and the E after FDD1 are
    // letters of the text. Those two code points are the ones Qt's text documents use as frame
    // marks.
    const std::u16string text = u"A\u2028B\u2029C\uFDD0D\uFDD1E\rF\nG\r\nH";
    const std::optional<std::string> bytes = cipher::encodeCodePage(text);
    QVERIFY(bytes);
    // The four separators become CR LF each, while the lone CR, the lone LF and the existing pair
    // pass through unchanged. The codec does not tidy those up.
    QCOMPARE(QByteArray::fromStdString(*bytes), QByteArray("A\r\nB\r\nC\r\nD\r\nE\rF\nG\r\nH"));
    // The text holds only the capitals A to H and line breaks, so whatever is not a capital must
    // be reported as a break, CR and LF each on its own.
    for (const char16_t c : text)
        QCOMPARE(cipher::isLineBreak(c), c < u'A' || c > u'Z');
}

QTEST_MAIN(LineBreaksTest)
#include "tst_linebreaks.moc"
