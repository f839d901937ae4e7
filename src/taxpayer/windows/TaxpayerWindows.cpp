#include "taxpayer/windows/TaxpayerWindows.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/RecordListWindow.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/profile/profile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

bool gProfileIsNew = false;
QString gPrintRefNo;
QString gPrintYA;

void FillYearListView(QWidget* window)
{
    auto* list = window ? window->findChild<QTreeWidget*>(QStringLiteral("lstView")) : nullptr;
    if (!list)
        return;
    const QStringList years = taxpayer::LookupValues(gConnMain, taxpayer::LookupList::Year);
    list->clear();
    for (const QString& y : years) {
        auto* item = new QTreeWidgetItem(list, QStringList{y});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void FillBusinessCodeCombo(QComboBox* combo)
{
    const QStringList entries = taxpayer::BusinessCodeEntries(gConnMain);
    combo->clear();
    combo->addItems(entries);
}

namespace tpui {

QString ModuleNoText()
{
    return QString::number(mainwindow::moduleNo());
}

bool Allowed(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function)
{
    return AskAllowed(moduleNo, year, refNo, function) == RightAnswer::Allowed;
}

RightAnswer AskAllowed(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function)
{
    return forms::Shown(AskRight([&] { return gSecurity.SecAll(gUserId, year, refNo, moduleNo, function); }));
}

void EnableForRight(QWidget* button, const QString& moduleNo, const QString& year, const QString& refNo,
                    const QString& function)
{
    forms::EnableByRight(button, AskAllowed(moduleNo, year, refNo, function), moduleNo, year, refNo, function);
}

namespace {
// The whole-taxpayer question; a rights table that cannot answer throws db::DbError.
std::optional<taxpayer::Refusal> wholeTaxpayerAnswer(const QString& moduleNo, const QString& refNo,
                                                     const QString& function)
{
    QString which;
    const QString number = refNo.trimmed();
    if (gSecurity.SecWholeTaxpayer(
            gUserId, number, moduleNo, function, [&number] { return taxpayer::TaxpayerYears(gConnMain, number); },
            &which))
        return std::nullopt;
    if (which.isEmpty())
        return taxpayer::NoRightRefusal(forms::WhyRefused(moduleNo, QString(), refNo, function));
    taxpayer::Refusal r;
    r.message = QStringLiteral("Reference No. %1 is locked for you (%2): %3 is not allowed !")
                    .arg(refNo.trimmed(), which, function);
    r.style = msgbox::vbExclamation;
    return r;
}
}  // namespace

std::optional<taxpayer::Refusal> WholeTaxpayerRefusal(const QString& moduleNo, const QString& refNo,
                                                      const QString& function)
{
    try {
        return wholeTaxpayerAnswer(moduleNo, refNo, function);
    } catch (const db::DbError& e) {
        forms::DeniedShown(e);
        taxpayer::Refusal silent;  // the failure was shown
        return silent;
    }
}

taxpayer::Refusal RefusalOfWholeTaxpayer(const QString& moduleNo, const QString& refNo, const QString& function)
{
    if (std::optional<taxpayer::Refusal> r = WholeTaxpayerRefusal(moduleNo, refNo, function))
        return *r;
    return taxpayer::NoRightRefusal();
}

taxpayer::RightCheck Rights(const QString& moduleNo)
{
    // Asked where the work happens: a rights table that cannot answer (its server out of reach)
    // fails the work, said as what it is, never as a missing right.
    return [moduleNo](const QString& year, const QString& refNo, const QString& function) -> taxpayer::Permission {
        if (year.trimmed().isEmpty() && !refNo.trimmed().isEmpty()) {
            const std::optional<taxpayer::Refusal> refused = wholeTaxpayerAnswer(moduleNo, refNo, function);
            if (!refused)
                return true;
            // A lock of one of his years names that year.
            const QString plain = taxpayer::NoRightRefusal().message;
            return {false, refused->message.startsWith(plain) ? refused->message.mid(plain.size()).trimmed()
                                                              : refused->message};
        }
        if (gSecurity.SecAll(gUserId, year, refNo, moduleNo, function))
            return true;
        return {false, forms::WhyRefused(moduleNo, year, refNo, function)};
    };
}

taxpayer::VisibleCheck PayerVisible()
{
    return [](const QString&, const QString& refNo) {
        try {
            return gSecurity.SecListViewPayer(gUserId, QString(), refNo);
        } catch (const db::DbError& e) {
            return forms::DeniedShown(e);
        }
    };
}

taxpayer::VisibleCheck PayerVisibleToSave()
{
    return [](const QString&, const QString& refNo) { return gSecurity.SecListViewPayer(gUserId, QString(), refNo); };
}

taxpayer::VisibleCheck YearAndPayerVisible()
{
    return [](const QString& year, const QString& refNo) {
        try {
            return gSecurity.SecListView(gUserId, year, refNo);
        } catch (const db::DbError& e) {
            return forms::DeniedShown(e);
        }
    };
}

taxpayer::VisibleCheck YearAndPayerVisibleUnlessAll()
{
    try {
        if (gSecurity.SecListViewsEverything(gUserId))
            return {};
    } catch (const db::DbError&) {
        // Each row is asked then, and a failure denies it as it says.
    }
    return YearAndPayerVisible();
}

taxpayer::TaxpayerStores Stores()
{
    taxpayer::TaxpayerStores s;
    s.main = &gConnMain;
    s.capitalAllowance = &gConnCA;
    s.suite = &gSecurity.DBF;
    s.partnership = &gConnP;
    if (WritesDefaultAccountFiles())
        s.defaultAccountFile = ProgramFile(QStringLiteral("DefaultAcc.ini"));
    return s;
}

void ShowRefusal(QWidget* window, const taxpayer::Refusal& r, QTabWidget* outer, QTabWidget* inner)
{
    msgbox::ShowAny(r.box());
    if (outer && r.tab >= 0)
        outer->setCurrentIndex(r.tab);
    if (inner && r.subTab >= 0)
        inner->setCurrentIndex(r.subTab);
    if (window && !r.control.isEmpty())
        if (auto* w = window->findChild<QWidget*>(r.control))
            w->setFocus();
}

std::optional<taxpayer::Refusal> CheckedEntries(const std::function<std::optional<taxpayer::Refusal>()>& checks)
{
    std::optional<taxpayer::Refusal> refusal;
    if (!forms::Reported([&] { refusal = checks(); }))
        return taxpayer::Refusal{};
    return refusal;
}

void ReportLeftUndone(const taxpayer::LeftUndone& undone)
{
    QStringList shown = undone.notReached;
    shown.removeAll(QStringLiteral("MOVREL_P"));
    if (!shown.isEmpty())
        msgbox::MsgBox(QStringLiteral("The taxpayer's records in %1 were not reached: the database is not connected.")
                           .arg(shown.join(QStringLiteral(", "))),
                       msgbox::vbExclamation, msgbox::kCaution);
    if (!undone.defaultAccountFailure.isEmpty())
        msgbox::MsgBox(QStringLiteral("The databases were changed, but the default account in DefaultAcc.ini could "
                                      "not be updated and still names the former reference number: %1")
                           .arg(undone.defaultAccountFailure),
                       msgbox::vbExclamation, msgbox::kCaution);
}

QLineEdit* NewBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QLabel* NewLabel(QWidget* parent, const QString& caption, bool bold)
{
    auto* l = new QLabel(caption, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* NewPrefixLabel(QWidget* parent, const QString& prefix)
{
    QLabel* l = NewLabel(parent, prefix, true);
    l->setObjectName(QStringLiteral("lblPrefix"));
    l->setMinimumWidth(forms::twipsToPixels(400));
    return l;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QTreeWidget* NewList(QWidget* parent, const QString& name, const QStringList& headers,
                     const std::vector<int>& widthsTwips)
{
    return forms::NewRecordList(parent, name, headers, widthsTwips);
}

namespace {

// The widgets side by side: either the first fills the row, or they keep their widths and the
// room left stays empty on the right.
QWidget* sideBySide(QWidget* parent, std::initializer_list<QWidget*> widgets, bool firstFills, int spacing = -1)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        h->setSpacing(spacing);
    for (QWidget* c : widgets) {
        c->setParent(w);
        h->addWidget(c, firstFills && c == *widgets.begin() ? 1 : 0);
    }
    if (!firstFills)
        h->addStretch(1);
    return w;
}

}  // namespace

QWidget* InRow(QWidget* parent, std::initializer_list<QWidget*> widgets, int spacing)
{
    return sideBySide(parent, widgets, false, spacing);
}

QWidget* FillingRow(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    return sideBySide(parent, widgets, true);
}

void Lock(QLineEdit* box)
{
    forms::setReadOnlyBox(box);
    // A name longer than the box shows its beginning, as it is read, not its end where setting a
    // text (even the one it holds) leaves the caret; the whole of it shows in the tool tip.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        box->setCursorPosition(0);
        box->setToolTip(text);
    });
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box](int, int now) {
        if (now > 0 && now == box->text().size() && !box->hasSelectedText())
            box->setCursorPosition(0);
    });
}

QStringList Cells(const QTreeWidgetItem* item, int columns)
{
    QStringList out;
    for (int j = 0; j < columns; ++j)
        out << item->text(j);
    return out;
}

void SetListRows(QTreeWidget* list, const std::vector<QStringList>& rows)
{
    const int n = static_cast<int>(rows.size());
    while (list->topLevelItemCount() > n)
        delete list->topLevelItem(list->topLevelItemCount() - 1);
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = i < list->topLevelItemCount() ? list->topLevelItem(i) : new QTreeWidgetItem(list);
        const QStringList& cells = rows[static_cast<size_t>(i)];
        for (int j = 0; j < list->columnCount(); ++j)
            item->setText(j, cells.value(j));
    }
}

