#include "shell/forms/RecordListWindow.h"

#include "shell/Questions.h"
#include "shell/forms/RecordSearch.h"

#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {

void noRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation);
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

QTreeWidget* NewRecordList(QWidget* parent, const QString& name, const QStringList& headers,
                           const std::vector<int>& widthsTwips)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headers);
    for (size_t i = 0; i < widthsTwips.size() && static_cast<int>(i) < headers.size(); ++i)
        list->setColumnWidth(static_cast<int>(i), twipsToPixels(widthsTwips[i]));
    return list;
}

namespace {

RecordListWindow::SearchOptionTexts texts(std::initializer_list<RecordListWindow::SearchOption> options)
{
    RecordListWindow::SearchOptionTexts t;
    for (const RecordListWindow::SearchOption& o : options)
        t.emplace_back(QLatin1String(o.name), QLatin1String(o.caption));
    return t;
}

}  // namespace

const RecordListWindow::SearchOptionTexts& RecordListWindow::TaxpayerYearOptions()
{
    static const SearchOptionTexts options = texts({{"optRefNo", "Reference No"},
                                                    {"optFileNo", "File No"},
                                                    {"optYA", "Year of Assessment"},
                                                    {"optAll", "All Record"}});
    return options;
}

RecordListWindow::RecordListWindow(const QString& objectName, const QString& caption,
                                   std::initializer_list<SearchOption> options, int yearColumn, int refNoColumn,
                                   RecordListRights::Allow allow)
    : RecordListWindow(objectName, caption, texts(options), yearColumn, refNoColumn, allow)
{
}

RecordListWindow::RecordListWindow(const QString& objectName, const QString& caption, const SearchOptionTexts& options,
                                   int yearColumn, int refNoColumn, RecordListRights::Allow allow)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    Frame1 = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Search"));
    for (const auto& [name, optionCaption] : options) {
        auto* button = new QRadioButton(optionCaption, Frame1);
        button->setObjectName(name);
        options_.push_back(button);
    }
    if (!options_.empty())
        options_.front()->setChecked(true);
    txtSearch = forms::namedChild<QLineEdit>(Frame1, QStringLiteral("txtSearch"));
    cmdSearch = newButton(Frame1, "cmdSearch", "...");

    lstView = NewRecordList(this, QStringLiteral("lstView"), {}, {});
    cmdAdd = newButton(this, "cmdAdd", "&Add");
    cmdEdit = newButton(this, "cmdEdit", "&Edit");
    cmdDelete = newButton(this, "cmdDelete", "&Delete");
    cmdPrint = newButton(this, "cmdPrint", "&Print");

    rights_ = new RecordListRights(lstView, yearColumn, refNoColumn, {cmdAdd, cmdEdit, cmdDelete, cmdPrint}, allow);
    rights_->onClick = [this] { lstView_Click(); };
    rights_->onDeleteKey = [this] {
        if (!cmdDelete || cmdDelete->isEnabled())
            cmdDelete_Click();
    };
    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            searchOnEnter();
            return;
        }
        FilterTextKey(key);
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    rowDoubleClick_ = connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &RecordListWindow::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &RecordListWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &RecordListWindow::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &RecordListWindow::cmdPrint_Click);
    // Beside the list's horizontal scroll bar, where it hides no row.
    lblMoreRows = new QLabel(QStringLiteral("More records follow: scroll down to read them"));
    lblMoreRows->setObjectName(QStringLiteral("lblMoreRows"));
    lblMoreRows->setContentsMargins(4, 0, 6, 0);
    lstView->addScrollBarWidget(lblMoreRows, Qt::AlignLeft);
    lblMoreRows->hide();
    // A list shown a page at a time reads its next rows when it is scrolled to its last one.
    connect(lstView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!pages_ || value <= 0 || value < lstView->verticalScrollBar()->maximum())
            return;
        try {
            showNextPage();
        } catch (const db::DbError& e) {
            msgbox::MsgBox(e.description(), msgbox::vbCritical);
        }
    });
}

RecordListWindow::~RecordListWindow() = default;

namespace {

// The rows read at a time: more than the list shows on any screen, so that it can always be
// scrolled to the end of what it holds.
constexpr int kPageRows = 200;

}  // namespace

void RecordListWindow::showPages(std::unique_ptr<db::RowPages> pages, std::function<void(QTreeWidgetItem*)> dress)
{
    pages_.reset();
    lstView->clear();
    pages_ = std::move(pages);
    dress_ = std::move(dress);
    // A first page that cannot be read leaves no more pages to follow, and the list says so.
    auto nothingFollows = qScopeGuard([&] {
        pages_.reset();
        sayWhetherMoreFollow();
    });
    showNextPage();
    nothingFollows.dismiss();
}

