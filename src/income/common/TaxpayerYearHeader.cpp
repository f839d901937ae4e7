#include "income/common/TaxpayerYearHeader.h"

#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace income_ui {

namespace {

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* w : widgets)
        h->addWidget(w, qobject_cast<QLabel*>(w) ? 0 : 1);
    return box;
}

// Fills a combo's list afresh and puts its text back.
void refill(DropDownCombo* combo, void (*fill)(QComboBox*))
{
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    forms::Reported([&] { fill(combo); });
    combo->setEditText(text);
}

void fillRefNos(QComboBox* combo)
{
    FillRefNoCombo(combo);
}

}  // namespace

TaxpayerYearHeader::TaxpayerYearHeader(QWidget* window, const QString& finderCaller)
    : QObject(window), window_(window), finderCaller_(finderCaller)
{
    cboYA = NewEntryCombo(window, QStringLiteral("cboYA"));
    Toolbar2 = new tpui::LookupBar(window, QStringLiteral("Toolbar2"));
    cboRefNo = NewEntryCombo(window, QStringLiteral("cboRefNo"));
    Toolbar1 = new tpui::LookupBar(window, QStringLiteral("Toolbar1"));
    lblPrefix = new QLabel(window);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    lblPrefix->setMinimumWidth(28);
    txtName = tpui::NewBox(window, QStringLiteral("txtName"));
    txtFileNo = tpui::NewBox(window, QStringLiteral("txtFileNo"));
    txtIc = tpui::NewBox(window, QStringLiteral("txtIc"));
    for (QLineEdit* box : {txtName, txtFileNo, txtIc})
        tpui::Lock(box);

    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
    cboRefNo->onDropDown = [this] { refill(cboRefNo, &fillRefNos); };
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
    cboYA->onDropDown = [this] { refill(cboYA, &FillYearCombo); };
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
}

QGridLayout* TaxpayerYearHeader::layout()
{
    return RecordHeaderLayout(row(window_, {cboYA, Toolbar2}), row(window_, {lblPrefix, cboRefNo, Toolbar1}), txtFileNo,
                              txtName, txtIc);
}

