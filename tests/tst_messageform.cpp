// SPDX-License-Identifier: MIT
// The message form (capitals, every line break as CR LF): one table of
// texts, each with its message form and what the classifying pass says of
// it.
#include "cipher/messageform.h"
#include "cipher/uppercase.h"
#include "ui/TextConvert.h"

#include <QTest>

using std::u16string;

// Checks the conversion into message form from two sides, both fed by the same table. One test
// compares every field that shapeOf reports with the row, then capitalises a copy and converts its
// breaks as a second step. The other sizes a buffer by the reported length, lets writeMessageForm
// fill it, and converts the result once more to see that nothing changes. Since both tests expect
// the same message column, a row also ties the reported length, the writer and the two-step route
// to each other.
Q_DECLARE_METATYPE(std::size_t)

namespace {

// Writes through a buffer with `room` units and a guard behind them, and
// checks that the writer wrote `length` units, as the length it was given
// says, and nothing behind its room.
template <typename Write>
u16string writtenExactly(std::size_t room, std::size_t length, Write write)
{
    // A value that appears in none of the expected messages, so a unit behind the room that
    // differs from it must have been written.
    constexpr char16_t guard = 0xFFFF;
    // An overrun of up to 64 units lands in memory the string owns and can be reported.
    constexpr std::size_t guardUnits = 64;
    u16string out(room + guardUnits, guard);
    const std::size_t written = write(out.data());
    if (out.find_first_not_of(guard, room) != u16string::npos)
        return u"<wrote past its room>";
    // Failures come back as text because the caller compares the result: both markers hold ASCII
    // lower case, which no expected message does.
    if (written != length)
        return u"<wrote another length than it was given>";
    // Drops the guard units. A writer that reports the right length but skips a unit leaves 0xFFFF
    // in the result, which then differs from the expected text.
    out.resize(length);
    return out;
}

} // namespace

class MessageFormTest : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    // Qt Test finds the rows of a test by the _data suffix, so each test needs a slot of its own
    // that forwards to the shared table.
    void shape_data() { texts_data(); }
    void shape();
    void messageForm_data() { texts_data(); }
    void messageForm();
};

void MessageFormTest::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // True only for lower case that the conversion changes: ß, µ and ж leave it false.
    QTest::addColumn<bool>("hasLower");
    // Also true for a text without breaks, as in the first row.
    QTest::addColumn<bool>("onlyCrLf");
    QTest::addColumn<int>("lineBreaks");

    const QString a256(256, u'A');
    QTest::newRow("empty") << ""
                           << "" << false << true << 0;
    QTest::newRow("capitals") << "HELLO, WORLD 123"
                              << "HELLO, WORLD 123" << false << true << 0;
    QTest::newRow("ascii lower case") << "Hello"
                                      << "HELLO" << true << true << 0;
    // No single offset gives these capitals: é (U+00E9) goes down by 0x20, š (U+0161) by 1, and ÿ
    // (U+00FF) goes up to U+0178.
    QTest::newRow("lower case inside the code page")
        << QString::fromUtf8("àéöøþšœžÿ") << QString::fromUtf8("ÀÉÖØÞŠŒŽŸ") << true << true << 0;
    QTest::newRow("oe alone") << QString::fromUtf8("œ") << QString::fromUtf8("Œ") << true << true
                              << 0;
    // ÷ (U+00F7) lies among the lower-case letters, and taking 0x20 off it would give the
    // multiplication sign ×.
    QTest::newRow("division sign, sharp s and micro stay")
        << QString::fromUtf8("÷ßµ") << QString::fromUtf8("÷ßµ") << false << true << 0;
    QTest::newRow("lower case outside the code page stays")
        << QString::fromUtf8("ăжω") << QString::fromUtf8("ăжω") << false << true << 0;
    QTest::newRow("surrogates stay")
        << QString::fromUtf8("a😀b") << QString::fromUtf8("A😀B") << true << true << 0;
    QTest::newRow("surrogates alone")
        << QString::fromUtf8("😀😀") << QString::fromUtf8("😀😀") << false << true << 0;
    // Built from a QChar because valid UTF-8 cannot express half a pair.
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + "a" << QString(QChar(0xD800)) + "A" << true << true << 0;
    QTest::newRow("CR LF") << "A\r\nB"
                           << "A\r\nB" << false << true << 1;
    QTest::newRow("CR LF alone") << "\r\n"
                                 << "\r\n"
                                 << false << true << 1;
    QTest::newRow("lone CR") << "a\rb"
                             << "A\r\nB" << true << false << 1;
    QTest::newRow("lone CR at the end") << "A\r"
                                        << "A\r\n"
                                        << false << false << 1;
    QTest::newRow("lone CR alone") << "\r"
                                   << "\r\n"
                                   << false << false << 1;
    QTest::newRow("lone LF") << "A\nB"
                             << "A\r\nB" << false << false << 1;
    QTest::newRow("lone LF at the start") << "\nA"
                                          << "\r\nA" << false << false << 1;
    // Only CR followed by LF is a pair. In the reverse order each unit is a break of its own, so 2
    // units become 4.
    QTest::newRow("LF CR is two") << "\n\r"
                                  << "\r\n\r\n"
                                  << false << false << 2;
    // The first CR has no LF right behind it and counts alone; the second one pairs up.
    QTest::newRow("CR CR LF is two") << "A\r\r\nB"
                                     << "A\r\n\r\nB" << false << false << 2;
    QTest::newRow("CR LF LF is two") << "A\r\n\nB"
                                     << "A\r\n\r\nB" << false << false << 2;
    QTest::newRow("line separator") << "A\u2028B"
                                    << "A\r\nB" << false << false << 1;
    QTest::newRow("paragraph separator") << "A\u2029B"
                                         << "A\r\nB" << false << false << 1;
    QTest::newRow("frame marks") << "A\uFDD0B\uFDD1"
                                 << "A\r\nB\r\n"
                                 << false << false << 2;
    QTest::newRow("CR before a paragraph separator is two") << "A\r\u2029"
                                                            << "A\r\n\r\n"
                                                            << false << false << 2;
    // Seven breaks between eight letters: 16 units grow to 22, as the six single-unit breaks gain
    // one each and the CR LF stays.
    QTest::newRow("every kind of line break")
        << "a\u2028b\u2029c\uFDD0d\uFDD1e\rf\ng\r\nh"
        << "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH" << true << false << 7;
    QTest::newRow("breaks between letters outside the code page")
        << QString::fromUtf8("жж\nжa\r") << QString::fromUtf8("жж\r\nжA\r\n") << true << false << 2;
    QTest::newRow("surrogates between breaks")
        << QString::fromUtf8("\n😀\r😀\r\n") << QString::fromUtf8("\r\n😀\r\n😀\r\n") << false << false
        << 3;
    // The pass looks at a text a piece at a time: pairs, lone breaks and
    // lower case on either side of where one piece ends.
    for (const int at : {31, 32, 255, 256}) {
        // Puts the next unit at index `at`. With 31 the CR is at index 31 and its LF at 32, so a
        // piece of 32 units would part them; 255 does the same for 256.
        const QString before(at, u'A');
        QTest::newRow(qPrintable(QStringLiteral("CR LF split at %1").arg(at)))
            << before + "\r\nB" << before + "\r\nB" << false << true << 1;
        QTest::newRow(qPrintable(QStringLiteral("lone CR at %1").arg(at)))
            << before + "\rB" << before + "\r\nB" << false << false << 1;
        QTest::newRow(qPrintable(QStringLiteral("lone LF at %1").arg(at)))
            << before + "\nB" << before + "\r\nB" << false << false << 1;
        QTest::newRow(qPrintable(QStringLiteral("lower case at %1").arg(at)))
            << before + QString::fromUtf8("š") << before + QString::fromUtf8("Š") << true << true
            << 0;
    }
    // The only lower-case letter is at index 768, so a pass that gives up early misses it.
    QTest::newRow("lower case far into capitals")
        << a256 + a256 + a256 + "b" + a256 << a256 + a256 + a256 + "B" + a256 << true << true << 0;
    QString lines;
    QString upperLines;
    for (int i = 0; i < 100; ++i) {
        lines += QStringLiteral("line %1 of some words\n").arg(i);
        upperLines += QStringLiteral("LINE %1 OF SOME WORDS\r\n").arg(i);
    }
    QTest::newRow("lines of LF") << lines << upperLines << true << false << 100;
    // The expected output of the row above serves as input here and has to come through unchanged.
    QTest::newRow("lines of CR LF") << upperLines << upperLines << false << true << 100;
}

