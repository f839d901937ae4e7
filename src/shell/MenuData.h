#pragma once
// The main menu as the database holds it (TREEVIEW groups, MODULE items) and the table of
// captions that the dispatcher knows. No windows here: the main window shows what these give.

#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

namespace menu {

// Pictures of the tree's image list, numbered from 1.
inline constexpr int kImageCount = 12;
// The picture of the two fixed roots.
inline constexpr int kRootImage = 7;
// The item that the list never shows (its window is reached another way).
inline constexpr const char* kHiddenItem = "K.2   System Security";

class MenuError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

struct TreeNode {
    QString parent;  // empty for the two roots
    QString key;
    QString caption;
    int image = 0;
};

// The whole tree in the order it is built: the root "RNQTAX" with the rows of the individual
// side, then the root "FORMP" with the partnership rows (parent "FORMP" or "TaxComputationP"),
// each side ordered by NO. Throws MenuError for a row whose parent was not added before it, a
// key used twice or a picture that is not in the image list; throws db::DbError.
std::vector<TreeNode> LoadMenuTree(db::Connection& conn);

struct ModuleItem {
    QString caption;
    int image = 0;
};

// The items of a tree node in ascending NO, "K.2   System Security" left out. Each item goes to
// `add` as it is read; a picture that is not in the image list throws MenuError after the
// items before it were added. Throws db::DbError.
void LoadModuleList(db::Connection& conn, const QString& nodeKey, const std::function<void(const ModuleItem&)>& add);

// The module number (NO) of the item with that caption, 0 when there is none. Stored captions
// compare without their surrounding blanks, as the list shows them. Throws db::DbError.
int ModuleNoOfCaption(db::Connection& conn, const QString& caption);

// What a menu item opens.
enum class Target {
    Window,           // a window of the system, shown modeless
    Component,        // a capital-allowance or partnership component
    TaxAgentProgram,  // the tax-agent profile program, waited for
    EBorang,          // the e-Borang C program; no rights check
};

struct MenuEntry {
    QString caption;
    Target target = Target::Window;
    // The window class (Window) or the component class (Component).
    QString name;
    // Arguments of OpenModule, without the user id.
    QStringList args;
    bool withUserId = false;      // the user id follows the arguments
    bool callsOpenModule = true;  // false: only ShowForm
    bool partnershipCheck = false;
    bool setsScheduleYear = false;  // "A.13": the scale window opens on the working year
};

// Every caption the dispatcher knows, in its order of comparison.
const std::vector<MenuEntry>& CaptionTable();
// The entry of a caption, compared exactly (case and every blank count); nullptr when unknown.
const MenuEntry* FindCaption(const QString& caption);
// The module number of the menu item that opens the window of that name (the first such item
// of the individuals' menu), whatever item was opened last; nothing when no item opens it.
// Throws db::DbError.
std::optional<int> ModuleNoOfWindow(db::Connection& conn, const QString& windowName);

}  // namespace menu
