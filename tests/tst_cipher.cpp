// SPDX-License-Identifier: MIT
#include "cipher/framing.h"
#include "cipher/keytext.h"
#include "cipher/shift.h"
#include "cipher/uppercase.h"
#include "ui/TextConvert.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

using std::u16string;

// Checks the text cipher against tables of worked cases, a slow reference shift and thousands of
// random texts: framing in braces, upper-casing, the shift by a key of digits and its undoing, and
// how a typed key is read and tidied. Qt Test runs each private slot as a test; one with a partner
// ending in _data runs once for each row the partner adds and fetches the columns by name and
// type, so the two must change together. Rows hold QStrings, which go to the cipher through
// ui::view and come back through ui::toQString. The later tests build on the earlier rules:
// scrambling needs framing, capitals and shifting, and the round trips need all of these.
class CipherTest : public QObject
{
    Q_OBJECT
private slots:
    void addsides_data();
    void addsides();
    void cutsides_data();
    void cutsides();
    void frame_data();
    void frame();
    void upperCase_data();
    void upperCase();
    void scramble_data();
    void scramble();
    void surrogatePairTakesOneKeyPosition();
    void longTextsShiftAsCharacterByCharacter_data();
    void longTextsShiftAsCharacterByCharacter();
    void textvalue_data();
    void textvalue();
    void fixkey_data();
    void fixkey();
    void fixkeyIsIdempotent();
    void roundTrip();
    void roundTripLosses_data();
    void roundTripLosses();
};

// Each row pairs a text with its framed form. The framed form must itself be stable under
// addsides, since the test feeds it back in.
void CipherTest::addsides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("framed");
    QTest::newRow("empty") << ""
                           << "{}";
    QTest::newRow("spaces only") << "    "
                                 << "{}";
    QTest::newRow("spaced") << "  HELLO  "
                            << "{HELLO}";
    QTest::newRow("framed") << "{HELLO}"
                            << "{HELLO}";
    // The outer spaces go before the braces are looked for; otherwise this text would gain a
    // second pair.
    QTest::newRow("framed with outer spaces") << "  {A B}  "
                                              << "{A B}";
    // Spaces inside existing braces are not outer spaces, so addsides leaves them to the caller.
    QTest::newRow("inner spaces stay") << "{ A }"
                                       << "{ A }";
    QTest::newRow("open only") << "{A"
                               << "{A}";
    QTest::newRow("close only") << "A}"
                                << "{A}";
    // One brace cannot serve as both ends: "{" counts as the opening one and gains a closing one.
    QTest::newRow("lone open") << "{"
                               << "{}";
    QTest::newRow("lone close") << "}"
                                << "{}";
    // Each end is judged on its own: the text neither begins with "{" nor ends with "}", so both
    // are added although it already holds one of each.
    QTest::newRow("reversed braces") << "}A{"
                                     << "{}A{}";
    // Trimming takes spaces, not line breaks or tabs, so these stay and end up inside the frame.
    QTest::newRow("line break at end") << "A\r\n"
                                       << "{A\r\n}";
    QTest::newRow("tab at start") << "\tA"
                                  << "{\tA}";
    QTest::newRow("case untouched") << "abc"
                                    << "{abc}";
}

void CipherTest::addsides()
{
    QFETCH(QString, text);
    QFETCH(QString, framed);
    QCOMPARE(ui::toQString(cipher::addsides(ui::view(text))), framed);
    // Framing a framed text again must change nothing, so a caller need not know whether it was
    // done before.
    QCOMPARE(ui::toQString(cipher::addsides(ui::view(framed))), framed);
}

// Every row is already framed, with a brace at both ends; what cutsides does with other text is
// not pinned down here.
void CipherTest::cutsides_data()
{
    QTest::addColumn<QString>("framed");
    QTest::addColumn<QString>("inner");
    QTest::newRow("empty frame") << "{}"
                                 << "";
    QTest::newRow("one character") << "{A}"
                                   << "A";
    // One brace comes off each end, not every brace there is.
    QTest::newRow("framed twice") << "{{A}}"
                                  << "{A}";
}

