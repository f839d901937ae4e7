#include "shell/dialogs/frmFinderB.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The number the data layer reports database failures under.
constexpr const char* kDbErrorNumber = "-2147467259";
}  // namespace

void WriteReturnValue(QWidget* control, const QString& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!combo->isEditable()) {
            combo->clear();
            combo->addItem(value);
            combo->setCurrentIndex(0);
            Q_EMIT combo->activated(0);
            Q_EMIT combo->textActivated(value);
        } else {
            combo->setEditText(value);
        }
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    }
}

frmFinderB::frmFinderB()
{
    forms::setUpDialog(this, QStringLiteral("frmFinderB"), QStringLiteral("Finder"), 9000, 6300);

    fraSearch = forms::placedTwips<QGroupBox>(this, QStringLiteral("fraSearch"), {120, 60, 8760, 1300},
                                              QStringLiteral("Search"));
    lblSearchBy = forms::labelTwips(fraSearch, QStringLiteral("Search By"), {120, 330, 1100, 300});
    cboSearchBy = forms::placedTwips<QComboBox>(fraSearch, QStringLiteral("cboSearchBy"), {1260, 300, 2600, 315});
    lblSearchText = forms::labelTwips(fraSearch, QStringLiteral("Search Text"), {120, 780, 1100, 300});
    txtSearch = forms::placedTwips<QLineEdit>(fraSearch, QStringLiteral("txtSearch"), {1260, 750, 4400, 315});
    cmdSearch = forms::placedTwips<QPushButton>(fraSearch, QStringLiteral("cmdSearch"), {5700, 735, 420, 345},
                                                QStringLiteral("..."));
    cmdSearch->setToolTip(QStringLiteral("Search"));
    optOrder = forms::placedTwips<QCheckBox>(fraSearch, QStringLiteral("optOrder"), {6300, 300, 2300, 300},
                                             QStringLiteral("Descending Order"));
    chkAuto = forms::placedTwips<QCheckBox>(fraSearch, QStringLiteral("chkAuto"), {6300, 750, 2300, 300},
                                            QStringLiteral("Auto Search"));
    chkAuto->setChecked(true);

    lstView = forms::placedTwips<QTreeWidget>(this, QStringLiteral("lstView"), {120, 1440, 8760, 4200});
    lstView->setRootIsDecorated(false);
    lstView->setAllColumnsShowFocus(true);
    lstView->header()->setSectionsClickable(true);
    lstView->header()->setStretchLastSection(false);

    cmdSelect = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSelect"), {7680, 5760, 1200, 420},
                                                QStringLiteral("&Select"));
    cmdSelect->setDefault(true);

    Timer1 = forms::namedChild<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setInterval(600);

    InstallKeyFilter(txtSearch, [](int& key) { FilterTextKey(key); });
    connect(cboSearchBy, &QComboBox::activated, this, [this](int) { cboSearchBy_Click(); });
    connect(chkAuto, &QCheckBox::clicked, this, [this](bool) { chkAuto_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmFinderB::cmdSearch_Click);
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString&) { txtSearch_Change(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmFinderB::cmdSelect_Click);
    connect(Timer1, &QTimer::timeout, this, &frmFinderB::Timer1_Timer);
    connect(lstView->header(), &QHeaderView::sectionClicked, this, [this](int i) { lstView_ColumnClick(i + 1); });
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { cmdSelect_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, &frmFinderB::cmdSelect_Click);
    txtSearch->setFocus();
    forms::growWithWindow(this, {lstView});
}

frmFinderB::~frmFinderB()
{
    if (opened_)
        conn_.close();
}

frmFinderB* frmFinderB::Load(QWidget* caller)
{
    if (frmFinderB* open = forms::loaded<frmFinderB>())
        return open;
    frmFinderB* f = forms::form<frmFinderB>();
    f->caller_ = caller;
    forms::disableCallerWhileOpen(f, caller);
    return f;
}

void frmFinderB::Finder_ColumnOrder(const QString& order)
{
    optOrder->setChecked(order == QLatin1String("Desc"));
}

void frmFinderB::reportFailure(const QString& description)
{
    msgbox::MsgBox(QString::fromLatin1(kDbErrorNumber) + QStringLiteral(": ") + description, msgbox::vbOKOnly);
}

void frmFinderB::Show()
{
    if (!Form_Activate()) {
        if (caller_)
            caller_->setEnabled(true);
        close();
        return;
    }
    forms::showModeless(this);
    txtSearch->setFocus();
}

