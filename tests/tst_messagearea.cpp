// SPDX-License-Identifier: MIT
// The message area's own edit history and its limits: a model of the texts
// the user has seen, checked after every random step, and one row for each
// way a step can go wrong that the random steps seldom reach.
#include "ScriptedClipboard.h"
#include "WindowFixture.h"

#include "cipher/textlimits.h"
#include "cipher/uppercase.h"
#include "ui/Constants.h"
#include "ui/TextConvert.h"

#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using ui::MessageArea;

namespace {

// What the area holds, read from the document itself rather than from the
// area's own copy.
QString documentText(const MessageArea* area)
{
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

// The protected hook that the text box's own paste and drop call.
void insertFrom(MessageArea* area, const QMimeData* data)
{
    struct Hook : MessageArea
    {
        static auto insert() { return &Hook::insertFromMimeData; }
    };
    (area->*Hook::insert())(data);
}

} // namespace

class MessageAreaTest : public QObject
{
    Q_OBJECT
private slots:
    void randomStepsAgainstAModel();
    void typingAfterACommandIsAStepOfItsOwn_data();
    void typingAfterACommandIsAStepOfItsOwn();
    void accessibleInsertionUndoesWhole();
    void ownCopyOffersPlainTextOnly();
    void preeditRaisesNothing();
    void pasteOfNoData_data();
    void pasteOfNoData();
    void limitsOnTheWayIn_data();
    void limitsOnTheWayIn();
    void historyStaysWithinItsBudget();
    void wholeTextCommandsShareTheirStrings_data();
    void wholeTextCommandsShareTheirStrings();
    void commandThatChangesNothingKeepsRedo_data();
    void commandThatChangesNothingKeepsRedo();
    void outOfMemoryFailsTheCommandAlone();
    void commandLeftByAnExceptionIsTakenBack_data();
    void commandLeftByAnExceptionIsTakenBack();
    void writeMakesEveryLineBreakCrLf_data();
    void writeMakesEveryLineBreakCrLf();
    void runsOfKeysAreOneStep_data();
    void runsOfKeysAreOneStep();
    void historyKeepsAtLeastItsMinimumBudget();
};

// Random steps, each followed now and then by undos and redos, against a
// list of the texts after each step: Ctrl+Z gives back exactly the text
// before the latest step, Ctrl+Shift+Z the one after it.
void MessageAreaTest::randomStepsAgainstAModel()
{
    const quint32 seed = qEnvironmentVariableIsSet("OSTAVEL_MODEL_SEED")
                             ? qEnvironmentVariable("OSTAVEL_MODEL_SEED").toUInt()
                             : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    ScriptedClipboard clipboard;
    WindowFixture f(WindowFixture::Active, &clipboard);
    MessageArea* area = f.message();
    area->setFocus();
    QStringList texts{area->text()}; // texts[position] is what the area shows
    qsizetype position = 0;
    const QString typable = QStringLiteral("abcxyzABC019{}.,");
    enum class Kind { Other, Typing, Deleting };
    Kind lastKind = Kind::Other;

    for (int step = 0; step < 2000; ++step) {
        const QString before = area->text();
        QString what;
        // A step that changes the text starts a new entry of the model; a
        // word or a deletion may join a run of its own kind just before it.
        Kind kind = Kind::Other;
        switch (random.bounded(10)) {
        case 0:
        case 1:
        case 2: {
            // A word: typed letter by letter, one step.
            QString word = random.bounded(3) == 0 ? QStringLiteral(" ") : QString();
            for (int i = random.bounded(1, 5); i > 0; --i)
                word += typable.at(random.bounded(typable.size()));
            QTest::keyClicks(area, word);
            what = QStringLiteral("type ") + word;
            kind = Kind::Typing;
            break;
        }
        case 3:
            QTest::keyClick(area, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            what = QStringLiteral("delete");
            kind = Kind::Deleting;
            break;
        case 4:
            area->setSelectionStart(random.bounded(int(before.size()) + 1));
            QTest::keyClick(area, random.bounded(2) ? Qt::Key_End : Qt::Key_Home,
                            Qt::ControlModifier);
            what = QStringLiteral("move the caret");
            lastKind = Kind::Other;
            break;
        case 5:
            area->setText(QStringLiteral("write %1\r\nend").arg(step));
            what = QStringLiteral("program write");
            break;
        case 6:
            f.button(random.bounded(2) ? "Command1" : "Command2")->click();
            what = QStringLiteral("scramble");
            break;
        case 7:
            clipboard.holdText(QStringLiteral("pasted %1").arg(step));
            f.button(random.bounded(2) ? "Pas" : "Cop")->click();
            what = QStringLiteral("paste or copy");
            break;
        case 8:
            f.action(random.bounded(2) ? "cut" : "wipe")->trigger();
            what = QStringLiteral("cut or blank all");
            break;
        case 9: {
            QMimeData data;
            data.setText(QStringLiteral("own paste\n%1").arg(step));
            insertFrom(area, &data);
            what = QStringLiteral("the text box's own paste");
            break;
        }
        }
        area->setFocus();
        const QString after = area->text();
        const QString context =
            QStringLiteral("seed %1, step %2 (%3)").arg(seed).arg(step).arg(what);
        if (qEnvironmentVariableIsSet("OSTAVEL_MODEL_TRACE"))
            qDebug() << step << what << before << "->" << after << area->history().undoSteps()
                     << position;
        QVERIFY2(!cipher::hasLower(ui::view(after)), qPrintable(context));
        QVERIFY2(documentText(area) == after, qPrintable(context));
        if (after != before) {
            if (kind != Kind::Other && kind == lastKind
                && area->history().undoSteps() == int(position)) {
                texts[position] = after; // the deletion ran on from the one before
            } else {
                texts.resize(++position);
                texts.append(after);
            }
            texts.resize(position + 1);
            lastKind = kind;
        }

        // A few undos, then as many redos or fewer.
        const int undos = random.bounded(4) == 0 ? random.bounded(1, 4) : 0;
        if (undos > 0)
            lastKind = Kind::Other;
        for (int i = 0; i < undos && position > 0; ++i) {
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
            --position;
            QVERIFY2(area->text() == texts[position],
                     qPrintable(context
                                + QStringLiteral(": undo to \"%1\", area \"%2\"")
                                      .arg(texts[position], area->text())));
        }
        const int redos = undos > 0 ? random.bounded(undos + 1) : 0;
        for (int i = 0; i < redos && position + 1 < texts.size(); ++i) {
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            ++position;
            QVERIFY2(area->text() == texts[position],
                     qPrintable(context + QStringLiteral(": redo")));
        }
        QVERIFY2(documentText(area) == area->text(), qPrintable(context));
    }
}

// Typing right after the end of a command's last insertion joins nothing:
// one Ctrl+Z takes the letter back and leaves the command's text.
void MessageAreaTest::typingAfterACommandIsAStepOfItsOwn_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("commanded");

    QTest::newRow("paste") << "Pas"
                           << "OLD"
                           << "{HELLO}";
    QTest::newRow("paste of a text ending in a brace") << "Pas"
                                                       << "OLD"
                                                       << "{HELLO}";
    QTest::newRow("scramble") << "Command1"
                              << "ABC"
                              << "{BCD}";
    QTest::newRow("unscramble") << "Command2"
                                << "BCD"
                                << "{ABC}";
    QTest::newRow("copy of an unframed text") << "Cop"
                                              << "ABC"
                                              << "{ABC}";
}

void MessageAreaTest::typingAfterACommandIsAStepOfItsOwn()
{
    QFETCH(QString, control);
    QFETCH(QString, before);
    QFETCH(QString, commanded);
    ScriptedClipboard clipboard;
    clipboard.holdText(QTest::currentDataTag() == QByteArray("paste") ? QStringLiteral("hello")
                                                                      : QStringLiteral("hello}"));
    WindowFixture f(WindowFixture::Active, &clipboard);
    f.key()->setText(QStringLiteral("1"));
    MessageArea* area = f.message();
    area->setText(before);
    if (QPushButton* button = f.button(control.toLatin1().constData()))
        button->click();
    QCOMPARE(area->text(), commanded);

    area->setFocus();
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(area, QStringLiteral("x"));
    QCOMPARE(area->text(), commanded + u'X');
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area->text(), commanded);
    QCOMPARE(area->selectionStart(), int(commanded.size()));
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area->text(), before);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area->text(), commanded);
}

