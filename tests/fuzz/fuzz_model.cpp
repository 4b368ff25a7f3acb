// SPDX-License-Identifier: MIT
// Fuzz target for the message model: a run of commands (one or several
// writes, some given up half-way), the text box's own edits, undo and redo,
// read from the input. Beside the model it keeps a plain string, a plain
// list of past and undone texts, and the text box's text as the model tells
// it to change; after every step all of them must agree.
#include "PlainRules.h"
#include "ui/MessageModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Text = std::u16string;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

Text toText(const QString& s)
{
    return Text(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}
QString toQ(const Text& t) { return QString::fromUtf16(t.data(), qsizetype(t.size())); }

// Capitals, and every break as CR LF, a CR LF staying one.
Text plainMessageForm(const Text& t)
{
    Text out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
            out += u"\r\n";
            ++i;
        } else if (plainIsLineBreak(t[i])) {
            out += u"\r\n";
        } else {
            out += plainUpper(t[i]);
        }
    }
    return out;
}

bool inMessageForm(const Text& t)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (plainUpper(t[i]) != t[i])
            return false;
        if (t[i] == u'\r' && (i + 1 == t.size() || t[i + 1] != u'\n'))
            return false;
        if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r'))
            return false;
        if (plainIsLineBreak(t[i]) && t[i] != u'\r' && t[i] != u'\n')
            return false;
    }
    return true;
}

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0u; }
    Text text()
    {
        static constexpr char16_t alphabet[] = {u'a',   u'B',   u'\r',  u'\n',  u' ',
                                                u'{',   u'}',   0x2028, 0x2029, 0xFDD0,
                                                0x00E9, 0x00FF, 0x0153, 0xD83D, 0xDE00};
        Text t;
        for (unsigned n = byte() % 9; n > 0; --n)
            t += alphabet[byte() % std::size(alphabet)];
        return t;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A position of `t` the text box could report: never inside a CR LF.
std::size_t boundary(const Text& t, unsigned pick)
{
    std::size_t p = t.empty() ? 0 : pick % (t.size() + 1);
    if (p > 0 && p < t.size() && t[p - 1] == u'\r' && t[p] == u'\n')
        --p;
    return p;
}

struct Reference
{
    Text text;
    std::vector<Text> undo; // texts before each step, oldest first
    std::vector<Text> redo; // texts after each undone step, newest undone last
    Text view;              // what the text box shows

    void step(const Text& next)
    {
        undo.push_back(text);
        redo.clear();
        text = next;
    }
};

void follow(const ui::MessageModel& model, Reference& ref)
{
    // The text box takes what the model says differs.
    if (const auto& change = model.viewChange()) {
        const Text now = toText(model.text().whole());
        check(change->from <= change->viewTo && change->viewTo <= qsizetype(ref.view.size()));
        check(change->from <= change->modelTo && change->modelTo <= qsizetype(now.size()));
        ref.view =
            ref.view.substr(0, std::size_t(change->from))
            + now.substr(std::size_t(change->from), std::size_t(change->modelTo - change->from))
            + ref.view.substr(std::size_t(change->viewTo));
    }
}

void agree(ui::MessageModel& model, Reference& ref)
{
    follow(model, ref);
    model.viewShown();
    const Text now = toText(model.text().whole());
    check(now == ref.text);
    check(ref.view == ref.text);
    check(inMessageForm(now));
    qsizetype pairs = 0;
    for (char16_t c : now)
        pairs += c == u'\r';
    check(model.lineBreaks() == pairs);
    check(model.history().undoSteps() == int(ref.undo.size()));
    check(model.history().redoSteps() == int(ref.redo.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    ui::MessageModel model;
    Reference ref;
    while (in.more()) {
        switch (in.byte() % 6) {
        case 0: // a command of one write or several; a failed one changes nothing
        case 1: {
            const bool givenUp = in.byte() % 4 == 0;
            model.beginCommand(0);
            Text written = ref.text;
            for (unsigned writes = 1 + in.byte() % 3; writes > 0; --writes) {
                const Text next = in.text();
                const bool changed = model.write(toQ(next));
                check(changed == (plainMessageForm(next) != written));
                written = plainMessageForm(next);
                check(toText(model.text().whole()) == written);
            }
            if (givenUp) {
                model.abandonCommand();
                check(!model.viewChange());
            } else {
                follow(model, ref);
                model.viewShown();
                model.endCommand(0);
                if (written != ref.text)
                    ref.step(written);
            }
            break;
        }
        case 2: { // the text box's own edit, in any form
            const std::size_t from = boundary(ref.text, in.byte());
            std::size_t to = boundary(ref.text, in.byte());
            if (to < from)
                to = from;
            const Text inserted = in.text();
            ref.view = ref.text.substr(0, from) + inserted + ref.text.substr(to);
            model.beginEdit(ui::EditHistory::Kind::Single, qsizetype(from));
            model.takeEdit(qsizetype(from), qsizetype(to), toQ(inserted));
            model.endEdit(qsizetype(from + inserted.size()));
            const Text next =
                ref.text.substr(0, from) + plainMessageForm(inserted) + ref.text.substr(to);
            if (next != ref.text)
                ref.step(next);
            break;
        }
        case 3:
        case 4: { // undo, or redo
            const bool backwards = in.byte() % 2 == 0;
            std::optional<ui::CommandRoom> room;
            if (backwards) {
                check(model.claimRoomForUndo(room));
                check(model.undo().has_value() == !ref.undo.empty());
                if (!ref.undo.empty()) {
                    ref.redo.push_back(ref.text);
                    ref.text = ref.undo.back();
                    ref.undo.pop_back();
                }
            } else {
                check(model.claimRoomForRedo(room));
                check(model.redo().has_value() == !ref.redo.empty());
                if (!ref.redo.empty()) {
                    ref.undo.push_back(ref.text);
                    ref.text = ref.redo.back();
                    ref.redo.pop_back();
                }
            }
            break;
        }
        case 5: // the history let go
            model.clearHistory();
            ref.undo.clear();
            ref.redo.clear();
            break;
        }
        agree(model, ref);
    }
    return 0;
}
