// The taxpayer profile window laid out: its option groups, tabs, boxes and lists. Its rules and
// what it reads and shows of a stored profile are in ProfileWindow.cpp.

#include "taxpayer/windows/ProfileWindow.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/frmState.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/TabRows.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileBusinessSource.h"
#include "taxpayer/windows/frmClientFileEmployment.h"
#include "taxpayer/windows/frmClientFilePartnership.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace taxpayer;
using tpui::DatePicker;
using tpui::LookupBar;

namespace {

// A row of boxes and labels.
QWidget* rowOf(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    return tpui::InRow(parent, widgets, 4);
}

// Each call makes a new label, because a widget can stand in one place only. An identity card
// number split over three boxes therefore calls it twice.
QLabel* dash(QWidget* parent)
{
    return tpui::NewLabel(parent, QStringLiteral("-"));
}

}  // namespace

// ---- option groups ----

int ProfileWindow::OptionGroup::selected() const
{
    // The index of the checked button is also the number printed in its caption: with "2 =
    // Married" checked in optStatus the answer is 2. Entry 0 is a null placeholder that must not
    // be dereferenced, so the loop starts at 1.
    for (size_t i = 1; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    // No button is checked. Since real options are numbered from 1, this cannot be mistaken for a
    // choice.
    return 0;
}

// Checks the button numbered `index`, counting from 1, and clears the group for any other value.
// For optGender, whose two buttons make a vector of three entries, 1 and 2 check a button, while
// -1, 0 and 3 all leave none checked.
void ProfileWindow::OptionGroup::select(int index)
{
    if (index >= 1 && index < static_cast<int>(buttons.size())) {
        // The group is exclusive, so checking this button unchecks the one that was checked
        // before; nothing has to be cleared first.
        buttons[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive QButtonGroup refuses to uncheck its checked button, so setChecked(false) alone
    // would leave the old choice standing. Exclusivity is lifted for the loop only.
    group->setExclusive(false);
    for (size_t i = 1; i < buttons.size(); ++i)
        buttons[i]->setChecked(false);
    // Without this, later clicks could leave two options of the group checked, and selected()
    // would report just the lower one.
    group->setExclusive(true);
}

// Makes one radio button for each caption but places none of them: the caller adds them to a
// layout. The group and the buttons are children of `parent` and are deleted with it; the returned
// OptionGroup only holds pointers, so returning or assigning it duplicates no widget.
ProfileWindow::OptionGroup ProfileWindow::buildOptions(QWidget* parent, const QString& name,
                                                       const QStringList& captions)
{
    OptionGroup g;
    g.group = new QButtonGroup(parent);
    g.group->setObjectName(name);
    // The null entry shifts the real buttons to 1 and up, so that an index into the vector, the id
    // in the group and the number in the caption agree. Loops over `buttons` must skip it.
    g.buttons.push_back(nullptr);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], parent);
        // The names count from 1 as well: the first caption of optGender gives "optGender(1)", the
        // second "optGender(2)".
        b->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i + 1));
        // The id is given explicitly to match the index in `buttons`; left out, QButtonGroup would
        // hand out negative ids of its own.
        g.group->addButton(b, i + 1);
        g.buttons.push_back(b);
    }
    return g;
}

// ---- layout ----

