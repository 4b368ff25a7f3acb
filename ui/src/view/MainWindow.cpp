// SPDX-License-Identifier: MIT
#include "ui/MainWindow.h"

#include "cipher/keytext.h"
#include "cipher/shift.h"
#include "commands/EditCommands.h"
#include "commands/MessageFraming.h"
#include "services/SystemFileDialogs.h"
#include "ui/AboutWindow.h"
#include "ui/BusyCursor.h"
#include "ui/CommandRoom.h"
#include "ui/Constants.h"
#include "ui/FileCommands.h"
#include "ui/FileDialogs.h"
#include "ui/HeapRelease.h"
#include "ui/KeyField.h"
#include "ui/MessageArea.h"
#include "ui/ProgramIcon.h"
#include "ui/QtClipboard.h"
#include "ui/QtMessageDialogs.h"
#include "ui/TextConvert.h"
#include "view/FixedWindowSize.h"
#include "view/NoHorizontalScrollBar.h"
#include "view/WindowFont.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <new>
#include <optional>
#include <span>

namespace ui {
namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(twips(left), twips(top), twips(width), twips(height));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A second after the last command of a burst: housekeeping, not part of
// what the user waits for. Giving pages back takes a few milliseconds on a
// big message; the command's own result and the repaint after it come
// first, and a run of commands pays for it once.
constexpr int heapReleaseDelayMs = 1000;

void releaseFreedHeapSoon()
{
    static QTimer* timer = nullptr;
    try {
        if (!timer) {
            timer = new QTimer(qApp);
            timer->setSingleShot(true);
            timer->setInterval(heapReleaseDelayMs);
            QObject::connect(timer, &QTimer::timeout, qApp, [] { releaseFreedHeap(); });
        }
        timer->start();
    } catch (const std::bad_alloc&) {
        releaseFreedHeap();
    }
}

// A Copy or Cut that did not reach the clipboard, whatever stopped it, says
// so in the form of "File Error"; the message stays in the message area.
void reportClipboardError(MessageDialogs& dialogs, QWidget* window)
{
    dialogs.show(window, clipboardErrorPrompt, MessageDialogs::OkOnly);
}

void reportOutOfMemory(MessageDialogs& dialogs, QWidget* window)
{
    dialogs.show(window, outOfMemoryPrompt, MessageDialogs::OkOnly);
}

// Running out of memory fails the one command, and the program goes on. The
// room its writes need is claimed before the first of them (`room` bytes;
// a command that claims its own passes none), so a command refused for
// memory has left the message as it was. What big texts it let go are
// handed back to the system after it. A command that may take long shows
// the busy cursor while it runs. Returns whether it ran.
template <typename Command> bool runCommand(qint64 room, Command command, bool mayTakeLong = false)
{
    bool ran = false;
    try {
        const BusyCursor busy(mayTakeLong);
        std::optional<CommandRoom> claimed;
        if (room > 0)
            claimed.emplace(room);
        command();
        ran = true;
    } catch (const std::bad_alloc&) {
    }
    releaseFreedHeapSoon();
    return ran;
}

} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle);
    // The larger drawings follow once the window is on the screen (see
    // showEvent): decoding them would hold up its first appearance.
    setWindowIcon(programIcon());
    useWindowFont(*this);

    if (!m_services.clipboard) {
        m_ownClipboard = std::make_unique<QtClipboard>();
        m_services.clipboard = m_ownClipboard.get();
    }
    if (!m_services.dialogs) {
        m_ownDialogs = std::make_unique<QtMessageDialogs>();
        m_services.dialogs = m_ownDialogs.get();
    }
    if (!m_services.fileDialogs) {
        m_ownFileDialogs = makeSystemFileDialogs();
        m_services.fileDialogs = m_ownFileDialogs.get();
    }

    // The empty client area, the menus and the window on the screen's side
    // first: they need no face yet, and are made while the font list, which
    // the controls' captions wait on, is still being read
    // (prepareForMainWindow). The window is shown later, as it is. The
    // client area comes before the menu bar among the window's children,
    // the order assistive tools read them in.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips(6735), twips(4575));
    setCentralWidget(client);
    createActions();
    createMenus();
    winId();
    createControls();
    createShortcuts();
    connectControls();
    placeWindow();

    m_message->setClipboard(m_services.clipboard);
    m_editCommands = std::make_unique<EditCommands>(*this, *m_message, *m_services.clipboard,
                                                    *m_services.dialogs);
    m_fileCommands = std::make_unique<FileCommands>(*this, *m_message, *m_services.fileDialogs,
                                                    *m_services.dialogs);

    m_message->setFocus(Qt::OtherFocusReason);
}

