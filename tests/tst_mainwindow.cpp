// SPDX-License-Identifier: MIT
#include "WindowFixture.h"

#include "cipher/shift.h"
#include "ui/BusyCursor.h"
#include "ui/Config.h"
#include "ui/StartUp.h"
#include "ui/TextConvert.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

#include <thread>

using ui::MessageArea;

// Each test builds its own WindowFixture on the stack, so a window's text, key and undo history do
// not carry over to the next test or data row. Qt Test runs the slots in the order of their
// declaration, and a slot ending in _data supplies the rows for the one it is named after.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Must stay the first slot: it checks the start of the first window in the process, which a
    // test run before it would already have built.
    void startUp();
    void geometry_data();
    void geometry();
    void windowFlags();
    void iconInEverySizeOnceShown();
    void menus_data();
    void menus();
    void tabOrder();
    void typing_data();
    void typing();
    void keyboardPasteUpperCases();
    void identicalWriteRaisesNothing();
    void changingWrite();
    void lineBreaks();
    void charactersKeptExactly();
    void selectionCountsLineBreaksTwice();
    void fixkeyOnTab();
    void fixkeyOnClickBeforeScramble();
    void noFixkeyWhenMenuOpens();
    void scrambleAndUnscramble();
    void commandsMatchTheCipher_data();
    void commandsMatchTheCipher();
    void commandWritesStepByStep_data();
    void commandWritesStepByStep();
    void busyCursorWhileLongCommandsRun_data();
    void busyCursorWhileLongCommandsRun();
    void busyCursorGoneAfterAFailedCommand();
    void undoAfterTypingLowerCase();
    void undoStepsThroughCommands();
    void typingInLongTextKeepsView();
    void longLineCommandsLeaveTheViewLaidOut_data();
    void longLineCommandsLeaveTheViewLaidOut();
    void enterAndEscPressNothing();
    void endAction_data();
    void endAction();
};

void MainWindowTest::startUp()
{
    // Built as the program builds it, the first window of the run, while
    // another thread reads the font list.
    std::thread preparing(ui::prepareForMainWindow);
    WindowFixture f;
    // Joined before the first check, because a failing QCOMPARE returns from the function, and
    // destroying a thread that is still joinable ends the program.
    preparing.join();
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Ostavel"));
    QCOMPARE(f.message()->text(), QStringLiteral("TYPE YOUR MESSAGE HERE!"));
    QCOMPARE(f.message()->selectionStart(), 0);
    QCOMPARE(f.message()->selectionLength(), 0);
    QCOMPARE(QApplication::focusWidget(), f.message());
    // Compared with the build's macro rather than a written-out key, so a build with another
    // default still passes.
    QCOMPARE(f.key()->text(), QStringLiteral(OSTAVEL_DEFAULT_KEY));
    const QFont font = f.message()->font();
    // QFont::family gives the family that was asked for, not the one the system found, so this
    // holds on a machine without the font.
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    // 9.75 points are 13 pixels at 96 dots per inch: 9.75 * 96 / 72.
    QCOMPARE(font.pointSizeF(), 9.75);
    QVERIFY(font.bold());
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(f.message()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Wrapping anywhere goes with the missing horizontal bar: a word wider than the area could not
    // be scrolled to, so it has to break.
    QCOMPARE(f.message()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void MainWindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Rectangles are x, y, width, height in the parent's coordinates. Neighbours overlap by one
    // pixel: Command1 ends at 8 + 73 = 81 and Command2 starts at 80.
    QTest::newRow("Command1") << "Command1" << QRect(8, 8, 73, 33);
    QTest::newRow("Command2") << "Command2" << QRect(80, 8, 73, 33);
    QTest::newRow("Pas") << "Pas" << QRect(160, 8, 41, 33);
    QTest::newRow("Cop") << "Cop" << QRect(200, 8, 41, 33);
    QTest::newRow("Frame1") << "Frame1" << QRect(248, 0, 145, 41);
    // Measured from the corner of Frame1, not of the window, since geometry is relative to the
    // parent.
    QTest::newRow("Text2 in Frame1") << "Text2" << QRect(8, 16, 129, 19);
    QTest::newRow("Command4") << "Command4" << QRect(400, 8, 41, 33);
    // Its right edge, 8 + 433 = 441, lines up with that of Command4, 400 + 41. In the client area
    // of 449 by 305 this leaves a margin of 8 at the right and at the bottom.
    QTest::newRow("Text1") << "Text1" << QRect(8, 48, 433, 249);
}

void MainWindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    WindowFixture f;
    // Searches the whole tree below the window by object name, so Text2 is found although it sits
    // inside Frame1.
    auto* widget = f.window.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), rect);
    QVERIFY(widget->isVisible() && widget->isEnabled());

    // The client area below the menu bar: fixed size, at its opening place.
    QWidget* client = f.window.centralWidget();
    QCOMPARE(client->size(), QSize(449, 305));
    // Measured at the client area's corner, so the height of the menu bar and the window frame
    // does not enter into the numbers.
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(76, 120));
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
}

