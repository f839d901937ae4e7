#include "shell/dialogs/frmOther.h"

#include "shell/Questions.h"
#include "shell/lookups/MduOmbri.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/Failures.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

QPointer<QLineEdit> gItemTargetBox;

namespace {

bool nonResident(const QString& refNo)
{
    try {
        return itemised::IsNonResidentTaxpayer(refNo);
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
        return false;
    }
}

QStringList cellsOf(const QTreeWidgetItem* item)
{
    QStringList row;
    for (int j = 0; j < item->columnCount(); ++j)
        row << item->text(j);
    return row;
}

void setCells(QTreeWidgetItem* item, const QStringList& row)
{
    for (int j = 0; j < row.size(); ++j)
        item->setText(j, row.at(j));
}

// Opens the window of one line (frmOtherAdd or frmOtherEdit) for the list, unless it is open.
template <class LineWindow>
void openLineWindow(frmOther* list, const QString& suffix)
{
    if (forms::loaded<LineWindow>())
        return;
    auto* w = forms::form<LineWindow>();
    w->setWindowTitle(gItemTitle + suffix);
    w->Form_Load(list);
    forms::showModeless(w);
}

// An edit or a deletion needs a line to work on.
bool anyLineListed(const QTreeWidget* list)
{
    if (list->topLevelItemCount() > 0)
        return true;
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// frmOther

frmOther::frmOther()
{
    forms::setUpDialog(this, QStringLiteral("frmOther"), QString(), 9400, 4600);
    lstView = forms::namedChild<QTreeWidget>(this, QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setAllColumnsShowFocus(true);
    lstView->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount"),
                              QStringLiteral("Rate(%)"), QStringLiteral("Employer File Prefix"),
                              QStringLiteral("Employer File No"), QStringLiteral("Post to EA Form")});
    const int widths[] = {800, 3800, 1500, 800, 1440, 1440, 1440};
    for (int i = 0; i < 7; ++i)
        lstView->setColumnWidth(i, forms::twipsToPixels(widths[i]));
    lstView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lstView->setColumnHidden(3, true);
    lstView->installEventFilter(this);
    forms::placeTwips(lstView, 120, 120, 9160, 3700);

    cmdAdd = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdAdd"), {5400, 3960, 1200, 420},
                                             QStringLiteral("&Add"));
    cmdEdit = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdEdit"), {6720, 3960, 1200, 420},
                                              QStringLiteral("&Edit"));
    cmdDelete = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdDelete"), {8040, 3960, 1200, 420},
                                                QStringLiteral("&Delete"));

    // The items go back to the window that opened the list when it closes: OK closes it.
    cmdOK =
        forms::placedTwips<QPushButton>(this, QStringLiteral("cmdOK"), {4080, 3960, 1200, 420}, QStringLiteral("&OK"));
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);

    connect(cmdAdd, &QPushButton::clicked, this, &frmOther::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmOther::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmOther::cmdDelete_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { cmdEdit_Click(); });
    forms::growWithWindow(this, {lstView});
}

frmOther* frmOther::Show(QWidget* caller)
{
    return forms::OpenEntryFormFor<frmOther>(caller);
}

QTreeWidget* frmOther::callerLines() const
{
    return caller_ ? caller_->findChild<QTreeWidget*>(QStringLiteral("lvOther")) : nullptr;
}

