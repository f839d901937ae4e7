/*
 * Supplies the menu from two sources: the database gives the tree groups (TREEVIEW) and the items
 * of a group (MODULE), and a fixed table gives what an item opens. The caption joins them:
 * FindCaption() goes from caption to target, ModuleNoOfCaption() from caption to module number,
 * and ModuleNoOfWindow() from a window's name over its caption to that number. A caption therefore
 * has to be spelled the same in the table and the database. A bad picture, an unknown parent or a
 * repeated group key stops the loading with a MenuError.
 */
#include "shell/MenuData.h"

#include "platform/db/db.h"

#include <QSet>

#include <cmath>

namespace menu {

namespace {

// The whole part of a picture number stored as a number or as text.
int pictureOf(const QVariant& v, const QString& where)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || v.isNull())
        throw MenuError(
            QStringLiteral("Type mismatch: the picture \"%1\" of %2 is not a number").arg(v.toString(), where));
    // A fraction is cut off, so 2.7 is picture 2, and 0.5 becomes 0, which the range check
    // refuses.
    const int n = static_cast<int>(std::trunc(d));
    if (n < 1 || n > kImageCount)
        throw MenuError(
            QStringLiteral("Index out of bounds: picture %1 of %2 is not in the image list").arg(n).arg(where));
    return n;
}

void addRows(db::Connection& conn, const QString& condition, std::vector<TreeNode>& nodes, QSet<QString>& keys)
{
    // `condition` goes into the statement as text, so it must be fixed SQL and not a value from
    // outside. The order by NO also decides whether a parent is already known: a parent numbered
    // after its child fails the check below although it is in the table.
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT PARENT, CHILD, CAPTION, IMAGE, NO FROM TREEVIEW WHERE %1 ORDER BY NO").arg(condition));
    while (rs.next()) {
        TreeNode n;
        n.parent = rs.text(0).trimmed();
        n.key = rs.text(1).trimmed();
        n.caption = rs.text(2).trimmed();
        if (!keys.contains(n.parent))
            throw MenuError(
                QStringLiteral(
                    "Element not found: the menu group \"%1\" names the parent \"%2\", which is not in the tree")
                    .arg(n.key, n.parent));
        // The keys are shared by both passes of LoadMenuTree(), so a key used in one half of the
        // tree cannot come again in the other.
        if (keys.contains(n.key))
            throw MenuError(QStringLiteral("Key is not unique in collection: the menu group key \"%1\"").arg(n.key));
        n.image = pictureOf(rs.value(3), QStringLiteral("the menu group \"%1\"").arg(n.key));
        keys.insert(n.key);
        nodes.push_back(n);
    }
}

}  // namespace

// Either the whole tree comes back or an exception leaves: `nodes` is local, so a failing row
// hands the caller no half-built tree. Parents stand before their children in the result, so it
// can be inserted front to back.
std::vector<TreeNode> LoadMenuTree(db::Connection& conn)
{
    std::vector<TreeNode> nodes;
    QSet<QString> keys;
    nodes.push_back({{}, QStringLiteral("RNQTAX"), QStringLiteral("Sole Proprietor/ Employment"), kRootImage});
    keys.insert(QStringLiteral("RNQTAX"));
    // This pass runs before FORMP is in the tree, so the rows below it must be kept out by name. A
    // new group whose parent is a partnership group other than TaxComputationP would land here and
    // fail as having an unknown parent, unless both conditions name that parent. A row whose
    // PARENT is NULL meets neither condition and is not read.
    addRows(conn, QStringLiteral("PARENT <> 'FORMP' AND PARENT <> 'TaxComputationP'"), nodes, keys);
    if (keys.contains(QStringLiteral("FORMP")))
        throw MenuError(QStringLiteral("Key is not unique in collection: the menu group key \"FORMP\""));
    nodes.push_back({{}, QStringLiteral("FORMP"), QStringLiteral("Partnership"), kRootImage});
    keys.insert(QStringLiteral("FORMP"));
    addRows(conn, QStringLiteral("PARENT = 'FORMP' OR PARENT = 'TaxComputationP'"), nodes, keys);
    return nodes;
}

// Items go to `add` as they are read, so when a later row throws, the earlier ones have already
// been delivered.
void LoadModuleList(db::Connection& conn, const QString& nodeKey, const std::function<void(const ModuleItem&)>& add)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT MODULENAME, IMAGE FROM MODULE WHERE CHILD = ? ORDER BY NO"),
                                  {nodeKey.trimmed()});
    while (rs.next()) {
        ModuleItem item;
        item.caption = rs.text(0).trimmed();
        // The picture is read before the hidden item is skipped, so a bad picture stops the list
        // even on a hidden item.
        item.image = pictureOf(rs.value(1), QStringLiteral("the menu item \"%1\"").arg(item.caption));
        if (item.caption == QLatin1String(kHiddenItem))
            continue;
        add(item);
    }
}

