#include "app/frmMainMenu.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "shell/forms/PartnershipCheck.h"
#include "upgrade/mduVersionUpgrade.h"
#include "income/profit_loss/ProfitLossItemNames.h"
#include "partnership/form_p/MduFormP.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "session/Security.h"
#include "session/SignIn.h"
#include "shell/dialogs/frmAbout.h"
#include "shell/dialogs/frmLoginBy.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>
#include <optional>

namespace {

// The windows the menu bar and the tax-agent item open by name.
const menu::WindowName kTaxAgentDetails(menu::WindowName::Registry::Menu, "frmTaxAgentDetails");
const menu::WindowName kSystemAdmin(menu::WindowName::Registry::Menu, "frmSystemAdmin");
const menu::WindowName kSystemSecurity(menu::WindowName::Registry::Menu, "frmSystemSecurity");
const menu::WindowName kChangePassword(menu::WindowName::Registry::Menu, "frmChangePassword");
const menu::WindowName kPartnershipSystemConf(menu::WindowName::Registry::Menu, "frmPartnershipSystemConf");

constexpr int kKeyRole = Qt::UserRole + 1;
constexpr double kTitleStripHeight = 300;
constexpr double kSplitterWidth = 60;
constexpr double kModuleColumnWidth = 8440;

// The split between the tree and the list that a resize goes back to, unless the tree's
// captions need more.
constexpr double kDesignSplit = 3500;

const QString kSettings = QStringLiteral("Settings");

int px(double twips)
{
    return forms::twipsToPixels(static_cast<int>(std::lround(twips)));
}

double tw(int pixels)
{
    return forms::pixelsToTwips(pixels);
}

// The tree's pictures, numbered from 1 (picture 7 marks the two roots).
std::vector<QIcon> treeImages(QStyle* style)
{
    const QStyle::StandardPixmap kinds[menu::kImageCount] = {
        QStyle::SP_BrowserReload,       QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogInfoView,  QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView,  QStyle::SP_FileIcon,
        QStyle::SP_ComputerIcon,        QStyle::SP_DirIcon,
        QStyle::SP_DriveHDIcon,         QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogHelpButton,
    };
    std::vector<QIcon> icons;
    for (QStyle::StandardPixmap k : kinds)
        icons.push_back(style->standardIcon(k));
    return icons;
}

// A chapter of the user guide, which the set-up copies into the program folder's Help folder.
// A folder set up before the guide shipped reads it from the shipped data instead.
QString helpDocument(const QString& chapter)
{
    const QString inFolder = files::programFolder() + QStringLiteral("/Help/") + chapter;
    if (QFileInfo::exists(inFolder))
        return inFolder;
    const QString shipped = setup::shippedDataFolder() + QStringLiteral("/Help/") + chapter;
    return QFileInfo::exists(shipped) ? shipped : inFolder;
}

// A document that nothing on the desktop opens: the message names the file, so that the user
// can open it another way.
void SayDocumentCannotBeOpened(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const bool page = file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
    msgbox::MsgBox(page ? QStringLiteral("The user guide could not be opened: this desktop has no web browser to show "
                                         "it. Open the file \"%1\" in a web browser (on another computer if need be), "
                                         "or ask for one to be installed.")
                              .arg(file)
                        : QStringLiteral("The file \"%1\" could not be opened: this desktop has no program that opens "
                                         "it. Open it with a program of your choice.")
                              .arg(file),
                   msgbox::vbExclamation, msgbox::kCaution);
}

std::optional<double> storedTwips(const QString& key)
{
    bool ok = false;
    const double v = settings::GetSetting(kSettings, key).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Where windows may stand on the screen (the taskbar and panels left out).
QRect availableArea(const QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The windows below the menu reach the loaded main window through these.
void provideMainWindowServices()
{
    mainwindow::provide({
        [] { return static_cast<QWidget*>(forms::loaded<frmMainMenu>()); },
        [] {
            const frmMainMenu* main = forms::loaded<frmMainMenu>();
            return main ? main->ModuleNo : 0;
        },
        [] {
            if (frmMainMenu* main = forms::loaded<frmMainMenu>())
                main->RefreshFormCaption();
        },
        [](const QString& text) {
            if (frmMainMenu* main = forms::loaded<frmMainMenu>())
                main->sbPanel[0]->setText(text.isEmpty() ? QStringLiteral("Ready") : text);
        },
    });
}

// Whether the signed-in user may open the module; a refusal is said.
bool rightToOpen(int moduleNo)
{
    bool allowed = false;
    try {
        allowed = gSecurity.SecMaster(gUserId, moduleNo);
    } catch (const db::DbError& e) {
        // A rights check that cannot answer refuses, and says why rather than blaming
        // the user's rights.
        msgbox::MsgBox(e.description(), msgbox::vbCritical, msgbox::kCaution);
        return false;
    }
    if (!allowed)
        msgbox::MsgBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation,
                       msgbox::kCaution);
    return allowed;
}

}  // namespace

frmMainMenu::frmMainMenu()
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QString::fromLatin1(kProductTitle));
    provideMainWindowServices();
    ImagelstTreeView = treeImages(style());

    client_ = forms::namedChild<QWidget>(this, QStringLiteral("client"));
    setCentralWidget(client_);
    client_->installEventFilter(this);

    tbToolBar = new QToolBar(client_);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));

    picTitles = forms::namedChild<QWidget>(client_, QStringLiteral("picTitles"));
    picTitles->setAutoFillBackground(true);
    for (int i = 0; i < 2; ++i) {
        lblTitle[i] = new QLabel(picTitles);
        lblTitle[i]->setObjectName(QStringLiteral("lblTitle%1").arg(i));
        lblTitle[i]->setFrameShape(QFrame::Panel);
        lblTitle[i]->setFrameShadow(QFrame::Sunken);
    }
    lblTitle[0]->setText(QStringLiteral("Menu"));
    lblTitle[1]->setText(QStringLiteral("Menu Items"));

    makeMenuPanes();
    makeStatusBar();

    // The clock: the window system decides how often a timer really fires; a few times a
    // second keeps the seconds right without keeping the processor busy.
    Timer1 = forms::namedChild<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &frmMainMenu::Timer1_Timer);

    buildMenuBar();
    // An opener that gives up after the program went on still gets its answer to the user.
    shell::setLateFailureHandler([](const QString& path) { SayDocumentCannotBeOpened(path); });
    addToolbarButtons();
    imgSplitter->raise();
    picSplitter->raise();
}