void MessageFormTest::shape()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, hasLower);
    QFETCH(bool, onlyCrLf);
    QFETCH(int, lineBreaks);
    const cipher::TextShape shape = cipher::shapeOf(ui::view(text));
    QCOMPARE(shape.hasLower, hasLower);
    QCOMPARE(shape.onlyCrLfBreaks, onlyCrLf);
    QCOMPARE(shape.lineBreaks, std::size_t(lineBreaks));
    QCOMPARE(shape.messageLength, std::size_t(message.size()));
    // A text counts as being in message form exactly when converting it would change nothing, so
    // "жω" would qualify despite its lower case.
    QCOMPARE(shape.inMessageForm(), text == message);

    // The upper-casing alone agrees with the pass.
    QCOMPARE(cipher::hasLower(ui::view(text)), hasLower);
    // A copy, since upperCase works in place and the original is still needed for its size.
    u16string upper(ui::view(text));
    QCOMPARE(cipher::upperCase(upper), hasLower);
    // Capitals replace letters unit for unit; the text grows only when the breaks are converted.
    QCOMPARE(upper.size(), std::size_t(text.size()));
    QCOMPARE(cipher::shapeOf(upper).hasLower, false);
    QCOMPARE(cipher::toMessageForm(upper), u16string(ui::view(message)));
}

void MessageFormTest::messageForm()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::u16string_view in = ui::view(text);
    const u16string expected(ui::view(message));
    // The writer gets a bare pointer and no size, so this length is the caller's only measure of
    // the room it must provide.
    const std::size_t length = cipher::shapeOf(in).messageLength;
    QCOMPARE(writtenExactly(length, length,
                            [&](char16_t* out) { return cipher::writeMessageForm(in, out); }),
             expected);
    QCOMPARE(cipher::toMessageForm(in), expected);
    // Message form is stable: the CR LF pairs just written must not be taken for lone breaks and
    // grow again.
    QVERIFY(cipher::shapeOf(expected).inMessageForm());
    QCOMPARE(cipher::toMessageForm(expected), expected);
}

QTEST_APPLESS_MAIN(MessageFormTest)
#include "tst_messageform.moc"
