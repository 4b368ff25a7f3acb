// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary file bytes loaded into the real message area,
// offscreen, through the Load command. The area must then hold the decoded,
// upper-cased text (line breaks as CR LF), or keep its text after "File Error"
// ("Text Too Long" for a file beyond the text limits).
#include "ScriptedFileDialogs.h"
#include "ScriptedMessageDialogs.h"

#include "cipher/codepage.h"
#include "cipher/uppercase.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/TextConvert.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Kept to the end of the process: at exit Qt's own globals go first, and a
// widget cannot be destroyed after them.
struct Harness
{
    ScriptedFileDialogs fileDialogs;
    ScriptedMessageDialogs dialogs;
    std::unique_ptr<ui::MainWindow> window;
};

Harness* harness = nullptr;
const QTemporaryDir* folder = nullptr;

// Works out the text a successful load must leave, without going through the window.
QString expectedText(const QByteArray& bytes)
{
    QString text = ui::toQString(cipher::upperCased(
        cipher::decodeCodePage(std::string_view(bytes.constData(), std::size_t(bytes.size())))));
    // The order matters: pairs fold first, so a CR LF counts as one break, then lone CRs, and the
    // last step widens the LFs. "a\r\nb\rc" becomes "A\r\nB\r\nC"; with lone CRs replaced first,
    // the pair would give two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    harness = new Harness;
    // Removed at exit, with the input file in it.
    static const QTemporaryDir inputs;
    folder = &inputs;
    ui::Services services;
    services.fileDialogs = &harness->fileDialogs;
    services.dialogs = &harness->dialogs;
    harness->window = std::make_unique<ui::MainWindow>(services);
    harness->window->load();
    harness->window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder->filePath(QStringLiteral("input.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();

    ui::MessageArea* area = harness->window->messageArea();
    area->setText(QStringLiteral("BEFORE"));
    harness->dialogs.clear();
    harness->fileDialogs.confirm(path);
    harness->window->findChild<QAction*>(QStringLiteral("load"))->trigger();

    const QString text = area->text();
    if (cipher::hasLower(ui::view(text)))
        std::abort();
    if (harness->dialogs.shown.isEmpty()) {
        if (text != expectedText(bytes))
            std::abort();
    } else if (text != QStringLiteral("BEFORE")
               || harness->dialogs.shown.first().prompt
                      != (ui::FileCommands::fitsMessageArea(bytes)
                              ? QStringLiteral("File Error")
                              : QStringLiteral("Text Too Long"))) {
        std::abort();
    }
    return 0;
}