int SelectedIndex(const QTreeWidget* list)
{
    QTreeWidgetItem* item = list->currentItem();
    return item ? list->indexOfTopLevelItem(item) : -1;
}

QStringList TickedYears(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << list->topLevelItem(i)->text(0).trimmed();
    return out;
}

void TickAll(QTreeWidget* list, bool ticked)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

bool IsPlainDeleteKey(QEvent* event)
{
    return forms::IsPlainDeleteKey(event);
}

void ClearUnlessListed(QComboBox* combo, taxpayer::LookupList list)
{
    if (!combo->currentText().isEmpty() && !taxpayer::FirstStartingWith(gConnMain, list, combo->currentText()))
        combo->setEditText(QString());
}

void ClearUnlessListed(QLineEdit* box, taxpayer::LookupList list)
{
    if (!box->text().isEmpty() && !taxpayer::FirstStartingWith(gConnMain, list, box->text()))
        box->setText(QString());
}

std::optional<QString> CompleteFromList(QComboBox* combo, taxpayer::LookupList list)
{
    if (combo->currentText().isEmpty())
        return std::nullopt;
    const auto first = taxpayer::FirstStartingWith(gConnMain, list, combo->currentText());
    if (!first) {
        msgbox::MsgBox(taxpayer::NotFoundMessage(list, combo->currentText()), msgbox::vbExclamation,
                       msgbox::kCaution);
        combo->setFocus();
        return std::nullopt;
    }
    combo->setEditText(*first);
    return first;
}