// Form2 has no parent widget so that it can outlive a closed main window; a
// main window that is destroyed still takes it along.
MainWindow::~MainWindow() { delete m_aboutWindow; }

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_allIcons && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_allIcons
        && windowHandle()->isExposed()) {
        m_allIcons = true;
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { setWindowIcon(programIcons()); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A window attached to another does not keep the program running on its
    // own; once the main window has gone, Form2 stands alone.
    if (m_aboutWindow && m_aboutWindow->windowHandle())
        m_aboutWindow->windowHandle()->setTransientParent(nullptr);
    QMainWindow::closeEvent(event);
}

void MainWindow::createControls()
{
    QWidget* client = centralWidget();

    m_scrambleButton = makeButton(client, "Command1", tr("Scramble"), 120, 120, 1095, 495);
    m_unscrambleButton = makeButton(client, "Command2", tr("Unscramble"), 1200, 120, 1095, 495);
    m_pasteButton = makeButton(client, "Pas", tr("Paste"), 2400, 120, 615, 495);
    m_copyButton = makeButton(client, "Cop", tr("Copy"), 3000, 120, 615, 495);

    m_keyFrame = new QGroupBox(tr("Key Code"), client);
    m_keyFrame->setObjectName(QStringLiteral("Frame1"));
    m_keyFrame->setGeometry(twips(3720), twips(0), twips(2175), twips(615));

    m_key = new KeyField(m_keyFrame);
    m_key->setObjectName(QStringLiteral("Text2"));
    m_key->setAccessibleName(tr("Key"));
    m_key->setGeometry(twips(120), twips(240), twips(1935), twips(285));
    m_key->setText(defaultKey);

    m_quitButton = makeButton(client, "Command4", tr("Quit"), 6000, 120, 615, 495);

    m_message = new MessageArea(client);
    m_message->setObjectName(QStringLiteral("Text1"));
    m_message->setAccessibleName(tr("Message"));
    m_message->setGeometry(twips(120), twips(720), twips(6495), twips(3735));
    // Its lines wrap at the area's width.
    dropHorizontalScrollBar(*m_message);
    m_message->setFont(messageFont());

    setTabOrder(m_message, m_scrambleButton);
    setTabOrder(m_scrambleButton, m_unscrambleButton);
    setTabOrder(m_unscrambleButton, m_pasteButton);
    setTabOrder(m_pasteButton, m_copyButton);
    setTabOrder(m_copyButton, m_key);
    setTabOrder(m_key, m_quitButton);
}

void MainWindow::createActions()
{
    auto make = [this](const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto separator = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setSeparator(true);
        return action;
    };
    m_loadAction = make("load", tr("Load"));
    m_saveAction = make("save", tr("Save"));
    m_fileSeparator = separator("line");
    m_exitAction = make("quit", tr("Exit"));
    m_cutAction = make("cut", tr("Cu&t"));
    m_copyAction = make("copy", tr("&Copy"));
    m_pasteAction = make("paste", tr("&Paste"));
    m_editSeparator = separator("bar");
    m_selectAllAction = make("all", tr("Select &All"));
    m_blankAllAction = make("wipe", tr("&Blank All"));
    m_mainNoticeAction = make("mai", tr("&Main"));
    m_aboutAction = make("about", tr("&About"));
}

void MainWindow::createShortcuts()
{
    // A click leaves the focus on its button, and Ctrl+Z pressed right after
    // Scramble still means the message. A text box with the focus takes its
    // own keys first; the key field's steps are its own.
    auto route = [this](QList<QKeySequence> keys, void (MessageArea::*step)()) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            if (focusWidget() != m_key)
                (m_message->*step)();
        });
    };
    route(QKeySequence::keyBindings(QKeySequence::Undo), &MessageArea::undo);
    route(MessageArea::redoKeys(), &MessageArea::redo);
}