QGridLayout* RecordHeaderLayout(QWidget* year, QWidget* refNo, QWidget* fileNo, QWidget* name, QWidget* ic)
{
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Year of Assessment")), 0, 0);
    g->addWidget(year, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Reference No")), 1, 0);
    g->addWidget(refNo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("File No")), 1, 2);
    g->addWidget(fileNo, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Name")), 2, 0);
    g->addWidget(name, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("IC No")), 2, 2);
    g->addWidget(ic, 2, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    return g;
}

QWidget* RecordHeaderRow(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    return row(parent, widgets);
}

QGridLayout* StoredRecordHeader(QWidget* window, QLineEdit*& txtYA, QLabel*& lblPrefix, QLineEdit*& txtRefNo,
                                QLineEdit*& txtFileNo, QLineEdit*& txtName, QLineEdit*& txtIC, bool boldPrefix,
                                const QString& icName)
{
    txtYA = tpui::NewBox(window, QStringLiteral("txtYA"));
    txtRefNo = tpui::NewBox(window, QStringLiteral("txtRefNo"));
    lblPrefix = boldPrefix ? tpui::NewLabel(window, QString(), true) : new QLabel(window);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtName = tpui::NewBox(window, QStringLiteral("txtName"));
    txtFileNo = tpui::NewBox(window, QStringLiteral("txtFileNo"));
    txtIC = tpui::NewBox(window, icName);
    for (QLineEdit* b : {txtYA, txtRefNo, txtName, txtFileNo, txtIC})
        tpui::Lock(b);
    return RecordHeaderLayout(txtYA, RecordHeaderRow(window, {lblPrefix, txtRefNo}), txtFileNo, txtName, txtIC);
}

RefNoAndYearCells RefNoAndYearOnly(QWidget* window, TaxpayerYearHeader* header, QLabel*& lblPrefix,
                                   QLineEdit*& txtRefNo, QLineEdit*& txtFileNo, QLineEdit*& txtYA)
{
    if (header) {
        header->refNoTaken = QStringLiteral("Reference No. already exists for the selected year !");
        header->yearTaken = QStringLiteral("Y/A already exists for the selected Reference No. !");
        header->txtName->hide();
        header->txtIc->hide();
        lblPrefix = header->lblPrefix;
        txtFileNo = header->txtFileNo;
        return {RecordHeaderRow(window, {lblPrefix, header->cboRefNo, header->Toolbar1}),
                RecordHeaderRow(window, {header->cboYA, header->Toolbar2})};
    }
    StoredRefNoAndYearBoxes(window, lblPrefix, txtRefNo, txtFileNo, txtYA);
    return {RecordHeaderRow(window, {lblPrefix, txtRefNo}), txtYA};
}

void StoredRefNoAndYearBoxes(QWidget* window, QLabel*& lblPrefix, QLineEdit*& txtRefNo, QLineEdit*& txtFileNo,
                             QLineEdit*& txtYA)
{
    lblPrefix = tpui::NewLabel(window, QString(), true);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    txtRefNo = tpui::NewBox(window, QStringLiteral("txtRefNo"));
    txtFileNo = tpui::NewBox(window, QStringLiteral("txtFileNo"));
    txtYA = tpui::NewBox(window, QStringLiteral("txtYA"));
    for (QLineEdit* b : {txtRefNo, txtFileNo, txtYA})
        tpui::Lock(b);
}

void TaxpayerYearHeader::preset(const QString& refNo, const QString& ya)
{
    lblPrefix->clear();
    cboRefNo->setEditText(refNo.trimmed());
    cboYA->setEditText(ya.trimmed());
}

void TaxpayerYearHeader::clear()
{
    cboYA->setEditText(QString());
    cboRefNo->setEditText(QString());
    txtName->clear();
    txtFileNo->clear();
    txtIc->clear();
    rememberedRef_.clear();
    rememberedYear_.clear();
}

bool TaxpayerYearHeader::RequireTaxpayerAndYear()
{
    if (cboRefNo->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please choose a Reference No. first."), msgbox::vbCritical);
        cboRefNo->setFocus();
        return false;
    }
    if (cboYA->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please choose a Year of Assessment first."), msgbox::vbCritical);
        cboYA->setFocus();
        return false;
    }
    return true;
}

QGridLayout* EntryHeaderRows(QWidget* window, bool edit, const QString& finderCaller, TaxpayerYearHeader*& header,
                             QLineEdit*& txtYA, QLabel*& lblPrefix, QLineEdit*& txtRefNo, QLineEdit*& txtFileNo,
                             QLineEdit*& txtName, QLineEdit*& txtIC, bool boldPrefix, const QString& icName)
{
    if (edit)
        return StoredRecordHeader(window, txtYA, lblPrefix, txtRefNo, txtFileNo, txtName, txtIC, boldPrefix, icName);
    header = new TaxpayerYearHeader(window, finderCaller);
    lblPrefix = header->lblPrefix;
    txtName = header->txtName;
    txtFileNo = header->txtFileNo;
    txtIC = header->txtIc;
    return header->layout();
}

TaxpayerAndYear TaxpayerYearHeader::chosen() const
{
    return {cboYA->currentText(), lblPrefix->text(), cboRefNo->currentText(),
            txtFileNo->text(),    txtName->text(),   txtIc->text()};
}

void TaxpayerYearHeader::SaveFollowsAddRight(QPushButton* const& cmdSave, const QString& moduleNo)
{
    applyAddRight = [&cmdSave, &moduleNo](const QString& ya, const QString& refNo) {
        tpui::EnableForRight(cmdSave, moduleNo, ya, refNo, QStringLiteral("Add"));
    };
}

void ShowTaxpayerAndYear(const TaxpayerAndYear& t, QLineEdit* txtYA, QLabel* lblPrefix, QLineEdit* txtRefNo,
                         QLineEdit* txtFileNo, QLineEdit* txtName, QLineEdit* txtIC)
{
    txtYA->setText(t.ya);
    lblPrefix->setText(t.prefix);
    txtRefNo->setText(t.refNo);
    txtFileNo->setText(t.fileNo);
    if (txtName)
        txtName->setText(t.name);
    if (txtIC)
        txtIC->setText(t.ic);
}

bool TaxpayerYearHeader::ExpectYearAndRefNo(const QString& yearExpected, const QString& refNoExpected, int icon)
{
    const QString caution = msgbox::kCaution;
    if (cboYA->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(yearExpected, icon, caution);
        cboYA->setFocus();
        return false;
    }
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(refNoExpected, icon, caution);
        cboRefNo->setFocus();
        return false;
    }
    return true;
}