void CipherTest::cutsides()
{
    QFETCH(QString, framed);
    QFETCH(QString, inner);
    QCOMPARE(ui::toQString(cipher::cutsides(ui::view(framed))), inner);
}

// keptFrom and keptTo are a half-open range of positions in the untrimmed text. In " {A " the kept
// part "{A" is units 1 and 2, so the range is 1 to 3.
void CipherTest::frame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keptFrom");
    QTest::addColumn<int>("keptTo");
    QTest::addColumn<bool>("addsOpen");
    QTest::addColumn<bool>("addsClose");
    QTest::newRow("empty") << "" << 0 << 0 << true << true;
    // With nothing left after trimming the range is 0 to 0, not an empty range at the far end of
    // the spaces.
    QTest::newRow("spaces only") << "   " << 0 << 0 << true << true;
    QTest::newRow("spaced") << "  AB  " << 2 << 4 << true << true;
    QTest::newRow("framed") << "{A}" << 0 << 3 << false << false;
    QTest::newRow("open brace inside spaces") << " {A " << 1 << 3 << false << true;
    QTest::newRow("tab stays, close brace") << "\tA} " << 0 << 3 << true << false;
    QTest::newRow("lone open") << "{" << 0 << 1 << false << true;
    QTest::newRow("lone close") << " }" << 1 << 2 << true << false;
    QTest::newRow("line break at end") << "A\r\n " << 0 << 3 << true << true;
}

// Where the frame goes, for a text and for the bytes of a file alike, and
// that addsides puts it there.
void CipherTest::frame()
{
    QFETCH(QString, text);
    QFETCH(int, keptFrom);
    QFETCH(int, keptTo);
    QFETCH(bool, addsOpen);
    QFETCH(bool, addsClose);
    // Rows must stay within Latin-1, so that one character is one byte and the same positions hold
    // for both forms. The array needs a name because the string_view below points into it.
    const QByteArray bytes = text.toLatin1();
    for (const cipher::Frame frame :
         {cipher::frameOf(ui::view(text)),
          cipher::frameOf(std::string_view(bytes.constData(), std::size_t(bytes.size())))}) {
        QCOMPARE(frame.keptFrom, std::size_t(keptFrom));
        QCOMPARE(frame.keptTo, std::size_t(keptTo));
        QCOMPARE(frame.addsOpen, addsOpen);
        QCOMPARE(frame.addsClose, addsClose);
    }
    // Builds the framed text from the row's numbers alone, which ties frameOf's answer to what
    // addsides returns.
    const QString framed =
        (addsOpen ? "{" : "") + text.mid(keptFrom, keptTo - keptFrom) + (addsClose ? "}" : "");
    QCOMPARE(ui::toQString(cipher::addsides(ui::view(text))), framed);
}

// Rows cover the letters with a capital in code page 1252, and characters near them that must not
// move.
void CipherTest::upperCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ascii") << "hello, World 123"
                           << "HELLO, WORLD 123";
    QTest::newRow("latin-1 letters") << QString::fromUtf8("àéöøþ") << QString::fromUtf8("ÀÉÖØÞ");
    // The division sign, U+00F7, lies among the accented small letters whose capitals stand 0x20
    // lower; taking 0x20 off it would give the multiplication sign.
    QTest::newRow("division sign stays") << QString::fromUtf8("÷") << QString::fromUtf8("÷");
    // These do not follow the 0x20 step: the first three capitals are one code point lower, while
    // that of ÿ is U+0178, outside Latin-1.
    QTest::newRow("1252 extras") << QString::fromUtf8("šœžÿ") << QString::fromUtf8("ŠŒŽŸ");
    // Alone, and far into a text, where no other lower case gives them away.
    QTest::newRow("oe alone") << QString::fromUtf8("œ") << QString::fromUtf8("Œ");
    QTest::newRow("s caron after capitals") << QString(300, u'A') + QString::fromUtf8("š")
                                            << QString(300, u'A') + QString::fromUtf8("Š");
    // Sharp s has no one-letter capital in the code page, and the capital of the micro sign is a
    // Greek letter outside it.
    QTest::newRow("sharp s and micro stay") << QString::fromUtf8("ßµ") << QString::fromUtf8("ßµ");
    // Both letters do have capitals in Unicode; they stay because the code page holds neither
    // letter.
    QTest::newRow("outside the code page stays")
        << QString::fromUtf8("ăж") << QString::fromUtf8("ăж");
    QTest::newRow("surrogates stay") << QString::fromUtf8("a😀b") << QString::fromUtf8("A😀B");
}