void RecordListWindow::showNextPage()
{
    if (!pages_) {
        sayWhetherMoreFollow();
        return;
    }
    // Taken while the page is read, so that the rows it adds do not ask for the next one again.
    std::unique_ptr<db::RowPages> pages = std::move(pages_);
    const std::vector<QStringList> rows = pages->next(kPageRows);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(r);
        if (dress_)
            dress_(item);
        items << item;
    }
    lstView->addTopLevelItems(items);
    if (!pages->atEnd())
        pages_ = std::move(pages);
    sayWhetherMoreFollow();
}

void RecordListWindow::sayWhetherMoreFollow()
{
    const bool more = pages_ != nullptr;
    lblMoreRows->setVisible(more);
    // The note stands in the scroll bar's row, which shows while it does.
    lstView->setHorizontalScrollBarPolicy(more ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void RecordListWindow::setColumns(const QStringList& headers, const std::vector<int>& widthsTwips)
{
    lstView->setHeaderLabels(headers);
    for (size_t i = 0; i < widthsTwips.size() && static_cast<int>(i) < headers.size(); ++i)
        lstView->setColumnWidth(static_cast<int>(i), twipsToPixels(widthsTwips[i]));
}

void RecordListWindow::placeInTwips()
{
    sizeTwips(this, 10290, 6660);
    placeTwips(Frame1, 60, 0, 10155, 555);
    placeTwips(lstView, 60, 600, 10155, 5535);
    int left = 5940;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdPrint}) {
        if (b)
            placeTwips(b, left, 6180, 1035, 375);
        left += 1080;
    }
    growWithWindow(this, {lstView});
}

void RecordListWindow::placeSearchInTwips(std::initializer_list<QRect> options, const QRect& searchBox)
{
    size_t i = 0;
    for (const QRect& r : options) {
        if (i < options_.size())
            placeTwips(options_[i++], r.x(), r.y(), r.width(), r.height());
    }
    placeTwips(txtSearch, searchBox.x(), searchBox.y(), searchBox.width(), searchBox.height());
    placeTwips(cmdSearch, 9780, 180, 315, 315);
}

void RecordListWindow::arrangeSearchInRow()
{
    auto* row = new QHBoxLayout(Frame1);
    for (QRadioButton* o : options_)
        row->addWidget(o);
    cmdSearch->setFixedWidth(twipsToPixels(400));
    row->addStretch(1);
    row->addWidget(txtSearch, 2);
    row->addWidget(cmdSearch);
}

QTreeWidget* RecordListWindow::addTotalsStrip(int fixedColumns)
{
    QTreeWidget* list = lstView;
    QTreeWidget* strip = NewRecordList(this, QStringLiteral("lstView2"), {}, {});
    // As high as its header and its one row of totals: a caption of several lines makes the
    // header taller, and the row must still show under it.
    auto fitHeight = [strip] {
        const int row = std::max(strip->sizeHintForRow(0), strip->fontMetrics().height() + 4);
        strip->setFixedHeight(
            std::max(twipsToPixels(750), strip->header()->sizeHint().height() + row + 2 * strip->frameWidth()));
    };
    fitHeight();
    connect(strip->header(), &QHeaderView::geometriesChanged, strip, fitHeight);
    strip->setSelectionMode(QAbstractItemView::NoSelection);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its columns are the list's (below), widened with them.
    strip->setProperty(kColumnsFollowAnother, true);
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, strip->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(list->header(), &QHeaderView::sectionResized, strip,
            [list, strip, fixedColumns](int column, int, int size) {
                if (column >= fixedColumns) {
                    strip->header()->resizeSection(column - fixedColumns + 1, size);
                    return;
                }
                int fixed = 0;
                for (int c = 0; c < fixedColumns; ++c)
                    fixed += list->header()->sectionSize(c);
                strip->header()->resizeSection(0, fixed);
            });
    QWidget::setTabOrder(lstView, strip);
    lstView2 = strip;
    return strip;
}

void RecordListWindow::placeInColumn(std::initializer_list<QPushButton*> left,
                                     std::initializer_list<QPushButton*> right)
{
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : left)
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdPrint})
        if (b)
            buttons->addWidget(b);
    for (QPushButton* b : right)
        buttons->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(lstView, 1);
    if (lstView2) {
        v->setSpacing(0);
        v->addWidget(lstView2);
        v->addSpacing(6);
    }
    v->addLayout(buttons);
}

void RecordListWindow::editOnDoubleClickAnywhere()
{
    disconnect(rowDoubleClick_);
    OnDoubleClick(lstView, [this] { lstView_DblClick(); });
}

void RecordListWindow::followCurrentRow()
{
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] {
        if (lstView->topLevelItemCount() > 0)
            applyRowRights(rights_->selectedYear(), rights_->selectedRefNo());
    });
}

void RecordListWindow::beginLoad(QWidget* caller, const QString& moduleNo)
{
    rights_->setModule(moduleNo);
    if (caller)
        disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
}

void RecordListWindow::showAdded(const QString& refNo)
{
    const QRadioButton* first = options_.empty() ? nullptr : options_.front();
    if (first && first->isChecked() && first->objectName() == QLatin1String("optRefNo") &&
        txtSearch->text().trimmed().isEmpty())
        txtSearch->setText(refNo.trimmed());
    refreshListed();
}

