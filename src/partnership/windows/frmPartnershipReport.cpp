#include "partnership/windows/frmPartnershipReport.h"

#include "form_export/PartnershipRefNoBox.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/PartnershipCheck.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace partnership;

namespace {

using partnership_text::S;

DropDownCombo* rangeBox(QWidget* parent, const char* name)
{
    auto* c = new DropDownCombo(parent);
    c->setObjectName(S(name));
    c->setEditable(true);
    c->setMinimumWidth(forms::twipsToPixels(2200));
    return c;
}

// A range's heading with its "Print All" box, and the frame that is to hold its From and To rows
// (the caller lays it below the heading).
QGroupBox* rangeFrame(QWidget* window, QVBoxLayout* v, const char* caption, const char* checkName, QCheckBox*& printAll,
                      const char* frameName)
{
    auto* head = new QHBoxLayout;
    head->addWidget(tpui::NewLabel(window, S(caption), true));
    printAll = new QCheckBox(S("Print All"), window);
    printAll->setObjectName(S(checkName));
    head->addStretch(1);
    head->addWidget(printAll);
    v->addLayout(head);
    auto* frame = new QGroupBox(window);
    frame->setObjectName(S(frameName));
    return frame;
}

}  // namespace

frmPartnershipReport::frmPartnershipReport()
{
    setObjectName(S("frmPartnershipReport"));
    setWindowTitle(S("Partnership Information - Report"));
    auto* v = new QVBoxLayout(this);

    QGroupBox* fraRefNo = rangeFrame(this, v, "Reference No", "Check1", Check1, "fraRefNo");
    auto* g1 = new QGridLayout(fraRefNo);
    lblPrefix = tpui::NewLabel(fraRefNo, S("D"), true);
    lblPrefix->setObjectName(S("lblPrefix"));
    cboRefNo = rangeBox(fraRefNo, "cboRefNo");
    Toolbar1 = new tpui::LookupBar(fraRefNo, S("Toolbar1"), false);
    lblPrefixTo = tpui::NewLabel(fraRefNo, S("D"), true);
    lblPrefixTo->setObjectName(S("lblPrefixTo"));
    cboRefNoTo = rangeBox(fraRefNo, "cboRefNoTo");
    Toolbar2 = new tpui::LookupBar(fraRefNo, S("Toolbar2"), false);
    forms::addGridRow(g1, 0, {tpui::NewLabel(fraRefNo, S("From")), lblPrefix, cboRefNo, Toolbar1});
    forms::addGridRow(g1, 1, {tpui::NewLabel(fraRefNo, S("To")), lblPrefixTo, cboRefNoTo, Toolbar2});
    g1->setColumnStretch(2, 1);
    v->addWidget(fraRefNo);

    QGroupBox* fraYA = rangeFrame(this, v, "Year of Assessment", "Check2", Check2, "fraYA");
    auto* g2 = new QGridLayout(fraYA);
    cboYA = rangeBox(fraYA, "cboYA");
    Toolbar3 = new tpui::LookupBar(fraYA, S("Toolbar3"), false);
    cboYATo = rangeBox(fraYA, "cboYATo");
    Toolbar4 = new tpui::LookupBar(fraYA, S("Toolbar4"), false);
    forms::addGridRow(g2, 0, {tpui::NewLabel(fraYA, S("From")), cboYA, Toolbar3});
    forms::addGridRow(g2, 1, {tpui::NewLabel(fraYA, S("To")), cboYATo, Toolbar4});
    g2->setColumnStretch(1, 1);
    v->addWidget(fraYA);

    cmdPrint = tpui::NewButton(this, S("cmdPrint"), S("&Print"));
    v->addWidget(cmdPrint, 0, Qt::AlignRight);

    setTabOrder(Check1, cboRefNo);
    setTabOrder(cboRefNo, cboRefNoTo);
    setTabOrder(cboRefNoTo, Check2);
    setTabOrder(Check2, cboYA);
    setTabOrder(cboYA, cboYATo);
    setTabOrder(cboYATo, cmdPrint);

    for (DropDownCombo* c : {cboRefNo, cboRefNoTo})
        FillOnDropDown(c, [c] { FillPartnershipRefNoCombo2(c); });
    Toolbar1->onButton = [this](const QString& key) { ToolbarButtonClick(cboRefNo, key); };
    Toolbar2->onButton = [this](const QString& key) { ToolbarButtonClick(cboRefNoTo, key); };
    Toolbar3->onButton = [this](const QString& key) { ToolbarButtonClick(cboYA, key); };
    Toolbar4->onButton = [this](const QString& key) { ToolbarButtonClick(cboYATo, key); };
    connect(cmdPrint, &QPushButton::clicked, this, &frmPartnershipReport::cmdPrint_Click);
}

