#pragma once
// The main window: the menu tree of groups on the left, the items of the clicked group on the
// right, a title strip above them, a hidden toolbar, the status bar with its clock and the menu
// bar. It starts the program (Form_Load), opens what a double-clicked item stands for, and
// ends the program when it closes.

#include "shell/forms/MainWindowServices.h"
#include "shell/forms/WidgetsFwd.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class QMenuBar;
class QTimer;

namespace menu {
class Component;
}

class frmMainMenu : public QMainWindow {
    Q_OBJECT
public:
    frmMainMenu();
    ~frmMainMenu() override;

    // The start-up: configuration files, database check, connections, caption, menu tree,
    // placement, partnership side. False when the program ended during it.
    bool Form_Load();

    // The module number of the item last double-clicked; the windows it opens read it at load.
    int ModuleNo = 0;

    // Caption from the default tax agent and the working taxpayer.
    void RefreshFormCaption();
    // Opens a document or program with the desktop; tells the user when it is missing.
    int StartDoc(const QString& path);

    // Lays the panes out for a split at x twips from the left.
    void SizeControls(double x);

    // Menu tree and item list.
    void FillMenuTree();
    void tvTreeView_NodeClick(QTreeWidgetItem* node);
    void FillModuleList();
    void lvListView_DblClick();

    // Frame.
    void Form_Resize();
    void imgSplitter_MouseDown();
    // The pointer's position relative to the grab strip, in twips.
    void imgSplitter_MouseMove(double xTwips);
    void imgSplitter_MouseUp();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void Timer1_Timer();

    // Menu bar.
    void mnuLogin_Click();
    void mnuLogInPartnership_Click();
    void mnuConfiguration_Click();
    void mnuUserAccounts_Click();
    void mnuSystemSecurity_Click();
    void mnuChangePassword_Click();
    // Shows the System menu's administration items that the signed-in user may use.
    void applySignedInUser();
    void mnuHelpSearchForHelpOn_Click();
    void mnuHelpAbout_Click();
    void mmuRSteps_Click();
    void Quit_Click();

    // Components' events.
    void frmMain_EnableParent(bool enabled);
    void frmReport_EnableParent(bool enabled);
    void frmMigration_EnableParent(bool enabled);
    void frmPartnership_EnableParent(bool enabled);
    void frmDefaultAcc_EnableParent(bool enabled);
    void frmYEProcessing_EnableParent(bool enabled);

    // Controls.
    QToolBar* tbToolBar = nullptr;
    QWidget* picTitles = nullptr;
    QLabel* lblTitle[2] = {nullptr, nullptr};
    QTreeWidget* tvTreeView = nullptr;
    QWidget* imgSplitter = nullptr;
    QFrame* picSplitter = nullptr;
    QTreeWidget* lvListView = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    QLabel* sbPanel[3] = {nullptr, nullptr, nullptr};
    QTimer* Timer1 = nullptr;
    std::vector<QIcon> ImagelstTreeView;

    QAction* mnuLogin = nullptr;
    QAction* mnuLogInPartnership = nullptr;
    QAction* Quit = nullptr;
    QAction* mnuConfiguration = nullptr;
    QAction* mnuUserAccounts = nullptr;
    QAction* mnuSystemSecurity = nullptr;
    QAction* mnuChangePassword = nullptr;
    QAction* mnuViewToolbar = nullptr;
    QAction* mnuViewStatusBar = nullptr;
    QAction* mnuHelpSearchForHelpOn = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mmuRSteps = nullptr;

    // The component instances last created, one reference per component class.
    std::unique_ptr<menu::Component> frmMain;
    std::unique_ptr<menu::Component> frmReport;
    std::unique_ptr<menu::Component> frmMigration;
    std::unique_ptr<menu::Component> frmPartnership;
    std::unique_ptr<menu::Component> frmDefaultAcc;
    std::unique_ptr<menu::Component> frmYEProcessing;

    // Twips of the client area and of the layout, for the layout's arithmetic.
    int clientWidthTwips() const;
    int clientHeightTwips() const;
    double splitterLeft() const { return splitterLeft_; }
    double splitterBarLeft() const { return barLeft_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeMenuPanes();
    void makeStatusBar();
    void addToolbarButtons();
    void buildMenuBar();
    void addFileMenu(QMenuBar* bar);
    void addSystemMenu(QMenuBar* bar);
    void addViewMenu(QMenuBar* bar);
    void addHelpMenu(QMenuBar* bar);
    void openSystemWindow(const QString& window, const QString& caption, bool administratorsOnly);
    void applyToolbar(bool visible);
    void applyStatusBar(bool visible);
    void restorePlacement();
    void showMenu();
    bool connectPartnershipDatabases();
    void savePlacement();
    void openComponent(const QString& componentClass, const QString& title, const QStringList& arguments,
                       bool callsOpenModule);
    void openTaxAgentDetails();
    void openEBorang();
    std::unique_ptr<menu::Component>& componentReference(const QString& componentClass);
    void place(QWidget* w, double left, double top, double width, double height);
    // The split a resize lays the panes out from: 3500 twips, or what the tree's widest
    // caption needs.
    double designSplit();

    QWidget* client_ = nullptr;
    QString mainDatabaseLine_;
    QString partnershipLine_;
    double splitterLeft_ = 3500;  // left edge of the grab strip, twips
    double barLeft_ = 0;          // left edge of the drag bar, twips
    bool dragging_ = false;
    bool ended_ = false;
    bool loaded_ = false;
};