void CipherTest::upperCase()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    const u16string result = cipher::upperCased(ui::view(text));
    QCOMPARE(ui::toQString(result), upper);
    // The length must not change, so a position in the text means the same before and after.
    QCOMPARE(result.size(), ui::view(text).size());
    // Here lower case means whatever upperCased would change: for "ßµ" or "ăж" hasLower has to
    // answer false.
    QCOMPARE(cipher::hasLower(ui::view(text)), text != upper);
}

// The expected texts follow from one rule: trim, frame and upper-case the message, then let each
// character inside the frame use up one key position, whether or not it is a letter.
void CipherTest::scramble_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << ""
                           << "123"
                           << "{}";
    QTest::newRow("spaces only") << "   "
                                 << "5"
                                 << "{}";
    QTest::newRow("already framed") << "{ABC}"
                                    << "1"
                                    << "{BCD}";
    // The frame's own braces use no position, the inner ones do: A+1 is B, "{" uses the 2, B+3 is
    // E, "}" uses the 4 and C+5 is H.
    QTest::newRow("braces inside use key positions") << "A{B}C"
                                                     << "12345"
                                                     << "{B{E}H}";
    QTest::newRow("one letter") << "a"
                                << "7"
                                << "{H}";
    QTest::newRow("one non-letter") << "7"
                                    << "9"
                                    << "{7}";
    // An empty key shifts nothing, but the message is still trimmed, framed and put in capitals.
    QTest::newRow("empty key") << "  hello  "
                               << ""
                               << "{HELLO}";
    // A key character that is not a digit shifts by 0 yet keeps its place: 0, x and - leave three
    // letters alone and the 1 turns the fourth into B.
    QTest::newRow("zero and non-digit key characters") << "AAAA"
                                                       << "0x-1"
                                                       << "{AAAB}";
    QTest::newRow("key longer than text") << "AB"
                                          << "123456"
                                          << "{BD}";
    QTest::newRow("key repeats") << "AAAAA"
                                 << "12"
                                 << "{BCBCB}";
    QTest::newRow("lower case comes out shifted capitals") << "abc"
                                                           << "1"
                                                           << "{BCD}";
    QTest::newRow("accented letters upper-cased, not shifted")
        << QString::fromUtf8("éa") << "11" << QString::fromUtf8("{ÉB}");
    // Carriage return and line feed use up the two zeros, so the second A meets the last 1.
    // Counted as one position, the break would leave that A unshifted.
    QTest::newRow("line break uses two positions") << "A\r\nA"
                                                   << "1001"
                                                   << "{B\r\nB}";
    QTest::newRow("line break at end stays inside") << "A\r\n"
                                                    << "1"
                                                    << "{B\r\n}";
    // Past Z the shift wraps: Y is letter 24 counting from 0, and 24 + 3 = 27 leaves 1, which is
    // B.
    QTest::newRow("3 turns Y into B") << "Y"
                                      << "3"
                                      << "{B}";
    // The largest digit landing exactly on the wrap: R is 17, and 17 + 9 = 26 leaves 0, which is
    // A.
    QTest::newRow("9 turns R into A") << "R"
                                      << "9"
                                      << "{A}";
    QTest::newRow("inner end spaces trimmed") << "{ A }"
                                              << "1"
                                              << "{B}";
    // The key of nine digits starts over at the space after "Your", which takes the 2; M then gets
    // the 0 and stays M.
    QTest::newRow("default key") << "Type Your Message Here!"
                                 << "204861735"
                                 << "{VYTM ZVXW MIAYBNH JEVM!}";
}