ProfileWindow::ProfileWindow(ProfileMode mode) : mode_(mode)
{
    // One class serves both windows. The mode chosen here also decides which boxes are locked,
    // some column captions and widths of the business list, and which types of assessment are open
    // at the start.
    setObjectName(mode == ProfileMode::Add ? QStringLiteral("frmClientFileDetailsAdd")
                                           : QStringLiteral("frmClientFileDetailsEdit"));
    setWindowTitle(mode == ProfileMode::Add ? QStringLiteral("Tax Payer Personal Particular - Add")
                                            : QStringLiteral("Tax Payer Personal Particular - Edit"));
    // Sizes are given in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so
    // 11000 by 8200 comes to about 733 by 547 pixels.
    forms::sizeTwips(this, 11000, 8200);

    auto* v = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The stretch of 1 gives the pages all the extra height when the window grows; the row with
    // the Save button keeps its own height.
    v->addWidget(SSTab1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    bottom->addWidget(cmdSave);
    v->addLayout(bottom);

    // The order of these captions is tied to the indexes page[0] to page[4] used below. A caption
    // put in the middle moves the pages after it, and the build calls must then be renumbered.
    const QStringList pages = {QStringLiteral("General Info"), QStringLiteral("General Info 2"),
                               QStringLiteral("General Info 3"), QStringLiteral("Husband / Wife"),
                               QStringLiteral("Administrator Information")};
    std::vector<QWidget*> page;
    for (const QString& caption : pages) {
        // The page is made without a parent because addTab hands it to the tab widget, which then
        // owns it and deletes it.
        auto* w = new QWidget;
        SSTab1->addTab(w, caption);
        page.push_back(w);
    }
    // The build steps are what assign the member pointers to the controls. The locking, focus and
    // rule steps further down use those pointers, so they have to come after all the pages are
    // built.
    buildGeneralInfo(page[0]);
    buildGeneralInfo2(page[1]);
    buildGeneralInfo3(page[2]);
    buildSpouse(page[3]);
    buildAdministrator(page[4]);

    const bool edit = mode == ProfileMode::Edit;
    // The source pages follow the five pages above, so counting from 0 they take tabs 5, 6 and 7,
    // and the billing page takes tab 8. Code that picks a tab by number depends on this order.
    buildSourceTabs(edit);
    auto* billing = new QWidget;
    SSTab1->addTab(billing, QStringLiteral("Billing Page"));
    buildBilling(billing);

    // In Edit the reference number identifies the stored profile, so its prefix and its three
    // boxes are closed. In Add they stay open, and the block below sets a length for the spouse's
    // reference number instead.
    if (edit) {
        // The number the window was opened with is the key of everything the save writes.
        cboRefNo->setEnabled(false);
        cboRefNo->setFocusPolicy(Qt::NoFocus);
        for (QLineEdit* b : {txtRefNo1, txtRefNo2, txtRefNo3})
            tpui::Lock(b);
    } else {
        // The box was made without a length of its own, so this limit of 12 characters holds in
        // the Add window only.
        txtHWRefNo->setMaxLength(12);
    }

    selectAllOnFocus(edit);

    // This runs when the controls exist and hold their starting values. The choices made by
    // setGeneralInfoDesignState and the texts set by the builders have been written by then, so
    // they are not seen by connections made here.
    connectRules();
    // Nine tabs side by side are wider than a screen of 1024 pixels: two rows of them, each
    // caption whole, above the pages.
    v->insertWidget(0, forms::showTabsInRows(SSTab1, 5));
}

// The three lists of sources, each on a page of its own with its buttons.
void ProfileWindow::buildSourceTabs(bool edit)
{
    // buildSourcePage fills the list and button members through its reference parameters. Headers
    // and widths are matched by position, eight of each here, so a new column needs an entry in
    // both. The mode changes the caption of the sixth column and the widths of the fifth, seventh
    // and eighth or so of the columns it touches, but not their number or order, so code that
    // reads a column by index works for both windows.
    SSTab1->addTab(
        buildSourcePage(lstViewBusiness, cmdBusinessAdd, cmdBusinessEdit, cmdBusinessDelete, QStringLiteral("Business"),
                        {QStringLiteral("No."), QStringLiteral("Year Assessment"), QStringLiteral("Company Code"),
                         QStringLiteral("Source No."), QStringLiteral("Business Reg. No."),
                         edit ? QStringLiteral("Business Entity") : QStringLiteral("Name of Business Entity"),
                         QStringLiteral("Business Code"), QStringLiteral("Type of Business")},
                        {1000, 1000, 1440, 1000, edit ? 1500 : 1440, 2000, edit ? 1440 : 1500, edit ? 1440 : 2000}),
        QStringLiteral("Business Source"));
    // Seven headers and seven widths. Unlike the business list, this one looks the same in both
    // modes.
    SSTab1->addTab(
        buildSourcePage(lstViewPartnership, cmdPartnershipAdd, cmdPartnershipEdit, cmdPartnershipDelete,
                        QStringLiteral("Partnership"),
                        {QStringLiteral("No."), QStringLiteral("Year Assessment"), QStringLiteral("Source No."),
                         QStringLiteral("File No"), QStringLiteral("Business Type"), QStringLiteral("Company Reg No"),
                         QStringLiteral("Company Name")},
                        {1000, 1000, 1000, 1500, 2000, 1440, 1440}),
        QStringLiteral("PartnerShip Source"));
    // Sixteen headers and sixteen widths: the first three columns are 1000, the employer's name
    // 2000, and the remaining twelve 1440 each.
    SSTab1->addTab(
        buildSourcePage(
            lstViewEmployment, cmdEmploymentAdd, cmdEmploymentEdit, cmdEmploymentDelete, QStringLiteral("Employment"),
            {QStringLiteral("No."), QStringLiteral("Year Assessment"), QStringLiteral("Source No."),
             QStringLiteral("Employer Name"), QStringLiteral("Staff No / Salary No"), QStringLiteral("Employment No"),
             QStringLiteral("Tel No"), QStringLiteral("Designation"), QStringLiteral("Date of Commencement"),
             QStringLiteral("Date of Cessation"), QStringLiteral("Correspondence Address1"),
             QStringLiteral("Correspondence Address2"), QStringLiteral("Correspondence Address3"),
             QStringLiteral("PostalCode"), QStringLiteral("City"), QStringLiteral("State")},
            {1000, 1000, 1000, 2000, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 1440}),
        QStringLiteral("Employment Source"));
}

// Every text box selects what it holds when it takes the focus; the reference number's boxes
// only where they can be typed in.
void ProfileWindow::selectAllOnFocus(bool edit)
{
    // The boxes are listed one by one, so a box added to the window gets this behaviour only once
    // it is named here. The pointers come from several pages, including the address groups corr,
    // res, bs and bank, which is why the constructor calls this after the last page is built.
    for (QLineEdit* b :
         {txtName,          txtIC_No1,        txtIC_No2,       txtIC_No3,    txtIC_Old,        txtPoliceNo,
          txtArmyNo,        txtPassportNo,    txtFileNo,       txtMobileNo1, txtMobileNo2,     txtTelNo1,
          txtTelNo2,        txtFaxNo1,        txtFaxNo2,       txtEMail,     txtBWA,           corr.line1,
          corr.line2,       corr.line3,       corr.postcode,   corr.city,    res.line1,        res.line2,
          res.line3,        res.postcode,     res.city,        bs.line1,     bs.line2,         bs.line3,
          bs.postcode,      bs.city,          txtEmpName,      txtStaff_No,  txtEmployer_No1,  txtEmployer_No2,
          txtEmp_Tel1,      txtEmp_Tel2,      txtBankAcc,      bank.line1,   bank.line2,       bank.line3,
          bank.postcode,    bank.city,        txtHWName,       txtHWRefNo,   txtHWIC_No1,      txtHWIC_No2,
          txtHWIC_No3,      txtHWIC_Old,      txtHWPolice_No,  txtHWArmy_No, txtHWPassport_No, txtAdName,
          txtAdIC_No1,      txtAdIC_No2,      txtAdIC_No3,     txtAdIC_Old,  txtAdPolice_No,   txtAdArmy_No,
          txtAdPassport_No, txtDetailsTaxFee, txtDisbursement, txtSalesTax})
        SelectAllOnFocus(b);
    // In Edit these three boxes have been locked by the constructor, so they are left out.
    if (!edit)
        for (QLineEdit* b : {txtRefNo1, txtRefNo2, txtRefNo3})
            SelectAllOnFocus(b);
}

void ProfileWindow::buildGeneralInfo(QWidget* page)
{
    // The grid has four columns: a label and a control, then a second label and control. A row
    // with a single field lets its control span columns 1 to 3, as the name does.
    auto* g = new QGridLayout(page);
    int r = 0;
    // The row counter is passed by reference, and each part leaves it at the first free row for
    // the next. The identity part uses rows 0 to 5, residence 6 and 7, status 8 to 13 and the
    // ruling part 14 to 16. Changing the order of the calls changes the order on the page.
    buildIdentityRows(page, g, r);
    buildResidenceRows(page, g, r);
    buildStatusRows(page, g, r);
    buildRulingRows(page, g, r);
    // After the last part `r` is 17, an empty row. Giving it the stretch makes it take the spare
    // height, so the rows above stay together at the top.
    g->setRowStretch(r, 1);
    // This comes after the four parts because it selects and disables buttons that
    // buildResidenceRows and buildStatusRows create.
    setGeneralInfoDesignState();
}

// The name, the reference number and the numbers of identity, from row `r` on.
void ProfileWindow::buildIdentityRows(QWidget* page, QGridLayout* g, int& r)
{
    auto label = [&](const QString& caption) { return tpui::NewLabel(page, caption); };

    txtName = tpui::NewBox(page, QStringLiteral("txtName"), 255);
    g->addWidget(label(QStringLiteral("Name")), r, 0);
    // The counter moves on with the last control of a row, so the label before it still sees the
    // same row number. The other rows of this window follow the same pattern.
    g->addWidget(txtName, r++, 1, 1, 3);

    cboRefNo = new QComboBox(page);
    cboRefNo->setObjectName(QStringLiteral("cboRefNo"));
    // An editable combo accepts a typed prefix as well as one picked from the list, so its text
    // need not match an entry.
    cboRefNo->setEditable(true);
    txtRefNo1 = tpui::NewBox(page, QStringLiteral("txtRefNo1"), 17);
    txtRefNo2 = tpui::NewBox(page, QStringLiteral("txtRefNo2"), 2);
    txtRefNo3 = tpui::NewBox(page, QStringLiteral("txtRefNo3"), 1);
    txtRefNo2->setMaximumWidth(forms::twipsToPixels(500));
    txtRefNo3->setMaximumWidth(forms::twipsToPixels(400));
    cboRefNo->setMaximumWidth(forms::twipsToPixels(900));
    g->addWidget(label(QStringLiteral("Reference No.")), r, 0);
    // The dash and the brackets are labels, not part of any box. With 1234567, 02 and 0 in the
    // three boxes, the row reads 1234567 - 02 (0) after the prefix, and code that wants the whole
    // number has to join the parts itself.
    g->addWidget(rowOf(page, {cboRefNo, txtRefNo1, dash(page), txtRefNo2, tpui::NewLabel(page, QStringLiteral("(")),
                              txtRefNo3, tpui::NewLabel(page, QStringLiteral(")"))}),
                 r++, 1, 1, 3);

    // The sizes 6, 2 and 4 follow the three groups of the twelve-digit Malaysian identity card
    // number. The dashes between them are labels and are not in the text of the boxes.
    txtIC_No1 = tpui::NewBox(page, QStringLiteral("txtIC_No1"), 6);
    txtIC_No2 = tpui::NewBox(page, QStringLiteral("txtIC_No2"), 2);
    txtIC_No3 = tpui::NewBox(page, QStringLiteral("txtIC_No3"), 4);
    txtIC_Old = tpui::NewBox(page, QStringLiteral("txtIC_Old"), 8);
    g->addWidget(label(QStringLiteral("IC No (New)")), r, 0);
    g->addWidget(rowOf(page, {txtIC_No1, dash(page), txtIC_No2, dash(page), txtIC_No3}), r, 1);
    g->addWidget(label(QStringLiteral("IC No (Old)")), r, 2);
    g->addWidget(txtIC_Old, r++, 3);

    txtPoliceNo = tpui::NewBox(page, QStringLiteral("txtPoliceNo"), 12);
    txtArmyNo = tpui::NewBox(page, QStringLiteral("txtArmyNo"), 8);
    g->addWidget(label(QStringLiteral("Police No")), r, 0);
    g->addWidget(txtPoliceNo, r, 1);
    g->addWidget(label(QStringLiteral("Army No")), r, 2);
    g->addWidget(txtArmyNo, r++, 3);

    txtPassportNo = tpui::NewBox(page, QStringLiteral("txtPassportNo"), 12);
    txtFileNo = tpui::NewBox(page, QStringLiteral("txtFileNo"), 20);
    g->addWidget(label(QStringLiteral("Passport No")), r, 0);
    g->addWidget(txtPassportNo, r, 1);
    g->addWidget(label(QStringLiteral("File No")), r, 2);
    g->addWidget(txtFileNo, r++, 3);

    // In Qt's notation this format is a two-digit day, a short month name and a four-digit year,
    // such as 05 Mar 2020.
    dtppassport = new DatePicker(page, QStringLiteral("dtppassport"), QStringLiteral("dd MMM yyyy"));
    dtpDOB = new DatePicker(page, QStringLiteral("dtpDOB"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(label(QStringLiteral("Passport Due Date")), r, 0);
    g->addWidget(dtppassport, r, 1);
    g->addWidget(label(QStringLiteral("Date of Birth")), r, 2);
    g->addWidget(dtpDOB, r++, 3);
}

// Malaysian or not, and the country of residence.
void ProfileWindow::buildResidenceRows(QWidget* page, QGridLayout* g, int& r)
{
    auto label = [&](const QString& caption) { return tpui::NewLabel(page, caption); };

    auto* residence = new QWidget(page);
    // The radio buttons become children of `residence`, and the layout made below places them
    // there together with the check box. That check box is why this row is not made by optionRow,
    // which lays out option buttons only.
    optResidence =
        buildOptions(residence, QStringLiteral("optResidence"), {QStringLiteral("1 = Yes"), QStringLiteral("2 = No")});
    // The check box is not a member of the option group, so ticking it does not by itself change
    // the Yes or No choice beside it.
    chkTaxpayerResident = new QCheckBox(QStringLiteral("Non-Residents"), residence);
    chkTaxpayerResident->setObjectName(QStringLiteral("chkTaxpayerResident"));
    {
        auto* h = new QHBoxLayout(residence);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(optResidence.button(1));
        h->addWidget(optResidence.button(2));
        h->addSpacing(20);
        h->addWidget(chkTaxpayerResident);
        h->addStretch(1);
    }
    g->addWidget(label(QStringLiteral("Malaysian")), r, 0);
    g->addWidget(residence, r++, 1, 1, 3);

    cboCountryRes = new QComboBox(page);
    cboCountryRes->setObjectName(QStringLiteral("cboCountryRes"));
    cboCountryRes->setEditable(true);
    Toolbar6 = new LookupBar(page, QStringLiteral("Toolbar6"));
    g->addWidget(label(QStringLiteral("Country of Residence")), r, 0);
    g->addWidget(rowOf(page, {cboCountryRes, Toolbar6}), r++, 1, 1, 3);
    // A minimum rather than a fixed width: 3000 twips are 200 pixels at 96 dots per inch, and the
    // combo may still grow for longer country names.
    cboCountryRes->setMinimumWidth(forms::twipsToPixels(3000));
}

// A row of option buttons, one group.
QWidget* ProfileWindow::optionRow(QWidget* page, OptionGroup& group, const QString& name, const QStringList& captions)
{
    // Makes the row's widget, stores the new group in the caller's member through `group`, and
    // returns the widget for the caller to put in the grid. The group belongs to that widget, so
    // the member's pointers are good only as long as the row exists.
    auto* w = new QWidget(page);
    group = buildOptions(w, name, captions);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Starts at 1 to pass over the null placeholder; handing that to addWidget would add no
    // button.
    for (size_t i = 1; i < group.buttons.size(); ++i)
        h->addWidget(group.buttons[i]);
    // The stretch at the end keeps the buttons together on the left instead of spreading them over
    // the width of the cell.
    h->addStretch(1);
    return w;
}

// Gender, status and its dates, the type of assessment and whom a combined one is under.
void ProfileWindow::buildStatusRows(QWidget* page, QGridLayout* g, int& r)
{
    auto label = [&](const QString& caption) { return tpui::NewLabel(page, caption); };

    g->addWidget(label(QStringLiteral("Gender")), r, 0);
    g->addWidget(optionRow(page, optGender, QStringLiteral("optGender"),
                           {QStringLiteral("1 = Male"), QStringLiteral("2 = Female")}),
                 r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Status")), r, 0);
    // The position of a caption is the number that selected() returns, so these captions cannot be
    // reordered without changing the meaning of the choice: 2 is married and 4 is deceased.
    g->addWidget(optionRow(page, optStatus, QStringLiteral("optStatus"),
                           {QStringLiteral("1 = Single"), QStringLiteral("2 = Married"),
                            QStringLiteral("3 = Divorcee/Widow(er)"), QStringLiteral("4 = Deceased")}),
                 r++, 1, 1, 3);

    dtpMarriage = new DatePicker(page, QStringLiteral("dtpMarriage"), QStringLiteral("dd MMM yyyy"));
    dtpDivorced = new DatePicker(page, QStringLiteral("dtpDivorced"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(label(QStringLiteral("Date of Marriage")), r, 0);
    g->addWidget(dtpMarriage, r, 1);
    g->addWidget(label(QStringLiteral("Date of Divorce /Deceased")), r, 2);
    g->addWidget(dtpDivorced, r++, 3);

    g->addWidget(label(QStringLiteral("Type of Assessment")), r, 0);
    g->addWidget(optionRow(page, optType, QStringLiteral("optType"),
                           {QStringLiteral("1 = Combined"), QStringLiteral("2 = Separated"),
                            QStringLiteral("3 = Self; Husband/Wife with no income source/income exempted")}),
                 r++, 1, 1, 3);

    auto* under = new QWidget(page);
    {
        // Two labels are stacked in one widget so that the caption and its note share the single
        // label cell of the row.
        auto* vv = new QVBoxLayout(under);
        vv->setContentsMargins(0, 0, 0, 0);
        vv->addWidget(tpui::NewLabel(under, QStringLiteral("Combined Assessed Under")));
        auto* note = tpui::NewLabel(under, QStringLiteral("(If Type of Assessment = Combined)"));
        // palette() gives a copy, so the changed palette has to be set back on the label. Taking
        // the highlight colour from the palette keeps the note in step with the colours of the
        // desktop instead of a fixed one.
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        note->setPalette(p);
        vv->addWidget(note);
    }
    g->addWidget(under, r, 0);
    g->addWidget(optionRow(page, optUnder, QStringLiteral("optUnder"),
                           {QStringLiteral("1 = Husband"), QStringLiteral("2 = Wife")}),
                 r++, 1);
    txtPassportNoLast = tpui::NewBox(page, QStringLiteral("txtPassportNoLast"), 12);
    g->addWidget(label(QStringLiteral("Last Passport No Registered with LHDNM")), r, 2);
    g->addWidget(txtPassportNoLast, r++, 3);
}

// The public ruling, the knowledge worker's approval and the branch.
void ProfileWindow::buildRulingRows(QWidget* page, QGridLayout* g, int& r)
{
    auto label = [&](const QString& caption) { return tpui::NewLabel(page, caption); };

    auto* prc = new QGroupBox(page);
    // These are check boxes and belong to no button group, so Qt does not keep them apart: as laid
    // out here, both or neither can be ticked. A rule that allows one at a time has to be made in
    // code.
    chkPRC1 = new QCheckBox(QStringLiteral("1 = Yes"), prc);
    chkPRC1->setObjectName(QStringLiteral("chkPRC1"));
    chkPRC2 = new QCheckBox(QStringLiteral("2 = No"), prc);
    chkPRC2->setObjectName(QStringLiteral("chkPRC2"));
    {
        auto* h = new QHBoxLayout(prc);
        h->addWidget(chkPRC1);
        h->addWidget(chkPRC2);
        h->addStretch(1);
    }
    g->addWidget(label(QStringLiteral("Public Ruling Complied")), r, 0);
    g->addWidget(prc, r++, 1);

    dtpKWorker = new DatePicker(page, QStringLiteral("dtpKWorker"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(label(QStringLiteral("Knowledge Worker Approval Date")), r, 0);
    g->addWidget(dtpKWorker, r++, 1);
    // No length is given here, unlike the passport and name boxes above.
    txtBranch = tpui::NewBox(page, QStringLiteral("txtBranch"));
    g->addWidget(label(QStringLiteral("LHDNM Branch")), r, 0);
    g->addWidget(txtBranch, r++, 1, 1, 3);
}

// Gives the option groups a definite choice before anything is loaded, so selected() returns a
// real option for each of them from the start.
void ProfileWindow::setGeneralInfoDesignState()
{
    // The design state: yes, male, single, self; the combined choices closed.
    optResidence.select(1);
    optGender.select(1);
    optStatus.select(1);
    optType.select(3);
    // Husband is checked although both buttons are disabled below. selected() looks at the check
    // mark and not at whether a button is enabled, so optUnder answers 1 even while it is closed;
    // its value has meaning only together with a combined type of assessment.
    optUnder.select(1);
    optType.button(1)->setEnabled(false);
    // Only this button depends on the mode: a separate assessment can be picked at once in Add and
    // starts closed in Edit. The third option, the one selected above, stays enabled in both.
    optType.button(2)->setEnabled(mode_ == ProfileMode::Add);
    optUnder.button(1)->setEnabled(false);
    optUnder.button(2)->setEnabled(false);
}

// Builds the six rows of an address in columns 0 and 1, from row `r` to `r` + 5. The row is taken
// by value, so the caller must itself pass over the six rows. Column 0 beside the three address
// lines is left empty; the caller puts the caption at row `r`.
ProfileWindow::AddressBoxes ProfileWindow::buildAddress(QGridLayout* g, int r, const QString& base,
                                                        const QString& stateName, const QString& toolbarName)
{
    // The controls get the widget that the grid is set on as their parent. The grid must therefore
    // already be installed on its page; otherwise this is null and the controls start without a
    // parent.
    QWidget* page = g->parentWidget();
    AddressBoxes a;
    // The object names are built from `base`: "txtCorrAdd" gives "txtCorrAdd1" to "txtCorrAdd3",
    // then "txtCorrAddPost" and "txtCorrAddCity". The state combo and the toolbar do not follow
    // this pattern and get their names from the caller.
    a.line1 = tpui::NewBox(page, base + QStringLiteral("1"), 40);
    a.line2 = tpui::NewBox(page, base + QStringLiteral("2"), 40);
    a.line3 = tpui::NewBox(page, base + QStringLiteral("3"), 40);
    a.postcode = tpui::NewBox(page, base + QStringLiteral("Post"), 10);
    a.city = tpui::NewBox(page, base + QStringLiteral("City"), 30);
    a.state = NewDropDownCombo(page, stateName, 2500);
    a.toolbar = new LookupBar(page, toolbarName);
    g->addWidget(a.line1, r, 1);
    g->addWidget(a.line2, r + 1, 1);
    g->addWidget(a.line3, r + 2, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Postal Code")), r + 3, 0);
    g->addWidget(a.postcode, r + 3, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("City")), r + 4, 0);
    g->addWidget(a.city, r + 4, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("State")), r + 5, 0);
    g->addWidget(rowOf(page, {a.state, a.toolbar}), r + 5, 1);
    // The struct carries pointers only; the page owns the controls. The caller keeps it in a
    // member such as corr or bank, which is how the rest of the window reaches the boxes.
    return a;
}

void ProfileWindow::buildGeneralInfo2(QWidget* page)
{
    auto* g = new QGridLayout(page);
    int r = 0;
    txtMobileNo1 = tpui::NewBox(page, QStringLiteral("txtMobileNo1"), 3);
    txtMobileNo2 = tpui::NewBox(page, QStringLiteral("txtMobileNo2"), 10);
    txtTelNo1 = tpui::NewBox(page, QStringLiteral("txtTelNo1"), 3);
    txtTelNo2 = tpui::NewBox(page, QStringLiteral("txtTelNo2"), 10);
    txtFaxNo1 = tpui::NewBox(page, QStringLiteral("txtFaxNo1"), 3);
    txtFaxNo2 = tpui::NewBox(page, QStringLiteral("txtFaxNo2"), 10);
    // Only the short first part of each number is narrowed, to 600 twips or 40 pixels at 96 dots
    // per inch, so the second part gets the remaining width.
    for (QLineEdit* b : {txtMobileNo1, txtTelNo1, txtFaxNo1})
        b->setMaximumWidth(forms::twipsToPixels(600));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Mobile No")), r, 0);
    g->addWidget(rowOf(page, {txtMobileNo1, dash(page), txtMobileNo2}), r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Tel No")), r, 0);
    g->addWidget(rowOf(page, {txtTelNo1, dash(page), txtTelNo2}), r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Fax No")), r, 0);
    g->addWidget(rowOf(page, {txtFaxNo1, dash(page), txtFaxNo2}), r++, 1);
    txtEMail = tpui::NewBox(page, QStringLiteral("txtEMail"), 100);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("E-mail")), r, 0);
    g->addWidget(txtEMail, r++, 1);
    txtBWA = tpui::NewBox(page, QStringLiteral("txtBWA"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Blog / Web Address")), r, 0);
    g->addWidget(txtBWA, r++, 1);

    SSTab2 = new QTabWidget(page);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    // The inner tabs take row 5 across both columns. The counter then stands at 6, an empty row
    // that receives the spare height in the next line.
    g->addWidget(SSTab2, r++, 0, 1, 2);
    g->setRowStretch(r, 1);

    // Builds one inner tab with an address. `box` is the address of a check box member to fill, or
    // null for a page without one; in that case the two texts for the check box are not used.
    auto addressPage = [&](const QString& caption, QCheckBox** box, const QString& boxName, const QString& boxCaption,
                           const QString& label, const QString& base, const QString& stateName,
                           const QString& toolbarName) {
        auto* w = new QWidget;
        SSTab2->addTab(w, caption);
        auto* ag = new QGridLayout(w);
        // Row 0 is kept for the check box whether there is one or not, so the address starts at
        // row 1 on all three pages. An empty grid row takes no height.
        if (box) {
            *box = new QCheckBox(boxCaption, w);
            (*box)->setObjectName(boxName);
            ag->addWidget(*box, 0, 1);
        }
        ag->addWidget(tpui::NewLabel(w, label), 1, 0);
        // The address fills rows 1 to 6, which makes row 7 the first empty one and the place for
        // the stretch. A row added to buildAddress would need that 7 raised too.
        AddressBoxes a = buildAddress(ag, 1, base, stateName, toolbarName);
        ag->setRowStretch(7, 1);
        return a;
    };
    // The calls fix the order of the inner tabs: correspondence 0, residence 1, business 2. The
    // numbers in the toolbar names do not run in that order, so a toolbar cannot be worked out
    // from its tab position.
    corr = addressPage(QStringLiteral("Correspondence Address"), &chkAgentAddress, QStringLiteral("chkAgentAddress"),
                       QStringLiteral("Same as Tax Agent Address"), QStringLiteral("Correspondence Address"),
                       QStringLiteral("txtCorrAdd"), QStringLiteral("cboCorrAddState"), QStringLiteral("Toolbar8"));
    res = addressPage(QStringLiteral("Residence Address"), &chkSameAddress, QStringLiteral("chkSameAddress"),
                      QStringLiteral("Same as Correspondence Address"), QStringLiteral("Residence Address"),
                      QStringLiteral("txtResAdd"), QStringLiteral("cboResAddState"), QStringLiteral("Toolbar7"));
    // The business address has no "same as" choice, so null is passed for the check box and its
    // name and caption stay empty.
    bs = addressPage(QStringLiteral("Business Address"), nullptr, QString(), QString(),
                     QStringLiteral("Business Address"), QStringLiteral("txtBsAdd"), QStringLiteral("cboBsAddState"),
                     QStringLiteral("Toolbar9"));
    // The address boxes carry the names of their own fields ("txtCorrAddPost", "txtResAddCity").
}

void ProfileWindow::buildGeneralInfo3(QWidget* page)
{
    auto* g = new QGridLayout(page);
    int r = 0;
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Employer Information"), true), r++, 0, 1, 2);
    txtEmpName = tpui::NewBox(page, QStringLiteral("txtEmpName"), 255);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Employer Name")), r, 0);
    g->addWidget(txtEmpName, r++, 1);
    txtStaff_No = tpui::NewBox(page, QStringLiteral("txtStaff_No"), 10);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Staff No /Salary No")), r, 0);
    g->addWidget(txtStaff_No, r++, 1);
    txtEmployer_No1 = tpui::NewBox(page, QStringLiteral("txtEmployer_No1"), 20);
    txtEmployer_No2 = tpui::NewBox(page, QStringLiteral("txtEmployer_No2"), 2);
    txtEmployer_No2->setMaximumWidth(forms::twipsToPixels(500));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Employer's No.")), r, 0);
    // The letter E is a label in front of the box. It is not in the text of txtEmployer_No1, so
    // code that needs the number with its letter has to add it.
    g->addWidget(
        rowOf(page, {tpui::NewLabel(page, QStringLiteral("E"), true), txtEmployer_No1, dash(page), txtEmployer_No2}),
        r++, 1);
    txtEmp_Tel1 = tpui::NewBox(page, QStringLiteral("txtEmp_Tel1"), 3);
    txtEmp_Tel2 = tpui::NewBox(page, QStringLiteral("txtEmp_Tel2"), 10);
    txtEmp_Tel1->setMaximumWidth(forms::twipsToPixels(600));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Employer Tel No")), r, 0);
    g->addWidget(rowOf(page, {txtEmp_Tel1, dash(page), txtEmp_Tel2}), r++, 1);

    g->addWidget(tpui::NewLabel(page, QStringLiteral("Bank Information"), true), r++, 0, 1, 2);
    cboBank = NewDropDownCombo(page, QStringLiteral("cboBank"), 3500);
    Toolbar2 = new LookupBar(page, QStringLiteral("Toolbar2"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Bank's Name")), r, 0);
    g->addWidget(rowOf(page, {cboBank, Toolbar2}), r++, 1);
    txtBankAcc = tpui::NewBox(page, QStringLiteral("txtBankAcc"), 50);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Bank's Account No.")), r, 0);
    g->addWidget(txtBankAcc, r++, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Bank's Address")), r, 0);
    // The caption just placed and the first address line share row 8. The address runs from there
    // to row 13.
    bank = buildAddress(g, r, QStringLiteral("txtBankAdd"), QStringLiteral("cboBankAddState"),
                        QStringLiteral("Toolbar10"));
    // buildAddress did not move `r`, which is still 8, so its six rows are passed over by hand: 8
    // + 6 = 14 is the first empty row.
    g->setRowStretch(r + 6, 1);
}

// The entry boxes for one spouse stand above the list of all of them. The boxes use rows 0 to 9
// and the list goes into row 10 across the four columns.
void ProfileWindow::buildSpouse(QWidget* page)
{
    auto* g = new QGridLayout(page);
    int r = 0;
    buildSpouseRows(page, g, r);
    g->addWidget(buildSpouseList(page), r++, 0, 1, 4);
    // Here the list's own row gets the spare height, not an empty row below it, so that more
    // spouses show when the window grows. The counter has already moved on to 11, hence the minus
    // 1.
    g->setRowStretch(r - 1, 1);
}

// The boxes of the husband or wife being entered, from row `r` on.
void ProfileWindow::buildSpouseRows(QWidget* page, QGridLayout* g, int& r)
{
    txtHWOrder = tpui::NewBox(page, QStringLiteral("txtHWOrder"));
    txtHWOrder->setMaximumWidth(forms::twipsToPixels(600));
    // The key has a box so that it can be kept beside the visible fields of the entry. Being
    // hidden explicitly, it stays hidden when the page is shown and takes no room in the row it
    // shares with the order.
    txtHWKey = tpui::NewBox(page, QStringLiteral("txtHWKey"));
    txtHWKey->setVisible(false);
    // An empty form starts with order 1 and key 1, as for the first entry of the list.
    txtHWOrder->setText(QStringLiteral("1"));
    txtHWKey->setText(QStringLiteral("1"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Order"), true), r, 0);
    g->addWidget(rowOf(page, {txtHWOrder, txtHWKey}), r++, 1);

    txtHWName = tpui::NewBox(page, QStringLiteral("txtHWName"), 255);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Name of Husband /Wife")), r, 0);
    g->addWidget(txtHWName, r++, 1, 1, 3);

    cboHWPrefix = new QComboBox(page);
    cboHWPrefix->setObjectName(QStringLiteral("cboHWPrefix"));
    cboHWPrefix->setEditable(true);
    cboHWPrefix->setMaximumWidth(forms::twipsToPixels(900));
    // No length is given here because the limit depends on the mode; the constructor sets it to 12
    // for Add.
    txtHWRefNo = tpui::NewBox(page, QStringLiteral("txtHWRefNo"));
    Toolbar1 = new LookupBar(page, QStringLiteral("Toolbar1"), false);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Reference No.")), r, 0);
    g->addWidget(rowOf(page, {cboHWPrefix, txtHWRefNo, Toolbar1}), r++, 1, 1, 3);

    txtHWIC_No1 = tpui::NewBox(page, QStringLiteral("txtHWIC_No1"), 6);
    txtHWIC_No2 = tpui::NewBox(page, QStringLiteral("txtHWIC_No2"), 2);
    txtHWIC_No3 = tpui::NewBox(page, QStringLiteral("txtHWIC_No3"), 4);
    txtHWIC_Old = tpui::NewBox(page, QStringLiteral("txtHWIC_Old"), 8);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("IC No (New)")), r, 0);
    g->addWidget(rowOf(page, {txtHWIC_No1, dash(page), txtHWIC_No2, dash(page), txtHWIC_No3}), r, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("IC No (Old)")), r, 2);
    g->addWidget(txtHWIC_Old, r++, 3);

    txtHWPolice_No = tpui::NewBox(page, QStringLiteral("txtHWPolice_No"), 12);
    txtHWArmy_No = tpui::NewBox(page, QStringLiteral("txtHWArmy_No"), 8);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Police No")), r, 0);
    g->addWidget(txtHWPolice_No, r, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Army No")), r, 2);
    g->addWidget(txtHWArmy_No, r++, 3);

    txtHWPassport_No = tpui::NewBox(page, QStringLiteral("txtHWPassport_No"), 12);
    txtHWPassport_No_Last = tpui::NewBox(page, QStringLiteral("txtHWPassport_No_Last"), 12);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Passport No")), r, 0);
    g->addWidget(txtHWPassport_No, r, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Last Passport No Registered with LHDNM")), r, 2);
    g->addWidget(txtHWPassport_No_Last, r++, 3);

    buildSpouseDateRows(page, g, r);
}

// The spouse's passport due date, date of birth, residence and type of income, from row `r` on.
void ProfileWindow::buildSpouseDateRows(QWidget* page, QGridLayout* g, int& r)
{
    // These rows fill only the first two columns, one field to a row. Like the other row builders,
    // this one leaves `r` at the next free row, where buildSpouse puts the list.
    dtppassport2 = new DatePicker(page, QStringLiteral("dtppassport2"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Passport Due Date")), r, 0);
    g->addWidget(dtppassport2, r++, 1);
    dtpHW_DOB = new DatePicker(page, QStringLiteral("dtpHW_DOB"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Date of Birth")), r, 0);
    g->addWidget(dtpHW_DOB, r++, 1);
    chkNonResident = new QCheckBox(QStringLiteral("Non-Residents"), page);
    chkNonResident->setObjectName(QStringLiteral("chkNonResident"));
    g->addWidget(chkNonResident, r++, 1);
    chkTypeofIncome = new QCheckBox(QStringLiteral("With Business Income"), page);
    chkTypeofIncome->setObjectName(QStringLiteral("chkTypeofIncome"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Type of Income")), r, 0);
    g->addWidget(chkTypeofIncome, r++, 1);
}

// The list of the taxpayer's husbands or wives, with its buttons.
QGroupBox* ProfileWindow::buildSpouseList(QWidget* page)
{
    // The buttons and the list are children of the group box, so they move, hide and are disabled
    // with it. The caller places the returned box in the grid.
    auto* frame = new QGroupBox(QStringLiteral("Husband / Wife Info"), page);
    frame->setObjectName(QStringLiteral("frHWInfo"));
    auto* fv = new QVBoxLayout(frame);
    auto* buttons = new QHBoxLayout;
    cmdUpdate = tpui::NewButton(frame, QStringLiteral("cmdUpdate"), QStringLiteral("Insert / &Update"));
    cmdEdit = tpui::NewButton(frame, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(frame, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    fv->addLayout(buttons);
    // Fourteen captions and fourteen widths are matched by position. The last, with an empty
    // caption and width 0, is the column hidden below by its index 13; a column put in before it
    // moves the key, and that index must move with it.
    lstHWInfo =
        tpui::NewList(frame, QStringLiteral("lstHWInfo"),
                      {QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Ref No."),
                       QStringLiteral("IC No."), QStringLiteral("IC No.(Old)"), QStringLiteral("Police No."),
                       QStringLiteral("Army No."), QStringLiteral("Passport No."), QStringLiteral("Last Passport No."),
                       QStringLiteral("Passport Due Date"), QStringLiteral("Date of Birth"),
                       QStringLiteral("Non - Residents"), QStringLiteral("With Business Income"), QString()},
                      {600, 2000, 1440, 1440, 1000, 1000, 1000, 1000, 1200, 1200, 1200, 1000, 1400, 0});
    // The entry's key identifies it while the window is open; it is never shown.
    lstHWInfo->setColumnHidden(13, true);
    fv->addWidget(lstHWInfo);
    return frame;
}

// The same four-column pattern as the first page, with rows 0 to 3 in use and the empty row 4
// taking the spare height. The boxes have names of their own, so nothing is shared with the
// taxpayer's numbers of identity.
void ProfileWindow::buildAdministrator(QWidget* page)
{
    auto* g = new QGridLayout(page);
    int r = 0;
    txtAdName = tpui::NewBox(page, QStringLiteral("txtAdName"), 255);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Administrator Name")), r, 0);
    g->addWidget(txtAdName, r++, 1, 1, 3);
    txtAdIC_No1 = tpui::NewBox(page, QStringLiteral("txtAdIC_No1"), 6);
    txtAdIC_No2 = tpui::NewBox(page, QStringLiteral("txtAdIC_No2"), 2);
    txtAdIC_No3 = tpui::NewBox(page, QStringLiteral("txtAdIC_No3"), 4);
    txtAdIC_Old = tpui::NewBox(page, QStringLiteral("txtAdIC_Old"), 8);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("IC No (New)")), r, 0);
    g->addWidget(rowOf(page, {txtAdIC_No1, dash(page), txtAdIC_No2, dash(page), txtAdIC_No3}), r, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("IC No (Old)")), r, 2);
    g->addWidget(txtAdIC_Old, r++, 3);
    txtAdPolice_No = tpui::NewBox(page, QStringLiteral("txtAdPolice_No"), 12);
    txtAdArmy_No = tpui::NewBox(page, QStringLiteral("txtAdArmy_No"), 8);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Police No")), r, 0);
    g->addWidget(txtAdPolice_No, r, 1);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Army No")), r, 2);
    g->addWidget(txtAdArmy_No, r++, 3);
    txtAdPassport_No = tpui::NewBox(page, QStringLiteral("txtAdPassport_No"), 12);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Passport No")), r, 0);
    g->addWidget(txtAdPassport_No, r++, 1);
    g->setRowStretch(r, 1);
}

// Builds a list with its three buttons and hands them back through the reference parameters, so
// the caller's members are set when it returns. `kind` makes the object names: "Business" gives
// lstViewBusiness, cmdBusinessAdd, cmdBusinessEdit and cmdBusinessDelete.
QWidget* ProfileWindow::buildSourcePage(QTreeWidget*& list, QPushButton*& add, QPushButton*& edit, QPushButton*& del,
                                        const QString& kind, const QStringList& headers, const std::vector<int>& widths)
{
    // Made without a parent; buildSourceTabs passes the result straight to addTab, and the tab
    // widget becomes its owner.
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    list = tpui::NewList(page, QStringLiteral("lstView") + kind, headers, widths);
    // The window sees the events sent to the list, such as its key presses, before the list does.
    // Mouse events over the rows go to the list's viewport, which this filter does not cover.
    list->installEventFilter(this);
    v->addWidget(list, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    // The three source pages use the same Alt letters for their buttons. They do not clash,
    // because a shortcut works only while its widget is visible and the tab widget shows one page
    // at a time.
    add = tpui::NewButton(page, QStringLiteral("cmd%1Add").arg(kind), QStringLiteral("&Add"));
    edit = tpui::NewButton(page, QStringLiteral("cmd%1Edit").arg(kind), QStringLiteral("&Edit"));
    del = tpui::NewButton(page, QStringLiteral("cmd%1Delete").arg(kind), QStringLiteral("&Delete"));
    h->addWidget(add);
    h->addWidget(edit);
    h->addWidget(del);
    v->addLayout(h);
    return page;
}

// Lays out the next anniversary date, the three amounts and their total in rows 0 to 6, with a
// line above and one below the total.
void ProfileWindow::buildBilling(QWidget* page)
{
    auto* g = new QGridLayout(page);
    int r = 0;
    DTPAnnDate = new DatePicker(page, QStringLiteral("DTPAnnDate"), QStringLiteral("dd MMM yyyy"));
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Next Anniversary Date")), r, 0);
    g->addWidget(DTPAnnDate, r++, 1);
    // Adds one amount with its label at the current row. `r` is captured by reference, so each
    // call moves to the next row, and the order of the calls is the order on the page.
    auto amountBox = [&](const QString& name, const QString& caption) {
        auto* b = new AmountBox(page, name);
        // The box starts at 0 instead of empty, so there is a number to read before anything has
        // been typed or loaded.
        b->setText(QStringLiteral("0"));
        g->addWidget(tpui::NewLabel(page, caption), r, 0);
        g->addWidget(b, r++, 1);
        return b;
    };
    txtDetailsTaxFee = amountBox(QStringLiteral("txtDetailsTaxFee"), QStringLiteral("Details Tax Fee"));
    txtDisbursement = amountBox(QStringLiteral("txtDisbursement"), QStringLiteral("Disbursement"));
    txtSalesTax = amountBox(QStringLiteral("txtSalesTax"), QStringLiteral("Sales Tax"));
    // Eight characters can be typed; the formatted amount written on leaving a box, and an
    // amount loaded from the profile, may be longer and are kept whole.
    for (QLineEdit* b : {txtDetailsTaxFee, txtDisbursement, txtSalesTax})
        LimitTyping(b, 8);
    // Draws a line in column 1 only, under the boxes and not under their captions, and uses up a
    // row of the grid like an amount does.
    auto rule = [&] {
        auto* line = new QFrame(page);
        line->setFrameShape(QFrame::HLine);
        g->addWidget(line, r++, 1);
    };
    rule();
    // The total is made by the same helper, so it looks like the amounts and starts at 0 as they
    // do. It is left out of the typing limit above, since a sum of three amounts can need more
    // characters than one of them.
    txtTotal = amountBox(QStringLiteral("txtTotal"), QStringLiteral("Total"));
    // The total follows the amounts; it is never typed.
    tpui::Lock(txtTotal);
    rule();
    g->setRowStretch(r, 1);
    // Column 2 holds nothing. It takes the spare width, so the amounts and the date stay narrow at
    // the left when the window is widened.
    g->setColumnStretch(2, 1);
}
