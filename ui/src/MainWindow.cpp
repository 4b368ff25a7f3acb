#include "ui/MainWindow.h"

#include "cipher/framing.h"
#include "cipher/keytext.h"
#include "cipher/shift.h"
#include "cipher/uppercase.h"
#include "ui/AboutWindow.h"
#include "ui/Constants.h"
#include "ui/EditCommands.h"
#include "ui/FileCommands.h"
#include "ui/FileDialogs.h"
#include "ui/FixedWindowSize.h"
#include "ui/KeyField.h"
#include "ui/MessageArea.h"
#include "ui/ProgramIcon.h"
#include "ui/QtClipboard.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageDialogs.h"
#include "ui/TextConvert.h"
#include "ui/WindowFont.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#ifndef OSTAVEL_DEFAULT_KEY
#define OSTAVEL_DEFAULT_KEY "204861735"
#endif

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

// The text without its end spaces; the same string when it has none, so
// that writing it back costs nothing.
QString trimmed(const QString& text)
{
    const std::u16string_view inner = cipher::trimSpaces(view(text));
    return inner.size() == std::size_t(text.size()) ? text : toQString(inner);
}

QString upperCased(const QString& text)
{
    return cipher::hasLower(view(text)) ? toQString(cipher::upperCased(view(text))) : text;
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
    setWindowIcon(programIcons());
    setFont(windowFont());

    if (!m_services.clipboard) {
        m_ownClipboard = std::make_unique<QtClipboard>();
        m_services.clipboard = m_ownClipboard.get();
    }
    if (!m_services.dialogs) {
        m_ownDialogs = std::make_unique<QtMessageDialogs>();
        m_services.dialogs = m_ownDialogs.get();
    }
    if (!m_services.fileDialogs) {
        m_ownFileDialogs = std::make_unique<QtFileDialogs>();
        m_services.fileDialogs = m_ownFileDialogs.get();
    }

    createControls();
    createActions();
    createMenus();
    connectControls();
    placeWindow();

    m_editCommands = std::make_unique<EditCommands>(*this, *m_text1, *m_services.clipboard);
    m_fileCommands = std::make_unique<FileCommands>(*this, *m_text1, *m_services.fileDialogs,
                                                    *m_services.dialogs);

    m_text1->setFocus(Qt::OtherFocusReason);
}

// Form2 has no parent widget so that it can outlive a closed main window; a
// main window that is destroyed still takes it along.
MainWindow::~MainWindow() { delete m_form2; }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A window attached to another does not keep the program running on its
    // own; once the main window has gone, Form2 stands alone.
    if (m_form2 && m_form2->windowHandle())
        m_form2->windowHandle()->setTransientParent(nullptr);
    QMainWindow::closeEvent(event);
}

void MainWindow::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips(6735), twips(4575));
    setCentralWidget(client);

    m_command1 = makeButton(client, "Command1", tr("Scramble"), 120, 120, 1095, 495);
    m_command2 = makeButton(client, "Command2", tr("Unscramble"), 1200, 120, 1095, 495);
    m_pas = makeButton(client, "Pas", tr("Paste"), 2400, 120, 615, 495);
    m_cop = makeButton(client, "Cop", tr("Copy"), 3000, 120, 615, 495);

    m_frame1 = new QGroupBox(tr("Key Code"), client);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twips(3720), twips(0), twips(2175), twips(615));

    m_text2 = new KeyField(m_frame1);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setAccessibleName(tr("Key"));
    m_text2->setGeometry(twips(120), twips(240), twips(1935), twips(285));
    m_text2->setText(QStringLiteral(OSTAVEL_DEFAULT_KEY));

    m_command4 = makeButton(client, "Command4", tr("Quit"), 6000, 120, 615, 495);

    m_text1 = new MessageArea(client);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setAccessibleName(tr("Message"));
    m_text1->setGeometry(twips(120), twips(720), twips(6495), twips(3735));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    m_text1->setFont(font);

    setTabOrder(m_text1, m_command1);
    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_pas);
    setTabOrder(m_pas, m_cop);
    setTabOrder(m_cop, m_text2);
    setTabOrder(m_text2, m_command4);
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
    m_load = make("load", tr("Load"));
    m_save = make("save", tr("Save"));
    m_line = separator("line");
    m_quit = make("quit", tr("Exit"));
    m_cut = make("cut", tr("Cu&t"));
    m_copy = make("copy", tr("&Copy"));
    m_paste = make("paste", tr("&Paste"));
    m_bar = separator("bar");
    m_all = make("all", tr("Select &All"));
    m_wipe = make("wipe", tr("&Blank All"));
    m_mai = make("mai", tr("&Main"));
    m_about = make("about", tr("&About"));
}