void CipherTest::scramble()
{
    QFETCH(QString, message);
    QFETCH(QString, key);
    QFETCH(QString, scrambled);
    QCOMPARE(ui::toQString(cipher::scramble(ui::view(message), ui::view(key))), scrambled);
}

void CipherTest::surrogatePairTakesOneKeyPosition()
{
    // The emoji takes the key's "0"; the last letter gets the "5".
    const QString message = QString::fromUtf8("A😀A");
    QCOMPARE(ui::toQString(cipher::scramble(ui::view(message), u"105")),
             QString::fromUtf8("{B😀F}"));
    // Undoing must count the pair the same way; as two positions, the F would meet the key's first
    // 1 again instead of the 5.
    QCOMPARE(ui::toQString(cipher::unscramble(ui::view(QString::fromUtf8("{B😀F}")), u"105")),
             QString::fromUtf8("{A😀A}"));
    // A key character outside the basic plane is one position too.
    QCOMPARE(ui::toQString(cipher::scramble(u"AAA", ui::view(QString::fromUtf8("😀1")))),
             QStringLiteral("{ABA}"));
}

void CipherTest::longTextsShiftAsCharacterByCharacter_data()
{
    // Long texts are shifted a run of units at a time; these put surrogate
    // pairs, line breaks and key ends at and across the edges of runs of
    // any power-of-two length up to 512.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // One character held in two UTF-16 units, so inserting it moves all later text by two.
    const QString pair = QString::fromUtf8("😀");
    QString letters;
    // 7 and 26 share no factor, so any 26 letters in a row hold the whole alphabet and every shift
    // meets a wrap.
    for (int i = 0; i < 1200; ++i)
        letters += QChar(char16_t(u'A' + (i * 7) % 26));
    QString pairs = letters;
    // Each pair's first half lands at the position given, the last unit of
    // a run of 64, 128, 256, 512 or 1024 (the earlier ones are in place
    // before a later one goes in).
    for (const int at : {63, 127, 255, 511, 700, 1023})
        pairs.insert(at, pair);
    QString broken = letters;
    for (const int at : {64, 255, 511, 1024})
        broken.insert(at, QStringLiteral("\r\n"));
    broken.insert(10, QStringLiteral(" . "));
    QTest::newRow("letters, one digit") << letters << "7";
    // Nine shares no factor with a power of two, so each run starts at a different place in the
    // key; a position reset at a run's edge would show.
    QTest::newRow("letters, key of 9") << letters << "204861735";
    // A key of 301 positions outlasts a run of 256, and its one differing digit, the last, shows
    // whether the place in the key is carried from run to run.
    QTest::newRow("letters, key longer than a run") << letters << QString(300, u'9') + "3";
    QTest::newRow("pairs at and across run edges") << pairs << "204861735";
    QTest::newRow("pairs, key longer than a run") << pairs << QString(530, u'1') + "5";
    for (const int at : {63, 127, 255, 511, 1023})
        QTest::addRow("a pair alone, its first half at unit %d", at)
            << letters.left(at) + pair + letters.mid(at) << "204861735";
    // A high half followed by a letter, and a low half with no high one before it, are each one
    // character. With a key of two digits, one miscount swaps the shifts of all letters after it.
    QTest::newRow("pairs and lone halves")
        << letters.left(255) + QChar(0xD800) + letters.mid(255, 300) + QChar(0xDC00) + pair
               + letters.left(200)
        << "12";
    QTest::newRow("line break and signs at run edges") << broken << "0123456789";
}