void TaxpayerYearHeader::applyRight()
{
    if (applyAddRight && (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty()))
        applyAddRight(cboYA->currentText(), cboRefNo->currentText());
}

void TaxpayerYearHeader::fillTaxpayerDetails()
{
    lblPrefix->clear();
    txtName->clear();
    txtFileNo->clear();
    txtIc->clear();
    const QString ref = cboRefNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    forms::Reported([&] {
        if (const auto id = income::FindTaxpayerIdentity(gConnMain, ref)) {
            lblPrefix->setText(id->prefix);
            txtName->setText(id->name);
            txtFileNo->setText(id->fileNo);
            txtIc->setText(icWithDashes ? income::DashedIc(id->icParts) : id->ic);
        }
    });
}

void TaxpayerYearHeader::cboRefNo_Change()
{
    fillTaxpayerDetails();
    applyRight();
}

TaxpayerYearHeader::Reset TaxpayerYearHeader::askReset()
{
    if (!isEntryEmpty || isEntryEmpty())
        return Reset::NothingEntered;
    const msgbox::Answer a = msgbox::MsgBox(QStringLiteral("This action will reset all entries for this record !\r"
                                                           "Are you sure you want to proceed ?"),
                                            msgbox::vbYesNoCancel);
    if (a != msgbox::vbYes)
        return Reset::Refused;
    if (resetEntries)
        resetEntries();
    return Reset::Done;
}

std::optional<bool> TaxpayerYearHeader::pairIsFree(QComboBox* chosen, const QString& taken)
{
    try {
        if (!recordExists || !recordExists(cboYA->currentText(), cboRefNo->currentText()))
            return true;
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return std::nullopt;
    }
    msgbox::MsgBox(taken, msgbox::vbCritical);
    chosen->setEditText(QString());
    chosen->setFocus();
    return false;
}

bool TaxpayerYearHeader::PairStillFree()
{
    bool taken = false;
    if (!forms::Reported([&] { taken = recordExists && recordExists(cboYA->currentText(), cboRefNo->currentText()); }))
        return false;
    if (!taken)
        return true;
    msgbox::MsgBox(refNoTaken, msgbox::vbCritical);
    cboRefNo->setEditText(QString());
    cboRefNo_Click();
    cboRefNo->setFocus();
    return false;
}

void TaxpayerYearHeader::cboRefNo_Click()
{
    keyChosen(true);
}

void TaxpayerYearHeader::cboRefNo_LostFocus()
{
    keyLeft(true);
}

void TaxpayerYearHeader::cboYA_Change()
{
    applyRight();
}

void TaxpayerYearHeader::cboYA_Click()
{
    keyChosen(false);
}

void TaxpayerYearHeader::cboYA_LostFocus()
{
    keyLeft(false);
}