void frmPartnershipReport::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    SetUpPartnershipReport(caller ? caller->windowTitle() : QString());
    cboRefNo->setEditText(gPrintRefNo);
    cboYA->setEditText(gPrintYA);
}

void frmPartnershipReport::SetUpPartnershipReport(const QString& callerCaption)
{
    forms::Reported([&] {
        FillPartnershipRefNoCombo2(cboRefNo);
        FillPartnershipRefNoCombo2(cboRefNoTo);
        FillYearCombo(cboYA);
        FillYearCombo(cboYATo);
    });
    for (QComboBox* c : {static_cast<QComboBox*>(cboRefNo), static_cast<QComboBox*>(cboRefNoTo),
                         static_cast<QComboBox*>(cboYA), static_cast<QComboBox*>(cboYATo)})
        c->setEditText(QString());
    lblPrefix->clear();
    lblPrefixTo->clear();
    setup_ = ReportKindOfCaller(callerCaption);
    setWindowTitle(setup_.caption);
    // The particulars are of one year: the To year has no part in them. The Form P figures have
    // a To year, typed or picked from its list.
    if (setup_.kind == ReportKind::Information) {
        cboYATo->setEnabled(false);
        Check2->setEnabled(false);
    }
    Toolbar4->setEnabled(setup_.kind == ReportKind::None);
}

void frmPartnershipReport::ToolbarButtonClick(QComboBox* box, const QString& key)
{
    if (key != QLatin1String("Search"))
        return;
    if (box == cboRefNo || box == cboRefNoTo) {
        // Either end of the range opens the finder at the From partnership.
        SearchPartnershipRefNo(box, cboYA->currentText(), S("FormP - Export Form"),
                               [this] { return GetPartnershipKey(gConnP, cboRefNo->currentText()); });
        return;
    }
    if (!forms::Reported([&] {
            if (!box->currentText().isEmpty() &&
                !taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::Year, box->currentText()))
                box->setEditText(QString());
        }))
        return;
    gFinderTarget = box;
    FindYearOfAssessment(S("Print Partnership information"));
}

void frmPartnershipReport::cmdPrint_Click()
{
    if (msgbox::Show(questions::PrintingQuestion()) != msgbox::vbYes)
        return;
    RunPartnershipReport();
}

void frmPartnershipReport::RunPartnershipReport()
{
    if (setup_.kind == ReportKind::None)
        return;
    if (!CheckPartnershipConnection())
        return;
    ReportChoice c;
    c.refFrom = cboRefNo->currentText();
    c.refTo = cboRefNoTo->currentText();
    c.yaFrom = cboYA->currentText();
    c.yaTo = cboYATo->currentText();
    c.allPartnerships = Check1->isChecked();
    c.allYears = Check2->isChecked() && Check2->isEnabled();
    bool any = false;
    if (!forms::Reported([&] { any = HasRecordsToPrint(gConnP, setup_.kind, c); }))
        return;
    if (!any) {
        msgbox::MsgBox(S("No Record Found !"), msgbox::vbOKOnly);
        return;
    }
    report::Request r;
    r.file = setup_.file;
    r.title = setup_.title;
    r.parameterFields = ReportParameters(setup_.kind, c);
    r.selection = ReportSelection(setup_.kind, c);
    r.connection = &gConnP;
    r.dataSource = schema::DataSource::MovrelP;
    if (const report::Printed printed = report::Print(r); printed.failure)
        msgbox::Show(*printed.failure);
}

void ShowPartnershipReport(QWidget* opener)
{
    forms::showModeless(forms::loadedOr<frmPartnershipReport>([&](frmPartnershipReport* w) { w->Form_Load(opener); }));
}

void ShowPartnershipReportOf(QWidget* opener, const std::optional<std::pair<QString, QString>>& refNoAndYa)
{
    gPrintRefNo.clear();
    gPrintYA.clear();
    if (refNoAndYa) {
        gPrintRefNo = refNoAndYa->first;
        gPrintYA = refNoAndYa->second;
    }
    ShowPartnershipReport(opener);
}