// Compares the cipher with a plain loop written here, in both directions, and once more with
// source and target in the same buffer.
void CipherTest::longTextsShiftAsCharacterByCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    // One character at a time: a pair is one character, and every character
    // takes the key's next position.
    std::vector<int> shifts;
    // Turns the key into one shift per position, a surrogate pair giving a single 0. A row's key
    // must not be empty: the loop below takes the remainder by the number of shifts.
    for (int i = 0; i < key.size(); ++i) {
        shifts.push_back(key[i].isDigit() ? key[i].digitValue() : 0);
        if (key[i].isHighSurrogate() && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            ++i;
    }
    for (const bool forward : {true, false}) {
        QString expected;
        std::size_t position = 0;
        for (int i = 0; i < text.size(); ++i, position = (position + 1) % shifts.size()) {
            const QChar c = text[i];
            if (c >= u'A' && c <= u'Z') {
                // Going back by d is going forward by 26 - d, which keeps the sum from turning
                // negative: A back by 1 is 0 + 25, which is Z.
                const int d = forward ? shifts[position] : 26 - shifts[position];
                expected += QChar(char16_t(u'A' + (c.unicode() - u'A' + d) % 26));
            } else {
                expected += c;
                // Copies the second half along with the first, so the loop's step advances the key
                // once for the pair.
                if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    expected += text[++i];
            }
        }
        QCOMPARE(ui::toQString(cipher::shiftLetters(ui::view(text), ui::view(key), forward)),
                 expected);
        // A copy of the row's text; the non-const data() below detaches it, so text stays as it
        // was for the second direction.
        QString inPlace = text;
        const std::span units(reinterpret_cast<char16_t*>(inPlace.data()),
                              std::size_t(inPlace.size()));
        // Source and target are the same units, so this fails if a unit is written before it has
        // been read for the last time.
        cipher::shiftLettersInto(std::u16string_view(units.data(), units.size()), units,
                                 ui::view(key), forward);
        QCOMPARE(inPlace, expected);
    }
}

// Reading stops at the first character that cannot continue the number and keeps the value so far;
// with no number at all it is 0.
void CipherTest::textvalue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("digits") << "204861735" << 204861735.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("letter first") << "A12" << 0.0;
    QTest::newRow("stops at letter") << "12A34" << 12.0;
    // Space, tab and line feed are passed over even between digits; the carriage return of the
    // next row ends the number instead.
    QTest::newRow("blanks skipped anywhere") << " 1 2\t3\n4" << 1234.0;
    QTest::newRow("carriage return stops") << "12\r34" << 12.0;
    QTest::newRow("minus") << "-45" << -45.0;
    QTest::newRow("plus") << "+45" << 45.0;
    QTest::newRow("sign then blank") << "- 4" << -4.0;
    // A second sign ends the reading before any digit, so the 4 is not reached.
    QTest::newRow("two signs") << "+-4" << 0.0;
    QTest::newRow("fraction") << "3.25" << 3.25;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("comma is not a point") << "1,5" << 1.0;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("exponent lower case signed") << "25e-1" << 2.5;
    // An E with no digits after it, signed or not, is dropped and the 7 before it kept.
    QTest::newRow("exponent without digits") << "7E" << 7.0;
    QTest::newRow("exponent sign without digits") << "7E+" << 7.0;
    QTest::newRow("no hex") << "0x1F" << 0.0;
    QTest::newRow("one digit") << "9" << 9.0;
    QTest::newRow("one non-digit") << "#" << 0.0;
    QTest::newRow("rounded to a double") << "12345678901234567890" << 12345678901234567890.0;
    // A number too large for a double gives the largest finite one, not infinity, so fixkey can
    // still write it out as digits.
    QTest::newRow("overflow") << "1E999" << std::numeric_limits<double>::max();
    QTest::newRow("long overflow") << QString(400, u'9') << std::numeric_limits<double>::max();
    QTest::newRow("underflow") << "1E-999" << 0.0;
    // The exponent itself has more digits than a 64-bit integer holds, so it cannot simply be read
    // into one.
    QTest::newRow("huge exponent")
        << "1E99999999999999999999999" << std::numeric_limits<double>::max();
}