void MainWindowTest::iconInEverySizeOnceShown()
{
    WindowFixture f(WindowFixture::Shown);
    // Retried while events run, since the large size may be added only after the window is shown.
    // Once it is there, the small one is checked without waiting.
    QTRY_VERIFY(f.window.windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(f.window.windowIcon().availableSizes().contains(QSize(32, 32)));
}

void MainWindowTest::windowFlags()
{
    WindowFixture f;
    const Qt::WindowFlags flags = f.window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    for (auto* button : f.window.findChildren<QPushButton*>()) {
        // A default or auto-default button would be pressed by Enter; enterAndEscPressNothing
        // checks the same from the keyboard.
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        // Strong focus takes clicks as well as Tab. fixkeyOnClickBeforeScramble depends on it: the
        // click on the button must take the focus away from the key field.
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    }
}

void MainWindowTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    // Each item is written as object name, colon, text. A separator has a name but no text, as in
    // "line:", so the list fixes names, captions and order in one comparison.
    QTest::newRow("file") << "file"
                          << "&File" << QStringList{"load:Load", "save:Save", "line:", "quit:Exit"};
    QTest::newRow("edit") << "edit"
                          << "&Edit"
                          << QStringList{"cut:Cu&t", "copy:&Copy",      "paste:&Paste",
                                         "bar:",     "all:Select &All", "wipe:&Blank All"};
    QTest::newRow("help") << "help"
                          << "&Help" << QStringList{"mai:&Main", "about:&About"};
}

void MainWindowTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    WindowFixture f;
    auto* m = f.window.findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), title);
    QStringList actual;
    for (QAction* action : m->actions()) {
        // The items carry no shortcuts. Where these tests use Ctrl+V, Ctrl+Z or Ctrl+Y, the keys
        // go to the message area itself.
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable());
        QVERIFY(action->isEnabled() && action->isVisible());
        actual << action->objectName() + u':'
                      + (action->isSeparator() ? QString() : action->text());
    }
    QCOMPARE(actual, items);
}

void MainWindowTest::tabOrder()
{
    WindowFixture f;
    QStringList order;
    // The focus starts in the message area, and seven Tabs lead round the whole ring back to it.
    // The focus widget is asked for anew at each step, because each Tab must go to the widget the
    // last one reached.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             (QStringList{"Command1", "Command2", "Pas", "Cop", "Text2", "Command4", "Text1"}));
    // Tab from the message area moves the focus and inserts nothing.
    QCOMPARE(f.message()->text(), QStringLiteral("TYPE YOUR MESSAGE HERE!"));
    QCOMPARE(f.window.findChild<QGroupBox*>(QStringLiteral("Frame1"))->focusPolicy(), Qt::NoFocus);
}

void MainWindowTest::typing_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower at start") << 0 << "a"
                                    << "AABC";
    QTest::newRow("lower in middle") << 1 << "q"
                                     << "AQBC";
    QTest::newRow("lower at end") << 3 << "z"
                                  << "ABCZ";
    QTest::newRow("accented lower") << 1 << QString::fromUtf8("é") << QString::fromUtf8("AÉBC");
    QTest::newRow("capital") << 1 << "Q"
                             << "AQBC";
    QTest::newRow("digit") << 1 << "7"
                           << "A7BC";
    QTest::newRow("space") << 1 << " "
                           << "A BC";
    // Its full upper case would be two letters, SS, which would lengthen the message and put the
    // caret one place further than the test expects.
    QTest::newRow("sharp s stays") << 1 << QString::fromUtf8("ß") << QString::fromUtf8("AßBC");
}

