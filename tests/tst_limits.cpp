// SPDX-License-Identifier: MIT
// The limits are closed under the program's own commands: what it loads,
// scrambles and saves it loads again, what it copies it pastes again, at and
// around each limit; a text refused for its size is refused with "Text Too
// Long", never by keeping the old message as if it were the new one.
#include "FileWindow.h"

#include "cipher/codepage.h"
#include "cipher/framing.h"
#include "cipher/textlimits.h"
#include "ui/MessageArea.h"
#include "ui/TextConvert.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

using cipher::TextLimits;

namespace {

const QString textTooLong = QStringLiteral("Text Too Long");

enum class Outcome { Loads, Refused };

QByteArray word(std::size_t n) { return QByteArray(qsizetype(n), 'w'); }

// Words and spaces, n characters in all.
QByteArray line(std::size_t n)
{
    return QByteArray("word ").repeated(qsizetype(n / 5 + 1)).left(qsizetype(n));
}

// Lines of 63 characters and a LF, n characters in all.
QByteArray lines(std::size_t n)
{
    return QByteArray(63, 'w').append('\n').repeated(qsizetype(n / 64 + 1)).left(qsizetype(n));
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class LimitsTest : public QObject, public FileWindowFixture
{
    Q_OBJECT
private slots:
    void init() { setUpFileWindow(); }
    void cleanup() { tearDownFileWindow(); }
    void loadScrambleSaveLoad_data();
    void loadScrambleSaveLoad();
    void framedTextsRoundTrip_data();
    void framedTextsRoundTrip();
    void copyPastesAgain_data();
    void copyPastesAgain();
    void pasteBeyondTheLimitsSaysSo();
    void editRuleAgreesWithTheWholeText();
    void edgesAnywhereInTheText_data();
    void edgesAnywhereInTheText();
    void keystrokesStopAtTheSameLimits_data();
    void keystrokesStopAtTheSameLimits();
};

void LimitsTest::loadScrambleSaveLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Outcome>("firstLoad");
    QTest::addColumn<Outcome>("secondLoad");
    constexpr std::size_t run = TextLimits::maxUnbrokenRun;
    constexpr std::size_t length = TextLimits::maxLineLength;
    constexpr std::size_t breaks = TextLimits::maxLineBreaks;
    constexpr std::size_t characters = TextLimits::maxCharacters;
    const auto loads = Outcome::Loads;
    const auto refused = Outcome::Refused;

    // The frame's braces join the first and the last run and line; Save's
    // CR LF starts a line of its own, so Load and Save never lengthen them.
    QTest::newRow("longest word") << word(run - 2) << loads << loads;
    QTest::newRow("word one longer") << word(run - 1) << refused << refused;
    QTest::newRow("framed longest word") << '{' + word(run - 2) + '}' << loads << loads;
    QTest::newRow("longest word ending a line") << word(run - 1) + "\r\n" << loads << loads;
    QTest::newRow("longest word inside") << "a " + word(run) + " b" << loads << loads;
    QTest::newRow("word inside one longer") << "a " + word(run + 1) + " b" << refused << refused;
    QTest::newRow("longest line") << line(length - 2) << loads << loads;
    QTest::newRow("line one longer") << line(length - 1) << refused << refused;

    // Each Load and Save adds a line break (Save's CR LF), and framing then a
    // character after it: at the limit the saved file is refused, saying so
    // (framedTextsRoundTrip has the rows just below, which load again).
    QTest::newRow("most line breaks")
        << QByteArray(qsizetype(breaks - 1), '\n') << loads << refused;
    QTest::newRow("a line break more") << QByteArray(qsizetype(breaks), '\n') << refused << refused;
    QTest::newRow("most characters") << lines(characters - 3) << loads << refused;
    QTest::newRow("a character more") << lines(characters - 2) << refused << refused;
}

void LimitsTest::loadScrambleSaveLoad()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, firstLoad);
    QFETCH(Outcome, secondLoad);
    const QString first = path(QStringLiteral("first.txt"));
    writeBytes(first, file);
    file.clear();
    area()->setText(QStringLiteral("OLD"));
    m_files->confirm(first);
    load();
    if (firstLoad == Outcome::Refused) {
        QCOMPARE(m_messages->prompts(), QStringList{textTooLong});
        QCOMPARE(area()->text(), QStringLiteral("OLD"));
        return;
    }
    QCOMPARE(m_messages->prompts(), QStringList());

    m_fixture->run(QStringLiteral("Command1"));
    const QString scrambled = area()->text();
    const QString second = path(QStringLiteral("second.txt"));
    m_files->confirm(second);
    save();
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(QFileInfo(second).size(), scrambled.size() + 2);

    m_files->confirm(second);
    load();
    if (secondLoad == Outcome::Refused) {
        // framedTextsRoundTrip shows that what it holds still copies and
        // pastes, without laying out the text twice more.
        QCOMPARE(m_messages->prompts(), QStringList{textTooLong});
        QVERIFY(area()->text() == scrambled);
        return;
    }
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(area()->text().size(), scrambled.size() + 2);
    QVERIFY(area()->text() == scrambled + QStringLiteral("\r\n"));

    // What the program holds it copies, and pastes again.
    m_fixture->run(QStringLiteral("Cop"));
    const QString copied = area()->text();
    area()->setText(QStringLiteral("OLD"));
    m_fixture->run(QStringLiteral("Pas"));
    QCOMPARE(m_messages->prompts(), QStringList());
    QVERIFY(area()->text() == copied);
}