void TaxpayerYearHeader::keyChosen(bool refNo)
{
    QComboBox* box = refNo ? cboRefNo : cboYA;
    QComboBox* other = refNo ? cboYA : cboRefNo;
    QString& remembered = refNo ? rememberedRef_ : rememberedYear_;
    bool& accepted = refNo ? refAccepted_ : yearAccepted_;
    const QString text = box->currentText().trimmed();
    if (text != remembered) {
        const Reset reset = askReset();
        if (reset == Reset::Refused) {
            box->setEditText(remembered);
            applyRight();
            return;
        }
        if (reset == Reset::Done) {
            // Another taxpayer or year starts another record: the other of the pair is chosen
            // again (the taxpayer's boxes empty with his number).
            const QSignalBlocker block(other);
            other->setEditText(QString());
            if (!refNo)
                fillTaxpayerDetails();
            (refNo ? rememberedYear_ : rememberedRef_).clear();
        }
    }
    const bool otherAccepted = refNo ? yearAccepted_ : refAccepted_;
    if (text != remembered || (otherAccepted && !accepted)) {
        const std::optional<bool> free = pairIsFree(box, refNo ? refNoTaken : yearTaken);
        if (!free)
            return;
        accepted = *free;
        if (refNo && *free)
            fillTaxpayerDetails();
    }
    remembered = box->currentText().trimmed();
    applyRight();
}

void TaxpayerYearHeader::keyLeft(bool refNo)
{
    QComboBox* box = refNo ? cboRefNo : cboYA;
    if (!box->currentText().isEmpty()) {
        std::optional<QString> first;
        if (!forms::Reported([&] {
                first = taxpayer::FirstStartingWith(
                    gConnMain, refNo ? taxpayer::LookupList::ReferenceNumber : taxpayer::LookupList::Year,
                    box->currentText());
            }))
            return;
        if (!first) {
            msgbox::MsgBox(refNo ? notfound::Message(notfound::Kind::Taxpayer, box->currentText(), refNoNotFound)
                                 : notfound::Message(notfound::Kind::Year, box->currentText()),
                           msgbox::vbExclamation, msgbox::kCaution);
            box->setEditText(QString());
            (refNo ? rememberedRef_ : rememberedYear_).clear();
            box->setFocus();
            return;
        }
        if (box->currentText() != *first)
            box->setEditText(*first);
    }
    keyChosen(refNo);
}

void TaxpayerYearHeader::Toolbar1_ButtonClick(const QString& key)
{
    RefNoLookupButton(cboRefNo, cboYA->currentText(), window_, finderCaller_, key);
}

void RefNoLookupButton(QComboBox* cboRefNo, const QString& ya, QWidget* window, const QString& caller,
                       const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(cboRefNo, taxpayer::LookupList::ReferenceNumber); }))
        return;
    OpenRefNoLookup(cboRefNo, ya, window, caller, key);
}

void OpenRefNoLookup(QComboBox* cboRefNo, const QString& ya, QWidget* window, const QString& caller, const QString& key)
{
    if (key == QLatin1String("New")) {
        OpenNewProfile(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboRefNo;
        FindTaxpayer(ya, caller);
    }
}

void SourceLookupButton(QComboBox* cboSourceNo, QWidget* window, const QString& caller, const QString& key,
                        const QString& ya, const QString& refNo, const QString& company)
{
    if (key == QLatin1String("New")) {
        OpenBusinessSourceAdd(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboSourceNo;
        FindBusinessSource(caller, ya, refNo, company);
    }
}

void YearLookupButton(QComboBox* cboYA, QWidget* window, const QString& caller, const QString& key)
{
    if (!forms::Reported([&] { tpui::ClearUnlessListed(cboYA, taxpayer::LookupList::Year); }))
        return;
    OpenYearLookup(cboYA, window, caller, key);
}

void OpenYearLookup(QComboBox* cboYA, QWidget* window, const QString& caller, const QString& key)
{
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmYearAssessmentAdd>(window);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboYA;
        FindYearOfAssessment(caller);
    }
}

void TaxpayerYearHeader::Toolbar2_ButtonClick(const QString& key)
{
    YearLookupButton(cboYA, window_, finderCaller_, key);
}

}  // namespace income_ui
