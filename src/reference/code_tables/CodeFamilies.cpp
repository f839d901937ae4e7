#include "reference/code_tables/CodeFamilies.h"

#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/RefreshModule.h"
#include "reference/reloads.h"

using namespace codetable;

namespace {

// The checks of a code (box 0) and its description (box 1): when adding, both given and the
// code not stored yet; when editing, the description given. Each is said as "<caption>
// expected !" or "<code caption> already exists !".
void checkCodeAndDescription(CodeFamily& c, const QString& code, const QString& description,
                             const QString& descriptionOnEdit = {}, int codeTakenStyle = msgbox::vbCritical)
{
    using Check = EntryCheck::Kind;
    const QString expected = QStringLiteral(" expected !");
    c.addChecks = {{Check::Given, 0, code + expected, msgbox::vbCritical},
                   {Check::Given, 1, description + expected, msgbox::vbCritical},
                   {Check::Unused, 0, code + QStringLiteral(" already exists !"), codeTakenStyle}};
    c.editChecks = {{Check::Given, 1, (descriptionOnEdit.isEmpty() ? description : descriptionOnEdit) + expected,
                     msgbox::vbInformation}};
}

}  // namespace

const CodeFamily& CountryCodes::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmCountryCode");
        f.caption = QStringLiteral("Country Code");
        f.table = QStringLiteral("COUNTRY");
        f.columns = {{QStringLiteral("Country Code"), QStringLiteral("CT_CODE"), 1500},
                     {QStringLiteral("Country Description"), QStringLiteral("CT_DESC"), 6000}};
        f.options = {{QStringLiteral("optCountryCode"), QStringLiteral("Country Code"), QStringLiteral("CT_CODE"),
                      QStringLiteral("Country Code expected !")},
                     {QStringLiteral("optCountryDesc"), QStringLiteral("Country Description"),
                      QStringLiteral("CT_DESC"), QStringLiteral("Country Description expected !")}};
        f.allOrder = {QStringLiteral("UPPER(CT_DESC)"), QStringLiteral("CT_DESC")};
        f.searchStyle = SearchStyle::KeepUnlessFound;
        f.key = {{QStringLiteral("CT_CODE"), 0}};
        f.refreshCaption = QStringLiteral("&Refresh Country Codes");
        f.reload = reference::ReloadCountries;
        f.listAfterReload = true;

        c.boxes = {EntryBox::code(QStringLiteral("txtCountryCode"), QStringLiteral("CT_CODE"),
                                  QStringLiteral("Country Code"), 2, true),
                   EntryBox::text(QStringLiteral("txtCountryDesc"), QStringLiteral("CT_DESC"),
                                  QStringLiteral("Country"), 100)};
        checkCodeAndDescription(c, QStringLiteral("Country Code"), QStringLiteral("Country"), QString(),
                                msgbox::vbInformation);
        c.editFocus = 1;
        c.openerCombos = {
            {{QStringLiteral("frmClientFileDetailsAdd"), QStringLiteral("frmClientFileDetailsEdit")},
             QStringLiteral("cboCountryRes"),
             FillCountryCombo},
            {{QStringLiteral("frmStateAdd")}, QStringLiteral("cboCountry"), FillCountryCombo},
        };
        return c;
    }();
    return family;
}

CountryCodes::CountryCodes(const CodeEntry& w) : txtCountryCode(w.text(0)), txtCountryDesc(w.text(1)) {}