void frmOther::Form_Load(QWidget* caller)
{
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
    setWindowTitle(gItemTitle);
    if (caller) {
        const QString name = caller->objectName();
        if (name == QLatin1String("frmOtherSourceIncomeAdd")) {
            if (auto* ref = caller->findChild<QComboBox*>(QStringLiteral("cboRefNo")))
                gItemRefNo = ref->currentText();
            if (auto* year = caller->findChild<QComboBox*>(QStringLiteral("cboYA")))
                ya = year->currentText();
        } else if (name == QLatin1String("frmOtherSourceIncomeEdit")) {
            if (auto* ref = caller->findChild<QLineEdit*>(QStringLiteral("txtRefNo")))
                gItemRefNo = ref->text();
            if (auto* year = caller->findChild<QLineEdit*>(QStringLiteral("txtYA")))
                ya = year->text();
        }
    }
    rateShown_ = gItemTitle == QLatin1String(itemised::kRateTitle) && nonResident(gItemRefNo);
    lstView->setColumnHidden(3, !rateShown_);

    std::vector<itemised::CallerRow> rows;
    if (QTreeWidget* list = callerLines())
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(cellsOf(list->topLevelItem(i)));
    lstView->clear();
    for (const itemised::Line& l : itemised::LinesOfType(rows, gItemType, rateShown_)) {
        auto* item = new QTreeWidgetItem(lstView);
        setCells(item, QStringList{l.number} + l.cells);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

std::vector<itemised::Line> frmOther::lines() const
{
    std::vector<itemised::Line> out;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QStringList row = cellsOf(lstView->topLevelItem(i));
        out.push_back({row.value(0), row.mid(1)});
    }
    return out;
}

void frmOther::cmdAdd_Click()
{
    openLineWindow<frmOtherAdd>(this, QStringLiteral(" - Add"));
}

void frmOther::cmdEdit_Click()
{
    if (anyLineListed(lstView))
        openLineWindow<frmOtherEdit>(this, QStringLiteral(" - Edit"));
}

void frmOther::cmdDelete_Click()
{
    if (!anyLineListed(lstView))
        return;
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    QTreeWidgetItem* row = lstView->currentItem() ? lstView->currentItem() : lstView->topLevelItem(0);
    delete row;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setText(0, QString::number(i + 1));
}

bool frmOther::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Delete &&
            (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            cmdDelete_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmOther::Form_Unload()
{
    const std::vector<itemised::Line> current = lines();
    if (QTreeWidget* list = callerLines()) {
        // Only the rows of this type are replaced: the others keep their place and their
        // snapshot for the caller's change tracking.
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
            if (list->topLevelItem(i)->text(0).trimmed() == gItemType.trimmed())
                delete list->takeTopLevelItem(i);
        for (const itemised::CallerRow& row : itemised::ReplaceLinesOfType({}, gItemType, current, rateShown_))
            setCells(new QTreeWidgetItem(list), row);
    }
    if (gItemTargetBox)
        gItemTargetBox->setText(itemised::TotalText(current));
    gItemTargetBox = nullptr;
    if (caller_)
        caller_->setEnabled(true);
}

void frmOther::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// frmOtherAdd, frmOtherEdit

frmOtherLine::frmOtherLine(bool edit) : forms::LineDialog(edit), isEdit_(edit)
{
    forms::setUpDialog(this, edit ? QStringLiteral("frmOtherEdit") : QStringLiteral("frmOtherAdd"), QString(), 6600,
                       3400);

    lblDesc = forms::labelTwips(this, QStringLiteral("Item"), {120, 180, 1800, 300});
    txtDesc = forms::placedTwips<QLineEdit>(this, QStringLiteral("txtDesc"), {2040, 150, 4400, 315});
    lblAmount = forms::labelTwips(this, QStringLiteral("Amount (RM)"), {120, 600, 1800, 300});
    txtAmount = new AmountBox(this, QStringLiteral("txtAmount"), {true, false});
    forms::placeTwips(txtAmount, 2040, 570, 1800, 315);
    lblRate = forms::labelTwips(this, QStringLiteral("Tax Rate"), {120, 1020, 1800, 300});
    txtRate = new AmountBox(this, QStringLiteral("txtRate"));
    txtRate->setText(QStringLiteral("0"));
    txtRate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::placeTwips(txtRate, 2040, 990, 900, 315);
    lblPercent = forms::labelTwips(this, QStringLiteral("%"), {3000, 1020, 300, 300});
    lblEmpNo = forms::labelTwips(this, QStringLiteral("Employment File No"), {120, 1440, 1800, 300});
    lblE = forms::labelTwips(this, QStringLiteral("E"), {2040, 1440, 200, 300});
    cboEmpNo = NewDropDownCombo(this, QStringLiteral("cboEmpNo"));
    forms::placeTwips(cboEmpNo, 2280, 1410, 2400, 315);
    PostEAfra = forms::placedTwips<QGroupBox>(this, QStringLiteral("PostEAfra"), {120, 1860, 6360, 900},
                                              QStringLiteral("Post to EA Form"));
    optNotPost = forms::placedTwips<QRadioButton>(PostEAfra, QStringLiteral("optNotPost"), {120, 300, 1400, 300},
                                                  QStringLiteral("Not posted"));
    optAnnuties = forms::placedTwips<QRadioButton>(PostEAfra, QStringLiteral("optAnnuties"), {1560, 300, 3400, 300},
                                                   QStringLiteral("Annuties Or Other Periodic Payments"));
    optPension = forms::placedTwips<QRadioButton>(PostEAfra, QStringLiteral("optPension"), {5040, 300, 1200, 300},
                                                  QStringLiteral("Pension"));
    cmdSave = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSave"), {5280, 2880, 1200, 420},
                                              QStringLiteral("&Save"));

    for (QWidget* w :
         std::initializer_list<QWidget*>{lblRate, txtRate, lblPercent, lblEmpNo, lblE, cboEmpNo, PostEAfra})
        w->hide();

    connect(cmdSave, &QPushButton::clicked, this, &frmOtherLine::cmdSave_Click);
    cboEmpNo->onDropDown = [this] { cboEmpNo_DropDown(); };
    OnGotFocus(txtAmount, [this] { txtAmount_GotFocus(); });
    OnLostFocus(txtAmount, [this] { txtAmount_LostFocus(); });
}

void frmOtherLine::Form_Load(frmOther* caller)
{
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
    rateCase_ = gItemTitle == QLatin1String(itemised::kRateTitle) && nonResident(gItemRefNo.trimmed());
    txtRate->setRule({itemised::RateTakesNegative(gItemType), false});
    // The amount is kept in the decimals of its type: one typed with more is refused, not rounded.
    txtAmount->setShownDecimals(itemised::AmountDecimals(gItemType));
    pensionCase_ = gItemTitle == QLatin1String(itemised::kPensionTitle);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRate, txtRate, lblPercent})
        w->setVisible(rateCase_);
    for (QWidget* w : std::initializer_list<QWidget*>{lblEmpNo, lblE, cboEmpNo, PostEAfra})
        w->setVisible(pensionCase_);

    if (!isEdit_) {
        txtDesc->clear();
        txtAmount->setText(QStringLiteral("0"));
        optNotPost->setChecked(true);
    } else if (caller && caller->lstView->topLevelItemCount() > 0) {
        QTreeWidgetItem* line =
            caller->lstView->currentItem() ? caller->lstView->currentItem() : caller->lstView->topLevelItem(0);
        txtDesc->setText(line->text(1));
        txtAmount->setText(line->text(2));
        if (rateCase_)
            txtRate->setText(line->text(3));
        if (line->columnCount() - 1 >= 4) {
            cboEmpNo->setEditText(ShownEmployerNo(gItemRefNo, caller_ ? caller_->ya : QString(), line->text(5)));
            chooseEA(line->text(6));
        }
    }
    SnapshotFormValues(this);
}