void MainWindow::createMenus()
{
    auto menu = [this](const char* name, const QString& caption, QList<QAction*> items) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->setAccessibleName(QString(caption).remove(u'&'));
        m->addActions(items);
    };
    menu("file", tr("&File"), {m_load, m_save, m_line, m_quit});
    menu("edit", tr("&Edit"), {m_cut, m_copy, m_paste, m_bar, m_all, m_wipe});
    menu("help", tr("&Help"), {m_mai, m_about});
}

void MainWindow::connectControls()
{
    connect(m_text1, &MessageArea::changed, this, &MainWindow::fixcase);
    connect(m_text2, &KeyField::lostFocus, this, &MainWindow::fixkey);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::command1Click);
    connect(m_command2, &QPushButton::clicked, this, &MainWindow::command2Click);
    connect(m_pas, &QPushButton::clicked, this, &MainWindow::pasClick);
    connect(m_cop, &QPushButton::clicked, this, &MainWindow::copClick);
    connect(m_command4, &QPushButton::clicked, this, &MainWindow::command4Click);
    connect(m_load, &QAction::triggered, this, &MainWindow::loadClick);
    connect(m_save, &QAction::triggered, this, &MainWindow::saveClick);
    connect(m_quit, &QAction::triggered, this, &MainWindow::quitClick);
    connect(m_cut, &QAction::triggered, this, &MainWindow::cutClick);
    connect(m_copy, &QAction::triggered, this, &MainWindow::copyClick);
    connect(m_paste, &QAction::triggered, this, &MainWindow::pasteClick);
    connect(m_all, &QAction::triggered, this, &MainWindow::allClick);
    connect(m_wipe, &QAction::triggered, this, &MainWindow::wipeClick);
    connect(m_mai, &QAction::triggered, this, &MainWindow::maiClick);
    connect(m_about, &QAction::triggered, this, &MainWindow::aboutClick);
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
    m_text1->setText(promptText);
    // Undo starts with the user's own first edit, not with an empty area.
    m_text1->document()->clearUndoRedoStacks();
}

void MainWindow::addsides()
{
    MessageArea::EditGroup group(*m_text1);
    m_text1->setText(trimmed(m_text1->text()));
    QString text = m_text1->text();
    if (text.isEmpty() || text.front() != QChar(cipher::openBrace))
        m_text1->setText(QChar(cipher::openBrace) + text);
    text = m_text1->text();
    if (text.back() != QChar(cipher::closeBrace))
        m_text1->setText(text + QChar(cipher::closeBrace));
}

void MainWindow::fixcase()
{
    const int start = m_text1->selectionStart();
    m_text1->upperCaseChanges();
    m_text1->setSelectionStart(start);
}

void MainWindow::fixkey()
{
    const QString reduced = toQString(cipher::fixkey(view(m_text2->text())));
    if (reduced != m_text2->text())
        m_text2->setText(reduced);
}

void MainWindow::encipher(bool forward)
{
    MessageArea::EditGroup group(*m_text1);
    m_text1->setText(trimmed(m_text1->text()));
    m_text1->setText(upperCased(m_text1->text()));
    addsides();
    QString text = m_text1->text();
    m_text1->setText(text.right(text.size() - 1));
    text = m_text1->text();
    m_text1->setText(text.left(text.size() - 1));

    const QString key = m_text2->text();
    const QString inner = m_text1->text();
    m_text1->setText(toQString(cipher::shiftLetters(view(inner), view(key), forward)));
    addsides();
}

void MainWindow::command1Click() { encipher(true); }
void MainWindow::command2Click() { encipher(false); }
void MainWindow::pasClick() { m_editCommands->paste(); }
void MainWindow::copClick() { m_editCommands->copy(); }
void MainWindow::command4Click() { endProgram(); }

void MainWindow::loadClick()
{
    if (m_fileCommands)
        m_fileCommands->load();
}

void MainWindow::saveClick()
{
    if (m_fileCommands)
        m_fileCommands->save();
}

void MainWindow::quitClick() { endProgram(); }
void MainWindow::cutClick() { m_editCommands->cut(); }
void MainWindow::copyClick() { copClick(); }
void MainWindow::pasteClick() { pasClick(); }
void MainWindow::allClick() { m_editCommands->selectAll(); }
void MainWindow::wipeClick() { m_editCommands->blankAll(); }
void MainWindow::maiClick()
{
    // "Net Yet" is the notice's title as the program has always shown it.
    m_services.dialogs->show(this, tr("Not Yet.... Try A Later Version"), MessageDialogs::OkOnly,
                             tr("Net Yet"));
}

void MainWindow::aboutClick()
{
    if (!m_form2) {
        m_form2 = new AboutWindow;
        // Attached to the main window, so that desktops list it with the
        // main window instead of giving it a task-bar entry of its own.
        m_form2->winId();
        m_form2->windowHandle()->setTransientParent(windowHandle());
    }
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void MainWindow::endProgram()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

} // namespace ui