void RecordListWindow::endLoad()
{
    applyRowRights(QString(), QString());
}

const RecordListWindow::SearchWords& RecordListWindow::TaxpayerYearWords()
{
    static const SearchWords words{
        QStringLiteral("No record in the database  !"),
        {search::EmptySearchMessage(search::Option::RefNo), search::EmptySearchMessage(search::Option::FileNo),
         search::EmptySearchMessage(search::Option::YA)},
        QStringLiteral("Record not found  !")};
    return words;
}

void RecordListWindow::runSearch(const SearchWords& words)
{
    const QString caution = msgbox::kCaution;
    Reported([&] {
        if (holdsNoRecord()) {
            msgbox::MsgBox(words.noRecord, msgbox::vbExclamation, caution);
            noRecordShown();
            return;
        }
        const size_t option = static_cast<size_t>(searchOption());
        const bool narrowed = option < words.textExpected.size();
        if (narrowed && txtSearch->text().trimmed().isEmpty()) {
            msgbox::MsgBox(words.textExpected[option], msgbox::vbExclamation, caution);
            txtSearch->setFocus();
            return;
        }
        if (!listSearched(narrowed))
            msgbox::MsgBox(searchNotFound(words.notFound), msgbox::vbExclamation, caution);
    });
}

QString RecordListWindow::searchNotFound(const QString& first) const
{
    const int chosen = searchOption();
    QRadioButton* option = chosen < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(chosen)] : nullptr;
    if (!option || option->objectName() == QLatin1String("optAll"))
        return notfound::SearchMessage(first, QString(), QString());
    return notfound::SearchMessage(first, option->text(), txtSearch->text());
}

int RecordListWindow::searchOption() const
{
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

void RecordListWindow::applyRowRights(const QString& year, const QString& refNo)
{
    rights_->apply(year, refNo);
}

std::optional<RecordListWindow::Selection> RecordListWindow::selected() const
{
    const int row = rights_->selectedRow();
    if (row < 0)
        return std::nullopt;
    Selection s;
    QTreeWidgetItem* item = lstView->topLevelItem(row);
    for (int c = 0; c < lstView->columnCount(); ++c)
        s.cells << item->text(c);
    s.key = item->text(0).trimmed().toLongLong();
    return s;
}

qint64 RecordListWindow::selectedKey() const
{
    const auto row = selected();
    return row ? row->key : 0;
}

bool RecordListWindow::rowAllows(QPushButton* button, const QString& function)
{
    const RightAnswer answer = rights_->allowed(rights_->selectedYear(), rights_->selectedRefNo(), function);
    if (answer == RightAnswer::Refused)
        rowRefused(button, whyRowRefused(function));
    return answer == RightAnswer::Allowed;
}

void RecordListWindow::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        nothingListed(nullptr);
        return;
    }
    applyRowRights(rights_->selectedYear(), rights_->selectedRefNo());
}

void RecordListWindow::lstView_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void RecordListWindow::cmdAdd_Click()
{
    addRecord();
}

void RecordListWindow::cmdEdit_Click()
{
    const auto row = selected();
    if (!row) {
        nothingListed(cmdEdit);
        return;
    }
    // The button may be older than the selection: the row's own right decides.
    if (!rowAllows(cmdEdit, QStringLiteral("Edit")))
        return;
    editRecord(*row);
}

void RecordListWindow::cmdDelete_Click()
{
    const auto row = selected();
    if (!row) {
        nothingListed(cmdDelete);
        return;
    }
    if (deleteNeedsRight_ && !rowAllows(cmdDelete, QStringLiteral("Delete")))
        return;
    if (!mayDelete(*row))
        return;
    if (!confirmDelete(*row)) {
        if (refillAfterDeclinedDelete_)
            refreshListed();
        return;
    }
    if (deleteRecord(*row))
        refreshListed();
}

bool RecordListWindow::confirmDelete(const Selection&)
{
    return msgbox::Show(questions::DeleteQuestion()) == msgbox::vbYes;
}

void RecordListWindow::nothingListed(QPushButton*)
{
    noRecordListed();
}

QString RecordListWindow::whyRowRefused(const QString& function) const
{
    return forms::WhyRefused(rights_->moduleNo(), rights_->selectedYear(), rights_->selectedRefNo(), function);
}

void RecordListWindow::rowRefused(QPushButton* button, const QString& why)
{
    if (!button)
        return;
    button->setEnabled(false);
    SayWhyDisabled(button, why);
}

void RecordListWindow::removeButton(QPushButton*& button)
{
    rights_->forget(button);
    delete button;
    button = nullptr;
}

void RecordListWindow::cmdPrint_Click()
{
    const auto row = selected();
    if (printNeedsRight_ && row && !rowAllows(cmdPrint, QStringLiteral("Print")))
        return;
    printRecords(row);
}

}  // namespace forms
