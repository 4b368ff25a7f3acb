// SPDX-License-Identifier: MIT
// The text boxes' own paste when the X clipboard or the primary selection
// has nothing to give: no owner at all. Nothing is inserted, and the text
// box goes on working.
#include "AboutFixture.h"
#include "WindowFixture.h"

#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Leaves both the clipboard and the primary selection without an owner.
void emptySelections()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    QCoreApplication::processEvents();
}

void pasteEveryWay(QPlainTextEdit* edit)
{
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(edit->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 10));
    QCoreApplication::processEvents();
}

} // namespace

class EmptyPasteTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        emptySelections();
    }

    void messageArea()
    {
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        ui::MessageArea* area = f.message();
        area->setText(QStringLiteral("KEEP ME"));
        area->setSelectionStart(4);
        const int steps = area->history().undoSteps();

        pasteEveryWay(area);

        QCOMPARE(area->text(), QStringLiteral("KEEP ME"));
        QCOMPARE(area->history().undoSteps(), steps);
        QTest::keyClicks(area, QStringLiteral("x"));
        QVERIFY(area->text().contains(u'X'));
    }

    void aboutText()
    {
        AboutFixture about;
        auto* text = about.window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        QVERIFY(text);
        const QString before = text->toPlainText();

        pasteEveryWay(text);

        QCOMPARE(text->toPlainText(), before);
    }
};

QTEST_MAIN(EmptyPasteTest)
#include "xtst_emptypaste.moc"