void MessageAreaTest::accessibleInsertionUndoesWhole()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("AB"));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(area);
    QVERIFY(node && node->editableTextInterface());
    QSignalSpy changes(area, &MessageArea::changed);

    node->editableTextInterface()->insertText(1, QStringLiteral("xyz"));
    QCOMPARE(area->text(), QStringLiteral("AXYZB"));
    QCOMPARE(changes.count(), 1);

    area->undo();
    QCOMPARE(area->text(), QStringLiteral("AB"));
    area->redo();
    QCOMPARE(area->text(), QStringLiteral("AXYZB"));
}

void MessageAreaTest::ownCopyOffersPlainTextOnly()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("ONE\r\nTWO"));
    area->setFocus();
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(data->text(), QStringLiteral("ONE\r\nTWO"));
}

void MessageAreaTest::preeditRaisesNothing()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("AB"));
    area->setFocus();
    area->setSelectionStart(1);
    QSignalSpy changes(area, &MessageArea::changed);
    QInputMethodEvent preedit(QStringLiteral("k"), {});
    QCoreApplication::sendEvent(area, &preedit);
    QInputMethodEvent longer(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(area, &longer);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(area->text(), QStringLiteral("AB"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ka"));
    QCoreApplication::sendEvent(area, &commit);
    QCOMPARE(area->text(), QStringLiteral("AKAB"));
    QCOMPARE(changes.count(), 1);
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("AB"));
}

void MessageAreaTest::pasteOfNoData_data()
{
    QTest::addColumn<bool>("null");
    QTest::newRow("no data at all") << true;
    QTest::newRow("data with no format") << false;
}

void MessageAreaTest::pasteOfNoData()
{
    QFETCH(bool, null);
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("KEEP"));
    area->setSelectionStart(2);
    const int steps = area->history().undoSteps();
    QMimeData empty;
    insertFrom(area, null ? nullptr : &empty);
    QCOMPARE(area->text(), QStringLiteral("KEEP"));
    QCOMPARE(area->history().undoSteps(), steps);
}