void frmMainMenu::makeMenuPanes()
{
    tvTreeView = forms::namedChild<QTreeWidget>(client_, QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setRootIsDecorated(true);
    // The column is as wide as the longest caption, never cut short: a pane narrower than
    // that scrolls sideways, and each caption is its own tooltip.
    tvTreeView->header()->setStretchLastSection(false);
    tvTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(tvTreeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { tvTreeView_NodeClick(item); });

    lvListView = forms::namedChild<QTreeWidget>(client_, QStringLiteral("lvListView"));
    lvListView->setRootIsDecorated(false);
    lvListView->setHeaderLabels({QStringLiteral("Module")});
    connect(lvListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { lvListView_DblClick(); });

    imgSplitter = forms::namedChild<QWidget>(client_, QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);

    picSplitter = forms::namedChild<QFrame>(client_, QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette grey = picSplitter->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    picSplitter->setPalette(grey);
    picSplitter->hide();
}

void frmMainMenu::makeStatusBar()
{
    sbStatusBar = forms::namedChild<QStatusBar>(client_, QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        sbPanel[i] = new QLabel(sbStatusBar);
        sbPanel[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        sbPanel[i]->setFrameShape(QFrame::Panel);
        sbPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i == 0)
            sbStatusBar->addWidget(sbPanel[i], 1);
        else
            sbStatusBar->addPermanentWidget(sbPanel[i]);
    }
    sbPanel[0]->setText(QStringLiteral("Ready"));
}

void frmMainMenu::addToolbarButtons()
{
    // The toolbar's three buttons are short ways to the menu's most used commands.
    const std::pair<QAction*, QStyle::StandardPixmap> buttons[] = {
        {mnuLogin, QStyle::SP_FileDialogContentsView},
        {mnuLogInPartnership, QStyle::SP_FileDialogDetailedView},
        {mnuHelpSearchForHelpOn, QStyle::SP_MessageBoxQuestion},
    };
    for (const auto& [action, picture] : buttons) {
        action->setIcon(style()->standardIcon(picture));
        const QString text = action->text().remove(QLatin1Char('&')).trimmed();
        action->setToolTip(
            action->shortcut().isEmpty()
                ? text
                : QStringLiteral("%1 (%2)").arg(text, action->shortcut().toString(QKeySequence::NativeText)));
        tbToolBar->addAction(action);
    }
}

frmMainMenu::~frmMainMenu()
{
    // The window went away without closing: the default accounts must not outlive the run.
    if (!ended_ && loaded_) {
        ClearDefaultAccountFile(QStringLiteral("DefaultAcc.ini"));
        ClearDefaultAccountFile(QStringLiteral("DefaultAccP.ini"));
    }
}

void frmMainMenu::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    addFileMenu(bar);
    addSystemMenu(bar);
    addViewMenu(bar);
    addHelpMenu(bar);
    mmuRSteps = bar->addAction(QStringLiteral("&R-Steps"), this, &frmMainMenu::mmuRSteps_Click);
    mmuRSteps->setObjectName(QStringLiteral("mmuRSteps"));
}

void frmMainMenu::addFileMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuLogin = file->addAction(QStringLiteral("Default &Account"), this, &frmMainMenu::mnuLogin_Click);
    mnuLogin->setObjectName(QStringLiteral("mnuLogin"));
    mnuLogin->setShortcut(QKeySequence(Qt::Key_F3));
    mnuLogInPartnership = file->addAction(QStringLiteral("Default Account (&Partnership)"), this,
                                          &frmMainMenu::mnuLogInPartnership_Click);
    mnuLogInPartnership->setObjectName(QStringLiteral("mnuLogInPartnership"));
    mnuLogInPartnership->setShortcut(QKeySequence(Qt::Key_F4));
    file->addSeparator()->setObjectName(QStringLiteral("mnuS1"));
    Quit = file->addAction(QStringLiteral("&Quit"), this, &frmMainMenu::Quit_Click);
    Quit->setObjectName(QStringLiteral("Quit"));
}