void MainWindowTest::typing()
{
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("ABC"));
    area->setSelectionStart(position);
    // Created after the text and the caret are set, so it counts only what the key does.
    QSignalSpy spy(area, &MessageArea::changed);
    // Sent as a key carrying its text, as a keyboard layout would.
    QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, typed, Qt::NoModifier);
    QCOMPARE(area->text(), expected);
    QCOMPARE(area->selectionStart(), position + 1);
    QCOMPARE(area->selectionLength(), 0);
    // One signal even for a small letter: turning it into a capital is part of the same change,
    // not a second one that listeners would see.
    QCOMPARE(spy.count(), 1);
}

void MainWindowTest::keyboardPasteUpperCases()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("AB"));
    area->setSelectionStart(1);
    // The text box's own paste reads the window's clipboard service, not
    // Qt's data (Qt only starts a paste while its clipboard holds some).
    QApplication::clipboard()->setText(QStringLiteral("other"));
    f.clipboard.holdText(QStringLiteral("xy\nz"));
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    // Unlike the Paste command, this inserts at the caret and adds no braces.
    QCOMPARE(area->text(), QStringLiteral("AXY\r\nZB"));
    // The four characters pasted became five with the CR LF, so the caret goes from 1 to 6, just
    // after the Z.
    QCOMPARE(area->selectionStart(), 6);
    // The capitals and the CR LF are made in the area; the clipboard keeps what it held.
    QCOMPARE(f.clipboard.heldText(), QStringLiteral("xy\nz"));
}

void MainWindowTest::identicalWriteRaisesNothing()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("AB\r\nC"));
    area->setSelectionStart(2);
    QSignalSpy spy(area, &MessageArea::changed);
    area->setText(area->text());
    area->setText(QStringLiteral("AB\nC")); // the same text once the area holds it
    QCOMPARE(spy.count(), 0);
    // The caret shows that nothing was written: a write that changes the text puts it back to 0,
    // as changingWrite checks.
    QCOMPARE(area->selectionStart(), 2);
}

void MainWindowTest::changingWrite()
{
    WindowFixture f;
    MessageArea* area = f.message();
    // The caret and a selection elsewhere, as the user left them.
    area->setSelectionStart(5);
    // Together with the caret at 5 this selects three characters, so the checks for 0 below can
    // fail if the write leaves the old selection.
    area->setSelectionLength(3);
    int notified = 0;
    QString seen;
    // Only the first notification records the caret, so the test sees the state during the write
    // and not one tidied up afterwards.
    connect(area, &MessageArea::changed, this, [&] {
        // Inside the write: the caret is already at the start.
        if (notified++ == 0)
            seen = QString::number(area->selectionStart());
    });
    area->setText(QStringLiteral("lower case\r\n") + QString(2000, u'x'));
    // The area writes capitals at once: one write, one notification, and
    // fixcase finds nothing left to change.
    QCOMPARE(notified, 1);
    QCOMPARE(seen, QStringLiteral("0"));
    QCOMPARE(area->text(), QStringLiteral("LOWER CASE\r\n") + QString(2000, u'X'));
    QCOMPARE(area->selectionStart(), 0);
    QCOMPARE(area->selectionLength(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
}

void MainWindowTest::lineBreaks()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("A\nB\rC\r\nD\r\n"));
    // The area brings all three kinds of break to CR LF, and a break at the very end is kept, not
    // dropped or doubled.
    QCOMPARE(area->text(), QStringLiteral("A\r\nB\r\nC\r\nD\r\n"));
    area->setText(QString());
    QCOMPARE(area->text(), QString());
}

void MainWindowTest::charactersKeptExactly()
{
    // A no-break space, a tab and a C1 control are ordinary characters of a
    // message and must read back as written.
    WindowFixture f;
    // Qt's own plain text turns a no-break space into an ordinary space, so a message read back
    // that way would differ from the one written.
    const QString text = QString::fromUtf16(u"A\u00A0B\u2007C\tD\u0081");
    f.message()->setText(text);
    QCOMPARE(f.message()->text(), text);
    // Also when fixcase has lower case to change around them.
    f.message()->setText(QString::fromUtf16(u"a\u00A0b\u2007c\td\u0081"));
    QCOMPARE(f.message()->text(), text);
}

