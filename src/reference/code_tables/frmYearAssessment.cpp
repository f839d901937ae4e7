#include "reference/code_tables/frmYearAssessment.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/code_tables.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace codetable;

namespace {

// What the year picker shows is a year only with four digits.
bool isFourDigitYear(const QString& text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    return fourDigits.match(text.trimmed()).hasMatch();
}

// A date picker falls back on its last year when it is left or Enter is pressed while it
// holds a partly typed year ("205"), so that a save would store a year the user never chose.
// The typed text stays instead, for the save to refuse.
class KeepTypedYear : public QObject {
public:
    explicit KeepTypedYear(QDateEdit* picker) : QObject(picker), picker_(picker) { picker->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (isFourDigitYear(picker_->text()))
            return false;
        if (e->type() == QEvent::FocusOut)
            return true;
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        return false;
    }

private:
    QDateEdit* picker_;
};

ListFamily years()
{
    ListFamily f;
    f.name = QStringLiteral("frmYearAssessment");
    f.caption = QStringLiteral("Year of Assessment");
    f.table = QStringLiteral("YEAR_ASSESSMENT");
    f.columns = {{QStringLiteral("Year of Assessment"), QStringLiteral("YA"), 2500}};
    f.options = {{QStringLiteral("optYA"), QStringLiteral("Year of Assessment"), QStringLiteral("YA"),
                  QStringLiteral("Year of Assessment expected !")}};
    f.allOrder = {QStringLiteral("YA")};
    f.searchStyle = SearchStyle::KeepUnlessFound;
    f.emptyTableMessage = QStringLiteral("No record in the database !");
    f.notFoundMessage = QStringLiteral("Record not found !");
    f.yearRights = true;
    f.key = {{QStringLiteral("YA"), 0}};
    f.widthTwips = 6000;
    return f;
}

}  // namespace

QString reference::yearHeldBack(const QString& year, const QString& action)
{
    if (!IsPartnershipConnected())
        return QStringLiteral(
                   "Not allow to %1 ! The partnership database is not connected, so the use of the "
                   "selected Year of Assessment cannot be checked !")
            .arg(action);
    if (tableUsingYear(gConnMain, gConnP, year))
        return QStringLiteral(
                   "Not allow to %1 ! The selected Year of Assessment is using in other modules in the "
                   "system !")
            .arg(action);
    return {};
}

frmYearAssessment::frmYearAssessment() : ListOf(years()) {}

void frmYearAssessment::afterLoad()
{
    // The window opens on the working year; without one, on every year (an empty list would
    // say there are none).
    txtSearch->setText(gCurYA.trimmed());
    if (gCurYA.trimmed().isEmpty())
        optAll->setChecked(true);
    RefreshList();
}

bool frmYearAssessment::canDelete()
{
    const QString refusal = reference::yearHeldBack(selectedCell(0), QStringLiteral("delete"));
    if (refusal.isEmpty())
        return true;
    warn(refusal);
    return false;
}

// ---------------------------------------------------------------------------------------------

YearAssessmentEntry::YearAssessmentEntry(const QString& name, const QString& caption, Mode mode)
    : EntryWindow(name, caption, mode)
{
    dtpYA = addYearPicker(QStringLiteral("dtpYA"), QStringLiteral("Year of Assessment"));
    new KeepTypedYear(dtpYA);
    if (!adding()) {
        savedMessage = QStringLiteral("Record Saved !");
        closeAfterSave = true;
    }
    finishLayout();
}

QString YearAssessmentEntry::pickedYear() const
{
    return QString::number(dtpYA->date().year()).rightJustified(4, QLatin1Char('0'));
}

bool YearAssessmentEntry::load()
{
    if (adding()) {
        // The year after the newest; with no year stored, the current one.
        const QVariant newest = gConnMain.scalar(QStringLiteral("SELECT MAX(YA) FROM YEAR_ASSESSMENT"));
        bool ok = false;
        const int year = newest.toString().trimmed().toInt(&ok);
        dtpYA->setDate(QDate(ok ? year + 1 : QDate::currentDate().year(), 1, 1));
        return true;
    }
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    loadedYear_ = rs.text(QStringLiteral("YA")).trimmed();
    const int year = loadedYear_.toInt();
    dtpYA->setDate(QDate(year, 1, 1));
    return true;
}

bool YearAssessmentEntry::ValidateEntry()
{
    if (!isFourDigitYear(dtpYA->text()) || !dtpYA->hasAcceptableInput())
        return refuse(dtpYA, QStringLiteral("Not a valid year !"), msgbox::vbCritical);
    if (!gConnMain.scalar(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE YA = ?"), {pickedYear()}).isNull())
        return refuse(dtpYA, QStringLiteral("Year already exists !"),
                      adding() ? msgbox::vbCritical : msgbox::vbInformation);
    if (!adding()) {
        const QString refusal = reference::yearHeldBack(loadedYear_, QStringLiteral("edit"));
        if (!refusal.isEmpty()) {
            warn(refusal);
            dtpYA->setFocus();
            return false;
        }
    }
    return true;
}

bool YearAssessmentEntry::storeEntry()
{
    if (adding()) {
        gConnMain.insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), pickedYear()}});
        return true;
    }
    return gConnMain.execute(QStringLiteral("UPDATE YEAR_ASSESSMENT SET YA = ? WHERE %1")
                                 .arg(reference::sameTrimmedText(QStringLiteral("YA"))),
                             {pickedYear(), loadedYear_}) > 0;
}

void YearAssessmentEntry::afterSave()
{
    if (!adding()) {
        refreshFamilyList(false);
        return;
    }
    if (refreshFamilyList(true))
        return;
    // The capital-allowance windows that offer the new year at once.
    const std::pair<const char*, std::vector<const char*>> combos[] = {
        {"frmCapitalAllowancesAdditionAdd", {"cboYA"}},
        {"frmCapitalAllowancesDisposalAdd", {"cboYA", "cboBYA"}},
        {"frmCapitalAllowancesOpeningAdd", {"cboYA", "cboCurrYA"}},
        {"frmCapitalAllowancesOpeningEdit", {"cboCurrYA"}},
    };
    for (const auto& [window, names] : combos)
        if (openedBy(opener, window))
            for (const char* name : names)
                RefillKeepingText(openerCombo(opener, QString::fromLatin1(name)), FillYearCombo);
}

frmYearAssessmentAdd::frmYearAssessmentAdd()
    : YearAssessmentEntry(QStringLiteral("frmYearAssessmentAdd"), QStringLiteral("Year of Assessment - Add"), Mode::Add)
{
}

frmYearAssessmentEdit::frmYearAssessmentEdit()
    : YearAssessmentEntry(QStringLiteral("frmYearAssessmentEdit"), QStringLiteral("Year of Assessment - Edit"),
                          Mode::Edit)
{
}