const CodeFamily& ClaimCodes::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmClaimCode");
        f.caption = QStringLiteral("Claim Code");
        f.table = QStringLiteral("CLAIM");
        f.columns = {{QStringLiteral("Claim Code"), QStringLiteral("CL_CODE"), 1400},
                     {QStringLiteral("Claim"), QStringLiteral("CL_DESC"), 6000},
                     {QStringLiteral("Activated"), QStringLiteral("CL_ACTIVATE"), 1100}};
        f.options = {{QStringLiteral("optClaimCode"), QStringLiteral("Claim Code"), QStringLiteral("CL_CODE"),
                      QStringLiteral("Claim Code expected !")},
                     {QStringLiteral("optClaim"), QStringLiteral("Claim"), QStringLiteral("CL_DESC"),
                      QStringLiteral("Claim expected !")}};
        f.allOrder = {QStringLiteral("UPPER(CL_CODE)"), QStringLiteral("CL_CODE")};
        // The search shows the code and the description; the refresher fills the whole row.
        f.searchColumns = 2;
        f.key = {{QStringLiteral("CL_CODE"), 0}};
        f.refreshCaption = QStringLiteral("&Refresh Claim Code");
        f.reload = reference::ReloadClaimCodes;
        f.listAfterReload = true;

        c.boxes = {EntryBox::code(QStringLiteral("txtClaimCode"), QStringLiteral("CL_CODE"),
                                  QStringLiteral("Claim Code"), 5, false),
                   EntryBox::text(QStringLiteral("txtClaim"), QStringLiteral("CL_DESC"), QStringLiteral("Claim"), 255),
                   EntryBox::check(QStringLiteral("chkActivated"), QStringLiteral("CL_ACTIVATE"),
                                   QStringLiteral("Activated ?"))};
        checkCodeAndDescription(c, QStringLiteral("Claim Code"), QStringLiteral("Claim"));
        c.selectAll = CodeFamily::SelectAll::WhenAdding;
        c.editCloses = true;
        return c;
    }();
    return family;
}

ClaimCodes::ClaimCodes(const CodeEntry& w) : txtClaimCode(w.text(0)), txtClaim(w.text(1)), chkActivated(w.check(2)) {}

const CodeFamily& CapitalAllowancesCategories::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmCapitalAllowancesCategory");
        f.caption = QStringLiteral("Capital Allowances Category");
        f.table = QStringLiteral("CA_CATEGORY");
        f.columns = {{QStringLiteral("Category Code"), QStringLiteral("CA_CODE"), 1800},
                     {QStringLiteral("Category"), QStringLiteral("CA_CATEGORY"), 6000}};
        f.options = {{QStringLiteral("optCategoryCode"), QStringLiteral("Category Code"), QStringLiteral("CA_CODE"),
                      QStringLiteral("Category Code expected !")},
                     {QStringLiteral("optCategory"), QStringLiteral("Category"), QStringLiteral("CA_CATEGORY"),
                      QStringLiteral("Category Description expected !")}};
        f.allOrder = {QStringLiteral("UPPER(CA_CODE)"), QStringLiteral("CA_CODE")};
        f.searchStyle = SearchStyle::KeepUnlessFound;
        f.key = {{QStringLiteral("CA_CODE"), 0}};

        c.boxes = {EntryBox::code(QStringLiteral("txtCategoryCode"), QStringLiteral("CA_CODE"),
                                  QStringLiteral("Category Code"), 20, true),
                   EntryBox::text(QStringLiteral("txtCategory"), QStringLiteral("CA_CATEGORY"),
                                  QStringLiteral("Category"), 255)};
        checkCodeAndDescription(c, QStringLiteral("Category Code"), QStringLiteral("Category Description"));
        // The capital-allowance windows' category combo.
        c.openerCombos = {{{}, QStringLiteral("cboCategory"), FillCACategoryCombo}};
        return c;
    }();
    return family;
}

CapitalAllowancesCategories::CapitalAllowancesCategories(const CodeEntry& w)
    : txtCategoryCode(w.text(0)), txtCategory(w.text(1))
{
}