void MainWindowTest::selectionCountsLineBreaksTwice()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("AB\r\nCD\r\nEF"));
    area->setSelectionStart(4);
    // Positions count CR and LF as one each: A 0, B 1, CR 2, LF 3, C 4. The document keeps one
    // separator for the pair, so the same place is 3 there.
    QCOMPARE(area->selectionStart(), 4);
    QCOMPARE(area->textCursor().position(), 3); // before "C" in the document
    area->setSelectionLength(5);
    QCOMPARE(area->selectionLength(), 5);
    // Five characters of the message, C, D, CR, LF and E, are four in the document, where Qt gives
    // the break as U+2029.
    QCOMPARE(area->textCursor().selectedText(), QStringLiteral("CD\u2029E"));
    area->setSelectionStart(99);
    // A start beyond the end is brought back to the text's length: six letters and two CR LF make
    // 10.
    QCOMPARE(area->selectionStart(), 10);
    area->setSelectionStart(0);
    area->setSelectionLength(int(area->text().size()));
    QCOMPARE(area->selectionLength(), 10);
}

void MainWindowTest::fixkeyOnTab()
{
    WindowFixture f;
    f.key()->setFocus(Qt::OtherFocusReason);
    // Setting the text does not correct it; that happens when the focus leaves the field. So the
    // focus is put there first and Tab is sent afterwards.
    f.key()->setText(QStringLiteral(" 0 012abc"));
    QTest::keyClick(f.key(), Qt::Key_Tab);
    // Spaces are skipped and leading zeros dropped; 0, 0, 1, 2 are read up to the first letter,
    // which leaves 12.
    QCOMPARE(f.key()->text(), QStringLiteral("12"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command4"));
    f.key()->setFocus(Qt::OtherFocusReason);
    f.key()->setText(QStringLiteral("+5x"));
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. Going backwards must correct the key
    // just as going forwards does.
    QTest::keyClick(f.key(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(f.key()->text(), QStringLiteral("5"));
}

void MainWindowTest::fixkeyOnClickBeforeScramble()
{
    WindowFixture f;
    f.message()->setText(QStringLiteral("AAA"));
    f.key()->setFocus(Qt::OtherFocusReason);
    f.key()->setText(QStringLiteral("0 1 2abc9"));
    // A real mouse click, not click(), because only the mouse press moves the focus. The press
    // makes the key field correct itself, and the release then runs the command with the corrected
    // key.
    QTest::mouseClick(f.button("Command1"), Qt::LeftButton);
    // The 9 is lost because it stands behind the letters, where reading has stopped.
    QCOMPARE(f.key()->text(), QStringLiteral("12"));
    // The digits 1 and 2 repeat over the three letters: A+1, A+2, A+1 give BCB. With the
    // uncorrected text as key the result could differ, so this also shows the order of the two
    // steps.
    QCOMPARE(f.message()->text(), QStringLiteral("{BCB}"));

    // A click into the message area leaves the key field too.
    f.key()->setFocus(Qt::OtherFocusReason);
    f.key()->setText(QStringLiteral("007"));
    // Sent to the viewport, the child widget that receives the mouse in Qt's scrolling text
    // widgets.
    QTest::mouseClick(f.message()->viewport(), Qt::LeftButton);
    QCOMPARE(f.key()->text(), QStringLiteral("7"));
}

void MainWindowTest::noFixkeyWhenMenuOpens()
{
    WindowFixture f;
    f.key()->setFocus(Qt::OtherFocusReason);
    f.key()->setText(QStringLiteral("007"));
    auto* menu = f.window.findChild<QMenu*>(QStringLiteral("edit"));
    // Opens the menu as the user would from the menu bar. The field loses the focus only for the
    // time of the popup, which must not count as leaving it.
    f.window.menuBar()->setActiveAction(menu->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(f.key()->text(), QStringLiteral("007"));
    menu->close();
    // The focus may come back only after some events, so it is waited for. The key is read again
    // afterwards, because the return must not correct it either.
    QTRY_COMPARE(QApplication::focusWidget(), f.key());
    QCOMPARE(f.key()->text(), QStringLiteral("007"));
}

void MainWindowTest::scrambleAndUnscramble()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("  Hello, World\r\n  "));
    f.key()->setText(QStringLiteral("123"));
    f.button("Command1")->click();
    // The outer spaces go, but the CR LF before them stays. The key digit follows the position in
    // the text, not the count of letters: comma and space use up 3 and 1, so W at position 7 takes
    // 2 and becomes Y.
    QCOMPARE(area->text(), QStringLiteral("{IGOMQ, YRSNG\r\n}"));
    QCOMPARE(area->selectionStart(), 0);
    f.button("Command2")->click();
    // Unscramble restores the capitals and the frame, not the first text: the small letters and
    // the outer spaces are gone for good.
    QCOMPARE(area->text(), QStringLiteral("{HELLO, WORLD\r\n}"));

    area->setText(QString());
    f.button("Command1")->click();
    QCOMPARE(area->text(), QStringLiteral("{}"));
}

void MainWindowTest::commandsMatchTheCipher_data()
{
    // No expected results here: the test asks the cipher library for them, so a new row needs only
    // a message and a key.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << QString() << QStringLiteral("123");
    QTest::newRow("spaces only") << QStringLiteral("    ") << QStringLiteral("9");
    QTest::newRow("spaces around")
        << QStringLiteral("  Hello, World  ") << QStringLiteral("204861735");
    QTest::newRow("framed") << QStringLiteral("{ABC XYZ}") << QStringLiteral("3");
    QTest::newRow("framed, spaces outside") << QStringLiteral("  {ZZZ}  ") << QStringLiteral("1");
    QTest::newRow("spaces inside the braces") << QStringLiteral("{ AB }") << QStringLiteral("12");
    QTest::newRow("lone open brace") << QStringLiteral("{") << QStringLiteral("5");
    QTest::newRow("lone close brace") << QStringLiteral("}") << QStringLiteral("5");
    QTest::newRow("braces the wrong way") << QStringLiteral("}AB{") << QStringLiteral("21");
    QTest::newRow("only an open brace") << QStringLiteral("{ABC") << QStringLiteral("2");
    QTest::newRow("only a close brace") << QStringLiteral("ABC}") << QStringLiteral("2");
    QTest::newRow("line breaks, tab in front")
        << QStringLiteral("\tRow one\r\nrow two\r\n") << QStringLiteral("3141");
    QTest::newRow("accented lower case")
        << QString::fromUtf8("àbç ÿ œ ß µ") << QStringLiteral("77");
    QTest::newRow("empty key") << QStringLiteral("MOVE NOTHING") << QString();
    QTest::newRow("key with sign and point") << QStringLiteral("AAAAAA") << QStringLiteral("-1.5");
    QTest::newRow("key of letters") << QStringLiteral("AAAA") << QStringLiteral("ab9");
    QTest::newRow("key longer than the message")
        << QStringLiteral("YZ") << QStringLiteral("3999999");
    // Each emoji is two UTF-16 units, in the message and in the key. Window and library must treat
    // these units alike, or the digits after them would fall on other letters.
    QTest::newRow("surrogate pairs") << QString::fromUtf8("a😀b") << QString::fromUtf8("1😀2");
}

// The window writes the cipher's steps one by one; what it ends with is what
// the library gives for the text the area held before the command.
void MainWindowTest::commandsMatchTheCipher()
{
    QFETCH(QString, message);
    QFETCH(QString, key);
    WindowFixture f;
    MessageArea* area = f.message();
    // Set without giving the field the focus, and click() moves no focus, so the key is not
    // corrected by leaving the field.
    f.key()->setText(key);

    area->setText(message);
    // Read back rather than taken from the row, since the area has already made capitals and CR LF
    // of it.
    const QString before = area->text();
    f.button("Command1")->click();
    const QString scrambled = area->text();
    QCOMPARE(scrambled, ui::toQString(cipher::scramble(ui::view(before), ui::view(key))));

    // The first command replaced the message, so it is written again and Unscramble starts from
    // the same text.
    area->setText(message);
    f.button("Command2")->click();
    QCOMPARE(area->text(), ui::toQString(cipher::unscramble(ui::view(before), ui::view(key))));

    // The round trip on scrambled text. It is compared with the library, not with the text before,
    // because trimming and framing are not undone.
    area->setText(scrambled);
    f.button("Command2")->click();
    QCOMPARE(area->text(), ui::toQString(cipher::unscramble(ui::view(scrambled), ui::view(key))));
}

void MainWindowTest::commandWritesStepByStep_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("command");
    // The text after each notified write, in order. For the first row nine writes give eight
    // entries, as upper-casing text already in capitals changes nothing.
    QTest::addColumn<QStringList>("notified");

    // Trim, upper-case (the area is in capitals already), "{", "}", the two
    // writes of cutsides, the letter pass, "{", "}".
    QTest::newRow("Scramble of a text with spaces around")
        << QStringLiteral("  hi  ") << QStringLiteral("Command1")
        << QStringList{QStringLiteral("HI"),  QStringLiteral("{HI"), QStringLiteral("{HI}"),
                       QStringLiteral("HI}"), QStringLiteral("HI"),  QStringLiteral("IJ"),
                       QStringLiteral("{IJ"), QStringLiteral("{IJ}")};
    // Identical writes raise nothing: the first framing finds the frame.
    QTest::newRow("Unscramble of a framed text")
        << QStringLiteral("{IJ}") << QStringLiteral("Command2")
        << QStringList{QStringLiteral("IJ}"), QStringLiteral("IJ"), QStringLiteral("HI"),
                       QStringLiteral("{HI"), QStringLiteral("{HI}")};
    // The letter pass of the empty text writes the empty text again.
    QTest::newRow("Scramble of the empty text")
        << QString() << QStringLiteral("Command1")
        << QStringList{QStringLiteral("{"), QStringLiteral("{}"), QStringLiteral("}"),
                       QString(),           QStringLiteral("{"),  QStringLiteral("{}")};
}

void MainWindowTest::commandWritesStepByStep()
{
    QFETCH(QString, message);
    QFETCH(QString, command);
    QFETCH(QStringList, notified);
    WindowFixture f;
    MessageArea* area = f.message();
    // With a key of 1 each letter moves by one place, HI to IJ, so the letter pass is easy to tell
    // from the other writes in the lists.
    f.key()->setText(QStringLiteral("1"));
    area->setText(message);
    const QString before = area->text();

    // Connected after the window's fixcase, so each entry is what a write
    // left once fixcase had run; the caret stands at the start after each.
    QStringList seen;
    QList<int> carets;
    connect(area, &MessageArea::changed, this, [&] {
        seen << area->text();
        carets << area->selectionStart();
    });
    // The text box, though, is written once, with the command's result.
    int boxWrites = 0;
    // Counts changes to the document under the area, apart from the area's own signal. While a
    // command runs, text() already gives the steps between, though the box still shows the old
    // message.
    connect(area->document(), &QTextDocument::contentsChanged, this, [&] { ++boxWrites; });
    f.button(qPrintable(command))->click();
    QCOMPARE(seen, notified);
    QCOMPARE(carets, QList<int>(notified.size(), 0));
    QCOMPARE(boxWrites, 1);
    // The box holds LF where the message has CR LF. Comparing its own text shows that the one
    // write carried the final result and not a step on the way.
    QCOMPARE(area->toPlainText(),
             QString(notified.back()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // All those writes are one step, and so is the box's write of its undo.
    boxWrites = 0;
    area->undo();
    QCOMPARE(area->text(), before);
    QCOMPARE(area->history().redoSteps(), 1);
    QCOMPARE(boxWrites, 1);
}

void MainWindowTest::busyCursorWhileLongCommandsRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("longMessage");
    QTest::addColumn<bool>("busy");

    // f.run takes button names and menu item names alike. Two rows for each command show both
    // sides: the wait cursor for a long message, none for a short one.
    for (const char* command : {"Command1", "Command2", "cut", "wipe"}) {
        QTest::addRow("%s, long", command) << QString::fromLatin1(command) << true << true;
        QTest::addRow("%s, short", command) << QString::fromLatin1(command) << false << false;
    }
    // The clipboard may hold anything, and its owner may be slow to answer.
    QTest::newRow("Pas, short") << QStringLiteral("Pas") << false << true;
    QTest::newRow("undo, long") << QStringLiteral("undo") << true << true;
    QTest::newRow("undo, short") << QStringLiteral("undo") << false << false;
}

void MainWindowTest::busyCursorWhileLongCommandsRun()
{
    QFETCH(QString, command);
    QFETCH(bool, longMessage);
    QFETCH(bool, busy);
    WindowFixture f;
    MessageArea* area = f.message();
    f.clipboard.holdText(QStringLiteral("pasted"));
    const QString line = QStringLiteral("A LINE OF THE MESSAGE\r\n");
    // From a message of 1 Mi characters on, as users are told.
    const qsizetype promisedLength = 1024 * 1024;
    // The line has 23 characters. 1048576 / 23 is 45590 whole lines, and the one added brings the
    // message to 1048593, just over the promised length.
    area->setText(longMessage ? line.repeated(promisedLength / line.size() + 1) : line);
    if (command == u"undo")
        area->setText(QStringLiteral("X")); // undone, the message comes back

    // What the cursor is at every change the command makes.
    QList<bool> busyAtChange;
    connect(area, &MessageArea::changed, this, [&] {
        // Qt gives null when no override cursor is set, so the shape is looked at only after that
        // check.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyAtChange << (cursor && cursor->shape() == Qt::WaitCursor);
    });
    // Undo is called on the area itself, since it is not among the window's buttons or menu items.
    if (command == u"undo")
        area->undo();
    else
        f.run(command);
    // Without this, a command that changed nothing would pass: two empty lists are equal.
    QVERIFY(!busyAtChange.isEmpty());
    QCOMPARE(busyAtChange, QList<bool>(busyAtChange.size(), busy));
    // Also checks that the cursor is taken back as often as it was set, since Qt keeps override
    // cursors on a stack.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A clipboard that runs out of memory while it is read.
class ExhaustedClipboard : public ScriptedClipboard
{
public:
    bool busyWhileRead = false;
    // Notes the cursor before it throws, so the test can tell that the wait cursor was already up
    // when the read began.
    std::optional<QString> text() override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyWhileRead = cursor && cursor->shape() == Qt::WaitCursor;
        throw std::bad_alloc();
    }
};

void MainWindowTest::busyCursorGoneAfterAFailedCommand()
{
    // Declared before the fixture, which holds a pointer to it: locals go in reverse order, so the
    // clipboard outlives the window.
    ExhaustedClipboard clipboard;
    WindowFixture f(WindowFixture::Active, &clipboard);
    // The exception must be caught somewhere inside the command; one that came out of run would
    // fail the test here.
    f.run(QStringLiteral("Pas"));
    QVERIFY(clipboard.busyWhileRead);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void MainWindowTest::undoAfterTypingLowerCase()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QString());
    QTest::keyClicks(area, QStringLiteral("ab cd"));
    QCOMPARE(area->text(), QStringLiteral("AB CD"));
    // One step a word; a step more would be the write that emptied the area.
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    // The space goes with the word after it, so the first undo leaves AB and not AB with a space.
    QCOMPARE(area->text(), QStringLiteral("AB"));
    QCOMPARE(area->selectionStart(), 2);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area->text(), QString());
    // Redo answers to two chords, Ctrl+Shift+Z and Ctrl+Y, and both walk along the same steps.
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area->text(), QStringLiteral("AB"));
    QTest::keyClick(area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area->text(), QStringLiteral("AB CD"));
    QCOMPARE(area->selectionStart(), 5);
    // Nothing is left to redo here, and the key must then leave the text alone.
    QTest::keyClick(area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area->text(), QStringLiteral("AB CD"));
}