QString WindowName(const QWidget* w)
{
    return w ? w->objectName() : QString();
}

// ---- DatePicker ----

DatePicker::DatePicker(QWidget* parent, const QString& name, const QString& format) : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    tick = new QCheckBox(this);
    tick->setObjectName(name + QStringLiteral("_tick"));
    edit = new QDateTimeEdit(this);
    edit->setObjectName(name + QStringLiteral("_date"));
    // Month names in English whatever the workstation's language.
    edit->setLocale(QLocale::c());
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(format);
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    TypeDatesInDigits(edit);
    edit->setEnabled(false);
    row->addWidget(tick);
    row->addWidget(edit, 1);
    connect(tick, &QCheckBox::toggled, edit, &QWidget::setEnabled);
}

std::optional<QDate> DatePicker::date() const
{
    if (!tick->isChecked())
        return std::nullopt;
    return edit->date();
}

std::optional<QDateTime> DatePicker::dateTime() const
{
    if (!tick->isChecked())
        return std::nullopt;
    return edit->dateTime();
}

void DatePicker::setDate(const std::optional<QDate>& d)
{
    if (d && d->isValid()) {
        edit->setDateTime(QDateTime(*d, QTime(0, 0)));
        tick->setChecked(true);
    } else {
        tick->setChecked(false);
    }
}

void DatePicker::setDateTime(const std::optional<QDateTime>& v)
{
    if (v && v->isValid()) {
        edit->setDateTime(*v);
        tick->setChecked(true);
    } else {
        tick->setChecked(false);
    }
}

void DatePicker::clearToToday()
{
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    tick->setChecked(false);
}

void DatePicker::setDisplayFormat(const QString& format)
{
    edit->setDisplayFormat(format);
}

QString DatePicker::displayFormat() const
{
    return edit->displayFormat();
}

// ---- LookupBar ----

LookupBar::LookupBar(QWidget* parent, const QString& name, bool withNew) : QToolBar(parent)
{
    setObjectName(name);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [this](const QString& key, QStyle::StandardPixmap icon) {
        QAction* a = addAction(style()->standardIcon(icon), key);
        a->setObjectName(key);
        a->setToolTip(key);
        connect(a, &QAction::triggered, this, [this, key] {
            if (onButton)
                onButton(key);
        });
    };
    if (withNew)
        add(QStringLiteral("New"), QStyle::SP_FileIcon);
    add(QStringLiteral("Search"), QStyle::SP_FileDialogContentsView);
    // Both buttons stay in view beside a box that takes the rest of the row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QAction* LookupBar::button(const QString& key) const
{
    for (QAction* a : actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void LookupBar::click(const QString& key)
{
    if (QAction* a = button(key))
        a->trigger();
}

}  // namespace tpui
