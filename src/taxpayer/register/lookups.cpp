/*
 * Reads the taxpayer register and the code tables for entry boxes and for the client file list;
 * nothing here writes. For the boxes, sourceOf turns a LookupList into a table, a value and a
 * not-found kind, so that searching, listing and the message agree on what a list holds. For the
 * client file list, ClientFileListShape gives the orders and searches, ClientFileListPages builds
 * the key query and the row query from it, and clientFileCells makes the texts of a row in the
 * order of ClientFileListHeaders. QueryClientFileList reads the same pages to their end.
 * CheckClientSearch supplies the message when the register or the search text is empty.
 */
#include "taxpayer/register/lookups.h"

#include "platform/db/list_pages.h"
#include "reference/code_tables.h"
#include "shell/NotFound.h"

#include <QHash>
#include <QLocale>

namespace taxpayer {

// The whole joined number must match, not its beginning. The fields are read by position, so their
// order has to follow the SELECT. Should two taxpayers share a number, the first row read is
// taken.
std::optional<TaxpayerSummary> FindTaxpayer(db::Connection& main, const QString& refNo)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT %1 AS REF_NO, TP_REF_NO_PREFIX, TP_NAME, TP_FILE_NO FROM "
                                                 "TAXP_PROFILE WHERE %1 = ?")
                                      .arg(JoinedRefSql()),
                                  {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return TaxpayerSummary{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed()};
}

bool TaxpayerRegisterEmpty(db::Connection& main)
{
    // LIMIT 1 lets the question be answered from a single row, without counting the register.
    return main.query(QStringLiteral("SELECT 1 FROM TAXP_PROFILE LIMIT 1")).isEmpty();
}

namespace {

// Table and value are put into the SQL text as they stand, so they must be fixed names or
// expressions from sourceOf, never something typed.
struct ListSource {
    QString table;
    QString value;
    notfound::Kind notFound = notfound::Kind::Taxpayer;  // what a value not in the list is said to be
};

ListSource sourceOf(LookupList list)
{
    // There is no default label, so a compiler that warns of unhandled enumerators points here
    // when a list is added. Countries, states and banks are listed by description or name, CA
    // categories by their code.
    switch (list) {
        case LookupList::ReferenceNumber:
            return {QStringLiteral("TAXP_PROFILE"), JoinedRefSql(), notfound::Kind::Taxpayer};
        case LookupList::Year:
            return {QStringLiteral("YEAR_ASSESSMENT"), QStringLiteral("YA"), notfound::Kind::Year};
        case LookupList::Country:
            return {QStringLiteral("COUNTRY"), QStringLiteral("CT_DESC"), notfound::Kind::Country};
        case LookupList::State:
            return {QStringLiteral("STATES"), QStringLiteral("ST_DESC"), notfound::Kind::State};
        case LookupList::Bank:
            return {QStringLiteral("BANK"), QStringLiteral("BK_NAME"), notfound::Kind::Bank};
        case LookupList::CACategory:
            return {QStringLiteral("CA_CATEGORY"), QStringLiteral("CA_CODE"), notfound::Kind::CACategory};
    }
    return {};
}

}  // namespace

// Of several matches the first in ascending order is taken: "ma" with Malaysia and Maldives in the
// table gives "Malaysia". The answer has the spelling of the table, not that of the typed text,
// because the comparison ignores case.
std::optional<QString> FirstStartingWith(db::Connection& main, LookupList list, const QString& text)
{
    const ListSource s = sourceOf(list);
    db::Recordset rs = main.query(QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(%1) LIKE UPPER(?) %3 ORDER BY %1")
                                      .arg(s.value, s.table, QLatin1String(db::kLikeEscape)),
                                  {db::likeBeginsWith(text.trimmed())});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

QString NotFoundMessage(LookupList list, const QString& typed)
{
    return notfound::Message(sourceOf(list).notFound, typed);
}

// Values come in ascending order and are not made unique, so a value stored in two rows appears
// twice.
QStringList LookupValues(db::Connection& main, LookupList list)
{
    const ListSource s = sourceOf(list);
    QStringList out;
    db::Recordset rs = main.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(s.value, s.table));
    while (rs.next()) {
        const QVariant v = rs.value(0);
        // A NULL adds no entry, while a stored empty text adds an empty one.
        if (v.isValid() && !v.isNull())
            out << v.toString().trimmed();
    }
    return out;
}