void MainWindow::createMenus()
{
    auto menu = [this](const char* name, const QString& caption, QList<QAction*> items) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->setAccessibleName(QString(caption).remove(u'&'));
        m->addActions(items);
    };
    menu("file", tr("&File"), {m_loadAction, m_saveAction, m_fileSeparator, m_exitAction});
    menu("edit", tr("&Edit"),
         {m_cutAction, m_copyAction, m_pasteAction, m_editSeparator, m_selectAllAction,
          m_blankAllAction});
    menu("help", tr("&Help"), {m_mainNoticeAction, m_aboutAction});
}

void MainWindow::connectControls()
{
    connect(m_message, &MessageArea::changed, this, &MainWindow::fixcase);
    connect(m_message, &MessageArea::outOfMemory, this,
            [this] { reportOutOfMemory(*m_services.dialogs, this); });
    connect(m_key, &KeyField::lostFocus, this, &MainWindow::fixkey);
    connect(m_scrambleButton, &QPushButton::clicked, this, &MainWindow::scrambleClicked);
    connect(m_unscrambleButton, &QPushButton::clicked, this, &MainWindow::unscrambleClicked);
    connect(m_pasteButton, &QPushButton::clicked, this, &MainWindow::pasteClicked);
    connect(m_copyButton, &QPushButton::clicked, this, &MainWindow::copyClicked);
    connect(m_quitButton, &QPushButton::clicked, this, &MainWindow::quitClicked);
    connect(m_loadAction, &QAction::triggered, this, &MainWindow::loadChosen);
    connect(m_saveAction, &QAction::triggered, this, &MainWindow::saveChosen);
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::exitChosen);
    connect(m_cutAction, &QAction::triggered, this, &MainWindow::cutChosen);
    connect(m_copyAction, &QAction::triggered, this, &MainWindow::copyChosen);
    connect(m_pasteAction, &QAction::triggered, this, &MainWindow::pasteChosen);
    connect(m_selectAllAction, &QAction::triggered, this, &MainWindow::selectAllChosen);
    connect(m_blankAllAction, &QAction::triggered, this, &MainWindow::blankAllChosen);
    connect(m_mainNoticeAction, &QAction::triggered, this, &MainWindow::mainNoticeChosen);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::aboutChosen);
}

void MainWindow::placeWindow()
{
    // The client area below the menu bar has the fixed size, and its corner
    // is what stands at the opening place.
    const int menuHeight = menuBar()->sizeHint().height();
    const QSize client = centralWidget()->size();
    new FixedWindowSize(*this, QSize(client.width(), client.height() + menuHeight));
    setGeometry(twips(1140), twips(1800) - menuHeight, width(), height());
}

void MainWindow::load()
{
    m_message->setText(promptText);
    // Undo starts with the user's own first edit, not with an empty area.
    m_message->clearHistory();
}

void MainWindow::addsides() { ui::addsides(*m_message); }

void MainWindow::fixcase()
{
    // The message area's model puts every write and edit in capitals as it
    // takes it; what is left is the caret, where the change left it, and
    // no selection.
    const int start = m_message->selectionStart();
    m_message->setSelectionStart(start);
}

void MainWindow::fixkey()
{
    const QString reduced = toQString(cipher::fixkey(view(m_key->text())));
    if (reduced != m_key->text())
        m_key->setText(reduced);
}