void LimitsTest::framedTextsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loadsAgain");
    constexpr std::size_t breaks = TextLimits::maxLineBreaks;
    constexpr std::size_t characters = TextLimits::maxCharacters;
    QTest::newRow("most line breaks") << QByteArray(qsizetype(breaks - 1), '\n') << false;
    QTest::newRow("a line break fewer") << QByteArray(qsizetype(breaks - 2), '\n') << true;
    QTest::newRow("most characters") << lines(characters - 3) << false;
    QTest::newRow("two characters fewer") << lines(characters - 5) << true;
    QTest::newRow("longest word") << word(TextLimits::maxUnbrokenRun - 2) << true;
    QTest::newRow("longest line ending the file")
        << "a\n" + line(TextLimits::maxLineLength - 1) << true;
}

// Load, Scramble and Save as the window does them, on the text alone, for
// the rows that would take the window seconds each: what Load takes, framed
// and saved, is what Copy and Save give out, and Paste takes every copy.
void LimitsTest::framedTextsRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loadsAgain);
    const std::string_view bytes(file.constData(), std::size_t(file.size()));
    QVERIFY(cipher::admits(bytes));
    std::u16string text = cipher::decodeCodePage(bytes);
    const std::u16string copied = cipher::addsides(text);
    QVERIFY(cipher::admits(copied));
    QCOMPARE(cipher::addsides(copied) == copied, true);
    const std::optional<std::string> saved = cipher::encodeCodePage(copied + u"\r\n");
    QVERIFY(saved);
    QVERIFY(cipher::withinLimits(cipher::outgoingMeasure(std::u16string_view(copied))));
    QCOMPARE(cipher::admits(std::string_view(*saved)), loadsAgain);
    if (loadsAgain)
        QVERIFY(cipher::admits(cipher::addsides(cipher::decodeCodePage(*saved))));
}

void LimitsTest::copyPastesAgain_data()
{
    QTest::addColumn<QString>("text");
    const auto w = [](std::size_t n) { return QString(qsizetype(n), u'W'); };
    QTest::newRow("longest word") << w(TextLimits::maxUnbrokenRun - 2);
    QTest::newRow("longest word, spaces around") << "  " + w(TextLimits::maxUnbrokenRun - 2) + "  ";
    QTest::newRow("longest word, braces inside") << "{{" + w(TextLimits::maxUnbrokenRun - 4) + "}}";
    QTest::newRow("longest line")
        << QString::fromLatin1(line(TextLimits::maxLineLength - 2)).toUpper();
}