// Builds the lines of a list with headings: the category, then its codes, with an empty line
// before the next category. Codes 1 and 2 in category A and 3 in B give "A", "1 - x", "2 - y", "",
// "B", "3 - z". Since the rows are sorted by code and not by category, a category that comes up
// again further down gets its heading again.
QStringList BusinessCodeEntries(db::Connection& main)
{
    QStringList out;
    QString remembered;
    db::Recordset rs =
        main.query(QStringLiteral("SELECT BS_CODE, BS_TYPE, BS_CATEGORY FROM BUSINESS ORDER BY BS_CODE"));
    while (rs.next()) {
        const QString category = rs.text(2).trimmed();
        const QString line = rs.text(0).trimmed() + QStringLiteral(" - ") + rs.text(1).trimmed();
        // Nothing is remembered before the first row, so its heading has no empty line above it.
        if (remembered.isEmpty()) {
            out << category << line;
        } else if (remembered == category) {
            out << line;
        } else {
            out << QString() << category << line;
        }
        remembered = category;
    }
    return out;
}

std::optional<BusinessChoice> LookupBusinessCode(db::Connection& main, const QString& text)
{
    // Only the code that ParseBusinessText finds in the text is looked up; a type written with it
    // plays no part. The code must match in full apart from case, where FirstStartingWith accepts
    // a beginning.
    const QString code = ParseBusinessText(text.trimmed()).code;
    db::Recordset rs = main.query(
        QStringLiteral("SELECT BS_CODE, BS_TYPE FROM BUSINESS WHERE UPPER(BS_CODE) = UPPER(?) ORDER BY BS_CODE"),
        {code});
    if (!rs.next())
        return std::nullopt;
    return BusinessChoice{rs.text(0).trimmed(), rs.text(1).trimmed()};
}

const QStringList& ClientFileListHeaders()
{
    // Headings and cells are matched by position alone. A column added, removed or moved here
    // needs the same change in clientFileCells, or the texts end up under the wrong headings.
    static const QStringList headers = {
        QStringLiteral("OG/SG"),
        QStringLiteral("Reference No."),
        QStringLiteral("File No"),
        QStringLiteral("Name"),
        QStringLiteral("IC No."),
        QStringLiteral("Old IC No."),
        QStringLiteral("Passport No."),
        QStringLiteral("Police No."),
        QStringLiteral("Army No."),
        QStringLiteral("Malaysian"),
        QStringLiteral("Country"),
        QStringLiteral("Gender"),
        QStringLiteral("Status"),
        QStringLiteral("Date of Marriage"),
        QStringLiteral("Date of Divorce"),
        QStringLiteral("Assessment Type"),
        QStringLiteral("Assessment On"),
        QStringLiteral("Public Ruling Complied"),
        QStringLiteral("Mobile No."),
        QStringLiteral("Tel No."),
        QStringLiteral("Fax No."),
        QStringLiteral("Email"),
        QStringLiteral("Correspondence Address"),
        QStringLiteral("Postcode"),
        QStringLiteral("City"),
        QStringLiteral("State"),
        QStringLiteral("Employer Name"),
        QStringLiteral("Staff No."),
        QStringLiteral("Employer No."),
        QStringLiteral("Employer Tel No."),
        QStringLiteral("Bank"),
        QStringLiteral("Bank Account No."),
    };
    return headers;
}

// Empty for NULL, for a value that is no date, and for 1 January 1900, which is treated as no date
// given.
QString RegisterDateText(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    // A date with a time is cut to its date; other types are left to QVariant's conversion, which
    // gives an invalid date when it fails.
    const QDate d = stored.typeId() == QMetaType::QDateTime ? stored.toDateTime().date() : stored.toDate();
    if (!d.isValid() || d == QDate(1900, 1, 1))
        return {};
    // The C locale keeps the month names English whatever the workstation's language: 5 March 2010
    // reads "05/Mar/2010".
    return QLocale::c().toString(d, QStringLiteral("dd/MMM/yyyy"));
}

namespace {
// Codes count from 1 in the order of the words: with {"Yes", "No"} a stored "2" gives "No". Other
// contents, such as "0", "3" or an empty text, give an empty cell. Reordering the words at a call
// would change what stored rows appear to say.
QString coded(const QString& stored, std::initializer_list<const char*> words)
{
    int i = 1;
    for (const char* w : words) {
        if (stored == QString::number(i))
            return QString::fromLatin1(w);
        ++i;
    }
    return {};
}
}  // namespace

