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

    MessageArea* messageArea() const { return m_text1; }
    KeyField* keyField() const { return m_text2; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createActions();
    void createMenus();
    void connectControls();
    void placeWindow();

    void fixcase();
    void fixkey();
    void encipher(bool forward);

    // Click handlers, one for each action of the window.
    void command1Click();
    void command2Click();
    void pasClick();
    void copClick();
    void command4Click();
    void loadClick();
    void saveClick();
    void quitClick();
    void cutClick();
    void copyClick();
    void pasteClick();
    void allClick();
    void wipeClick();
    void maiClick();
    void aboutClick();

    void endProgram();

    Services m_services;
    std::unique_ptr<Clipboard> m_ownClipboard;
    std::unique_ptr<MessageDialogs> m_ownDialogs;
    std::unique_ptr<FileDialogs> m_ownFileDialogs;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<FileCommands> m_fileCommands;

    MessageArea* m_text1 = nullptr;
    KeyField* m_text2 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_pas = nullptr;
    QPushButton* m_cop = nullptr;
    QPushButton* m_command4 = nullptr;

    QAction* m_load = nullptr;
    QAction* m_save = nullptr;
    QAction* m_line = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_bar = nullptr;
    QAction* m_all = nullptr;
    QAction* m_wipe = nullptr;
    QAction* m_mai = nullptr;
    QAction* m_about = nullptr;

    // Form2, while it is open; it deletes itself when closed.
    QPointer<AboutWindow> m_form2;
};

} // namespace ui