// Copy frames the message, and Paste takes that frame back as it stands.
void LimitsTest::copyPastesAgain()
{
    QFETCH(QString, text);
    area()->setText(text);
    QCOMPARE(area()->text().size(), text.size());
    m_fixture->run(QStringLiteral("Cop"));
    const std::optional<QString> copied = m_fixture->clipboard.heldText();
    QVERIFY(copied && copied->startsWith(u'{') && copied->endsWith(u'}'));
    area()->setText(QStringLiteral("OLD"));
    m_fixture->run(QStringLiteral("Pas"));
    QCOMPARE(m_messages->prompts(), QStringList());
    QVERIFY(area()->text() == *copied);
}

void LimitsTest::pasteBeyondTheLimitsSaysSo()
{
    area()->setText(QStringLiteral("OLD"));
    m_fixture->clipboard.holdText(QString(qsizetype(TextLimits::maxUnbrokenRun - 1), u'w'));
    m_fixture->run(QStringLiteral("Pas"));
    QCOMPARE(m_messages->prompts(), QStringList{textTooLong});
    QCOMPARE(m_messages->shown.front().buttons, ui::MessageDialogs::OkOnly);
    QCOMPARE(m_messages->shown.front().title, QString());
    QCOMPARE(m_messages->shown.front().parent.data(), static_cast<QWidget*>(m_window));
    QCOMPARE(area()->text(), QStringLiteral("{OLD}"));
}

// The rule for an edit looks only at the lines it touches; it must come to
// what the rule for the whole text says of the result. Random edits at the
// ends of a word at the limit, among spaces, braces, tabs and line breaks.
void LimitsTest::editRuleAgreesWithTheWholeText()
{
    const std::u16string bits[] = {u" ", u"{", u"}", u"\t", u"\r\n", u"W", u"WW"};
    QRandomGenerator random(2028);
    const auto pick = [&](int most) {
        std::u16string out;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            out += bits[random.bounded(int(std::size(bits)))];
        return out;
    };
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t length = TextLimits::maxUnbrokenRun - random.bounded(4);
        const std::u16string text = pick(3) + std::u16string(length, u'W') + pick(3);
        if (!cipher::admits(text))
            continue;
        const std::size_t breaks = std::size_t(std::count(text.begin(), text.end(), u'\n'));
        // Never between the CR and the LF of a line break.
        const auto position = [&](std::size_t p) {
            return p > 0 && p < text.size() && text[p] == u'\n' ? p - 1 : p;
        };
        std::size_t from = position(random.bounded(int(text.size()) + 1));
        std::size_t to = position(std::min(text.size(), from + random.bounded(4)));
        if (to < from)
            std::swap(from, to);
        if (random.bounded(2)) // most often at an end, where the braces go
            from = to = random.bounded(2) ? 0 : text.size();
        const std::u16string inserted = pick(2);
        std::u16string result = text;
        result.replace(from, to - from, inserted);
        const bool fits = cipher::replacementFits(text, breaks, from, to, inserted);
        refused += !fits;
        QVERIFY2(fits == cipher::admits(result),
                 qPrintable(QStringLiteral("edit %1 at %2..%3").arg(i).arg(from).arg(to)));
    }
    QVERIFY(refused > 50); // the edits went past the limits often enough
}

