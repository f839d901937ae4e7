#include "income/other_source/frmOtherSourceIncome.h"

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/common/RecordListRights.h"
#include "income/other_source/frmOtherSourceIncomeEntry.h"
#include "income/other_source/other_source_store.h"
#include "income/other_source/other_source_ui.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MainWindowServices.h"
#include "shell/MduOmbri.h"
#include "shell/MenuWindows.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/profile.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace other_source;

namespace {

const QString kCaution = QStringLiteral("Caution");
constexpr int kRefNoColumn = 2;
constexpr int kYearColumn = 3;

}  // namespace

frmOtherSourceIncome::frmOtherSourceIncome()
{
    setObjectName(QStringLiteral("frmOtherSourceIncome"));
    setWindowTitle(QStringLiteral("Tax Computation - Other Source Income"));

    Frame1 = new QGroupBox(QStringLiteral("Search"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optRefNo = new QRadioButton(QStringLiteral("Reference No"), Frame1);
    optRefNo->setObjectName(QStringLiteral("optRefNo"));
    optFileNo = new QRadioButton(QStringLiteral("File No"), Frame1);
    optFileNo->setObjectName(QStringLiteral("optFileNo"));
    optYA = new QRadioButton(QStringLiteral("Year of Assessment"), Frame1);
    optYA->setObjectName(QStringLiteral("optYA"));
    optAll = new QRadioButton(QStringLiteral("All Record"), Frame1);
    optAll->setObjectName(QStringLiteral("optAll"));
    optRefNo->setChecked(true);
    txtSearch = tpui::NewBox(Frame1, QStringLiteral("txtSearch"));
    cmdSearch = tpui::NewButton(Frame1, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    cmdSearch->setFixedWidth(forms::twipsToPixels(400));
    auto* search = new QHBoxLayout(Frame1);
    for (QRadioButton* o : {optRefNo, optFileNo, optYA, optAll})
        search->addWidget(o);
    search->addStretch(1);
    search->addWidget(txtSearch, 2);
    search->addWidget(cmdSearch);

    std::vector<int> widths{700, 700, 1500, 700, 1500, 3000, 1600, 1500, 1500, 1500, 1500, 1600, 1500, 1600};
    lstView = tpui::NewList(this, QStringLiteral("lstView"), ListHeaders(), widths);
    for (int c = 7; c < 14; ++c)
        lstView->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    forms::fitColumnsToHeaders(lstView);

    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdPrint = tpui::NewButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdPrint})
        buttons->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(lstView, 1);
    v->addLayout(buttons);
    resize(forms::twipsToPixels(13200), forms::twipsToPixels(6600));

    rights_ = new income_ui::RecordListRights(lstView, kYearColumn, kRefNoColumn, {cmdAdd, cmdEdit, cmdDelete, cmdPrint});
    rights_->onClick = [this] { lstView_Click(); };
    rights_->onDeleteKey = [this] {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
    };

    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            cmdSearch_Click();
            return;
        }
        FilterTextKey(key);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmOtherSourceIncome::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &frmOtherSourceIncome::optAll_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmOtherSourceIncome::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmOtherSourceIncome::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOtherSourceIncome::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmOtherSourceIncome::cmdPrint_Click);
}

const QString& frmOtherSourceIncome::moduleNo() const
{
    return rights_->moduleNo();
}

void frmOtherSourceIncome::Form_Load(QWidget* caller)
{
    rights_->setModule(tpui::ModuleNoText());
    forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    RefreshOtherSourceIncomeList();
    rights_->apply(QString(), QString());
}

