#include "taxpayer/windows/frmClientFileBusinessSource.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace taxpayer;

namespace {

// Company codes join the source number with a hyphen and are matched as typed: the marks that
// would break that are refused as they are typed.
void filterCompanyCode(int& key)
{
    if (key == '\'' || key == ',' || key == '"' || key == '-' || key == '.') {
        key = kRefusedKey;
        msgbox::Beep();
    }
}

// The entry windows that have a source combo, with the message that names a source they hold.
QString duplicateMessageFor(const QString& caller)
{
    if (caller == QLatin1String("frmBalanceSheetAdd") || caller == QLatin1String("frmCapitalAllowancesAdditionAdd"))
        return QStringLiteral("Company Code and Source No. already exists for the year ");
    return QStringLiteral("Source No. already exists for the year ");
}

}  // namespace

BusinessSourceWindow::BusinessSourceWindow(bool edit) : SourceDialog(edit), edit_(edit)
{
    setObjectName(edit ? QStringLiteral("frmClientFileBusinessSourceEdit")
                       : QStringLiteral("frmClientFileBusinessSourceAdd"));
    setWindowTitle(edit ? QStringLiteral("Tax Payer Information - Business Source - Edit")
                        : QStringLiteral("Tax Payer Information - Business Source - Add"));
    setWindowFlag(Qt::Dialog);
    auto* g = new QGridLayout(this);
    int r = addYearRows(g, 0, edit, false);
    r = addCodeAndSourceRows(g, r);
    txtRegNo = tpui::NewBox(this, QStringLiteral("txtRegNo"), 20);
    g->addWidget(
        tpui::NewLabel(this, edit ? QStringLiteral("Business Reg. No.") : QStringLiteral("Business Registration No")),
        r, 0);
    g->addWidget(txtRegNo, r++, 1);
    txtEntity = tpui::NewBox(this, QStringLiteral("txtEntity"), 255);
    g->addWidget(
        tpui::NewLabel(this, edit ? QStringLiteral("Business Entity") : QStringLiteral("Name of Business Entity")), r,
        0);
    g->addWidget(txtEntity, r++, 1, 1, 2);
    r = addBusinessRow(g, r, cboBusiness, Toolbar2);
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    OnLostFocus(cboBusiness, [this] { cboBusiness_LostFocus(); });

    addButtons(g, r);
}

// The company code and the source number: typed (and checked as they are left) when adding,
// shown when editing. Gives the next row.
int BusinessSourceWindow::addCodeAndSourceRows(QGridLayout* g, int r)
{
    txtCompanyCode = tpui::NewBox(this, QStringLiteral("txtCompanyCode"), 8);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Company Code")), r, 0);
    g->addWidget(txtCompanyCode, r++, 1);
    txtSourceNo = tpui::NewBox(this, QStringLiteral("txtSourceNo"), 3);
    g->addWidget(tpui::NewLabel(this, edit_ ? QStringLiteral("Source No.") : QStringLiteral("Source No")), r, 0);
    g->addWidget(txtSourceNo, r++, 1);
    if (edit_) {
        tpui::Lock(txtCompanyCode);
        tpui::Lock(txtSourceNo);
    } else {
        InstallKeyFilter(txtCompanyCode, filterCompanyCode);
        OnLostFocus(txtCompanyCode, [this] { txtCompanyCode->setText(txtCompanyCode->text().toUpper()); });
        InstallKeyFilter(txtSourceNo, FilterDigitKey);
        OnLostFocus(txtSourceNo, [this] {
            if (txtSourceNo->text().isEmpty() || SourceNumberValue(txtSourceNo->text()))
                return;
            msgbox::MsgBox(QStringLiteral("Not a valid number !"), msgbox::vbCritical, msgbox::kCaution);
            txtSourceNo->clear();
            txtSourceNo->setFocus();
        });
    }
    return r;
}

// Save (Update, and Update All, when editing; Select All and De-Select All of the years when adding).
void BusinessSourceWindow::addButtons(QGridLayout* g, int r)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave =
        tpui::NewButton(this, QStringLiteral("cmdSave"), edit_ ? QStringLiteral("&Update") : QStringLiteral("Save"));
    buttons->addWidget(cmdSave);
    if (edit_) {
        cmdSaveAll = tpui::NewButton(this, QStringLiteral("cmdSaveAll"), QStringLiteral("Update All"));
        buttons->addWidget(cmdSaveAll);
    } else {
        cmdSelectAll = tpui::NewButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"));
        cmdDeselectAll = tpui::NewButton(this, QStringLiteral("cmdDeselectAll"), QStringLiteral("&De-Select All"));
        buttons->addWidget(cmdSelectAll);
        buttons->addWidget(cmdDeselectAll);
        connect(cmdSelectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, true); });
        connect(cmdDeselectAll, &QPushButton::clicked, this, [this] { tpui::TickAll(lstView, false); });
    }
    g->addLayout(buttons, r++, 0, 1, 3);
}

