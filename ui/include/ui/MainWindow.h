// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Services.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;

namespace ui {

class AboutWindow;
class EditCommands;
class FileCommands;
class KeyField;
class MessageArea;

// The main window, Form1: the message area, the key field, five buttons and
// three menus, each control bound to one action.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Services services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Writes the prompt into the message area; run once before first show.
    void load();

    // Trims and frames the message area in place, one write per step.
    void addsides();

    MessageArea* messageArea() const { return m_message; }
    KeyField* keyField() const { return m_key; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createActions();
    void createMenus();
    void createShortcuts();
    void connectControls();
    void placeWindow();

    void fixcase();
    void fixkey();
    // Whether the message is long enough for a command on it to take long.
    bool messageIsLong() const;
    void encipher(bool forward);
    // The memory a command on the message as it stands claims first.
    qint64 messageRoom() const;

    // One handler for each button and menu item: *Clicked for the buttons,
    // *Chosen for the menu items.
    void scrambleClicked();
    void unscrambleClicked();
    void pasteClicked();
    void copyClicked();
    void quitClicked();
    void loadChosen();
    void saveChosen();
    void exitChosen();
    void cutChosen();
    void copyChosen();
    void pasteChosen();
    void selectAllChosen();
    void blankAllChosen();
    void mainNoticeChosen();
    void aboutChosen();

    void endProgram();

    Services m_services;
    std::unique_ptr<Clipboard> m_ownClipboard;
    bool m_allIcons = false; // the window icon in every size it comes in
    std::unique_ptr<MessageDialogs> m_ownDialogs;
    std::unique_ptr<FileDialogs> m_ownFileDialogs;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<FileCommands> m_fileCommands;

    MessageArea* m_message = nullptr;
    KeyField* m_key = nullptr;
    QGroupBox* m_keyFrame = nullptr;
    QPushButton* m_scrambleButton = nullptr;
    QPushButton* m_unscrambleButton = nullptr;
    QPushButton* m_pasteButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_quitButton = nullptr;

    QAction* m_loadAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_fileSeparator = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_editSeparator = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_blankAllAction = nullptr;
    QAction* m_mainNoticeAction = nullptr;
    QAction* m_aboutAction = nullptr;

    // Form2, while it is open; it deletes itself when closed.
    QPointer<AboutWindow> m_aboutWindow;
};

} // namespace ui