void frmOtherSourceIncome::RefreshOtherSourceIncomeList()
{
    const ListSearch option = optAll->isChecked()      ? ListSearch::All
                              : optRefNo->isChecked()  ? ListSearch::ReferenceNumber
                              : optFileNo->isChecked() ? ListSearch::FileNumber
                                                       : ListSearch::Year;
    lstView->clear();
    try {
        const ListResult found = QueryList(gConnMain, option, txtSearch->text(), tpui::YearAndPayerVisible());
        for (const QStringList& row : found.rows) {
            auto* item = new QTreeWidgetItem(lstView, row);
            for (int c = 7; c < 14; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    select(0);
}

void frmOtherSourceIncome::select(int row)
{
    if (row >= 0 && row < lstView->topLevelItemCount())
        lstView->setCurrentItem(lstView->topLevelItem(row));
}

void frmOtherSourceIncome::cmdSearch_Click()
{
    try {
        if (TableEmpty(gConnMain)) {
            msgbox::MsgBox(QStringLiteral("No record in the database  !"), msgbox::vbExclamation, kCaution);
            return;
        }
        if (optAll->isChecked()) {
            RefreshOtherSourceIncomeList();
            return;
        }
        if (txtSearch->text().trimmed().isEmpty()) {
            const QString message = optRefNo->isChecked()    ? QStringLiteral("Reference No. expected !")
                                    : optFileNo->isChecked() ? QStringLiteral("File No expected !")
                                                             : QStringLiteral("Year of Assessment expected !");
            msgbox::MsgBox(message, msgbox::vbExclamation, kCaution);
            txtSearch->setFocus();
            return;
        }
        const ListSearch option = optRefNo->isChecked() ? ListSearch::ReferenceNumber
                                  : optFileNo->isChecked() ? ListSearch::FileNumber
                                                           : ListSearch::Year;
        const ListResult found = QueryList(gConnMain, option, txtSearch->text(), tpui::YearAndPayerVisible());
        if (!found.queryFoundRows) {
            msgbox::MsgBox(QStringLiteral("Record not found  !"), msgbox::vbExclamation, kCaution);
            return;
        }
        RefreshOtherSourceIncomeList();
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void frmOtherSourceIncome::optAll_Click()
{
    RefreshOtherSourceIncomeList();
}

qint64 frmOtherSourceIncome::selectedKey() const
{
    const int row = rights_->selectedRow();
    return row < 0 ? 0 : lstView->topLevelItem(row)->text(0).trimmed().toLongLong();
}

void frmOtherSourceIncome::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    rights_->applyToSelection();
}

void frmOtherSourceIncome::lstView_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void frmOtherSourceIncome::cmdAdd_Click()
{
    if (auto* open = forms::loaded<frmOtherSourceIncomeAdd>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<frmOtherSourceIncomeAdd>();
    forms::RefillOnSave(w, this, [this] { RefreshOtherSourceIncomeList(); });
    w->Form_Load(this, moduleNo());
    forms::ShowListForm(w);
}

void frmOtherSourceIncome::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    // The button may be older than the selection: the row's own right decides.
    if (!rights_->allowed(rights_->selectedYear(), rights_->selectedRefNo(), QStringLiteral("Edit"))) {
        taxpayer::NoRightRefusal().show();
        return;
    }
    if (forms::loaded<frmOtherSourceIncomeEdit>())
        return;
    auto* w = forms::form<frmOtherSourceIncomeEdit>();
    forms::RefillOnSave(w, this, [this] { RefreshOtherSourceIncomeList(); });
    if (w->Form_Load(this, selectedKey(), moduleNo()))
        forms::ShowListForm(w);
}

void frmOtherSourceIncome::cmdDelete_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, kCaution) == msgbox::vbYes) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            computation::ComputationContext ctx = computation::ProgramContext();
            DeleteRecord(ctx, selectedKey(), rights_->check());
            QApplication::restoreOverrideCursor();
        } catch (const Refused& r) {
            QApplication::restoreOverrideCursor();
            r.refusal().show();
        } catch (const db::DbError& e) {
            QApplication::restoreOverrideCursor();
            tpui::ReportFailure(e.description());
        } catch (const computation::ComputationError& e) {
            QApplication::restoreOverrideCursor();
            tpui::ReportFailure(e.description());
        }
    }
    RefreshOtherSourceIncomeList();
}

void frmOtherSourceIncome::cmdPrint_Click()
{
    // The selected record's taxpayer and year; none from an empty list.
    QString refNo;
    QString ya;
    if (lstView->topLevelItemCount() > 0) {
        refNo = rights_->selectedRefNo();
        ya = rights_->selectedYear();
    }
    reports::OpenReportDialog(this, QStringLiteral("Other Source Income"), refNo, ya);
}

void registerOtherSourceWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmOtherSourceIncome"), []() -> QWidget* {
        if (frmOtherSourceIncome* open = forms::loaded<frmOtherSourceIncome>())
            return open;
        frmOtherSourceIncome* w = forms::form<frmOtherSourceIncome>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