// Every way in refuses what would take the area past the limits, and takes
// what stays just within them. A text just within fits with room for the
// frame and the line break that Save adds.
void MessageAreaTest::limitsOnTheWayIn_data()
{
    using cipher::TextLimits;
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    const auto run = [](std::size_t n) { return QString(qsizetype(n), u'W'); };
    QTest::newRow("longest run") << run(TextLimits::maxUnbrokenRun - 2) << true;
    QTest::newRow("run one too long") << run(TextLimits::maxUnbrokenRun - 1) << false;
    QTest::newRow("long run between spaces")
        << run(TextLimits::maxUnbrokenRun - 2) + u' ' + run(TextLimits::maxUnbrokenRun - 2) << true;
    const QString words =
        QStringLiteral("WORD ").repeated(qsizetype(TextLimits::maxLineLength / 5));
    QTest::newRow("longest line") << words.left(qsizetype(TextLimits::maxLineLength) - 2) << true;
    QTest::newRow("line one too long")
        << words.left(qsizetype(TextLimits::maxLineLength) - 1) << false;
    QTest::newRow("most line breaks")
        << QStringLiteral("\n").repeated(qsizetype(TextLimits::maxLineBreaks) - 1) << true;
    QTest::newRow("one line break too many")
        << QStringLiteral("\r\n").repeated(qsizetype(TextLimits::maxLineBreaks)) << false;
    const QString lines = QStringLiteral("WORDS OF A LINE ")
                              .repeated(4)
                              .append(u'\n')
                              .repeated(qsizetype(TextLimits::maxCharacters / 65 + 1));
    QTest::newRow("longest text") << lines.left(qsizetype(TextLimits::maxCharacters) - 3) << true;
    QTest::newRow("text one too long")
        << lines.left(qsizetype(TextLimits::maxCharacters) - 2) << false;
}