void frmMainMenu::addSystemMenu(QMenuBar* bar)
{
    QMenu* system = bar->addMenu(QStringLiteral("&System"));
    mnuConfiguration =
        system->addAction(QStringLiteral("Form P System Configuration"), this, &frmMainMenu::mnuConfiguration_Click);
    mnuConfiguration->setObjectName(QStringLiteral("mnuConfiguration"));
    system
        ->addAction(QStringLiteral("e-Filing Database Export"), this,
                    [this] {
                        openSystemWindow(QStringLiteral("frmIntegration"), QStringLiteral("e-Filing Database Export"),
                                         false);
                    })
        ->setObjectName(QStringLiteral("mnuIntegration"));
    system->addSeparator()->setObjectName(QStringLiteral("mnuS2"));
    mnuUserAccounts =
        system->addAction(QStringLiteral("System Admin (User Accounts)"), this, &frmMainMenu::mnuUserAccounts_Click);
    mnuUserAccounts->setObjectName(QStringLiteral("mnuUserAccounts"));
    mnuSystemSecurity =
        system->addAction(QStringLiteral("K.2   System Security"), this, &frmMainMenu::mnuSystemSecurity_Click);
    mnuSystemSecurity->setObjectName(QStringLiteral("mnuSystemSecurity"));
    mnuChangePassword =
        system->addAction(QStringLiteral("Change Password"), this, &frmMainMenu::mnuChangePassword_Click);
    mnuChangePassword->setObjectName(QStringLiteral("mnuChangePassword"));
    applySignedInUser();
}

void frmMainMenu::addViewMenu(QMenuBar* bar)
{
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    mnuViewToolbar = view->addAction(QStringLiteral("&Toolbar"));
    mnuViewToolbar->setObjectName(QStringLiteral("mnuViewToolbar"));
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    connect(mnuViewToolbar, &QAction::triggered, this, &frmMainMenu::applyToolbar);
    mnuViewStatusBar = view->addAction(QStringLiteral("Status &Bar"));
    mnuViewStatusBar->setObjectName(QStringLiteral("mnuViewStatusBar"));
    mnuViewStatusBar->setCheckable(true);
    mnuViewStatusBar->setChecked(true);
    connect(mnuViewStatusBar, &QAction::triggered, this, &frmMainMenu::applyStatusBar);
}

