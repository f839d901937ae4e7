#include "income/preceding_year/frmPrecedingYearEntry.h"

#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_lines.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "income/preceding_year/preceding_year_store.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/ChangeTracking.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace preceding_year;

namespace {

QTreeWidget* incomeList(QWidget* parent)
{
    const QStringList headers{QStringLiteral("No"),           QStringLiteral("Type of Income"),
                              QStringLiteral("Payment for Year"), QStringLiteral("Gross Amount"),
                              QStringLiteral("EPF Contribution"), QStringLiteral("Mode"),
                              QStringLiteral("Employer File Prefix"), QStringLiteral("Employer File No"),
                              QStringLiteral("Standard Deduction")};
    QTreeWidget* list =
        tpui::NewList(parent, QStringLiteral("lstView"), headers, {800, 2200, 1440, 1440, 1440, 800, 1100, 1440, 1440});
    for (int c : {3, 4})
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    list->headerItem()->setTextAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
    return list;
}

// One header cell: the widgets side by side.
QWidget* cell(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    return income_ui::RecordHeaderRow(parent, widgets);
}

}  // namespace

PrecedingYearWindow::PrecedingYearWindow(bool edit) : edit_(edit)
{
    setObjectName(edit ? QStringLiteral("frmPrecedingYearEdit") : QStringLiteral("frmPrecedingYearAdd"));
    setWindowTitle(edit ? QStringLiteral("Preceding Year's Income - Edit") : QStringLiteral("Preceding Year's Income - Add"));

    QWidget* refRow = nullptr;
    QWidget* yearRow = nullptr;
    if (edit) {
        lblPrefix = tpui::NewLabel(this, QString(), true);
        lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
        txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"));
        txtFileNo = tpui::NewBox(this, QStringLiteral("txtFileNo"));
        txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
        for (QLineEdit* b : {txtRefNo, txtFileNo, txtYA})
            tpui::Lock(b);
        refRow = cell(this, {lblPrefix, txtRefNo});
        yearRow = txtYA;
    } else {
        header = new income_ui::TaxpayerYearHeader(this, QStringLiteral("Preceding Year Income"));
        header->refNoTaken = QStringLiteral("Reference No. already exists for the selected year !");
        header->yearTaken = QStringLiteral("Y/A already exists for the selected Reference No. !");
        header->recordExists = [](const QString& ya, const QString& refNo) {
            return RecordExists(gConnMain, ya, refNo);
        };
        header->isEntryEmpty = [this] { return lines_.empty(); };
        header->resetEntries = [this] {
            lines_.clear();
            showLines();
        };
        header->applyAddRight = [this](const QString& ya, const QString& refNo) {
            cmdSave->setEnabled(tpui::Allowed(moduleNo_, ya, refNo, QStringLiteral("Add")));
        };
        // This record shows no name or identity number.
        header->txtName->hide();
        header->txtIc->hide();
        lblPrefix = header->lblPrefix;
        txtFileNo = header->txtFileNo;
        refRow = cell(this, {lblPrefix, header->cboRefNo, header->Toolbar1});
        yearRow = cell(this, {header->cboYA, header->Toolbar2});
    }
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Reference No"), this), 0, 0);
    g->addWidget(refRow, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("File No"), this), 0, 2);
    g->addWidget(txtFileNo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Year of Assessment"), this), 1, 0);
    g->addWidget(yearRow, 1, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    lstView = incomeList(frame);
    lstView->installEventFilter(this);
    cmdAdd = tpui::NewButton(frame, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(frame, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(frame, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        buttons->addWidget(b);
    auto* fv = new QVBoxLayout(frame);
    fv->addLayout(buttons);
    fv->addWidget(lstView, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(frame, 1);
    v->addWidget(cmdSave, 0, Qt::AlignRight);
    resize(forms::twipsToPixels(10000), forms::twipsToPixels(6000));

    connect(cmdAdd, &QPushButton::clicked, this, &PrecedingYearWindow::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &PrecedingYearWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &PrecedingYearWindow::cmdDelete_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, &PrecedingYearWindow::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &PrecedingYearWindow::cmdSave_Click);
}

PrecedingYearRecord PrecedingYearWindow::record() const
{
    PrecedingYearRecord r;
    if (edit_) {
        r = loaded_;
    } else {
        r.prefix = lblPrefix->text();
        r.refNo = header->cboRefNo->currentText();
        r.fileNo = txtFileNo->text();
        r.ya = header->cboYA->currentText();
    }
    r.lines = lines_;
    return r;
}

void PrecedingYearWindow::showLines()
{
    std::vector<QStringList> rows;
    for (const IncomeLine& l : lines_)
        rows.push_back(l.cells());
    income_ui::ShowLines(lstView, rows, {3, 4});
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setTextAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
}

bool PrecedingYearWindow::checkRefNoAndYear()
{
    if (edit_)
        return true;
    if (header->cboRefNo->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No expected !"), msgbox::vbCritical);
        header->cboRefNo->setFocus();
        return false;
    }
    if (header->cboYA->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of assessment expected !"), msgbox::vbCritical);
        header->cboYA->setFocus();
        return false;
    }
    // However the pair was reached (preset, typed, chosen back and forth), it may have a record,
    // perhaps one the taxpayer's employment arrears made.
    bool taken = false;
    try {
        taken = RecordExists(gConnMain, header->cboYA->currentText(), header->cboRefNo->currentText());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return false;
    }
    if (!taken)
        return true;
    msgbox::MsgBox(header->refNoTaken, msgbox::vbCritical);
    header->cboRefNo->setEditText(QString());
    header->cboRefNo_Click();
    header->cboRefNo->setFocus();
    return false;
}

namespace {

PrecedingYearDetailHeader detailHeader(const PrecedingYearRecord& r)
{
    return {r.prefix, r.refNo, r.fileNo, r.ya, false};
}

}  // namespace

void PrecedingYearWindow::cmdAdd_Click()
{
    if (!checkRefNoAndYear())
        return;
    if (auto* open = forms::loaded<frmPrecedingYearDetailAdd>()) {
        forms::showModeless(open);
        return;
    }
    QPointer<PrecedingYearWindow> self = this;
    auto* w = forms::form<frmPrecedingYearDetailAdd>();
    w->Form_Load(this, detailHeader(record()), [self](const IncomeLine& line) {
        if (!self)
            return;
        self->lines_.push_back(line);
        Renumber(self->lines_);
        self->showLines();
    });
    forms::showModeless(w);
}

void PrecedingYearWindow::cmdEdit_Click()
{
    const int i = income_ui::SelectedLine(lstView);
    if (i < 0 || forms::loaded<frmPrecedingYearDetailEdit>())
        return;
    QPointer<PrecedingYearWindow> self = this;
    auto* w = forms::form<frmPrecedingYearDetailEdit>();
    w->Form_Load(this, detailHeader(record()), lines_[static_cast<size_t>(i)], [self, i](const IncomeLine& line) {
        if (!self || i >= static_cast<int>(self->lines_.size()))
            return;
        self->lines_[static_cast<size_t>(i)] = line;
        self->showLines();
    });
    forms::showModeless(w);
}

void PrecedingYearWindow::cmdDelete_Click()
{
    if (!income_ui::ConfirmLineDelete(lstView))
        return;
    lines_.erase(lines_.begin() + income_ui::SelectedLine(lstView));
    Renumber(lines_);
    showLines();
    income_ui::SayLineDeleted();
}

bool PrecedingYearWindow::ValidatePrecedingYearEntry()
{
    if (edit_)
        return true;
    const QString caution = QStringLiteral("Caution");
    if (header->cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Y/A expected !"), msgbox::vbInformation, caution);
        header->cboYA->setFocus();
        return false;
    }
    if (header->cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbInformation, caution);
        header->cboRefNo->setFocus();
        return false;
    }
    if (lines_.empty()) {
        msgbox::MsgBox(QStringLiteral("Detail of Preceding Year's Income expected !"), msgbox::vbInformation, caution);
        lstView->setFocus();
        return false;
    }
    return true;
}

void PrecedingYearWindow::cmdSave_Click()
{
    if (!cmdSave->isEnabled() || !ValidatePrecedingYearEntry())
        return;
    if (edit_)
        saveEdited();
    else
        saveNew();
}

void PrecedingYearWindow::saveNew()
{
    const PrecedingYearRecord r = record();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    if (!income_ui::RunSave(this, cmdSave, [&] { SaveNewRecord(gConnMain, r, rights); }))
        return;
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    // Ready for the next taxpayer of the same year.
    const QString year = header->cboYA->currentText();
    lines_.clear();
    showLines();
    header->clear();
    header->cboYA->setEditText(year);
    header->cboRefNo->setFocus();
    savedAndStored(false);
}

void PrecedingYearWindow::saveEdited()
{
    const PrecedingYearRecord r = record();
    const taxpayer::RightCheck rights = tpui::Rights(moduleNo_);
    if (!income_ui::RunSave(
            this, cmdSave, [&] { SaveRecord(gConnMain, r, rights, &version_); },
            [this] {
                // The stored record in place of the entry; the window stays open on it.
                const QString moduleNo = moduleNo_;
                if (auto* edit = dynamic_cast<frmPrecedingYearEdit*>(this))
                    edit->Form_Load(nullptr, moduleNo, loaded_.key);
            }))
        return;
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    savedAndStored(true);
}

bool PrecedingYearWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && tpui::IsPlainDeleteKey(event)) {
        cmdDelete_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the two modes ---------------------------------------------------------------------------

frmPrecedingYearAdd::frmPrecedingYearAdd() : PrecedingYearWindow(false)
{
    setTabOrder(header->cboRefNo, header->cboYA);
}

bool frmPrecedingYearAdd::Form_Load(QWidget* list, const QString& moduleNo, qint64)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    header->preset(gCurRefNo, gCurYA);
    header->cboRefNo->setFocus();
    SnapshotFormValues(this);
    return true;
}

frmPrecedingYearEdit::frmPrecedingYearEdit() : PrecedingYearWindow(true) {}

bool frmPrecedingYearEdit::Form_Load(QWidget* list, const QString& moduleNo, qint64 key)
{
    moduleNo_ = moduleNo;
    if (list)
        forms::disableCallerWhileOpen(this, list);
    std::optional<PrecedingYearRecord> r;
    try {
        version_ = RecordVersionOf(gConnMain, key);
        r = LoadRecord(gConnMain, key);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        close();
        return false;
    }
    if (!r) {
        msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, QStringLiteral("Caution"));
        close();
        return false;
    }
    loaded_ = *r;
    lblPrefix->setText(r->prefix);
    txtRefNo->setText(r->refNo);
    txtFileNo->setText(r->fileNo);
    txtYA->setText(r->ya);
    lines_ = r->lines;
    showLines();
    SnapshotFormValues(this);
    return true;
}