void MessageAreaTest::limitsOnTheWayIn()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(MessageArea::fits(text), fits);
    // Laying out a whole area of the largest texts takes seconds; the rows
    // just over the limits show that the same rule refuses them.
    if (fits && (text.size() > 4 * 1024 * 1024 || text.count(u'\n') > 64 * 1024))
        return;

    ScriptedClipboard clipboard;
    WindowFixture f(WindowFixture::Active, &clipboard);
    MessageArea* area = f.message();
    area->setText(QStringLiteral("OLD"));

    // The Paste command: a text beyond the limits is an unreadable clipboard.
    clipboard.holdText(text);
    f.button("Pas")->click();
    const QString pasted = area->text();
    if (fits)
        QVERIFY(pasted.size() >= text.size() + 2 && pasted.startsWith(u'{'));
    else
        QCOMPARE(pasted, QStringLiteral("{OLD}"));

    // The text box's own paste into an empty area: all or nothing.
    area->setText(QString());
    QMimeData data;
    data.setText(text);
    // What it refuses never reaches the text box, which would lay it all
    // out to put it in and take it out again.
    QSignalSpy documentChanged(area->document(), &QTextDocument::contentsChanged);
    insertFrom(area, &data);
    QCOMPARE(area->text().isEmpty(), !fits && !text.isEmpty());
    if (!fits)
        QCOMPARE(documentChanged.count(), 0);
}

// Scrambles and unscrambles of a 1 MiB message, more than the budget holds,
// keep no more than the history's budget.
void MessageAreaTest::historyStaysWithinItsBudget()
{
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QStringLiteral("A LINE OF THE MESSAGE\r\n").repeated(48 * 1024));
    for (int i = 0; i < 40; ++i)
        f.button(i % 2 ? "Command2" : "Command1")->click();
    const qint64 budget = ui::EditHistory::budgetFor(area->text().size());
    QVERIFY(area->history().bytes() <= budget);
    QVERIFY(area->history().undoSteps() >= 2);
    QVERIFY(area->history().undoSteps() < 41);
    area->undo();
    area->undo();
    QVERIFY(area->text().startsWith(QStringLiteral("{A LINE OF")));
}

// Each Scramble writes the whole text several times; the history keeps the
// text before and after each command, shared with its neighbours and the
// area, so n commands hold n + 1 texts, and the budget of 8 bytes a
// character keeps the last two at the largest sizes.
void MessageAreaTest::wholeTextCommandsShareTheirStrings_data()
{
    QTest::addColumn<int>("mib");
    QTest::newRow("1 MiB") << 1;
    QTest::newRow("16 MiB") << 16;
}

void MessageAreaTest::wholeTextCommandsShareTheirStrings()
{
    QFETCH(int, mib);
    WindowFixture f(WindowFixture::Shown);
    MessageArea* area = f.message();
    const QString line = QStringLiteral("THE LINES OF A LONG MESSAGE, WITH WORDS 0123456789\r\n");
    area->setText(line.repeated((qsizetype(mib) << 20) / line.size()));
    area->clearHistory();
    QStringList texts{area->text()};
    for (int i = 0; i < 3; ++i) {
        f.button("Command1")->click();
        texts << area->text();
    }
    const qint64 text = area->text().size() * qint64(sizeof(QChar));
    const int kept = area->history().undoSteps();
    QVERIFY2(kept >= 2, qPrintable(QString::number(kept)));
    QVERIFY(area->history().bytes() <= (kept + 1) * text + 64 * 1024);
    QVERIFY(area->history().bytes() <= ui::EditHistory::budgetFor(area->text().size()));
    for (int i = 1; i <= kept; ++i) {
        area->undo();
        QVERIFY(area->text() == texts.at(texts.size() - 1 - i));
        QCOMPARE(documentText(area).size(), area->text().size());
    }
    area->redo();
    QVERIFY(area->text() == texts.at(texts.size() - kept));
}

// A command whose writes come back to the text it began with is no step,
// and what could be redone before it still can.
void MessageAreaTest::commandThatChangesNothingKeepsRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Cut of an empty area") << QStringLiteral("cut");
    QTest::newRow("Blank All of an empty area") << QStringLiteral("wipe");
}

void MessageAreaTest::commandThatChangesNothingKeepsRedo()
{
    QFETCH(QString, command);
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(QString());
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("x"));
    area->undo();
    QCOMPARE(area->text(), QString());
    QCOMPARE(area->history().redoSteps(), 1);
    const int undoSteps = area->history().undoSteps();
    f.run(command);
    QCOMPARE(area->text(), QString());
    QCOMPARE(area->history().undoSteps(), undoSteps);
    QCOMPARE(area->history().redoSteps(), 1);
    area->redo();
    QCOMPARE(area->text(), QStringLiteral("X"));
}