void frmMainMenu::addHelpMenu(QMenuBar* bar)
{
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    mnuHelpSearchForHelpOn =
        help->addAction(QStringLiteral("&User Guideline"), this, &frmMainMenu::mnuHelpSearchForHelpOn_Click);
    mnuHelpSearchForHelpOn->setObjectName(QStringLiteral("mnuHelpSearchForHelpOn"));
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar0"));
    mnuHelpAbout = help->addAction(QStringLiteral("&About "), this, &frmMainMenu::mnuHelpAbout_Click);
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool frmMainMenu::Form_Load()
{
    auto fail = [](const QString& description) {
        msgbox::MsgBox(description, msgbox::vbCritical);
        EndProgram();
        return false;
    };
    try {
        // A set-up or a restore that stopped half-way leaves an office that is not whole.
        if (const auto why = setup::whyFolderCannotStart(files::programFolder()))
            return fail(*why);
        mainDatabaseLine_ = files::readFirstLine(ProgramFile(QStringLiteral("MovrelB.ini")));
        // UserId.ini only presets the sign-in's user id; the sign-in decides who works.
        const QString presetUser = files::readFirstLine(ProgramFile(QStringLiteral("UserId.ini")));
        partnershipLine_ = files::readFirstLine(ProgramFile(QStringLiteral("MovrelP.ini")));

        if (mainDatabaseLine_.trimmed().isEmpty()) {
            msgbox::MsgBox(QString::fromLatin1(kConnectionFailed), msgbox::vbCritical,
                           QString::fromLatin1(kConnectionFailedTitle));
            EndProgram();
            return false;
        }
        // The steps below report their own failures; the start-up decides to end. First,
        // before any database is opened: the account's data sources may lead to another
        // program folder's databases.
        if (!CheckProgramFolderDataSources(msgbox::Show)) {
            EndProgram();
            return false;
        }
        // Every connection opened from now on, the later ones too (the e-filing database at the
        // first export, a server connection made again after an outage), leads to this folder's
        // databases, even once another folder's set-up on this account has re-registered them.
        LeadConnectionsToProgramFolder();
        if (!UpgradeMainDatabase(mainDatabaseLine_.trimmed(), msgbox::Show) || !OpenMainConnection(msgbox::Show) ||
            !OpenCAConnection(msgbox::Show) || !signin::SignIn(presetUser)) {
            EndProgram();
            return false;
        }
        applySignedInUser();
        showMenu();
        if (!connectPartnershipDatabases())
            return false;
        // Every database is open now: a change that the last run left half-stored is completed
        // before anyone works on it.
        for (const msgbox::Box& told : FinishInterruptedChanges())
            msgbox::Show(told);
    } catch (const files::FileError& e) {
        return fail(e.description());
    } catch (const db::DbError& e) {
        return fail(e.description());
    } catch (const menu::MenuError& e) {
        return fail(e.description());
    }
    Timer1_Timer();
    Timer1->start();
    loaded_ = true;
    return true;
}

// The menu tree, the list of its items, and the window where it was left.
void frmMainMenu::showMenu()
{
    // The toolbar is ticked in the design: the first toggle hides it.
    mnuViewToolbar_Click();
    setWindowTitle(MainCaption(gConnMain));
    FillMenuTree();
    splitterLeft_ = designSplit();

    lvListView->setMouseTracking(true);
    lvListView->setAttribute(Qt::WA_Hover);
    lvListView->setStyleSheet(
        QStringLiteral("QTreeView::item:hover { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    lvListView->setColumnWidth(0, px(kModuleColumnWidth));
    restorePlacement();
    InitProfitLossItemNames();
}

// The partnership databases, brought up to date when they are connected; false when the program ends.
bool frmMainMenu::connectPartnershipDatabases()
{
    if (!ConnectAndUpgradePartnershipDatabases(QStringLiteral("LOGIN"), partnershipLine_.trimmed(), msgbox::Show)) {
        EndProgram();
        return false;
    }
    return true;
}

void frmMainMenu::restorePlacement()
{
    // First start: three quarters of the screen's width and four fifths of its height, in the
    // middle. Later starts: where the window was left, kept on the screen, maximised again
    // when it was closed maximised.
    const QRect area = availableArea(this);
    QRect g(0, 0, area.width() * 3 / 4, area.height() * 4 / 5);
    g.moveCenter(area.center());
    if (const auto left = storedTwips(QStringLiteral("MainLeft")))
        g.moveLeft(px(*left));
    if (const auto top = storedTwips(QStringLiteral("MainTop")))
        g.moveTop(px(*top));
    if (const auto width = storedTwips(QStringLiteral("MainWidth")))
        g.setWidth(px(*width));
    if (const auto height = storedTwips(QStringLiteral("MainHeight")))
        g.setHeight(px(*height));
    // The window system's frame (its title bar above, a border around) must fit on the screen
    // too: the placement is that of the window's inside.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    const int border = 4;
    const QRect inside = area.adjusted(border, titleBar, -border, -border);
    g.setWidth(std::clamp(g.width(), px(3000), std::max(px(3000), inside.width())));
    g.setHeight(std::clamp(g.height(), px(1500), std::max(px(1500), inside.height())));
    g.moveLeft(std::clamp(g.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - g.width())));
    g.moveTop(std::clamp(g.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - g.height())));
    setGeometry(g);
    if (settings::GetSetting(kSettings, QStringLiteral("MainMaximised")) == QLatin1String("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMainMenu::savePlacement()
{
    // A maximised window keeps the place it goes back to when it is made normal again.
    const bool maximised = isMaximized();
    const QRect g = maximised && normalGeometry().isValid() ? normalGeometry() : geometry();
    settings::SaveSetting(kSettings, QStringLiteral("MainLeft"), QString::number(tw(g.x())));
    settings::SaveSetting(kSettings, QStringLiteral("MainTop"), QString::number(tw(g.y())));
    settings::SaveSetting(kSettings, QStringLiteral("MainWidth"), QString::number(tw(g.width())));
    settings::SaveSetting(kSettings, QStringLiteral("MainHeight"), QString::number(tw(g.height())));
    settings::SaveSetting(kSettings, QStringLiteral("MainMaximised"),
                          maximised ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmMainMenu::RefreshFormCaption()
{
    forms::Reported([&] { setWindowTitle(CaptionWithTaxpayer(gConnMain, gCurRefNo)); });
}

// ---------------------------------------------------------------------------------------------
// Shutdown

void frmMainMenu::closeEvent(QCloseEvent* event)
{
    if (!loaded_ || ended_) {
        event->accept();
        return;
    }
    // Every other window closes first, running its own closing code. One that the user keeps
    // open (Cancel at its save question) keeps the program open too: nothing is dropped that
    // the user chose to keep.
    if (!forms::closeAllForms(this)) {
        event->ignore();
        return;
    }
    ClearDefaultAccountFile(QStringLiteral("DefaultAcc.ini"));
    ClearDefaultAccountFile(QStringLiteral("DefaultAccP.ini"));
    if (!isMinimized())
        savePlacement();
    ended_ = true;
    Timer1->stop();
    event->accept();
    EndProgram();
}

void frmMainMenu::Quit_Click()
{
    bool unsaved = false;
    for (QWidget* w : forms::loadedForms())
        if (w != this && IsTracked(w) && IsFormDirty(w))
            unsaved = true;
    if (unsaved &&
        msgbox::MsgBox(QStringLiteral("A window holds changes that are not saved. Quit anyway and lose them ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2,
                       msgbox::kCaution) != msgbox::vbYes)
        return;
    ClearDefaultAccountFile(QStringLiteral("DefaultAccP.ini"));
    ended_ = true;
    Timer1->stop();
    EndProgram();
}

// ---------------------------------------------------------------------------------------------
// Menu tree and item list

void frmMainMenu::FillMenuTree()
{
    tvTreeView->clear();
    tvTreeView->setIconSize(QSize(16, 16));
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const menu::TreeNode& n : menu::LoadMenuTree(gConnMain)) {
        QTreeWidgetItem* item =
            n.parent.isEmpty() ? new QTreeWidgetItem(tvTreeView) : new QTreeWidgetItem(byKey.value(n.parent));
        item->setText(0, n.caption);
        item->setToolTip(0, n.caption);
        item->setData(0, kKeyRole, n.key);
        item->setIcon(0, ImagelstTreeView[static_cast<size_t>(n.image - 1)]);
        item->setExpanded(true);
        byKey.insert(n.key, item);
    }
}

void frmMainMenu::tvTreeView_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    lblTitle[0]->setText(node->text(0));
    gMenuNodeKey = node->data(0, kKeyRole).toString();
    FillModuleList();
}

void frmMainMenu::FillModuleList()
{
    lblTitle[1]->clear();
    lvListView->clear();
    try {
        menu::LoadModuleList(gConnMain, gMenuNodeKey, [this](const menu::ModuleItem& m) {
            auto* item = new QTreeWidgetItem(lvListView);
            item->setText(0, m.caption);
            item->setIcon(0, ImagelstTreeView[static_cast<size_t>(m.image - 1)]);
        });
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    } catch (const menu::MenuError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatcher

void frmMainMenu::lvListView_DblClick()
{
    QTreeWidgetItem* selected = lvListView->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const QString caption = selected->text(0);
    try {
        ModuleNo = menu::ModuleNoOfCaption(gConnMain, caption);
    } catch (const db::DbError&) {
        // ModuleNo keeps its value; the rights check below decides on it.
    }
    const menu::MenuEntry* entry = menu::FindCaption(caption);
    if (!entry)
        return;
    if (entry->setsScheduleYear)
        gScheduleYA = gCurYA;
    if (entry->partnershipCheck && !CheckPartnershipConnection())
        return;
    if (entry->target != menu::Target::EBorang && !rightToOpen(ModuleNo))
        return;
    switch (entry->target) {
        case menu::Target::Window: {
            const menu::WindowFactory factory = menu::findMenuWindow(entry->name);
            if (!factory) {
                menu::SayNotAvailable(caption);
                return;
            }
            forms::Reported([&] {
                if (QWidget* w = factory())
                    forms::ShowMenuForm(w);
            });
            return;
        }
        case menu::Target::Component: {
            QStringList args = entry->args;
            if (entry->withUserId)
                args << gUserId;
            openComponent(entry->name, caption, args, entry->callsOpenModule);
            return;
        }
        case menu::Target::TaxAgentProgram:
            openTaxAgentDetails();
            return;
        case menu::Target::EBorang:
            openEBorang();
            return;
    }
}

std::unique_ptr<menu::Component>& frmMainMenu::componentReference(const QString& cls)
{
    if (cls == QLatin1String("CapitalAllowanceReportForm"))
        return frmReport;
    if (cls == QLatin1String("CapitalAllowanceMigrationForm"))
        return frmMigration;
    if (cls == QLatin1String("PartnershipForm"))
        return frmPartnership;
    if (cls == QLatin1String("PartnershipDefaultAccountForm"))
        return frmDefaultAcc;
    if (cls == QLatin1String("PartnershipYearEndForm"))
        return frmYEProcessing;
    return frmMain;
}

void frmMainMenu::openComponent(const QString& cls, const QString& title, const QStringList& arguments,
                                bool callsOpenModule)
{
    std::unique_ptr<menu::Component>& ref = componentReference(cls);
    // The new instance replaces the one held; the old one's events no longer arrive.
    ref = std::make_unique<menu::Component>(cls, title);
    void (frmMainMenu::*handler)(bool) = &frmMainMenu::frmMain_EnableParent;
    if (&ref == &frmReport)
        handler = &frmMainMenu::frmReport_EnableParent;
    else if (&ref == &frmMigration)
        handler = &frmMainMenu::frmMigration_EnableParent;
    else if (&ref == &frmPartnership)
        handler = &frmMainMenu::frmPartnership_EnableParent;
    else if (&ref == &frmDefaultAcc)
        handler = &frmMainMenu::frmDefaultAcc_EnableParent;
    else if (&ref == &frmYEProcessing)
        handler = &frmMainMenu::frmYEProcessing_EnableParent;
    connect(ref.get(), &menu::Component::EnableParent, this, handler);
    if (callsOpenModule)
        ref->OpenModule(arguments);
    ref->ShowForm(0);
}

void frmMainMenu::openTaxAgentDetails()
{
    // The system's own window for the tax agent's details, once it is registered, is used
    // instead of the external profile program.
    if (const menu::WindowFactory factory = menu::findMenuWindow(kTaxAgentDetails)) {
        QWidget* w = factory();
        if (!w)
            return;
        forms::disableCallerWhileOpen(w, this);
        QPointer<frmMainMenu> self = this;
        forms::whenClosed(w, [self] {
            if (self)
                self->RefreshFormCaption();
        });
        forms::ShowMenuForm(w);
        return;
    }
    // The wait keeps the windows painted; the main window takes no input meanwhile.
    setEnabled(false);
    const int result = shell::StartProgramAndWait(QStringLiteral("Dormick.exe"));
    setEnabled(true);
    if (result < 0) {
        msgbox::MsgBox(QStringLiteral("The tax agent's profile program Dormick.exe could not be started."),
                       msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    RefreshFormCaption();
}

void frmMainMenu::openEBorang()
{
    ReadEBorangPath(msgbox::Show);
    if (ProgramEnded())
        return;
    if (gEBorangPath.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("No e-Borang C program is configured. Enter its path on the last line of %1.")
                           .arg(ProgramFile(QStringLiteral("MovrelB.ini"))),
                       msgbox::vbInformation, QStringLiteral("e-Borang C"));
        return;
    }
    if (!QFileInfo(gEBorangPath).isFile()) {
        msgbox::MsgBox(QStringLiteral("The e-Borang C program \"%1\" cannot be found. Its path is the last line of "
                                      "MovrelB.ini.")
                           .arg(gEBorangPath),
                       msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    // A file of one line names the main database there too: that file is no program to start.
    if (gEBorangPath == gDbPath.trimmed()) {
        msgbox::MsgBox(QStringLiteral("\"%1\" is not an e-Borang C program. Enter the program's path on the last line "
                                      "of %2.")
                           .arg(gEBorangPath, ProgramFile(QStringLiteral("MovrelB.ini"))),
                       msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    // The path comes from a file of the program folder, which a group may share: a program that
    // another account could have put there is started only when the user agrees.
    if (const auto ask = shell::StartQuestion(gEBorangPath, ProgramFile(QStringLiteral("MovrelB.ini")));
        ask && msgbox::Show(*ask) != msgbox::vbYes)
        return;
    if (!shell::StartProgram(gEBorangPath))
        msgbox::MsgBox(QStringLiteral("The e-Borang C program \"%1\" could not be started.").arg(gEBorangPath),
                       msgbox::vbExclamation, msgbox::kCaution);
}

void frmMainMenu::frmMain_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

void frmMainMenu::frmReport_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

void frmMainMenu::frmMigration_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

void frmMainMenu::frmPartnership_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

void frmMainMenu::frmDefaultAcc_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

void frmMainMenu::frmYEProcessing_EnableParent(bool enabled)
{
    setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Menu bar

void frmMainMenu::mnuLogin_Click()
{
    frmLoginBy::Show(this);
}

void frmMainMenu::mnuLogInPartnership_Click()
{
    openComponent(QStringLiteral("PartnershipDefaultAccountForm"), QStringLiteral("Default Account (Partnership)"), {},
                  true);
}

void frmMainMenu::applySignedInUser()
{
    // The administration of accounts and locks is an administrator's: the others see their own
    // account and the change of their own password only.
    const bool admin = gAdminUserType == QLatin1String("Admin");
    if (mnuSystemSecurity)
        mnuSystemSecurity->setVisible(admin);
    // Re-pointing the partnership database and upgrading it is an administrator's as well.
    if (mnuConfiguration)
        mnuConfiguration->setVisible(admin);
}

void frmMainMenu::openSystemWindow(const QString& window, const QString& caption, bool administratorsOnly)
{
    if (administratorsOnly && gAdminUserType != QLatin1String("Admin")) {
        msgbox::MsgBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation,
                       msgbox::kCaution);
        return;
    }
    const menu::WindowFactory factory = menu::findMenuWindow(window);
    if (!factory) {
        menu::SayNotAvailable(caption);
        return;
    }
    forms::Reported([&] {
        if (QWidget* w = factory())
            forms::showModeless(w);
    });
}

void frmMainMenu::mnuUserAccounts_Click()
{
    openSystemWindow(kSystemAdmin, QStringLiteral("System Admin (User Accounts)"), false);
}

void frmMainMenu::mnuSystemSecurity_Click()
{
    openSystemWindow(kSystemSecurity, QStringLiteral("K.2   System Security"), true);
}

void frmMainMenu::mnuChangePassword_Click()
{
    gPasswordUserId.clear();
    openSystemWindow(kChangePassword, QStringLiteral("Change Password"), false);
}

void frmMainMenu::mnuConfiguration_Click()
{
    openSystemWindow(kPartnershipSystemConf, QStringLiteral("Form P System Configuration"), true);
}

int frmMainMenu::StartDoc(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        msgbox::MsgBox(QStringLiteral("The file \"%1\" cannot be found.").arg(QFileInfo(path).absoluteFilePath()),
                       msgbox::vbExclamation, msgbox::kCaution);
        return 2;  // file not found
    }
    if (!shell::OpenDocument(path)) {
        SayDocumentCannotBeOpened(path);
        return 31;  // no program to open it with
    }
    return 42;
}

void frmMainMenu::mnuHelpSearchForHelpOn_Click()
{
    StartDoc(helpDocument(QStringLiteral("index.html")));
}

void frmMainMenu::mmuRSteps_Click()
{
    StartDoc(helpDocument(QStringLiteral("steps-of-a-return.html")));
}

void frmMainMenu::mnuHelpAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

// ---------------------------------------------------------------------------------------------
// Frame

int frmMainMenu::clientWidthTwips() const
{
    return static_cast<int>(tw(client_->width()));
}

int frmMainMenu::clientHeightTwips() const
{
    return static_cast<int>(tw(client_->height()));
}

void frmMainMenu::place(QWidget* w, double left, double top, double width, double height)
{
    // A window too small for the arithmetic gives negative sizes: they shrink to nothing.
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

void frmMainMenu::SizeControls(double x)
{
    // Before the window is first shown it has no size of its own: laid out then, the split
    // would be clamped against a placeholder width and kept. The resize that comes with the
    // first showing lays the panes out against the real size, as any later resize does.
    if (!isVisible())
        return;
    const double width = clientWidthTwips();
    const double height = clientHeightTwips();
    if (x < 1500)
        x = 1500;
    if (x > width - 1500)
        x = width - 1500;

    const bool toolbar = mnuViewToolbar->isChecked();
    const bool status = mnuViewStatusBar->isChecked();
    const double toolbarHeight = tw(tbToolBar->sizeHint().height());
    const double statusHeight = tw(sbStatusBar->sizeHint().height());
    const double titlesTop = toolbar ? toolbarHeight : 0;

    place(tbToolBar, 0, 0, width, toolbarHeight);
    place(picTitles, 0, titlesTop, width, kTitleStripHeight);
    place(sbStatusBar, 0, height - statusHeight, width, statusHeight);

    const double treeWidth = x;
    splitterLeft_ = x;
    const double listLeft = x + 40;
    const double listWidth = width - (treeWidth + 140);
    const double top = toolbar ? toolbarHeight + kTitleStripHeight : kTitleStripHeight;
    const double treeHeight =
        status ? height - (titlesTop + kTitleStripHeight + statusHeight) : height - (titlesTop + kTitleStripHeight);

    place(lblTitle[0], 0, 0, treeWidth, kTitleStripHeight);
    place(lblTitle[1], listLeft + 20, 0, listWidth - 40, kTitleStripHeight);
    place(tvTreeView, 0, top, treeWidth, treeHeight);
    place(lvListView, listLeft, top, listWidth, treeHeight);
    place(imgSplitter, x, top, kSplitterWidth, treeHeight);
}

void frmMainMenu::Form_Resize()
{
    if (tw(width()) < 3000)
        resize(px(3000), height());
    SizeControls(splitterLeft_);
    // The grab strip goes back to the design's split: the next layout starts from there, not
    // from the split shown now.
    splitterLeft_ = designSplit();
    const QRect g = imgSplitter->geometry();
    imgSplitter->move(px(splitterLeft_), g.y());
}

double frmMainMenu::designSplit()
{
    // The tree shows its captions whole: its pane is as wide as the widest caption needs,
    // with the tree's frame and the room of a scroll bar.
    tvTreeView->resizeColumnToContents(0);
    const int needed = tvTreeView->columnWidth(0) + 2 * tvTreeView->frameWidth() +
                       tvTreeView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tvTreeView) + 4;
    return std::max(kDesignSplit, tw(needed));
}

void frmMainMenu::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (tw(width()) < 3000)
        resize(px(3000), height());
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == imgSplitter) {
        if (event->type() == QEvent::MouseButtonPress) {
            imgSplitter_MouseDown();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            imgSplitter_MouseMove(tw(static_cast<int>(static_cast<QMouseEvent*>(event)->position().x())));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            imgSplitter_MouseUp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMainMenu::imgSplitter_MouseDown()
{
    const QRect strip = imgSplitter->geometry();
    const double width = std::round(tw(strip.width()));
    barLeft_ = splitterLeft_;
    place(picSplitter, barLeft_, tw(strip.y()), std::floor(width / 2), tw(strip.height()) - 20);
    picSplitter->show();
    picSplitter->raise();
    dragging_ = true;
}

void frmMainMenu::imgSplitter_MouseMove(double xTwips)
{
    if (!dragging_)
        return;
    const double width = clientWidthTwips();
    const double candidate = splitterLeft_ + xTwips;
    if (candidate < 3500)
        barLeft_ = 3500;
    else if (candidate > width - 3500)
        barLeft_ = width - 3500;
    else
        barLeft_ = candidate;
    const QRect g = picSplitter->geometry();
    picSplitter->move(px(barLeft_), g.y());
}

void frmMainMenu::imgSplitter_MouseUp()
{
    if (dragging_)
        SizeControls(barLeft_);
    picSplitter->hide();
    dragging_ = false;
}

void frmMainMenu::applyToolbar(bool visible)
{
    tbToolBar->setVisible(visible);
    SizeControls(splitterLeft_);
}

void frmMainMenu::applyStatusBar(bool visible)
{
    sbStatusBar->setVisible(visible);
    SizeControls(splitterLeft_);
}

void frmMainMenu::mnuViewToolbar_Click()
{
    mnuViewToolbar->trigger();
}

void frmMainMenu::mnuViewStatusBar_Click()
{
    mnuViewStatusBar->trigger();
}

void frmMainMenu::Timer1_Timer()
{
    sbPanel[1]->setText(QLocale().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy")));
    sbPanel[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}