tpui::TextBoxes<BusinessEntry> BusinessSourceWindow::textBoxes() const
{
    return {{txtCompanyCode, &BusinessEntry::companyCode},
            {txtSourceNo, &BusinessEntry::sourceNo},
            {txtRegNo, &BusinessEntry::regNo},
            {txtEntity, &BusinessEntry::entity}};
}

BusinessEntry BusinessSourceWindow::entry() const
{
    BusinessEntry e;
    tpui::ReadTexts(textBoxes(), e);
    e.business = cboBusiness->currentText();
    return e;
}

void BusinessSourceWindow::cboBusiness_LostFocus()
{
    checkBusinessCode(cboBusiness);
}

void BusinessSourceWindow::Toolbar2_ButtonClick(const QString& key)
{
    businessCodeButton(cboBusiness, key);
}

// ---- add ----

frmClientFileBusinessSourceAdd::frmClientFileBusinessSourceAdd() : BusinessSourceWindow(false)
{
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

frmClientFileBusinessSourceAdd* frmClientFileBusinessSourceAdd::Open(QWidget* caller)
{
    return openFor<frmClientFileBusinessSourceAdd>(caller);
}

bool frmClientFileBusinessSourceAdd::Form_Load(QWidget* caller)
{
    takeCaller(caller);
    forms::Reported([&] {
        FillYearListView(this);
        FillBusinessCodeCombo(cboBusiness);
        cboBusiness->setEditText(QString());
    });
    return true;
}

std::optional<store::Refusal> frmClientFileBusinessSourceAdd::checkEntries()
{
    // With no year ticked the save stops where it is, without a word.
    if (auto refusal = ValidateBusinessAdd(tpui::TickedYears(lstView), entry()))
        return refusal->silent() ? store::Refusal{} : *refusal;
    return refusalWithoutTaxpayer();
}

store::Answer frmClientFileBusinessSourceAdd::store()
{
    const BusinessEntry e = entry();
    const QStringList years = tpui::TickedYears(lstView);
    return storeAdded(
        [&](ProfileSourceLists& profile) {
            std::vector<BusinessSourceRow> rows = profile.businessRows();
            auto refusal = AddBusinessRows(rows, years, e);
            if (!refusal)
                profile.setBusinessRows(rows);
            return refusal;
        },
        [&] {
            const store::Answer answer = StoreBusinessSources(gConnMain, callerRefNo(), callerPrefix(), years, e,
                                                              duplicateMessageFor(tpui::WindowName(caller())));
            // The entry window shows the source it may now pick.
            if (answer.isStored())
                if (auto* sources = tpui::CallerControl<QComboBox>(caller(), QStringLiteral("cboSourceNo")))
                    sources->setEditText(sources->currentText().trimmed());
            return answer;
        });
}

void frmClientFileBusinessSourceAdd::readyForNext()
{
    tpui::TickAll(lstView, false);
    tpui::ClearTexts(textBoxes());
    cboBusiness->setEditText(QString());
}

// ---- edit ----

frmClientFileBusinessSourceEdit::frmClientFileBusinessSourceEdit() : BusinessSourceWindow(true)
{
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connect(cmdSaveAll, &QPushButton::clicked, this, &frmClientFileBusinessSourceEdit::cmdSaveAll_Click);
}

frmClientFileBusinessSourceEdit* frmClientFileBusinessSourceEdit::Open(QWidget* caller)
{
    return openFor<frmClientFileBusinessSourceEdit>(caller);
}

bool frmClientFileBusinessSourceEdit::Form_Load(QWidget* caller)
{
    takeCaller(caller);
    forms::Reported([&] { FillBusinessCodeCombo(cboBusiness); });
    ProfileSourceLists* profile = targetProfile();
    const std::vector<BusinessSourceRow> rows = profile ? profile->businessRows() : std::vector<BusinessSourceRow>{};
    row_ = profile ? profile->selectedBusiness() : -1;
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return false;
    const BusinessSourceRow& source = rows[static_cast<size_t>(row_)];
    txtYA->setText(source.year);
    txtCompanyCode->setText(source.companyCode);
    txtSourceNo->setText(source.sourceNo);
    txtRegNo->setText(source.regNo);
    txtEntity->setText(source.entity);
    cboBusiness->setEditText(source.businessCode + QStringLiteral(" - ") + source.businessType);
    SnapshotFormValues(this);
    return true;
}

std::optional<store::Refusal> frmClientFileBusinessSourceEdit::checkEntries()
{
    return ValidateBusinessEdit(entry());
}

store::Answer frmClientFileBusinessSourceEdit::store()
{
    ProfileSourceLists* profile = targetProfile();
    if (!profile)
        return store::Answer::refused({});
    std::vector<BusinessSourceRow> rows = profile->businessRows();
    if (row_ < 0 || row_ >= static_cast<int>(rows.size()))
        return store::Answer::refused({});
    UpdateBusinessRow(rows, row_, entry(), allOfSource_);
    profile->setBusinessRows(rows);
    return store::Answer::stored();
}

void frmClientFileBusinessSourceEdit::cmdSaveAll_Click()
{
    allOfSource_ = true;
    const auto done = qScopeGuard([this] { allOfSource_ = false; });
    cmdSave_Click();
}