// A clipboard that runs out of memory in one of its operations: by default
// while it is read.
class ExhaustedClipboard : public ScriptedClipboard
{
public:
    explicit ExhaustedClipboard(Operation at = Text) : m_at(at) {}

    bool clear() override
    {
        exhaustAt(Clear);
        return ScriptedClipboard::clear();
    }
    bool setText(const QString& text) override
    {
        exhaustAt(SetText);
        return ScriptedClipboard::setText(text);
    }
    std::optional<QString> text() override
    {
        exhaustAt(Text);
        return ScriptedClipboard::text();
    }

private:
    void exhaustAt(Operation operation) const
    {
        if (operation == m_at)
            throw std::bad_alloc();
    }

    Operation m_at;
};

void MessageAreaTest::outOfMemoryFailsTheCommandAlone()
{
    ExhaustedClipboard clipboard;
    WindowFixture f(WindowFixture::Active, &clipboard);
    MessageArea* area = f.message();
    area->setText(QStringLiteral("KEEP"));
    const int steps = area->history().undoSteps();
    f.button("Pas")->click();
    QCOMPARE(area->text(), QStringLiteral("KEEP"));
    QCOMPARE(area->history().undoSteps(), steps);
    f.button("Command1")->click();
    QVERIFY(area->text().startsWith(u'{'));
}

// Copy frames the message before it goes to the clipboard: a clipboard that
// runs out of memory then leaves the command by an exception after its
// first writes, and those are taken back. The message is the one before the
// command, in the area's copy and in the text box alike, the history holds
// no step of the command, and what could be redone still can.
void MessageAreaTest::commandLeftByAnExceptionIsTakenBack_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("command");
    QTest::newRow("Copy, emptying the clipboard") << int(ScriptedClipboard::Clear) << "Cop";
    QTest::newRow("Copy, putting the text") << int(ScriptedClipboard::SetText) << "Cop";
    QTest::newRow("Cut, putting the text") << int(ScriptedClipboard::SetText) << "cut";
}

void MessageAreaTest::commandLeftByAnExceptionIsTakenBack()
{
    QFETCH(int, failing);
    QFETCH(QString, command);
    ExhaustedClipboard clipboard{ScriptedClipboard::Operation(failing)};
    WindowFixture f(WindowFixture::Active, &clipboard);
    MessageArea* area = f.message();
    const QString before = QStringLiteral("  KEEP\r\nME  ");
    area->setText(before);
    area->setFocus();
    area->setSelectionStart(int(before.size()));
    QTest::keyClicks(area, QStringLiteral("x"));
    area->undo();
    QCOMPARE(area->text(), before);
    const int undoSteps = area->history().undoSteps();
    QCOMPARE(area->history().redoSteps(), 1);

    f.run(command);

    QCOMPARE(area->text(), before);
    QCOMPARE(documentText(area), before);
    QCOMPARE(area->history().undoSteps(), undoSteps);
    QCOMPARE(area->history().redoSteps(), 1);
    QCOMPARE(f.dialogs.prompts(), QStringList{ui::clipboardErrorPrompt});
    area->redo();
    QCOMPARE(area->text(), before + u'X');
}

// Whatever line breaks a write brings, the area holds each as CR LF, and
// its copy of the text and the text box's blocks agree, at either end too.
void MessageAreaTest::writeMakesEveryLineBreakCrLf_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("held");
    QTest::newRow("lone CR at the end") << "ab\r"
                                        << "AB\r\n";
    QTest::newRow("lone CR at the start") << "\rab"
                                          << "\r\nAB";
    QTest::newRow("lone CR alone") << "\r"
                                   << "\r\n";
    QTest::newRow("lone LF at the start") << "\nab"
                                          << "\r\nAB";
    QTest::newRow("lone LF at the end") << "ab\n"
                                        << "AB\r\n";
    QTest::newRow("CR LF at the end") << "ab\r\n"
                                      << "AB\r\n";
    QTest::newRow("two CRs at the end") << "ab\r\r"
                                        << "AB\r\n\r\n";
    QTest::newRow("LF CR") << "a\n\rb"
                           << "A\r\n\r\nB";
}