void CipherTest::textvalue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(cipher::textvalue(ui::view(text)), value);
}

// A fixed key is the text of the number textvalue reads, to at most 15 significant digits, with an
// exponent for very large and very small values.
void CipherTest::fixkey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("default key") << "204861735"
                                 << "204861735";
    QTest::newRow("leading zeros go") << "000123"
                                      << "123";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("letters first") << "abc"
                                   << "0";
    // Blanks are skipped while reading, so the digits on both sides of one make a single number.
    QTest::newRow("spaces between digits join") << "12 34"
                                                << "1234";
    QTest::newRow("tail goes") << "12abc34"
                               << "12";
    QTest::newRow("minus stays") << "-12"
                                 << "-12";
    QTest::newRow("plus goes") << "+12"
                               << "12";
    // Zero carries no sign, so "-0" and "0" give the same key text.
    QTest::newRow("minus zero") << "-0"
                                << "0";
    QTest::newRow("fraction") << "1.50"
                              << "1.5";
    QTest::newRow("negative fraction") << "-0.25"
                                       << "-0.25";
    QTest::newRow("fifteen digits") << "999999999999999"
                                    << "999999999999999";
    // Leading zeros are not significant digits and do not count towards the fifteen.
    QTest::newRow("fifteen after leading zeros") << "000999999999999999"
                                                 << "999999999999999";
    // A double keeps 15 significant digits of any decimal number, not
    // every digit typed beyond them: the text shows those 15.
    QTest::newRow("sixteen digits") << "1234567890123456"
                                    << "1.23456789012346E+15";
    // The rounding carries through all the nines to the next power of ten.
    QTest::newRow("sixteen nines round up") << "9999999999999999"
                                            << "1E+16";
    // Fifteen digits are still written plainly, as above; from 1E15 on the exponent form takes
    // over.
    QTest::newRow("power of ten") << "1000000000000000"
                                  << "1E+15";
    QTest::newRow("twenty digits") << "12345678901234567890"
                                   << "1.23456789012346E+19";
    // Digits on both sides of the point count: twelve before it leave three after, and .3456
    // rounds to .346.
    QTest::newRow("sixteen digits with a point") << "123456789012.3456"
                                                 << "123456789012.346";
    QTest::newRow("sixteen digits of a fraction") << "0.1234567890123456"
                                                  << "0.123456789012346";
    QTest::newRow("ten thousandth") << "0.0001"
                                    << "0.0001";
    // The lower limit of plain notation lies between this row and the one above; the exponent has
    // at least two digits.
    QTest::newRow("small") << "0.00001"
                           << "1E-05";
    // The largest double rounded to 15 digits is slightly more than that double, so reading this
    // text back overflows again and gives the same value and text.
    QTest::newRow("overflow") << "9E999"
                              << "1.79769313486232E+308";
}

void CipherTest::fixkey()
{
    QFETCH(QString, key);
    QFETCH(QString, fixed);
    QCOMPARE(ui::toQString(cipher::fixkey(ui::view(key))), fixed);
}

// Fixing a fixed key must change nothing, or a key would alter each time it is fixed again.
void CipherTest::fixkeyIsIdempotent()
{
    // A fixed seed gives the same keys on each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    // Digits, blanks, signs, points and both exponent letters, plus two characters that end a
    // number, make keys that are nearly numbers far more often than random text would.
    const QString alphabet = QStringLiteral("0123456789 \t\n+-.eEx,a");
    for (int i = 0; i < 20000; ++i) {
        QString key;
        const int length = random.bounded(1, 30);
        for (int j = 0; j < length; ++j)
            key += alphabet[random.bounded(alphabet.size())];
        const u16string once = cipher::fixkey(ui::view(key));
        if (cipher::fixkey(once) != once)
            QFAIL(qPrintable(
                QStringLiteral("fixkey not stable for \"%1\": \"%2\" then \"%3\"")
                    .arg(key, ui::toQString(once), ui::toQString(cipher::fixkey(once)))));
    }
    // Every double, written out in full, comes back as no more than 15
    // significant digits that stay as they are.
    for (const double value : {1e15, 1e300, 5e-324, 0.1, 1.0 / 3.0, -2.5e-7, 123456789.125,
                               std::numeric_limits<double>::max()}) {
        // 17 significant digits are enough to tell any double from its neighbours, so fixkey
        // starts from exactly this value.
        const u16string once = cipher::fixkey(ui::view(QString::number(value, 'g', 17)));
        const QString shown = ui::toQString(once);
        // Keeps the digits before the exponent, then drops sign, point and leading zeros: 1/3
        // shows as "0.333333333333333", which leaves 15 threes to count.
        QString digits = shown.section(u'E', 0, 0);
        digits.remove(u'-').remove(u'.');
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        QVERIFY2(digits.size() <= 15, qPrintable(shown));
        QCOMPARE(ui::toQString(cipher::fixkey(once)), shown);
    }
}