bool frmFinderB::Form_Activate()
{
    try {
        if (!opened_) {
            conn_.open(settings.Finder_DSN);
            opened_ = true;
        }
        cboSearchBy->clear();
        cboSearchBy->addItem(QStringLiteral("-ALL-"));
        for (const finder::SearchField& f : settings.Finder_SearchBy)
            cboSearchBy->addItem(f.caption);
        BuildFinderColumns();
        sortClause_.clear();
        if (settings.Finder_InitSearchField < 0 || settings.Finder_InitSearchField >= cboSearchBy->count())
            throw db::DbError(
                QStringLiteral("Invalid property value (search field %1)").arg(settings.Finder_InitSearchField));
        // Choosing the initial field counts as a click on the list: the first search runs.
        cboSearchBy->setCurrentIndex(settings.Finder_InitSearchField);
        cboSearchBy_Click();
        Timer1->stop();
        return true;
    } catch (const db::DbError& e) {
        reportFailure(e.description());
        return false;
    }
}

void frmFinderB::BuildFinderColumns()
{
    // Only the names of the statement's columns are wanted, not its rows.
    db::Recordset rs = conn_.query(finder::BaseStatement(settings) + QStringLiteral(" WHERE 1 = 0"));
    columnCount_ = rs.columnCount();
    lstView->clear();
    lstView->setColumnCount(columnCount_);
    lstView->setHeaderLabels(rs.columnNames());
    const auto layouts =
        finder::ColumnLayouts(settings.Finder_ColumnWidth, settings.Finder_ColAllignment, columnCount_);
    for (int i = 0; i < columnCount_; ++i) {
        const finder::ColumnLayout& c = layouts[static_cast<size_t>(i)];
        lstView->setColumnHidden(i, c.width <= 0);
        if (c.width > 0)
            lstView->setColumnWidth(i, forms::twipsToPixels(c.width));
        const Qt::Alignment a = c.alignment == 1 ? Qt::AlignRight : c.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        lstView->headerItem()->setTextAlignment(i, a | Qt::AlignVCenter);
    }
}

void frmFinderB::RunFinderSearch()
{
    lstView->clear();
    if (sortClause_.isEmpty())
        sortClause_ = finder::DefaultOrder(settings.Finder_ReturnColumn, optOrder->isChecked());
    try {
        const finder::Statement st =
            finder::SearchStatement(settings, cboSearchBy->currentIndex(), txtSearch->text(), sortClause_);
        db::Recordset rs = conn_.query(st.sql, st.params);
        columnCount_ = rs.columnCount();
        if (columnCount_ == 0)
            return;
        const QString mode = settings.Finder_Mode;
        while (rs.next()) {
            if (mode == QLatin1String("Y") &&
                !gSecurity.SecAll(gUserId, rs.text(0), QString(), QStringLiteral("0"), QStringLiteral("All")))
                continue;
            if (mode == QLatin1String("P") && columnCount_ > 1 &&
                !gSecurity.SecAll(gUserId, QString(), rs.text(1), QStringLiteral("0"), QStringLiteral("All")))
                continue;
            auto* item = new QTreeWidgetItem(lstView);
            for (int i = 0; i < columnCount_; ++i) {
                item->setText(i, rs.text(i));
                item->setTextAlignment(i, Qt::Alignment(lstView->headerItem()->textAlignment(i)));
            }
        }
        if (lstView->topLevelItemCount() > 0)
            lstView->setCurrentItem(lstView->topLevelItem(0));
    } catch (const db::DbError& e) {
        lstView->clear();
        reportFailure(e.description());
    }
}

void frmFinderB::cboSearchBy_Click()
{
    if (chkAuto->isChecked())
        RunFinderSearch();
}

void frmFinderB::chkAuto_Click()
{
    if (chkAuto->isChecked())
        RunFinderSearch();
}

void frmFinderB::cmdSearch_Click()
{
    RunFinderSearch();
}

void frmFinderB::txtSearch_Change()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void frmFinderB::Timer1_Timer()
{
    Timer1->stop();
    if (chkAuto->isChecked())
        RunFinderSearch();
}

void frmFinderB::lstView_ColumnClick(int position)
{
    if (position == settings.Finder_ReturnColumn + 1)
        sortClause_.clear();
    else
        sortClause_ = finder::ColumnOrder(position, settings.Finder_ReturnColumn, optOrder->isChecked());
    RunFinderSearch();
}

void frmFinderB::cmdSelect_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
        return;
    }
    QTreeWidgetItem* row = lstView->currentItem() ? lstView->currentItem() : lstView->topLevelItem(0);
    const QString value = row->text(settings.Finder_ReturnColumn).trimmed();
    if (Finder_ReturnControl)
        WriteReturnValue(Finder_ReturnControl, value);
    close();
}
