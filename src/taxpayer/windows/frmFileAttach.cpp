#include "taxpayer/windows/frmFileAttach.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace taxpayer;

frmFileAttach::frmFileAttach()
{
    setObjectName(QStringLiteral("frmFileAttach"));
    setWindowTitle(QStringLiteral("File Attachment"));
    forms::sizeTwips(this, 11000, 6600);
    auto* v = new QVBoxLayout(this);

    fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    auto* s = new QGridLayout(fraSearch);
    cboSearchBy = new QComboBox(fraSearch);
    cboSearchBy->setObjectName(QStringLiteral("cboSearchBy"));
    txtSearch = tpui::NewBox(fraSearch, QStringLiteral("txtSearch"));
    cmdSearch = tpui::NewButton(fraSearch, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    chkAuto = new QCheckBox(QStringLiteral("Auto Search"), fraSearch);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    forms::addGridRow(s, 0, {tpui::NewLabel(fraSearch, QStringLiteral("Search By")), cboSearchBy, nullptr, chkAuto});
    forms::addGridRow(s, 1, {tpui::NewLabel(fraSearch, QStringLiteral("Search Text")), txtSearch, cmdSearch});
    s->setColumnStretch(1, 1);
    v->addWidget(fraSearch);

    ListView = tpui::NewList(this, QStringLiteral("ListView"),
                             {QStringLiteral("No"), QStringLiteral("Y/A"), QStringLiteral("OG/SG"),
                              QStringLiteral("Reference No."), QStringLiteral("File No"), QStringLiteral("Name"),
                              QStringLiteral("File Description"), QStringLiteral("File Path")},
                             {900, 700, 700, 1440, 1200, 2000, 2400, 3000});
    ListView->viewport()->installEventFilter(this);
    v->addWidget(ListView, 1);
    v->addWidget(tpui::NewLabel(this, QStringLiteral("Note: do not move or rename an attached document: only its "
                                                     "path is kept here.")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    v->addLayout(buttons);

    // Typing searches once, 600 ms after the first change.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(600);
    Timer1->setSingleShot(true);

    InstallKeyFilter(txtSearch, FilterTextKey);
    connect(cboSearchBy, &QComboBox::currentIndexChanged, this, [this] { cboSearchBy_Click(); });
    connect(chkAuto, &QCheckBox::clicked, this, [this] { chkAuto_Click(); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { RefreshFileAttachList(); });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ListView_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmFileAttach::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmFileAttach::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFileAttach::cmdDelete_Click);
}

void frmFileAttach::Form_Load(QWidget*)
{
    moduleNo_ = tpui::ModuleNoText();
    Initialise();
    applyRights(QString(), QString());
}

void frmFileAttach::applyRights(const QString& year, const QString& refNo)
{
    tpui::EnableForRight(cmdAdd, moduleNo_, year, refNo, QStringLiteral("Add"));
    tpui::EnableForRight(cmdEdit, moduleNo_, year, refNo, QStringLiteral("Edit"));
    tpui::EnableForRight(cmdDelete, moduleNo_, year, refNo, QStringLiteral("Delete"));
}

void frmFileAttach::Initialise()
{
    initialising_ = true;
    cboSearchBy->clear();
    for (AttachmentSearch by :
         {AttachmentSearch::All, AttachmentSearch::ReferenceNumber, AttachmentSearch::Year, AttachmentSearch::Name})
        cboSearchBy->addItem(AttachmentSearchCaption(by), static_cast<int>(by));
    cboSearchBy->setCurrentIndex(0);
    chkAuto->setChecked(true);
    txtSearch->clear();
    ListView->clear();
    rows_.clear();
    PassDefault();
    Timer1->stop();
    initialising_ = false;
    RefreshFileAttachList();
}

void frmFileAttach::PassDefault()
{
    const AttachmentSearch by = DefaultAttachmentSearch(gCurRefNo.trimmed());
    cboSearchBy->setCurrentIndex(cboSearchBy->findData(static_cast<int>(by)));
    txtSearch->setText(gCurRefNo.trimmed());
}

void frmFileAttach::txtSearch_Clear()
{
    const auto by = static_cast<AttachmentSearch>(cboSearchBy->currentData().toInt());
    txtSearch->setText(AttachmentSearchText(by, gCurRefNo.trimmed()));
}

void frmFileAttach::RefreshFileAttachList()
{
    ListView->clear();
    rows_.clear();
    const auto by = static_cast<AttachmentSearch>(cboSearchBy->currentData().toInt());
    if (!forms::Reported(
            [&] { rows_ = ListAttachments(gConnMain, by, txtSearch->text(), tpui::YearAndPayerVisible()); }))
        return;
    for (const Attachment& a : rows_) {
        auto* item = new QTreeWidgetItem(ListView, AttachmentCells(a));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (ListView->topLevelItemCount() > 0)
        ListView->setCurrentItem(ListView->topLevelItem(0));
}

void frmFileAttach::cboSearchBy_Click()
{
    if (initialising_)
        return;
    txtSearch_Clear();
    Timer1->stop();
    if (chkAuto->isChecked())
        RefreshFileAttachList();
}

void frmFileAttach::chkAuto_Click()
{
    if (chkAuto->isChecked())
        RefreshFileAttachList();
}

void frmFileAttach::txtSearch_Change()
{
    if (!initialising_ && !Timer1->isActive())
        Timer1->start();
}

void frmFileAttach::Timer1_Timer()
{
    Timer1->stop();
    if (chkAuto->isChecked())
        RefreshFileAttachList();
}

int frmFileAttach::StartDoc(const QString& path)
{
    return shell::OpenDocument(path) ? 1 : 0;
}

const Attachment* frmFileAttach::selectedRow() const
{
    const int i = tpui::SelectedIndex(ListView);
    return i >= 0 && i < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(i)] : nullptr;
}

qint64 frmFileAttach::selectedKey() const
{
    const Attachment* a = selectedRow();
    return a ? a->key : 0;
}

void frmFileAttach::ListView_Click()
{
    if (ListView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    if (const Attachment* a = selectedRow())
        applyRights(a->year, a->refNo);
}

void frmFileAttach::ListView_DblClick()
{
    const Attachment* a = selectedRow();
    if (!a || !cmdEdit->isEnabled())
        return;
    const AttachmentCheck check = CheckAttachment(a->path);
    if (check.refusal) {
        msgbox::ShowAny(check.refusal->box());
        return;
    }
    if (msgbox::Show(*check.question) != msgbox::vbYes)
        return;
    if (const auto refusal = OpenAttachment(a->path))
        msgbox::ShowAny(refusal->box());
}

void frmFileAttach::cmdAdd_Click()
{
    if (forms::loaded<frmFileAttachAdd>())
        return;
    auto* w = forms::form<frmFileAttachAdd>();
    w->Form_Load(this);
    forms::ShowListForm(w);
}

void frmFileAttach::cmdEdit_Click()
{
    const Attachment* a = selectedRow();
    if (ListView->topLevelItemCount() == 0 || !a) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    if (!tpui::Allowed(moduleNo_, a->year, a->refNo, QStringLiteral("Edit")) || forms::loaded<frmFileAttachEdit>())
        return;
    auto* w = forms::form<frmFileAttachEdit>();
    if (!w->Form_Load(this)) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->deleteLater();
        return;
    }
    forms::ShowListForm(w);
}

void frmFileAttach::cmdDelete_Click()
{
    if (ListView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    std::vector<Attachment> ticked;
    for (int i = 0; i < ListView->topLevelItemCount() && i < static_cast<int>(rows_.size()); ++i)
        if (ListView->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(rows_[static_cast<size_t>(i)]);
    if (ticked.empty()) {
        msgbox::MsgBox(QStringLiteral("Please tick the record(s) you want to delete  !"), msgbox::vbInformation);
        return;
    }
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete all the checked record(s) ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
        return;
    // A refused delete keeps the list with its ticks, for the user to untick what he may not delete.
    if (forms::RunDelete(this, [&] { return DeleteAttachments(gConnMain, ticked, tpui::Rights(moduleNo_)); }))
        Initialise();
}

bool frmFileAttach::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ListView_Click();
    return QWidget::eventFilter(watched, event);
}

// ---- the dialog ----

FileAttachWindow::FileAttachWindow(bool edit) : edit_(edit)
{
    setObjectName(edit ? QStringLiteral("frmFileAttachEdit") : QStringLiteral("frmFileAttachAdd"));
    setWindowTitle(edit ? QStringLiteral("File Attachment - Edit") : QStringLiteral("File Attachment - Add"));
    setWindowFlag(Qt::Dialog);
    auto* g = new QGridLayout(this);
    int r = 0;
    lblPrefix = tpui::NewPrefixLabel(this);
    addKeyRows(g, r);
    txtFileNo = tpui::NewBox(this, QStringLiteral("txtFileNo"));
    tpui::Lock(txtFileNo);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("File No")), r, 0);
    g->addWidget(txtFileNo, r++, 1);
    txtCompany = tpui::NewBox(this, QStringLiteral("txtCompany"));
    tpui::Lock(txtCompany);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Name")), r, 0);
    g->addWidget(txtCompany, r++, 1);
    txtPath = tpui::NewBox(this, QStringLiteral("txtPath"));
    tpui::Lock(txtPath);
    cmdBrowse = tpui::NewButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("..."));
    g->addWidget(tpui::NewLabel(this, QStringLiteral("File Path")), r, 0);
    g->addWidget(txtPath, r, 1);
    g->addWidget(cmdBrowse, r++, 2);
    txtDescription = tpui::NewBox(this, QStringLiteral("txtDescription"), 255);
    SelectAllOnFocus(txtDescription);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("File Description")), r, 0);
    g->addWidget(txtDescription, r++, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, r++, 2);
    g->setColumnMinimumWidth(1, forms::twipsToPixels(5000));

    connect(cmdBrowse, &QPushButton::clicked, this, &FileAttachWindow::cmdBrowse_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

// The year and the reference number: shown when editing, picked when adding.
void FileAttachWindow::addKeyRows(QGridLayout* g, int& r)
{
    if (edit_) {
        txtYA = tpui::NewBox(this, QStringLiteral("txtYA"));
        tpui::Lock(txtYA);
        txtRefNo = tpui::NewBox(this, QStringLiteral("txtRefNo"));
        tpui::Lock(txtRefNo);
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Year of Assessment")), r, 0);
        g->addWidget(txtYA, r++, 1);
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Reference No.")), r, 0);
        g->addWidget(tpui::InRow(this, {lblPrefix, txtRefNo}), r++, 1);
    } else {
        cboYA = new QComboBox(this);
        cboYA->setObjectName(QStringLiteral("cboYA"));
        cboYA->setEditable(true);
        Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"));
        cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"), 2500);
        Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"));
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Year of Assessment")), r, 0);
        g->addWidget(tpui::InRow(this, {cboYA, Toolbar2}), r++, 1);
        g->addWidget(tpui::NewLabel(this, QStringLiteral("Reference No.")), r, 0);
        g->addWidget(tpui::InRow(this, {lblPrefix, cboRefNo, Toolbar1}), r++, 1);
        connectKeyBoxes();
    }
}

void FileAttachWindow::connectKeyBoxes()
{
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    FillOnDropDown(cboRefNo, [this] { FillRefNoCombo(cboRefNo); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
}

bool FileAttachWindow::Form_Load(frmFileAttach* list)
{
    list_ = list;
    forms::disableCallerWhileOpen(this, list);
    if (edit_) {
        if (list)
            showStored(list->selectedKey());
        return true;
    }
    moduleNo_ = tpui::ModuleNoText();
    forms::Reported([&] { FillYearCombo(cboYA); });
    cboYA->setEditText(QString());
    ClearAttachmentEntry();
    lblPrefix->clear();
    cboRefNo->setEditText(gCurRefNo.trimmed());
    cboYA->setEditText(gCurYA.trimmed());
    cboRefNo_LostFocus();
    return true;
}

void FileAttachWindow::showStored(qint64 key)
{
    std::optional<Attachment> a;
    forms::Reported([&] {
        // The version first: a change that lands after it makes the save stale.
        version_ = AttachmentVersion(gConnMain, key);
        a = LoadAttachment(gConnMain, key);
    });
    // A row deleted meanwhile leaves the fields empty; its save then says so.
    if (!a) {
        loaded_.key = key;
        return;
    }
    loaded_ = *a;
    txtYA->setText(a->year);
    txtRefNo->setText(a->refNo);
    lblPrefix->setText(a->prefix.trimmed());
    txtCompany->setText(a->name.trimmed());
    txtFileNo->setText(a->fileNo.trimmed());
    txtPath->setText(a->path.trimmed());
    txtDescription->setText(a->description.trimmed());
}

void FileAttachWindow::reloadStored()
{
    if (edit_)
        showStored(loaded_.key);
}

void FileAttachWindow::ClearAttachmentEntry()
{
    txtPath->clear();
    txtDescription->clear();
}

void FileAttachWindow::ApplyAddRight(const QString& year, const QString& refNo)
{
    tpui::EnableForRight(cmdSave, moduleNo_, year, refNo, QStringLiteral("Add"));
}

void FileAttachWindow::cboRefNo_Change()
{
    const QString text = cboRefNo->currentText();
    if (!text.isEmpty() && !forms::Reported([&] {
            if (const auto t = FindTaxpayer(gConnMain, text)) {
                txtCompany->setText(t->name);
                lblPrefix->setText(t->prefix);
                txtFileNo->setText(t->fileNo);
            }
        }))
        return;
    if (!text.isEmpty() || !cboYA->currentText().isEmpty())
        ApplyAddRight(cboYA->currentText(), text);
}

void FileAttachWindow::cboRefNo_LostFocus()
{
    if (!cboRefNo->currentText().isEmpty()) {
        std::optional<QString> first;
        if (!forms::Reported([&] { first = tpui::CompleteFromList(cboRefNo, LookupList::ReferenceNumber); }) || !first)
            return;
    }
    cboRefNo_Change();
}

void FileAttachWindow::cboYA_Change()
{
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplyAddRight(cboYA->currentText(), cboRefNo->currentText());
}

void FileAttachWindow::cboYA_LostFocus()
{
    forms::Reported([&] { tpui::CompleteFromList(cboYA, LookupList::Year); });
}

void FileAttachWindow::cmdBrowse_Click()
{
    const QString remembered = txtPath->text();
    if (!edit_)
        txtPath->clear();
    const auto chosen = files::getOpenFileName(QStringLiteral("Open"), QString(), AttachmentFileFilter());
    if (!chosen)
        return;
    txtPath->setText(*chosen);
    if (const auto refusal = CheckChosenFile(*chosen)) {
        msgbox::ShowAny(refusal->box());
        txtPath->setText(edit_ ? remembered : QString());
    }
}

store::Answer FileAttachWindow::store()
{
    if (edit_) {
        Attachment a = loaded_;
        a.path = txtPath->text();
        a.description = txtDescription->text();
        return UpdateAttachment(gConnMain, a, version_);
    }
    Attachment a;
    a.year = cboYA->currentText();
    a.prefix = lblPrefix->text();
    a.refNo = cboRefNo->currentText();
    a.name = txtCompany->text();
    a.fileNo = txtFileNo->text();
    a.path = txtPath->text();
    a.description = txtDescription->text();
    const store::Answer answer = AddAttachment(gConnMain, a, tpui::Rights(moduleNo_));
    // Without the Add right: which lock or right refuses it.
    if (answer.kind() == store::Answer::Kind::Refused && answer.refusal().silent())
        return store::Answer::refused(
            NoRightRefusal(forms::WhyRefused(moduleNo_, a.year, a.refNo, QStringLiteral("Add"))));
    return answer;
}

void FileAttachWindow::Toolbar1_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(cboRefNo, LookupList::ReferenceNumber); }))
        return;
    if (key == QLatin1String("New")) {
        OpenNewProfile(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboRefNo;
        FindTaxpayer(QString(), QStringLiteral("File Attachment"));
    }
}

void FileAttachWindow::Toolbar2_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(cboYA, LookupList::Year); }))
        return;
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmYearAssessmentAdd>(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboYA;
        FindYearOfAssessment(QStringLiteral("File Attachment"));
    }
}

void FileAttachWindow::closeEvent(QCloseEvent* event)
{
    // The list returns to its default search and shows what was saved.
    if (list_)
        list_->Initialise();
    event->accept();
}