const CodeFamily& PropertyCodes::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmPropertyCode");
        f.caption = QStringLiteral("Property Code");
        f.table = QStringLiteral("PROPERTY");
        f.columns = {{QStringLiteral("Property Code"), QStringLiteral("PY_ID"), 1440},
                     {QStringLiteral("Property Type"), QStringLiteral("PY_TYPE"), 5000}};
        f.options = {{QStringLiteral("optPropertyCode"), QStringLiteral("Property Code"), QStringLiteral("PY_ID"),
                      QStringLiteral("Property Code expected !")},
                     {QStringLiteral("optPropertyDesc"), QStringLiteral("Property Type"), QStringLiteral("PY_TYPE"),
                      QStringLiteral("Property Description expected !")}};
        f.allOrder = {QStringLiteral("UPPER(PY_ID)"), QStringLiteral("PY_ID")};
        f.searchStyle = SearchStyle::ThroughRefresher;
        f.refresherNotFoundMessage = QStringLiteral("Record not found!");
        f.key = {{QStringLiteral("PY_ID"), 0}};
        f.widthTwips = 7200;

        c.boxes = {EntryBox::code(QStringLiteral("txtPropertyCode"), QStringLiteral("PY_ID"),
                                  QStringLiteral("Property Code"), 2, true),
                   EntryBox::text(QStringLiteral("txtPropertyDesc"), QStringLiteral("PY_TYPE"),
                                  QStringLiteral("Property Type"), 100)};
        c.boxes[1].editLabel = QStringLiteral("Property");
        checkCodeAndDescription(c, QStringLiteral("Property Code"), QStringLiteral("Type"), QStringLiteral("Property"));
        return c;
    }();
    return family;
}

PropertyCodes::PropertyCodes(const CodeEntry& w) : txtPropertyCode(w.text(0)), txtPropertyDesc(w.text(1)) {}

const CodeFamily& Banks::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmBank");
        f.caption = QStringLiteral("Bank");
        f.table = QStringLiteral("BANK");
        f.columns = {{QStringLiteral("No"), QStringLiteral("BK_KEY"), 500},
                     {QStringLiteral("Bank Name"), QStringLiteral("BK_NAME"), 7800},
                     {QStringLiteral("Link to IRB Bank Code"), QStringLiteral("BK_CODE"), 1500}};
        f.options = {{QStringLiteral("optBank"), QStringLiteral("Bank"), QStringLiteral("BK_NAME"),
                      QStringLiteral("Bank Name expected !")}};
        f.allOrder = {QStringLiteral("BK_KEY")};
        f.key = {{QStringLiteral("BK_KEY"), 0, true}};
        f.refreshCaption = QStringLiteral("&Refresh IRB Bank Code");
        // The banks keep the description and code they were saved with.
        f.reload = reference::ReloadBankCodes;
        f.widthTwips = 10500;

        // The box takes no more than the column holds. The link is stored with the IRB code of
        // the description chosen.
        const auto trimmedWhenAdded = EntryBox::Stored::TrimmedWhenAdded;
        c.boxes = {EntryBox::text(QStringLiteral("txtBank"), QStringLiteral("BK_NAME"), QStringLiteral("Bank Name"),
                                  100, trimmedWhenAdded),
                   EntryBox::combo(QStringLiteral("cboBankCode"), QStringLiteral("BK_DESC"),
                                   QStringLiteral("Link to IRB Bank Code"), FillBankCodeCombo, trimmedWhenAdded)};
        c.boxes[1].derivedColumn = QStringLiteral("BK_CODE");
        c.boxes[1].derive = BankCodeForDescription;
        using Check = EntryCheck::Kind;
        const EntryCheck linked{Check::Given, 1, QStringLiteral("Link to IRB Bank Code expected !"), msgbox::vbCritical,
                                0};
        const EntryCheck linkUnused{Check::UnusedUnlessKept, 1, QStringLiteral("This IRB Bank Code already exists !"),
                                    msgbox::vbCritical};
        c.addChecks = {{Check::Given, 0, QStringLiteral("Bank Name expected !"), msgbox::vbCritical},
                       {Check::Unused, 0, QStringLiteral("Bank Name already exists !"), msgbox::vbCritical},
                       linked,
                       linkUnused,
                       // Bank keys are 16-bit whole numbers wherever they are kept.
                       {Check::KeyLeft, 0, QStringLiteral("No key is left for a new bank: keys end at 32767 !"),
                        msgbox::vbCritical}};
        c.editChecks = {
            {Check::Given, 0, QStringLiteral("Bank Name expected !"), msgbox::vbInformation}, linked, linkUnused};
        c.newKey = QStringLiteral("BK_KEY");
        c.highestKey = 32767;
        c.editCloses = true;
        return c;
    }();
    return family;
}