void MainWindow::encipher(bool forward)
{
    // cipher::scramble and cipher::unscramble, step by step: every step is a
    // write of the area of its own, so that its change notification and
    // fixcase follow each step as they follow any other change of the area.
    MessageArea::EditGroup group(*m_message);
    ui::trimSpaces(*m_message);
    // The upper-casing step: the area holds capitals at all times, so its
    // write is of the text just read, which raises nothing.
    m_message->setText(m_message->text(), MessageArea::TextForm::Message);
    addsides();
    ui::cutsides(*m_message);

    {
        // Shifted into a string of its own (the area and its history share
        // the text), with room at its ends for the braces that the next step
        // puts in; the area is its only holder by then.
        const MessageText& text = m_message->model().text();
        QString shifted = MessageText::withRoomAtEnds(text.size(), 1);
        const std::span out(reinterpret_cast<char16_t*>(shifted.data()),
                            std::size_t(shifted.size()));
        const std::optional<std::u16string_view> units = text.unitsInOnePiece();
        if (!units)
            text.copyTo(out.data());
        cipher::shiftLettersInto(units ? *units : std::u16string_view(out.data(), out.size()), out,
                                 view(m_key->text()), forward);
        // The letter pass keeps the form and the line breaks.
        m_message->setText(MessageModel::Message{shifted, m_message->lineBreaks()});
    }
    addsides();
}

bool MainWindow::messageIsLong() const { return m_message->textLength() >= BusyCursor::slowLength; }

qint64 MainWindow::messageRoom() const
{
    // The message as it stands, and the frame a command may add; these
    // commands add no line.
    return CommandRoom::forText(m_message->textLength() + 2, m_message->lineBreaks(), 0);
}

void MainWindow::scrambleClicked()
{
    if (!runCommand(
            messageRoom(), [this] { encipher(true); }, messageIsLong()))
        reportOutOfMemory(*m_services.dialogs, this);
}
void MainWindow::unscrambleClicked()
{
    if (!runCommand(
            messageRoom(), [this] { encipher(false); }, messageIsLong()))
        reportOutOfMemory(*m_services.dialogs, this);
}
void MainWindow::pasteClicked()
{
    // Whatever the clipboard holds, and however long its owner takes.
    if (!runCommand(
            messageRoom(), [this] { m_editCommands->paste(); }, true))
        reportOutOfMemory(*m_services.dialogs, this);
}
void MainWindow::copyClicked()
{
    bool copied = false;
    runCommand(
        messageRoom(), [&] { copied = m_editCommands->copy(); }, messageIsLong());
    if (!copied)
        reportClipboardError(*m_services.dialogs, this);
}
void MainWindow::quitClicked() { endProgram(); }

void MainWindow::loadChosen()
{
    if (!runCommand(0, [this] { m_fileCommands->load(); }))
        m_fileCommands->fileError();
}

void MainWindow::saveChosen()
{
    if (!runCommand(0, [this] { m_fileCommands->save(); }))
        m_fileCommands->fileError();
}

void MainWindow::exitChosen() { endProgram(); }
void MainWindow::cutChosen()
{
    bool cut = false;
    runCommand(
        messageRoom(), [&] { cut = m_editCommands->cut(); }, messageIsLong());
    if (!cut)
        reportClipboardError(*m_services.dialogs, this);
}
void MainWindow::copyChosen() { copyClicked(); }
void MainWindow::pasteChosen() { pasteClicked(); }
void MainWindow::selectAllChosen() { m_editCommands->selectAll(); }
void MainWindow::blankAllChosen()
{
    // It writes nothing new: the text box frees the old text, and the
    // history keeps the string that the area let go.
    if (!runCommand(
            CommandRoom::forText(0, 0, 0), [this] { m_editCommands->blankAll(); }, messageIsLong()))
        reportOutOfMemory(*m_services.dialogs, this);
}
void MainWindow::mainNoticeChosen()
{
    // The title reads "Net Yet" as written: it is not a slip to correct.
    m_services.dialogs->show(this, tr("Not Yet.... Try A Later Version"), MessageDialogs::OkOnly,
                             tr("Net Yet"));
}

void MainWindow::aboutChosen()
{
    if (!m_aboutWindow) {
        m_aboutWindow = new AboutWindow;
        // Attached to the main window, so that desktops list it with the
        // main window instead of giving it a task-bar entry of its own.
        m_aboutWindow->winId();
        m_aboutWindow->windowHandle()->setTransientParent(windowHandle());
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void MainWindow::endProgram()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

} // namespace ui