const db::ListShape& ClientFileListShape()
{
    // Every taxpayer by the parts of his number; a search (without regard to case) by the column
    // searched first.
    static const db::ListShape shape = [] {
        const db::ListTerm joined{JoinedRefSql(), db::ListTerm::Plain};
        const db::ListTerm number{JoinedRefSql(), db::ListTerm::Caseless};
        const db::ListTerm fileNo{QStringLiteral("TP_FILE_NO"), db::ListTerm::Caseless};
        const db::ListTerm name{QStringLiteral("TP_NAME"), db::ListTerm::Caseless};
        const db::ListTerm part1{QStringLiteral("TP_REF_NO1")};
        // ClientFileListPages picks a search by the option's value less 1, so number, file number
        // and name must stay in the order of the ClientSearch values.
        db::ListShape s{QStringLiteral("TAXP_PROFILE"),
                        {part1, {QStringLiteral("TP_REF_NO2")}, {QStringLiteral("TP_REF_NO3")}},
                        joined,
                        {number, fileNo, name}};
        // One order for each search above, matched by position: the name for the searches by
        // number and by file number, the first part of the number for the search by name.
        s.searchOrders = {{{QStringLiteral("TP_NAME")}}, {{QStringLiteral("TP_NAME")}}, {part1}};
        return s;
    }();
    return shape;
}

namespace {

// The countries' names by their codes, the first of a code twice.
QHash<QString, QString> countryNames(db::Connection& main)
{
    QHash<QString, QString> countries;
    db::Recordset c = main.query(QStringLiteral("SELECT CT_CODE, CT_DESC FROM COUNTRY"));
    while (c.next())
        if (!countries.contains(c.text(0)))
            countries.insert(c.text(0), c.text(1));
    return countries;
}

// The cells of the register's row `r`; nothing for a taxpayer the user may not see.
std::optional<QStringList> clientFileCells(const QHash<QString, QString>& countries, const VisibleCheck& visible,
                                           const db::Recordset& rs, int r)
{
    // Cells are fetched by column name, because the row query selects the whole table. `value`
    // returns a reference to the stored cell, and `t` makes an empty text of a NULL.
    auto value = [&](const char* c) -> const QVariant& { return rs.at(r, rs.columnIndex(QString::fromLatin1(c))); };
    auto isNull = [&](const char* c) { return value(c).isNull() || !value(c).isValid(); };
    auto t = [&](const char* c) { return isNull(c) ? QString() : value(c).toString(); };
    // The parts are trimmed before joining, so padded columns still give the plain number the
    // visibility check is asked about. The year passed to it is empty, since a register row
    // belongs to no year.
    const QString number = t("TP_REF_NO1").trimmed() + t("TP_REF_NO2").trimmed() + t("TP_REF_NO3").trimmed();
    if (visible && !visible(QString(), number))
        return std::nullopt;
    // A number not given (empty, or blanks an earlier version stored) shows empty, not "--".
    const bool noIc = (t("TP_IC_NEW_1") + t("TP_IC_NEW_2") + t("TP_IC_NEW_3")).trimmed().isEmpty();
    // One NULL part is enough to leave the cell empty. Parts "1", "2" and "3" give "1-2-3"; a part
    // that is empty but not NULL keeps its dashes, as in "1--3".
    const QString ic = noIc || isNull("TP_IC_NEW_1") || isNull("TP_IC_NEW_2") || isNull("TP_IC_NEW_3")
                           ? QString()
                           : t("TP_IC_NEW_1").trimmed() + QLatin1Char('-') + t("TP_IC_NEW_2").trimmed() +
                                 QLatin1Char('-') + t("TP_IC_NEW_3").trimmed();
    // The telephone cells have no such test, so a number not given shows as a lone "-".
    const QString dash = QStringLiteral("-");
    // The order must be that of ClientFileListHeaders. A country code missing from the table gives
    // an empty cell, not the code.
    return QStringList{
        t("TP_REF_NO_PREFIX"),
        number,
        t("TP_FILE_NO"),
        t("TP_NAME"),
        ic,
        t("TP_IC_OLD"),
        t("TP_PASSPORT_NO"),
        t("TP_POLICE_NO"),
        t("TP_ARMY_NO"),
        coded(t("TP_RESIDENCE"), {"Yes", "No"}),
        countries.value(t("TP_COUNTRY")),
        coded(t("TP_GENDER"), {"M", "F"}),
        coded(t("TP_STATUS"), {"Single", "Married", "Widow/Widower", "Deceased"}),
        RegisterDateText(value("TP_DATE_MARRIAGE")),
        RegisterDateText(value("TP_DATE_DIVORCE")),
        coded(t("TP_TYPE_ASSESSMENT"), {"Combined", "Separated"}),
        coded(t("TP_ASSESSMENTON"), {"Husband", "Wife"}),
        coded(t("TP_KUP"), {"Yes", "No"}),
        t("TP_MOBILE1") + dash + t("TP_MOBILE2"),
        t("TP_TEL1") + dash + t("TP_TEL2"),
        t("TP_FAX1") + dash + t("TP_FAX2"),
        t("TP_EMAIL"),
        t("TP_CURR_ADD_LINE1") + QLatin1Char(' ') + t("TP_CURR_ADD_LINE2") + QLatin1Char(' ') + t("TP_CURR_ADD_LINE3"),
        t("TP_CURR_POSTCODE"),
        t("TP_CURR_CITY"),
        t("TP_CURR_STATE"),
        t("TP_EMPLOYERNAME"),
        t("TP_STAFF_NO"),
        t("TP_EMPLOYER_NO1") + t("TP_EMPLOYER_NO2") + t("TP_EMPLOYER_NO3"),
        t("TP_EMPLOYER_TEL1") + dash + t("TP_EMPLOYER_TEL2"),
        t("TP_BANK"),
        t("TP_BANK_ACC"),
    };
}

}  // namespace