Banks::Banks(const CodeEntry& w) : txtBank(w.text(0)), cboBankCode(w.combo(1)) {}

const CodeFamily& PublicRulings::family()
{
    static const CodeFamily family = [] {
        CodeFamily c;
        ListFamily& f = c.list;
        f.name = QStringLiteral("frmPublicRulings");
        f.caption = QStringLiteral("Public Rulings");
        f.table = QStringLiteral("PUBLIC_RULINGS");
        f.columns = {{QStringLiteral("Key"), QStringLiteral("PR_KEY"), 0},
                     {QStringLiteral("No"), QStringLiteral("PR_NO"), 1300},
                     {QStringLiteral("Nama Ketetapan Umum"), QStringLiteral("PR_DESC"), 6300},
                     {QStringLiteral("Dikeluarkan / Dikemaskinikan"), QStringLiteral("PR_RELEASE_DATE"), 2000}};
        f.options = {{QStringLiteral("optNo"), QStringLiteral("No."), QStringLiteral("PR_NO"),
                      QStringLiteral("Public Rulings No. expected !")},
                     {QStringLiteral("optName"), QStringLiteral("Public Rulings"), QStringLiteral("PR_DESC"),
                      QStringLiteral("Public Rulings Name expected !")}};
        f.allOrder = {QStringLiteral("PR_NO")};
        f.searchStyle = SearchStyle::ThroughRefresher;
        f.refresherNotFoundMessage = QStringLiteral("Record not found!");
        f.key = {{QStringLiteral("PR_KEY"), 0, true}};
        // The taxpayers' answers to a deleted ruling go with it: a ruling added later may
        // receive the same key and must not inherit them.
        f.deletedWith = {QStringLiteral("TAXP_PUBLIC_RULINGS")};
        f.deleteKey = false;
        f.widthTwips = 10500;

        const auto trimmed = EntryBox::Stored::Trimmed;
        c.boxes = {EntryBox::text(QStringLiteral("txtNo"), QStringLiteral("PR_NO"),
                                  QStringLiteral("Public Rulings No."), 100, trimmed),
                   EntryBox::text(QStringLiteral("txtPR"), QStringLiteral("PR_DESC"), QStringLiteral("Public Rulings"),
                                  255, trimmed),
                   EntryBox::text(QStringLiteral("txtRelease"), QStringLiteral("PR_RELEASE_DATE"),
                                  QStringLiteral("Release"), 100, trimmed)};
        c.boxes[0].onEdit = EntryBox::OnEdit::Disabled;
        using Check = EntryCheck::Kind;
        c.editChecks = {{Check::Given, 0, QStringLiteral("Public Rulings No. expected !"), msgbox::vbCritical},
                        {Check::Given, 1, QStringLiteral("Public Rulings expected !"), msgbox::vbCritical},
                        {Check::Given, 2, QStringLiteral("Release expected !"), msgbox::vbCritical}};
        c.addChecks = c.editChecks;
        c.addChecks.push_back(
            {Check::Unused, 0, QStringLiteral("Public Rulings No. already exists !"), msgbox::vbCritical});
        // Ruling keys are 16-bit whole numbers wherever they are kept.
        c.addChecks.push_back({Check::KeyLeft, 0,
                               QStringLiteral("No key is left for a new public ruling: keys end at 32767 !"),
                               msgbox::vbCritical});
        c.newKey = QStringLiteral("PR_KEY");
        c.highestKey = 32767;
        c.selectAll = CodeFamily::SelectAll::Always;
        c.editCloses = true;
        return c;
    }();
    return family;
}

PublicRulings::PublicRulings(const CodeEntry& w) : txtNo(w.text(0)), txtPR(w.text(1)), txtRelease(w.text(2)) {}