int ModuleNoOfCaption(db::Connection& conn, const QString& caption)
{
    // Outer spaces are ignored on both sides, but the spaces inside the caption count. If a
    // caption occurs twice, the row with the lowest number comes first.
    const QVariant no = conn.scalar(QStringLiteral("SELECT NO FROM MODULE WHERE TRIM(MODULENAME) = ? ORDER BY NO"),
                                    {caption.trimmed()});
    return no.isValid() ? no.toInt() : 0;
}

// Built on the first call and not changed afterwards, so references to it and the pointers from
// FindCaption() stay valid until the program ends.
const std::vector<MenuEntry>& CaptionTable()
{
    static const std::vector<MenuEntry> table = [] {
        std::vector<MenuEntry> t;
        auto window = [&](const char* caption, const char* name, bool partnership = false) {
            MenuEntry e;
            e.caption = QString::fromUtf8(caption);
            e.target = Target::Window;
            e.name = QString::fromLatin1(name);
            e.partnershipCheck = partnership;
            t.push_back(e);
        };
        // Many entries share one class, and their arguments alone tell them apart:
        // CapitalAllowanceForm with CA and OMBRI is B.3.1, with CA and PARTNERSHIP it is C.1.1.
        auto component = [&](const char* caption, const char* cls, QStringList args, bool withUser, bool partnership) {
            MenuEntry e;
            e.caption = QString::fromUtf8(caption);
            e.target = Target::Component;
            e.name = QString::fromLatin1(cls);
            e.args = std::move(args);
            e.withUserId = withUser;
            e.partnershipCheck = partnership;
            t.push_back(e);
        };
        // An entry that opens no window of the program: the tax agent's program, e-Borang.
        auto other = [&](const char* caption, Target target, const QString& name = QString()) {
            MenuEntry e;
            e.caption = QString::fromUtf8(caption);
            e.target = target;
            e.name = name;
            t.push_back(e);
        };
        const QString ombri = QStringLiteral("OMBRI");
        const QString partnership = QStringLiteral("PARTNERSHIP");
        const char* ca = "CapitalAllowanceForm";
        const char* caReport = "CapitalAllowanceReportForm";
        const char* pform = "PartnershipForm";

        // A caption is matched as a whole, with its number and the three spaces after it. The
        // number is needed: it alone separates J.1 and E.1, both Year End Processing, and A.1 and
        // A.6, both Year of Assessment.
        window("A.1   Year of Assessment", "frmYearAssessment");
        window("A.2   State", "frmState");
        window("A.3   Country Code", "frmCountryCode");
        window("A.4   Business Code", "frmBusinessCode");
        window("A.5   Claim Code", "frmClaimCode");
        other("A.6   Tax Agent Information", Target::TaxAgentProgram, QStringLiteral("Dormick.exe"));
        window("A.7   Tax Payer Information", "frmClientFileDetails");
        window("A.8   Capital Allowance Rate", "frmCapitalAllowancesRate");
        window("A.9   Capital Allowance Category", "frmCapitalAllowancesCategory");
        window("A.10   Rental - Property Type", "frmPropertyCode");
        window("A.11   Opening Balance", "frmOpeningBalance");
        window("A.12   Change Reference No.", "frmChangeRefNo");
        window("A.13   Schedule Of Tax Charged On Income", "frmScheduleofTaxCharged");
        // back() is the entry just added, so this line has to stay directly below its window()
        // call.
        t.back().setsScheduleYear = true;
        window("A.14   Non-Residents Tax Rate", "frmNonResidentTaxRate");
        window("A.15   Bank", "frmBank");
        window("A.16   Public Rulings", "frmPublicRulings");
        window("A.17   Link to Partnership", "frmPartnershipTransfer");
        window("B.1   Balance Sheet", "frmBalanceSheet");
        window("B.2   Profit & Loss Account", "frmProfitLossAccount");
        component("B.3.1   Capital Allowance", ca, {QStringLiteral("CA"), ombri}, true, false);
        component("B.3.2   Hire Purchase Schedule", ca, {QStringLiteral("HP"), ombri}, true, false);
        component("B.3.3   Disposal", ca, {QStringLiteral("DISP"), ombri}, true, false);
        component("B.3.4   Report", caReport, {ombri}, true, false);
        // The system's own capital-allowance entry: each window a menu item of its own, so that its
        // rights are checked against its own module number.
        component("B.3.6   Capital Allowance - Opening", ca, {QStringLiteral("OPENING"), ombri}, true, false);
        component("B.3.7   Capital Allowance - Addition", ca, {QStringLiteral("ADDITION"), ombri}, true, false);
        component("B.3.8   Capital Allowance - Recalculate", ca, {QStringLiteral("RECALCULATE"), ombri}, true, false);
        component("B.3.9   Capital Allowance - Disposal", ca, {QStringLiteral("DISPOSAL"), ombri}, true, false);
        component("B.3.10   Capital Allowances Summary Report", ca, {QStringLiteral("SUMMARY"), ombri}, true, false);
        component("B.3.11   Capital Allowances Detail Report", ca, {QStringLiteral("DETAIL"), ombri}, true, false);
        component("B.3.12   Fixed Assets Reconciliation Report", ca, {QStringLiteral("FAREC"), ombri}, true, false);
        component("B.3.13   Hire Purchase Report", ca, {QStringLiteral("HPREPORT"), ombri}, true, false);
        component("B.3.5   Migration - Import from Old Database", "CapitalAllowanceMigrationForm",
                  {QStringLiteral("MIGRATE"), ombri}, true, false);
        window("B.4   Adjusted Income", "frmAdjustedIncome");
        window("C.1   Partnership Income", "frmPartnershipIncome");
        window("D.1   Employment Income", "frmEmploymentIncome");
        window("D.2   Other Source Incomes", "frmOtherSourceIncome");
        window("E.1   Preceding Years' Income", "frmPrecedingYear");
        window("E.2   Disposal of Shares or Real Property", "frmDisposal");
        window("F.1   Income Calculation", "frmIncomeCalculation");
        window("G.1   Deduction / Tax Instalment Settled", "frmInstalment");
        window("G.2   Basis Year Payment to Non-Resident", "frmNonResidentPayment");
        window("G.3   Lampiran & Helaian Kerja", "frmReportHelaianKerja");
        window("G.4   Document Attachment", "frmFileAttach");
        window("G.5   Printing Reports", "frmReports");
        // These window names are easily mixed up: the one ending in 2 is Form B, the one without
        // it Form BE.
        window("H.1   Form B", "frmExportToPDF2");
        window("H.2   Form BE", "frmExportToPDF");
        window("H.3   Form M", "frmExportToFormM");
        window("H.4   e-Filing - Form B", "frmEFilingB");
        window("H.5   e-Filing - Form BE", "frmEFilingBE");
        window("H.6   Form EA", "frmExportToEA");
        window("J.1   Year End Processing", "frmUpdateYear");
        window("K.1   Backup Database", "frmBackupDatabase");
        other("e-Borang C", Target::EBorang);
        // From here to the end each entry has the partnership check on. window() leaves it off by
        // default, so a partnership window has to pass true itself, while C.1 Partnership Income
        // in the first half goes without it.
        component("A.1   Partnership Information", pform, {QStringLiteral("PartnershipInformation"), ombri}, false,
                  true);
        component("A.2   Interest Restrict References - Monthly", pform,
                  {QStringLiteral("PartnershipIRReference"), ombri}, false, true);
        component("A.3   Capital Allowance Category", pform, {QStringLiteral("PartnershipCACategory"), ombri}, false,
                  true);
        component("A.4   Capital Allowance Rate", pform, {QStringLiteral("PartnershipCARate"), ombri}, false, true);
        window("A.5   Change Reference No.", "frmPartnershipInfoChangeRefNo", true);
        component("A.6   Year of Assessment", pform, {QStringLiteral("PartnershipYA"), ombri}, false, true);
        component("B.1   Partnership Balance Sheet", pform, {QStringLiteral("PartnershipBalanceSheet"), ombri}, false,
                  true);
        component("B.2   Partnership Profit And Loss", pform, {QStringLiteral("PartnershipPNL"), ombri}, false, true);
        component("C.1.1   Partnership Capital Allowance", ca, {QStringLiteral("CA"), partnership}, true, true);
        component("C.1.2   Partnership Hire Purchase Schedule", ca, {QStringLiteral("HP"), partnership}, true, true);
        component("C.1.3   Partnership Disposal", ca, {QStringLiteral("DISP"), partnership}, true, true);
        component("C.1.4   Partnership Report", caReport, {partnership}, true, true);
        component("C.2.1   Partnership Adjusted Income", pform, {QStringLiteral("PartnershipAdjustedIncome"), ombri},
                  false, true);
        component("C.3.1   Partnership Income", pform, {QStringLiteral("PartnershipIncomeCalculation"), ombri}, false,
                  true);
        window("D.1   Form P", "frmPartnershipExportFormP", true);
        window("D.2   Form CP30", "frmPartnershipExportFormCP30", true);
        component("E.1   Year End Processing", "PartnershipYearEndForm", {}, false, true);
        // Applies to E.1 alone, the entry just added; the others keep the default of
        // callsOpenModule.
        t.back().callsOpenModule = false;
        return t;
    }();
    return table;
}

// Compares exactly, case and spaces included, without trimming: "A.2 State" with a single space
// finds nothing.
const MenuEntry* FindCaption(const QString& caption)
{
    for (const MenuEntry& e : CaptionTable())
        if (e.caption == caption)
            return &e;
    return nullptr;
}

// The two empty answers differ: nullopt says that the table has no window of that name, 0 that its
// caption has no module. Component entries are not considered, since one class name can stand for
// several captions.
std::optional<int> ModuleNoOfWindow(db::Connection& conn, const QString& windowName)
{
    for (const MenuEntry& e : CaptionTable())
        if (e.target == Target::Window && e.name == windowName)
            return ModuleNoOfCaption(conn, e.caption);
    return std::nullopt;
}

}  // namespace menu