std::unique_ptr<db::RowPages> ClientFileListPages(db::Connection& main, ClientSearch option, const QString& searchText,
                                                  const VisibleCheck& visible)
{
    const db::ListShape& shape = ClientFileListShape();
    // "All" never reaches the subtraction: it has no entry in `searches`, and its search text is
    // ignored.
    const db::ListQuery keys =
        option == ClientSearch::All
            ? shape.all()
            : shape.search(shape.searches[static_cast<size_t>(option) - 1], searchText.trimmed());
    // A taxpayer's key is his joined number, by which the index of the register finds him. The
    // rows of a page are read with the search's condition and in the list's order as well, for
    // the rare number that two taxpayers share.
    const QString condition = db::listCondition(main.dialect(), keys);
    // An IN list does not return rows in the order of its keys, so the row query has to sort again
    // by the terms the key query used.
    QStringList order;
    for (const db::ListTerm& t : keys.order)
        order << db::listTermSql(main.dialect(), t);
    // The third value is the text "%1" itself: it leaves a placeholder inside IN (...) where a
    // page's keys are to go. This works because one arg call replaces all markers in a single pass
    // and does not look at inserted text again. The condition is bracketed so that an OR inside it
    // could not escape the AND.
    const QString rows =
        QStringLiteral("SELECT %1 AS LIST_KEY, TAXP_PROFILE.* FROM TAXP_PROFILE WHERE %2%1 IN (%3) ORDER BY %4")
            .arg(JoinedRefSql(),
                 condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QStringLiteral(") AND "),
                 QStringLiteral("%1"), order.join(QStringLiteral(", ")));
    // The country names are read once here, so a row needs no query of its own. A search that can
    // find nothing skips the read.
    const QHash<QString, QString> countries = keys.nothing ? QHash<QString, QString>() : countryNames(main);
    // Both are captured by copy because the returned pages call this after the function has ended;
    // references to the local table or to the parameter would then dangle.
    auto cells = [countries, visible](const db::Recordset& rs, int r) {
        return clientFileCells(countries, visible, rs, r);
    };
    return std::make_unique<db::KeyedPages>(main, keys, rows, keys.params, QStringLiteral("LIST_KEY"), cells);
}

ClientFileList QueryClientFileList(db::Connection& main, ClientSearch option, const QString& searchText,
                                   const VisibleCheck& visible)
{
    const std::unique_ptr<db::RowPages> pages = ClientFileListPages(main, option, searchText, visible);
    ClientFileList out;
    // Asked apart from the rows because clientFileCells gives nothing for taxpayers the user may
    // not see: `rows` can be empty although the query found some.
    out.queryFoundRows = pages->anySelected();
    out.rows = pages->rest();
    return out;
}

// The empty register is reported first, whatever the option and text, and names no control. After
// that only a search by a column needs a text; blanks count as none.
std::optional<Refusal> CheckClientSearch(db::Connection& main, ClientSearch option, const QString& searchText)
{
    Refusal r;
    r.style = msgbox::vbExclamation;
    if (TaxpayerRegisterEmpty(main)) {
        r.message = QStringLiteral("No record in the database  !");
        return r;
    }
    if (option == ClientSearch::All || !searchText.trimmed().isEmpty())
        return std::nullopt;
    r.control = QStringLiteral("txtSearch");
    // The last branch serves the search by name, the option left once all, number and file number
    // are dealt with.
    r.message = option == ClientSearch::ReferenceNumber ? QStringLiteral("Reference No. expected !")
                : option == ClientSearch::FileNumber    ? QStringLiteral("File No expected !")
                                                        : QStringLiteral("Name expected !");
    return r;
}

}  // namespace taxpayer