void CipherTest::roundTrip()
{
    // Messages that neither begin with "{" nor end with "}" once trimmed, and
    // whose inner text has no space at its ends, come back as they went in.
    QRandomGenerator random(4242);
    const QString alphabet = QString::fromUtf8("abcxyzABCXYZ 019!{}\r\n\téÿß😀");
    for (int i = 0; i < 5000; ++i) {
        QString message;
        const int length = random.bounded(0, 40);
        // Takes one UTF-16 unit, so the emoji's halves also turn up alone and lone halves are
        // tested as well.
        for (int j = 0; j < length; ++j)
            message += alphabet.mid(random.bounded(alphabet.size()), 1);
        QString key;
        for (int j = random.bounded(0, 12); j > 0; --j)
            key += QChar(u'0' + random.bounded(10));
        // What comes back is the framed message in capitals, not the message as typed: small
        // letters and outer spaces are not restored.
        const u16string expected = cipher::addsides(cipher::upperCased(ui::view(message)));
        // The text inside the frame, which decides whether this message can survive the trip;
        // roundTripLosses shows what happens to those passed over here.
        const u16string inner =
            cipher::cutsides(cipher::addsides(cipher::trimSpaces(ui::view(message))));
        // The test for empty comes first because front() and back() need at least one character.
        const bool keeps = inner.empty()
                           || (inner.front() != u' ' && inner.back() != u' '
                               && inner.front() != u'{' && inner.back() != u'}');
        if (!keeps)
            continue;
        const u16string back =
            cipher::unscramble(cipher::scramble(ui::view(message), ui::view(key)), ui::view(key));
        if (back != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" with key \"%2\" came back as \"%3\"")
                                 .arg(message, key, ui::toQString(back))));
    }
}

// Messages that do not survive. The shifted text is trimmed and framed anew, so a space or brace
// at its ends merges with the frame.
void CipherTest::roundTripLosses_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("back");
    QTest::newRow("space at inner end lost, letters right") << "{AB }"
                                                            << "{AB}";
    // With key 12 the space uses the 1, so A+2 and B+1 both give C. The space is then trimmed, and
    // undoing "{CC}" starts at the 1: C-1 is B and C-2 is A.
    QTest::newRow("space at inner start shifts the key") << "{ AB}"
                                                         << "{BA}";
    QTest::newRow("brace at inner start shifts the key") << "{{AB}"
                                                         << "{BA}";
    // Lost at the end, the brace has no letters after it to move along the key, so "{BD}" still
    // undoes to "{AB}".
    QTest::newRow("brace at inner end lost, letters right") << "{AB}}"
                                                            << "{AB}";
}

void CipherTest::roundTripLosses()
{
    QFETCH(QString, message);
    QFETCH(QString, back);
    const u16string key = u"12";
    QCOMPARE(ui::toQString(cipher::unscramble(cipher::scramble(ui::view(message), key), key)),
             back);
}

// Runs the tests without creating an application object; they work on strings and need neither a
// window nor an event loop.
QTEST_APPLESS_MAIN(CipherTest)
#include "tst_cipher.moc"