void LimitsTest::edgesAnywhereInTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("admitted");
    constexpr qsizetype run = qsizetype(TextLimits::maxUnbrokenRun);
    constexpr qsizetype length = qsizetype(TextLimits::maxLineLength);
    constexpr qsizetype breaks = qsizetype(TextLimits::maxLineBreaks);
    const QString longestWord(run, u'W');
    const QString longestLine = QString::fromLatin1(line(std::size_t(length)));
    // A word or line at its limit and one longer, between others, starting
    // at each distance around the steps texts are looked at in (of 64 units).
    for (const qsizetype before : {0, 1, 60, 61, 62, 124, 125, 126, 200}) {
        const QString lead = QStringLiteral("A") + QString(before + 1, u' ');
        const QByteArray at = QByteArray::number(before);
        QTest::newRow("longest word after " + at) << lead + longestWord + " B" << true;
        QTest::newRow("word one longer after " + at) << lead + longestWord + "W B" << false;
        const QString leadLine = QStringLiteral("A") + QString(before, u'A') + "\r\n";
        QTest::newRow("longest line after " + at) << leadLine + longestLine + "\r\nB" << true;
        QTest::newRow("line one longer after " + at) << leadLine + longestLine + "W\r\nB" << false;
    }
    // Save adds one more line break, whatever the breaks are made of.
    QTest::newRow("most CR LFs") << QStringLiteral("\r\n").repeated(breaks - 1) << true;
    QTest::newRow("a CR LF more") << QStringLiteral("\r\n").repeated(breaks) << false;
    QTest::newRow("most lone CRs") << QString(breaks - 1, u'\r') << true;
    QTest::newRow("a lone CR more") << QString(breaks, u'\r') << false;
    // LF CR LF CR ... ends in a lone CR, and each CR before an LF is a pair.
    QTest::newRow("most LF CRs") << QStringLiteral("\n\r").repeated(breaks - 2) << true;
    QTest::newRow("an LF CR more") << QStringLiteral("\n\r").repeated(breaks - 1) << false;
    QTest::newRow("most CR CR LFs")
        << QStringLiteral("\r\r\n").repeated(breaks / 2 - 1) + u'\r' << true;
    QTest::newRow("a CR CR LF more") << QStringLiteral("\r\r\n").repeated(breaks / 2) << false;
}

// Where a word or a line starts and what its breaks are made of change
// nothing: every text is taken when its measure is within the limits.
void LimitsTest::edgesAnywhereInTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, admitted);
    QCOMPARE(cipher::withinLimits(cipher::outgoingMeasure(ui::view(text))), admitted);
    QCOMPARE(cipher::admits(ui::view(text)), admitted);
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(cipher::admits(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
             admitted);
}

void LimitsTest::keystrokesStopAtTheSameLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("takesOneMore");
    const QString longest(qsizetype(TextLimits::maxUnbrokenRun - 2), u'W');
    QTest::newRow("end of the longest word") << longest << int(longest.size()) << false;
    QTest::newRow("end of a framed word")
        << '{' + longest + '}' << int(longest.size()) + 1 << false;
    QTest::newRow("a word one short") << longest.mid(1) << int(longest.size()) - 1 << true;
    QTest::newRow("longest word ending a line")
        << longest + u'W' + QStringLiteral("\r\n") << 0 << false;
    QTest::newRow("inside, between spaces") << "A " + longest + "WW B" << 2 << false;
    QTest::newRow("inside, one short") << "A " + longest + "W B" << 2 << true;
}

// Typing a letter is held to the rule that Load and Paste follow.
void LimitsTest::keystrokesStopAtTheSameLimits()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, takesOneMore);
    QCOMPARE(cipher::admits(ui::view(text)), true);
    area()->setText(text);
    area()->setFocus();
    area()->setSelectionStart(caret);
    const int steps = area()->history().undoSteps();
    QSignalSpy changed(area(), &ui::MessageArea::changed);
    QSignalSpy documentChanged(area()->document(), &QTextDocument::contentsChanged);
    QTest::keyClick(area(), Qt::Key_W);
    QCOMPARE(area()->text().size(), text.size() + (takesOneMore ? 1 : 0));
    QCOMPARE(cipher::admits(ui::view(area()->text())), true);
    if (!takesOneMore) {
        // Refused before it reaches the text box, which would lay the long
        // line out twice to put it in and take it out again: nothing moves,
        // and nothing is told or kept.
        QCOMPARE(area()->text(), text);
        QCOMPARE(area()->selectionStart(), caret);
        QCOMPARE(area()->history().undoSteps(), steps);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(documentChanged.count(), 0);
    }
}

QTEST_MAIN(LimitsTest)
#include "tst_limits.moc"