void MessageAreaTest::writeMakesEveryLineBreakCrLf()
{
    QFETCH(QString, written);
    QFETCH(QString, held);
    MessageArea area;
    area.setText(written);
    QCOMPARE(area.text(), held);
    QCOMPARE(documentText(&area), held);
    QCOMPARE(area.document()->blockCount(), int(held.count(QStringLiteral("\r\n"))) + 1);
    // Written again over a text of its own, as a command's steps write.
    area.setText(QStringLiteral("{") + written);
    QCOMPARE(area.text(), u'{' + held);
    QCOMPARE(documentText(&area), u'{' + held);
}

// Keys pressed in a run make one step, as in text editors: letters typed
// one after another, Backspaces, Deletes; a space typed after a letter
// starts a step of its own, and so does a run of another kind. After an
// undo, a new edit leaves nothing to redo.
void MessageAreaTest::runsOfKeysAreOneStep_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");       // '<' is Backspace, '>' Delete, '|' Enter
    QTest::addColumn<QStringList>("undone"); // the text after each undo
    QTest::newRow("letters") << "AB" << 2 << "cde" << QStringList{"AB"};
    QTest::newRow("letters in the middle") << "AB" << 1 << "cd" << QStringList{"AB"};
    QTest::newRow("a word after a space") << "AB" << 2 << "cd ef" << QStringList{"ABCD", "AB"};
    QTest::newRow("Backspaces") << "ABCDE" << 5 << "<<<" << QStringList{"ABCDE"};
    QTest::newRow("Deletes") << "ABCDE" << 1 << ">>>" << QStringList{"ABCDE"};
    QTest::newRow("letters after Backspaces")
        << "ABCDE" << 5 << "<<xy" << QStringList{"ABC", "ABCDE"};
    QTest::newRow("line breaks and a letter") << "AB" << 2 << "||c" << QStringList{"AB"};
    QTest::newRow("Backspaces over line breaks")
        << "A\r\n\r\nB" << 6 << "<<<" << QStringList{"A\r\n\r\nB"};
}

void MessageAreaTest::runsOfKeysAreOneStep()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QStringList, undone);
    WindowFixture f;
    MessageArea* area = f.message();
    area->setText(start);
    area->clearHistory();
    area->setFocus();
    area->setSelectionStart(caret);
    for (const QChar key : keys) {
        if (key == u'<')
            QTest::keyClick(area, Qt::Key_Backspace);
        else if (key == u'>')
            QTest::keyClick(area, Qt::Key_Delete);
        else if (key == u'|')
            QTest::keyClick(area, Qt::Key_Return);
        else
            QTest::keyClicks(area, QString(key));
    }
    const QString typed = area->text();
    for (const QString& text : undone) {
        QVERIFY(area->history().canUndo());
        area->undo();
        QCOMPARE(area->text(), text);
        QCOMPARE(area->lineBreaks(), text.count(QStringLiteral("\r\n")));
    }
    QVERIFY(!area->history().canUndo());
    // The caret is back where the first step began.
    QCOMPARE(area->selectionStart(), caret);
    area->redo();
    QCOMPARE(area->text(), undone.size() > 1 ? undone.at(undone.size() - 2) : typed);
    QCOMPARE(area->lineBreaks(), area->text().count(QStringLiteral("\r\n")));
    QVERIFY(area->history().canUndo());
    QTest::keyClick(area, Qt::Key_Q);
    QVERIFY(!area->history().canRedo());
    const QString now = area->text();
    area->redo();
    QCOMPARE(area->text(), now);
}

// A short message keeps far more than eight bytes a character: the last 40
// Scrambles of half a MiB (about 40 MiB of history) can all be undone.
void MessageAreaTest::historyKeepsAtLeastItsMinimumBudget()
{
    WindowFixture f;
    MessageArea* area = f.message();
    const QString line = QStringLiteral("A LINE OF THE MESSAGE\r\n");
    area->setText(line.repeated(512 * 1024 / line.size()));
    area->clearHistory();
    const int commands = 40;
    for (int i = 0; i < commands; ++i)
        f.button("Command1")->click();
    QCOMPARE(area->history().undoSteps(), commands);
    qInfo("%d Scrambles of %lld characters hold %lld bytes", commands,
          qlonglong(area->textLength()), qlonglong(area->history().bytes()));
    for (int i = 0; i < commands; ++i)
        area->undo();
    QVERIFY(area->text().startsWith(QStringLiteral("A LINE OF")));
}

QTEST_MAIN(MessageAreaTest)
#include "tst_messagearea.moc"