QString frmOtherLine::chosenEA() const
{
    for (QRadioButton* o : {optNotPost, optAnnuties, optPension})
        if (o->isChecked())
            return o->text();
    return {};
}

void frmOtherLine::chooseEA(const QString& caption)
{
    for (QRadioButton* o : {optNotPost, optAnnuties, optPension}) {
        o->setAutoExclusive(false);
        o->setChecked(o->text() == caption);
        o->setAutoExclusive(true);
    }
}

std::optional<store::Refusal> frmOtherLine::checkLine()
{
    if (txtDesc->text().trimmed().isEmpty())
        return store::Refusal{QStringLiteral("Item expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtDesc")};
    if (txtAmount->text().trimmed().isEmpty()) {
        txtAmount->setText(QStringLiteral("0"));
        return store::Refusal{QStringLiteral("Amount expected !"), msgbox::vbCritical, msgbox::kCaution,
                              QStringLiteral("txtAmount")};
    }
    if (txtRate->text().isEmpty())
        txtRate->setText(QStringLiteral("0"));
    return std::nullopt;
}

bool frmOtherLine::handBack()
{
    if (!caller_)
        return false;
    QTreeWidget* list = caller_->lstView;
    const QString rate = rateCase_ ? txtRate->text().trimmed() : QStringLiteral("0");

    if (!isEdit_) {
        QStringList row{QString::number(list->topLevelItemCount() + 1), txtDesc->text().trimmed(),
                        txtAmount->text().trimmed(), rate};
        if (pensionCase_) {
            row << QStringLiteral("E") << StoredEmployerNo(cboEmpNo->currentText());
            if (!chosenEA().isEmpty())
                row << chosenEA();
        }
        auto* item = new QTreeWidgetItem(list);
        setCells(item, row);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        list->setCurrentItem(item);
        return true;
    }

    if (list->topLevelItemCount() == 0)
        return false;
    QTreeWidgetItem* line = list->currentItem() ? list->currentItem() : list->topLevelItem(0);
    line->setText(1, txtDesc->text().trimmed());
    line->setText(2, txtAmount->text().trimmed());
    line->setText(3, rate);
    if (line->columnCount() - 1 >= 4) {
        line->setText(4, QStringLiteral("E"));
        line->setText(5, StoredEmployerNo(cboEmpNo->currentText()));
        if (!chosenEA().isEmpty())
            line->setText(6, chosenEA());
    }
    return true;
}

QString frmOtherLine::handedMessage() const
{
    return isEdit_ ? QStringLiteral("Record updated !") : QStringLiteral("Record Added !");
}

void frmOtherLine::readyForNext()
{
    txtDesc->clear();
    txtAmount->clear();
    if (rateCase_)
        txtRate->clear();
    txtDesc->setFocus();
}

void frmOtherLine::cboEmpNo_DropDown()
{
    forms::Reported([&] { FillEmployerNoCombo(gItemRefNo, caller_ ? caller_->ya : QString(), cboEmpNo); });
}

void frmOtherLine::txtAmount_GotFocus()
{
    if (isEdit_)
        gAmountOnFocus = txtAmount->text();
}

void frmOtherLine::txtAmount_LostFocus()
{
    // A stored amount left as it was found stays as stored (sen and all).
    if (isEdit_ && txtAmount->text() == gAmountOnFocus)
        return;
    txtAmount->setText(
        itemised::AmountOnLeave(txtAmount->text(), gItemType, isEdit_ ? gAmountOnFocus : QStringLiteral("0")));
}
