// SPDX-License-Identifier: MIT
// The About window and the Help menu, on the offscreen platform.

#include "WindowFixture.h"

#include "ui/AboutText.h"
#include "ui/Config.h"
#include "ui/Constants.h"
#include "ui/KeyField.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Image1 is a pair told apart by index; the other controls by name alone.
QWidget* control(QWidget* form2, const QString& name, int index = -1)
{
    // An index below 0 takes the first widget of that name. A widget without an "index" property
    // reads as 0, so asking for index 0 does not prove that the property is set. The result is
    // null when nothing matches.
    for (QWidget* w : form2->findChildren<QWidget*>(name))
        if (index < 0 || w->property("index").toInt() == index)
            return w;
    return nullptr;
}

// QImage comparison also looks at the pixel format, so both sides of a comparison go through this
// one format first.
QImage argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

QImage iconImage() { return argb(ui::programIcon().toImage()); }

QStringList linesOf(const QString& text)
{
    // "A\r\nB\r\n" splits into "A", "B" and an empty tail; dropping the tail leaves the two real
    // lines. A text without a final break would lose its last line here, which is why that break
    // has a test of its own.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line's own break
    return lines;
}

} // namespace

// The text tests read ui::aboutText() directly. The window tests each build their own
// WindowFixture, open the About window through it and reach the controls by object name with
// control(). Since the About window has no parent, cleanup() removes what a test leaves behind.
class AboutTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt Test calls this after each test function and each data row, also after a failed one.
        // An About window left over would otherwise be counted by the next test that looks at
        // aboutWindows().
        qDeleteAll(aboutWindows());
        QVERIFY(aboutWindows().isEmpty());
    }

    void programIconIs32By32In16ColoursWithTransparency()
    {
        const QImage icon = iconImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        int transparent = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                // Fully transparent pixels are counted apart, so whatever colour they carry does
                // not use up one of the 16. Partly transparent pixels fail at once.
                const QRgb pixel = icon.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    ++transparent;
                else if (qAlpha(pixel) == 255)
                    colours.insert(pixel);
                else
                    QFAIL("a pixel is neither opaque nor transparent");
            }
        QVERIFY(transparent > 0);
        // At least two colours, so that a blank or one-coloured square does not pass as the icon.
        QVERIFY(colours.size() > 1);
        QVERIFY(colours.size() <= 16);
    }

    void bothWindowsBearTheIcon()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        QCOMPARE(argb(f.window.windowIcon().pixmap(32, 32).toImage()), iconImage());
        QCOMPARE(argb(form2->windowIcon().pixmap(32, 32).toImage()), iconImage());
    }

    void aboutTextQuotedLines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<int, const char*>> quoted = {
            {1, "Welcome to Ostav. A quick and easy encryption "},
            {2, "program. Ideal for sending secret messages over "},
            {3, "the internet or just to encrypt ASCII files. To "},
            {4, "scramble some text, copy it to the clipboard and "},
            {5, "then press the paste button. Enter the key you "},
            {6, "want to use in the key box and press scramble. Now "},
            {7, "press the copy button. You can paste it into any "},
            {8, "windows E-Mail program or text editor. To decode "},
            {9, "text, do the same with the unscramble button."},
            {10, ""},
            {11, "Encryption keys may only be made up of numbers. Future versions "},
            {12, "will include: Encryption of numbers and other "},
            {13, "symbols, Not just numbers as key, and maybe "},
            {14, "colours and styles to the text. A help file will also "},
            {15, "be implemented."},
            {16, ""},
            {20, ""},
            {25, ""},
            {26, "If you like Ostav, please E-Mail me."},
        };
        for (const auto& [line, text] : quoted)
            QTest::addRow("line %d", line) << line << QString::fromLatin1(text);
    }

    void aboutTextQuotedLines()
    {
        QFETCH(int, line);
        QFETCH(QString, expected);
        const QStringList lines = linesOf(ui::aboutText());
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines.at(line - 1), expected);
    }

    void aboutTextHas26LinesEachEndingInCrLf()
    {
        const QString text = ui::aboutText();
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // Equal counts for the pair and for each of its halves mean that no CR or LF stands alone:
        // a stray LF would make the third count 27 while the first stayed at 26.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 26);
        QCOMPARE(text.count(QLatin1Char('\r')), 26);
        QCOMPARE(text.count(QLatin1Char('\n')), 26);
    }

    void aboutTextRightsAndContactParagraphs()
    {
        const QStringList lines = linesOf(ui::aboutText());
        const QString rights = lines.mid(16, 3).join(QString());
        const QString contact = lines.mid(20, 4).join(QString());
        for (const QString& line : lines.mid(16, 3) + lines.mid(20, 4))
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(line));
        QVERIFY(rights.contains(QStringLiteral("Ostav " OSTAVEL_VERSION)));
        QVERIFY(rights.contains(QStringLiteral(OSTAVEL_MAKER_NAME)));
        QVERIFY(rights.contains(QStringLiteral("responsibility")));
        const QString programAddress = QStringLiteral(OSTAVEL_PROGRAM_ADDRESS);
        const QString personalAddress = QStringLiteral(OSTAVEL_PERSONAL_ADDRESS);
        QVERIFY(contact.contains(programAddress));
        QVERIFY(contact.contains(personalAddress));
        // The program's address must come first. Taking the last occurrence of the personal one
        // lets it also turn up earlier in the paragraph without failing the test.
        QVERIFY(contact.indexOf(programAddress) < contact.lastIndexOf(personalAddress));
    }

    void windowSettings()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        QCOMPARE(form2->windowTitle(), QStringLiteral("About Ostavel"));
        QVERIFY(!form2->parent());
        QVERIFY(!form2->isModal());
        QCOMPARE(form2->windowModality(), Qt::NonModal);
        // The sizes are in twips, 15 to the pixel, so the window stands at 116, 154 and measures
        // 305 by 229 pixels.
        QCOMPARE(form2->geometry(), QRect(1740 / 15, 2310 / 15, 4575 / 15, 3435 / 15));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form2->minimumSize(), form2->maximumSize());
        const Qt::WindowFlags flags = form2->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!form2->findChild<QPushButton*>());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("twipsRect");
        QTest::addColumn<int>("alignment");
        // Rectangles are in twips and divide by 15 without a remainder: Label1 becomes 64, 24, 177
        // by 25 pixels. An index of -1 looks a control up by name alone, and an alignment of 0
        // means that none is checked.
        QTest::newRow("Image1(0)") << "Image1" << 0 << QRect(240, 240, 540, 540) << 0;
        QTest::newRow("Label1") << "Label1" << -1 << QRect(960, 360, 2655, 375)
                                << int(Qt::AlignHCenter);
        QTest::newRow("Image1(1)") << "Image1" << 1 << QRect(3840, 240, 540, 540) << 0;
        QTest::newRow("Label2") << "Label2" << -1 << QRect(240, 960, 4095, 255)
                                << int(Qt::AlignHCenter);
        QTest::newRow("Label3") << "Label3" << -1 << QRect(240, 1320, 4215, 255)
                                << int(Qt::AlignLeft);
        QTest::newRow("Label4") << "Label4" << -1 << QRect(240, 1560, 3975, 255)
                                << int(Qt::AlignLeft);
        QTest::newRow("Text1") << "Text1" << -1 << QRect(240, 1920, 4095, 1335) << 0;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QRect, twipsRect);
        QFETCH(int, alignment);
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        QWidget* widget = control(form2, name, index);
        QVERIFY(widget);
        const QRect expected(twipsRect.x() / 15, twipsRect.y() / 15, twipsRect.width() / 15,
                             twipsRect.height() / 15);
        QCOMPARE(widget->geometry(), expected);
        if (alignment) {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label);
            // The mask drops the vertical bits, so a label may be centred or top-aligned
            // vertically without failing here.
            QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        }
    }

    void labelTexts()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        // The result of the cast is used unchecked, so this is for names known to be labels of the
        // window.
        auto text = [&](const char* name) {
            return qobject_cast<QLabel*>(control(form2, QLatin1String(name)))->text();
        };
        QCOMPARE(text("Label1"), QStringLiteral("Ostavel - Version " OSTAVEL_VERSION));
        QVERIFY(text("Label2").contains(QStringLiteral(OSTAVEL_MAKER_NAME)));
        // A lead-in naming the program, a run of spaces, then the address.
        const QRegularExpression contact(QStringLiteral("^(\\S.*\\S) {2,}(\\S+)$"));
        // For "Ostavel:   name" the first group is "Ostavel:" and the second "name". One blank
        // alone does not separate the two parts, so a lead-in may contain single blanks, while the
        // address may contain none.
        const QRegularExpressionMatch first = contact.match(text("Label3"));
        QVERIFY2(first.hasMatch(), qPrintable(text("Label3")));
        QVERIFY(first.captured(1).contains(QStringLiteral("Ostavel")));
        QCOMPARE(first.captured(2), QStringLiteral(OSTAVEL_PROGRAM_ADDRESS));
        const QRegularExpressionMatch second = contact.match(text("Label4"));
        QVERIFY2(second.hasMatch(), qPrintable(text("Label4")));
        QCOMPARE(second.captured(2), QStringLiteral(OSTAVEL_PERSONAL_ADDRESS));
    }

    void labelTextsFitTheirLabels()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
            auto* label = qobject_cast<QLabel*>(control(form2, QLatin1String(name)));
            QVERIFY(label);
            const QFontMetrics metrics(label->font());
            // The labels have fixed rectangles, so a longer version or maker's name would be cut
            // off on screen while labelTexts() still passed. The width is measured in the label's
            // own font and compared with the space inside its frame.
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     name);
            QVERIFY2(metrics.height() <= label->contentsRect().height(), name);
        }
    }

    void fonts()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        const QFont title = control(form2, QStringLiteral("Label1"))->font();
        // This is the first family asked for, not the one the system finds, so the test does not
        // depend on installed fonts. value(0) gives an empty string for an empty list, where at(0)
        // would be out of range.
        QCOMPARE(title.families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(title.pointSizeF(), 12.0);
        QVERIFY(title.bold());
        const QFont text = control(form2, QStringLiteral("Text1"))->font();
        QCOMPARE(text.family(), QStringLiteral("Arial"));
        // The size needs pointSizeF(), as pointSize() is a whole number and cannot express 8.25.
        QCOMPARE(text.pointSizeF(), 8.25);
        QVERIFY(!text.bold());
        QVERIFY(!text.italic());
        // These labels must look just like the window's own font, so a change to that font has to
        // reach them too.
        for (const char* name : {"Label2", "Label3", "Label4"})
            QCOMPARE(control(form2, QLatin1String(name))->font(), form2->font());
    }

    void picturesShowTheIconUnscaledInAThinBorder()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        const QImage icon = iconImage();
        for (int index : {0, 1}) {
            auto* picture = qobject_cast<QLabel*>(control(form2, QStringLiteral("Image1"), index));
            QVERIFY(picture);
            QVERIFY(!picture->hasScaledContents());
            QCOMPARE(picture->frameShape(), QFrame::Box);
            QCOMPARE(picture->frameWidth(), 1);
            // The label is rendered as on screen and the icon looked for in its middle. The label
            // is 36 pixels wide (540 twips), so the icon starts at (36 - 32) / 2 = 2, just inside
            // the border and a pixel of margin. A scaled or shifted picture would differ there.
            const QImage shown = argb(picture->grab().toImage());
            const QPoint corner((shown.width() - 32) / 2, (shown.height() - 32) / 2);
            // Where the icon is transparent the label's background shows through, so just the
            // opaque pixels are compared.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (qAlpha(icon.pixel(x, y)) == 255
                        && shown.pixel(corner + QPoint(x, y)) != icon.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("Image1(%1) differs at %2,%3")
                                             .arg(index)
                                             .arg(x)
                                             .arg(y)));
        }
    }

    void onlyText1TakesTheFocus()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.showWithAbout();
        QVERIFY(form2);
        // Focus belongs to the active window, so focusWidget() tells nothing about this one until
        // it is active.
        QVERIFY(QTest::qWaitForWindowActive(form2));
        QWidget* text1 = control(form2, QStringLiteral("Text1"));
        QCOMPARE(QApplication::focusWidget(), text1);
        // The search is recursive and takes in the inner widgets of the text box, such as its
        // viewport and scroll bars. Some of those may have no object name, hence the class name in
        // the message.
        for (QWidget* w : form2->findChildren<QWidget*>())
            if (w != text1 && w->isVisible())
                QVERIFY2(w->focusPolicy() == Qt::NoFocus || !w->isEnabled(),
                         qPrintable(w->objectName() + QLatin1Char(' ')
                                    + QString::fromLatin1(w->metaObject()->className())));
    }

    void text1IsAnOrdinaryTextBox()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        auto* text1 = qobject_cast<QPlainTextEdit*>(control(form2, QStringLiteral("Text1")));
        QVERIFY(text1);
        QString shown = ui::aboutText();
        // toPlainText() separates lines with a single LF, so the CR LF pairs are folded before
        // comparing.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(text1->toPlainText(), shown);
        QVERIFY(!text1->isReadOnly());
        QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Typed letters stay as typed: nothing here upper-cases them.
        QTest::keyClicks(text1, QStringLiteral("abc "));
        // The cursor of a freshly opened box stands at the start, so the typed letters land before
        // "Welcome".
        QVERIFY(text1->toPlainText().startsWith(QStringLiteral("abc Welcome")));
    }

    void aboutTwiceGivesOneWindowBroughtToTheFront()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.showWithAbout();
        QVERIFY(form2);
        QVERIFY(QTest::qWaitForWindowActive(form2));
        // The main window is brought forward first; with the About window still in front, the
        // second About could do nothing and pass.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        // The same pointer shows that the existing window was reused, and the count below that no
        // second one was made beside it.
        QCOMPARE(f.openAbout(), form2);
        QVERIFY(QTest::qWaitForWindowActive(form2));
        QCOMPARE(aboutWindows().size(), 1);
        QVERIFY(form2->isVisible());
    }

    void closingDiscardsEditsAndAboutShowsTheTextAgain()
    {
        WindowFixture f(WindowFixture::Hidden);
        // A QPointer turns null when its object is destroyed, which tells a window that is gone
        // from one that is merely hidden.
        QPointer<QDialog> first = f.openAbout();
        QVERIFY(first);
        auto* text1 = qobject_cast<QPlainTextEdit*>(control(first, QStringLiteral("Text1")));
        QTest::keyClicks(text1, QStringLiteral("my own notes"));
        // Emptying the box makes the check below a strong one: had any of the edits survived, the
        // reopened window could not show the full text.
        text1->selectAll();
        QTest::keyClick(text1, Qt::Key_Delete);
        QVERIFY(text1->toPlainText().isEmpty());

        QVERIFY(first->close());
        // A deletion posted on closing takes place when deferred deletes are processed, so the
        // pointer can be checked only after this.
        runDeferredDeletes();
        QVERIFY(first.isNull());
        QVERIFY(aboutWindows().isEmpty());

        QDialog* second = f.openAbout();
        QVERIFY(second);
        QString shown = ui::aboutText();
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(
            qobject_cast<QPlainTextEdit*>(control(second, QStringLiteral("Text1")))->toPlainText(),
            shown);
    }

    void escapeDoesNotCloseIt()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.openAbout();
        QVERIFY(form2);
        // A QDialog rejects itself on Escape by default. The key goes to the text box, which has
        // the focus in use, and a key it leaves unhandled passes up to the dialog.
        QTest::keyClick(control(form2, QStringLiteral("Text1")), Qt::Key_Escape);
        // Without this, a window already marked for deletion would still be counted below.
        runDeferredDeletes();
        QCOMPARE(aboutWindows().size(), 1);
        QVERIFY(form2->isVisible());
    }

    void mainWindowWorksBesideIt()
    {
        WindowFixture f(WindowFixture::Hidden);
        QVERIFY(f.showWithAbout());
        // A modal window would block input to the main one, so the click below could not reach the
        // button.
        QVERIFY(!QApplication::activeModalWidget());
        f.message()->setText(QStringLiteral("AB"));
        f.key()->setText(QStringLiteral("1"));
        QTest::mouseClick(f.button(QStringLiteral("Command1")), Qt::LeftButton);
        // With key 1 each letter moves on by one, A to B and B to C, and the result stands in
        // braces.
        QCOMPARE(f.message()->text(), QStringLiteral("{BC}"));
    }

    void mainNoticeShowsEveryTimeAndChangesNothing()
    {
        WindowFixture f(WindowFixture::Hidden);
        ui::MessageArea* area = f.message();
        area->setText(QStringLiteral("SOME TEXT\r\nON TWO LINES"));
        area->setSelectionStart(3);
        area->setSelectionLength(4);
        f.key()->setText(QStringLiteral("12ab"));
        f.clipboard.holdText(QStringLiteral("{KEPT}"));
        // Taken after setText(), which itself leaves a step to undo. Being above 0, it lets the
        // later comparison notice a history that was cleared.
        const int undoSteps = area->history().undoSteps();
        QVERIFY(undoSteps > 0);

        // Run twice, so that a notice shown just the first time would fail the count of 2.
        f.run("mai");
        f.run("mai");

        QCOMPARE(f.dialogs.shown.size(), 2);
        for (const ScriptedMessageDialogs::Shown& shown : f.dialogs.shown) {
            QCOMPARE(shown.prompt, QStringLiteral("Not Yet.... Try A Later Version"));
            QCOMPARE(shown.title, QStringLiteral("Net Yet"));
            QCOMPARE(shown.buttons, ui::MessageDialogs::OkOnly);
            QCOMPARE(shown.parent.data(), &f.window);
        }
        QCOMPARE(area->text(), QStringLiteral("SOME TEXT\r\nON TWO LINES"));
        QCOMPARE(area->selectionStart(), 3);
        QCOMPARE(area->selectionLength(), 4);
        // Equal undo steps alone could hide an undo followed by a new edit, so the selection, the
        // text and the redo steps are compared as well.
        QCOMPARE(area->history().undoSteps(), undoSteps);
        QCOMPARE(area->history().redoSteps(), 0);
        QCOMPARE(f.key()->text(), QStringLiteral("12ab"));
        QCOMPARE(f.clipboard.heldText(), std::optional<QString>(QStringLiteral("{KEPT}")));
        // An unchanged content is not enough: the command must not have called on the clipboard at
        // all.
        QCOMPARE(f.clipboard.calls(), QStringList());
        QVERIFY(aboutWindows().isEmpty());
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