void MainWindowTest::undoStepsThroughCommands()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QString());
    // Drops the step made by emptying the area, so the history starts with the typing below.
    area->clearHistory();
    QTest::keyClicks(area, QStringLiteral("abc"));
    f.key()->setText(QStringLiteral("1"));
    f.button("Command1")->click();
    QCOMPARE(area->text(), QStringLiteral("{BCD}"));
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    // Back to what was typed in one step, not to a text from the middle of the command such as BCD
    // without its frame.
    QCOMPARE(area->text(), QStringLiteral("ABC"));
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area->text(), QStringLiteral("{BCD}"));
}

void MainWindowTest::longLineCommandsLeaveTheViewLaidOut_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("linesBefore"); // short lines before the long one
    QTest::newRow("Scramble") << QStringLiteral("Command1") << 0;
    QTest::newRow("Paste over a short message") << QStringLiteral("Pas") << 0;
    QTest::newRow("undo of Blank All") << QStringLiteral("undo") << 0;
    // The long line out of view, where nothing lays it out.
    QTest::newRow("Scramble, long line far down") << QStringLiteral("Command1") << 300;
    QTest::newRow("Unscramble, long line far down") << QStringLiteral("Command2") << 300;
}

// Long lines are laid out once a command's writes are done: the view then
// stands as the text box would show the text written in one go.
void MainWindowTest::longLineCommandsLeaveTheViewLaidOut()
{
    QFETCH(QString, command);
    QFETCH(int, linesBefore);
    WindowFixture f;
    MessageArea* area = f.message();
    QString line;
    // Grows to just over 200000 characters without a line break, all of it one block of the
    // document, which wraps into a great many rows.
    while (line.size() < 200000)
        line += QStringLiteral("WORDS IN ONE LONG LINE ");
    const QString message = QStringLiteral("A SHORT LINE\r\n").repeated(linesBefore) + line
                            + QStringLiteral("\r\nA SHORT ONE");
    f.clipboard.holdText(message);
    // For Paste the area starts short, so that the long line comes in only with the command
    // itself. The other rows hold it from the start.
    area->setText(command == u"Pas" ? QStringLiteral("SHORT") : message);
    if (command == u"undo") {
        f.run(QStringLiteral("wipe"));
        area->undo();
    } else {
        f.run(command);
    }
    // As the command leaves it, before anything else happens.
    const int maximum = area->verticalScrollBar()->maximum();

    // The yardstick: a plain Qt text box with the same font, wrapping, scroll bar rules and size
    // breaks the text into the same rows, so both vertical bars must have the same maximum.
    QPlainTextEdit fresh;
    fresh.setFont(area->font());
    fresh.setWordWrapMode(area->wordWrapMode());
    fresh.setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
    fresh.setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
    fresh.resize(area->size());
    fresh.show();
    // Waiting runs the event loop, which could finish a layout the command had put off. That is
    // why the area's maximum was read before this point.
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.document()->setPlainText(area->document()->toPlainText());
    QCOMPARE(maximum, fresh.verticalScrollBar()->maximum());
    // Read again after the events: a value that moved in the meantime would mean that some layout
    // was still to come.
    QCOMPARE(area->verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    // Only where the long line is the first block. With 300 short lines before it, the first block
    // is one of those and takes a single row.
    if (linesBefore == 0)
        QVERIFY(area->document()->firstBlock().layout()->lineCount() > 1);
    // A caret rectangle with no height would mean that the row the caret stands in has no layout.
    QVERIFY(area->cursorRect().height() > 0);
}

void MainWindowTest::typingInLongTextKeepsView()
{
    WindowFixture f;
    MessageArea* area = f.message();
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("LINE %1 OF A LONG MESSAGE\r\n").arg(i);
    area->setText(text);
    // The index counts CR LF as two, as setSelectionStart does, so it can be passed on as it is.
    // Moving the caret there also scrolls the view.
    area->setSelectionStart(int(text.indexOf(QStringLiteral("LINE 1000 "))));
    const int scrolled = area->verticalScrollBar()->value();
    // Makes the comparison below worth something: a view still at the top could not show a jump
    // back to it.
    QVERIFY(scrolled > 0);
    QTest::keyClicks(area, QStringLiteral("x"));
    // Typing a small letter needs a change to a capital. Were that done by writing the whole text,
    // the view would go to the top, as it does after setText.
    QCOMPARE(area->verticalScrollBar()->value(), scrolled);
    QVERIFY(area->text().contains(QStringLiteral("XLINE 1000 ")));
}

void MainWindowTest::enterAndEscPressNothing()
{
    WindowFixture f;
    int clicks = 0;
    // Connected to all buttons of the window, so the count shows a press whichever button Enter or
    // Esc might reach.
    for (auto* button : f.window.findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
    f.key()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f.key(), Qt::Key_Return);
    QTest::keyClick(f.key(), Qt::Key_Escape);
    f.message()->setFocus(Qt::OtherFocusReason);
    f.message()->setText(QStringLiteral("AB"));
    f.message()->setSelectionStart(1);
    QTest::keyClick(f.message(), Qt::Key_Escape);
    QTest::keyClick(f.message(), Qt::Key_Return);
    QCOMPARE(clicks, 0);
    // Return in the message area still does its own work and starts a line, while Esc before it
    // leaves no trace in the text.
    QCOMPARE(f.message()->text(), QStringLiteral("A\r\nB"));
    QVERIFY(f.window.isVisible());
}

void MainWindowTest::endAction_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Quit button") << false;
    QTest::newRow("Exit item") << true;
}

void MainWindowTest::endAction()
{
    QFETCH(bool, fromMenu);
    WindowFixture f;
    // A second top-level window that the main window does not know. Both ways out must close it
    // too, so they end the program's windows and not just their own.
    QWidget other;
    other.show();
    if (fromMenu)
        f.action("quit")->trigger();
    else
        f.button("Command4")->click();
    // The fixture still owns the window, so it can be asked after closing: it is hidden, not
    // destroyed.
    QVERIFY(!f.window.isVisible());
    QVERIFY(!other.isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
