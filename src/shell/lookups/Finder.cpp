#include "shell/lookups/Finder.h"

#include "session/MainModule.h"

#include <cmath>

namespace finder {

namespace {

const QString kMain = QStringLiteral("MOVREL_B");
const QString kPartnership = QStringLiteral("MOVREL_P");

void requireName(const QString& name)
{
    if (!db::isIdentifier(name))
        throw db::DbError(QStringLiteral("Invalid table or column name \"%1\" in a lookup").arg(name));
}

SearchField field(const char* caption, const QString& expression)
{
    return {QString::fromUtf8(caption), expression};
}

Column column(const QString& expression, const char* alias)
{
    return {expression, QString::fromUtf8(alias)};
}

}  // namespace

QString col(const QString& name)
{
    requireName(name);
    return name;
}

QString concat(const QStringList& parts)
{
    return parts.join(QStringLiteral(" || "));
}

QString lit(const QString& text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString caseOf(const QString& expression, const std::vector<std::pair<QString, QString>>& whenThen,
               const QString& otherwise)
{
    QString sql = QStringLiteral("CASE");
    for (const auto& [when, then] : whenThen)
        sql += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(expression, lit(when), lit(then));
    return sql + QStringLiteral(" ELSE %1 END").arg(lit(otherwise));
}

QString textOrEmpty(const QString& expression)
{
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(30)), '')").arg(expression);
}

QString refNo()
{
    return RefNoSql();
}

QString BaseStatement(const Settings& s)
{
    requireName(s.table);
    QStringList select;
    for (const Column& c : s.columns) {
        if (c.alias.contains(QLatin1Char('"')))
            throw db::DbError(QStringLiteral("Invalid column header \"%1\" in a lookup").arg(c.alias));
        select << QStringLiteral("%1 AS \"%2\"").arg(c.expression, c.alias);
    }
    return QStringLiteral("SELECT %1%2 FROM %3")
        .arg(s.distinct ? QStringLiteral("DISTINCT ") : QString(), select.join(QStringLiteral(", ")), s.table);
}

Statement SearchStatement(const Settings& s, int searchField, const QString& searchText, const QString& orderClause)
{
    Statement st;
    st.sql = BaseStatement(s);
    QStringList conditions;
    for (const Condition& c : s.Finder_Filter) {
        conditions << QLatin1Char('(') + c.sql + QLatin1Char(')');
        st.params += c.params;
    }
    if (searchField > 0) {
        if (searchField > static_cast<int>(s.Finder_SearchBy.size()))
            throw db::DbError(QStringLiteral("Invalid search field %1").arg(searchField));
        // A beginning as typed: "%", "_" and the escape character match themselves, on the
        // embedded files as on the server (whose own escape character, the backslash, is not one
        // here), as in every other search.
        conditions << QStringLiteral("UPPER(CAST(%1 AS VARCHAR(255))) LIKE UPPER(?) %2")
                          .arg(s.Finder_SearchBy[static_cast<size_t>(searchField - 1)].expression,
                               QLatin1String(db::kLikeEscape));
        // A text that starts with "*" finds the rows that hold the rest anywhere ("*TRADING").
        const QString typed = searchText.trimmed();
        st.params << (typed.startsWith(QLatin1Char('*')) ? QLatin1Char('%') + db::likeBeginsWith(typed.mid(1).trimmed())
                                                         : db::likeBeginsWith(typed));
    }
    if (!conditions.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.sql += orderClause;
    return st;
}

QString DefaultOrder(int returnColumn, bool descending)
{
    return QStringLiteral(" ORDER BY %1%2").arg(returnColumn + 1).arg(descending ? QStringLiteral(" DESC") : QString());
}

QString ColumnOrder(int position, int returnColumn, bool descending)
{
    return QStringLiteral(" ORDER BY %1%2, %3")
        .arg(position)
        .arg(descending ? QStringLiteral(" DESC") : QString())
        .arg(returnColumn + 1);
}

std::vector<ColumnLayout> ColumnLayouts(const QString& widths, const QString& alignments, int n)
{
    const QStringList w = widths.trimmed().isEmpty() ? QStringList() : widths.split(QLatin1Char(','));
    const QStringList a = alignments.trimmed().isEmpty() ? QStringList() : alignments.split(QLatin1Char(','));
    std::vector<ColumnLayout> out(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        ColumnLayout& c = out[static_cast<size_t>(i)];
        bool ok = false;
        if (i < w.size()) {
            const double v = w[i].trimmed().toDouble(&ok);
            if (ok)
                c.width = v > 3000 ? 3000 : static_cast<int>(std::lround(v));
        }
        if (i < a.size()) {
            const double v = a[i].trimmed().toDouble(&ok);
            if (ok && std::fabs(v) <= 2)
                c.alignment = static_cast<int>(std::fabs(v));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The kinds of lookup

Settings YearOfAssessment(const QString& callerName)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QStringLiteral("YEAR_ASSESSMENT");
    s.distinct = true;
    s.columns = {column(col(QStringLiteral("YA")), "Year of Assessment")};
    s.Finder_ColumnWidth = QStringLiteral("5000 ");
    s.Finder_ReturnColumn = 0;
    s.Finder_ColumnOrder = QStringLiteral("Desc");
    s.Finder_SearchBy = {field("Year of Assessment", col(QStringLiteral("YA")))};
    s.Finder_InitSearchField = 1;
    s.Finder_Mode = QStringLiteral("Y");
    if (callerName == QLatin1String("Adjusted Income"))
        s.Finder_Filter = {{QStringLiteral("YA IN (SELECT PL_YA FROM PROFIT_LOSS_ACCOUNT)"), {}}};
    return s;
}

namespace {

// The taxpayer finder's columns: the profile's particulars, the codes shown as words.
std::vector<Column> taxpayerColumns()
{
    auto c = [](const char* name) { return col(QString::fromLatin1(name)); };
    auto dashed = [&](std::initializer_list<const char*> names) {
        QStringList parts;
        for (const char* n : names) {
            if (!parts.isEmpty())
                parts << lit(QStringLiteral("-"));
            parts << c(n);
        }
        return concat(parts);
    };
    return {
        column(c("TP_REF_NO_PREFIX"), "OG/SG"),
        column(refNo(), "Reference No"),
        column(c("TP_FILE_NO"), "File No"),
        column(c("TP_NAME"), "Name"),
        column(dashed({"TP_IC_NEW_1", "TP_IC_NEW_2", "TP_IC_NEW_3"}), "IC (New)"),
        column(c("TP_IC_OLD"), "IC(Old)"),
        column(c("TP_POLICE_NO"), "Police No"),
        column(c("TP_ARMY_NO"), "Army No"),
        column(c("TP_PASSPORT_NO"), "Passport"),
        column(caseOf(c("TP_RESIDENCE"), {{QStringLiteral("1"), QStringLiteral("Yes")}}, QStringLiteral("No")),
               "Malaysian"),
        column(c("TP_COUNTRY"), "Country"),
        column(caseOf(c("TP_GENDER"), {{QStringLiteral("1"), QStringLiteral("Male")}}, QStringLiteral("Female")),
               "Gender"),
        column(caseOf(c("TP_STATUS"),
                      {{QStringLiteral("1"), QStringLiteral("Single")},
                       {QStringLiteral("2"), QStringLiteral("Married")},
                       {QStringLiteral("3"), QStringLiteral("Widow(er)")}},
                      QStringLiteral("Deceased")),
               "Status"),
        column(textOrEmpty(c("TP_DATE_MARRIAGE")), "Date Marriage"),
        column(textOrEmpty(c("TP_DATE_DIVORCE")), "Date Divorce"),
        column(caseOf(c("TP_TYPE_ASSESSMENT"), {{QStringLiteral("1"), QStringLiteral("Combined")}},
                      QStringLiteral("Separated")),
               "Type of Ass"),
        column(caseOf(c("TP_ASSESSMENTON"),
                      {{QStringLiteral("1"), QStringLiteral("Husband")}, {QStringLiteral("2"), QStringLiteral("Wife")}},
                      QString()),
               "Comb Ass Under"),
        column(caseOf(c("TP_KUP"),
                      {{QStringLiteral("1"), QStringLiteral("Yes")}, {QStringLiteral("2"), QStringLiteral("No")}},
                      QString()),
               "PRC"),
        column(dashed({"TP_MOBILE1", "TP_MOBILE2"}), "Mobile No"),
        column(dashed({"TP_TEL1", "TP_TEL2"}), "Tel No"),
        column(dashed({"TP_FAX1", "TP_FAX2"}), "Fax No"),
        column(c("TP_EMAIL"), "Email"),
        column(c("TP_EMPLOYERNAME"), "Employer Name"),
        column(c("TP_STAFF_NO"), "Staff No"),
        column(concat({c("TP_EMPLOYER_NO1"), c("TP_EMPLOYER_NO2"), c("TP_EMPLOYER_NO3")}), "Employer No"),
        column(dashed({"TP_EMPLOYER_TEL1", "TP_EMPLOYER_TEL2"}), "Emp Tel No"),
    };
}

// The taxpayers a calling window offers in the year. The subqueries leave out rows without a
// reference number: a NULL among the values of NOT IN would hide every taxpayer.
std::vector<Condition> taxpayerFilter(const QString& year, const QString& callerName)
{
    if (callerName == QLatin1String("Adjusted Income"))
        return {
            {QStringLiteral("%1 IN (SELECT PL_REF_NO FROM PROFIT_LOSS_ACCOUNT WHERE PL_YA = ?)").arg(refNo()), {year}}};
    if (callerName == QLatin1String("Profit and Loss") && !year.isEmpty())
        // An account belongs to a company: a taxpayer is offered while one of the companies of
        // its business sources in the year has no account yet.
        return {{QStringLiteral("%1 IN (SELECT BC_KEY FROM BUSINESS_SOURCE WHERE BC_YA = ? AND BC_KEY IS NOT "
                                "NULL AND NOT EXISTS (SELECT 1 FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = "
                                "BC_KEY AND PL_YA = BC_YA AND PL_COMPANY = BC_COMPANY))")
                     .arg(refNo()),
                 {year}}};
    if (callerName == QLatin1String("Other Source Income") && !year.isEmpty())
        return {{QStringLiteral("%1 NOT IN (SELECT OS_REF_NO FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND "
                                "OS_REF_NO IS NOT NULL)")
                     .arg(refNo()),
                 {year}}};
    if (callerName == QLatin1String("Instalment") && !year.isEmpty())
        return {{QStringLiteral("%1 NOT IN (SELECT IN_REF_NO FROM TAX_INSTALMENT WHERE IN_YA = ? AND "
                                "IN_REF_NO IS NOT NULL)")
                     .arg(refNo()),
                 {year}}};
    return {};
}

}  // namespace

Settings Taxpayer(const QString& ya, const QString& callerName)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QStringLiteral("TAXP_PROFILE");
    s.columns = taxpayerColumns();
    s.Finder_ColumnWidth = QStringLiteral("800");
    s.Finder_ReturnColumn = 1;
    s.Finder_SearchBy = {field("OG/SG", col(QStringLiteral("TP_REF_NO_PREFIX"))), field("Reference No", refNo()),
                         field("File No", col(QStringLiteral("TP_FILE_NO"))),
                         field("Name", col(QStringLiteral("TP_NAME")))};
    s.Finder_InitSearchField = 2;
    s.Finder_Mode = QStringLiteral("P");
    s.Finder_Filter = taxpayerFilter(ya.trimmed(), callerName);
    return s;
}

Settings PartnershipSource(const QString& ya, const QString& refNo)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QStringLiteral("TAXP_PARTNERSHIP");
    const QString fileNo = concat(
        {col(QStringLiteral("PS_FILE_NO1")), col(QStringLiteral("PS_FILE_NO2")), col(QStringLiteral("PS_FILE_NO3"))});
    s.columns = {column(col(QStringLiteral("PS_SOURCEKEY")), "No"),
                 column(col(QStringLiteral("PS_YA")), "Year of Assessment"),
                 column(col(QStringLiteral("PS_SOURCENO")), "Source No"),
                 column(fileNo, "File No"),
                 column(col(QStringLiteral("PS_TYPE")), "Type of Business"),
                 column(col(QStringLiteral("PS_COM_REG_NO")), "Business Reg No")};
    s.Finder_ColumnWidth = QStringLiteral("800, 1200, 1200, 1440, 2000, 2000");
    s.Finder_ReturnColumn = 2;
    s.Finder_SearchBy = {field("Year of Assessment", col(QStringLiteral("PS_YA"))), field("File No", fileNo)};
    s.Finder_InitSearchField = 1;
    s.Finder_Filter = {{QStringLiteral("PS_KEY = ? AND PS_YA = ?"), {refNo.trimmed(), ya.trimmed()}}};
    return s;
}

Settings EmploymentSource(const QString& ya, const QString& refNo)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QStringLiteral("TAXP_EMPLOYMENT");
    s.columns = {column(col(QStringLiteral("EM_SOURCEKEY")), "No"),
                 column(col(QStringLiteral("EM_YA")), "Year of Assessment"),
                 column(col(QStringLiteral("EM_SOURCENO")), "Source No"),
                 column(col(QStringLiteral("EM_EMP_NAME")), "Employer Name"),
                 column(col(QStringLiteral("EM_STAFFNO")), "Staff/Salary No"),
                 column(concat({col(QStringLiteral("EM_EMP_NO1")), col(QStringLiteral("EM_EMP_NO2")),
                                col(QStringLiteral("EM_EMP_NO3"))}),
                        "Employer No"),
                 column(concat({col(QStringLiteral("EM_EMP_TEL1")), lit(QStringLiteral("-")),
                                col(QStringLiteral("EM_EMP_TEL2"))}),
                        "Emp Tel No")};
    s.Finder_ColumnWidth = QStringLiteral("800, 1200, 1200, 2000, 1440, 1440, 1440");
    s.Finder_ReturnColumn = 2;
    s.Finder_SearchBy = {field("Year of Assessment", col(QStringLiteral("EM_YA"))),
                         field("Employment Name", col(QStringLiteral("EM_EMP_NAME")))};
    s.Finder_InitSearchField = 1;
    s.Finder_Filter = {{QStringLiteral("EM_KEY = ? AND EM_YA = ?"), {refNo.trimmed(), ya.trimmed()}}};
    return s;
}

namespace {
Settings simple(const char* table, std::vector<Column> columns, const char* widths, int returnColumn,
                std::vector<SearchField> searchBy)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QString::fromLatin1(table);
    s.columns = std::move(columns);
    s.Finder_ColumnWidth = QString::fromLatin1(widths);
    s.Finder_ReturnColumn = returnColumn;
    s.Finder_SearchBy = std::move(searchBy);
    s.Finder_InitSearchField = 1;
    return s;
}
}  // namespace

namespace {

// A lookup of one column, searched by it.
Settings oneColumn(const char* table, const char* name, const char* caption, const char* width)
{
    const QString c = col(QString::fromLatin1(name));
    return simple(table, {column(c, caption)}, width, 0, {field(caption, c)});
}

// A lookup of a code and what it stands for, searched by either.
Settings codeAndName(const char* table, const char* code, const char* codeCaption, const char* name,
                     const char* nameCaption, int returnColumn)
{
    const QString c = col(QString::fromLatin1(code));
    const QString n = col(QString::fromLatin1(name));
    return simple(table, {column(c, codeCaption), column(n, nameCaption)}, "2000, 6000", returnColumn,
                  {field(codeCaption, c), field(nameCaption, n)});
}

}  // namespace

Settings CARate()
{
    return oneColumn("CA_RATE", "CA_RATE", "Rate", "5000");
}

Settings CACategory()
{
    return codeAndName("CA_CATEGORY", "CA_CODE", "Category Code", "CA_CATEGORY", "Category", 0);
}

Settings Country()
{
    return codeAndName("COUNTRY", "CT_CODE", "Country Code", "CT_DESC", "Country", 1);
}

Settings State()
{
    return codeAndName("STATES", "CT_CODE", "Country Code", "ST_DESC", "State", 1);
}

Settings BusinessCode()
{
    return simple(
        "BUSINESS",
        {column(col(QStringLiteral("BS_CODE")), "Business Code"),
         column(col(QStringLiteral("BS_CATEGORY")), "Category"),
         column(col(QStringLiteral("BS_TYPE")), "Business Type"),
         column(concat({col(QStringLiteral("BS_CODE")), lit(QStringLiteral(" - ")), col(QStringLiteral("BS_TYPE"))}),
                "Return")},
        "2000, 8000, 8000, 0", 3,
        {field("Business Code", col(QStringLiteral("BS_CODE"))),
         field("Business Category", col(QStringLiteral("BS_CATEGORY"))),
         field("Business Type", col(QStringLiteral("BS_TYPE")))});
}

Settings ClaimCode()
{
    Settings s = codeAndName("CLAIM", "CL_CODE", "Claim Code", "CL_DESC", "Desc", 0);
    s.Finder_Filter = {{QStringLiteral("CL_ACTIVATE = 'Yes'"), {}}};
    return s;
}

Settings Bank()
{
    return oneColumn("BANK", "BK_NAME", "Name", "6000");
}

Settings BusinessSource(const QString& ya, const QString& refNo, const QString& company)
{
    Settings s;
    s.Finder_DSN = kMain;
    s.table = QStringLiteral("BUSINESS_SOURCE");
    const QString identifier = concat({QStringLiteral("COALESCE(%1, '')").arg(col(QStringLiteral("BC_COMPANY"))),
                                       lit(QStringLiteral("-")), textOrEmpty(col(QStringLiteral("BC_SOURCENO")))});
    s.columns = {column(col(QStringLiteral("BC_SOURCEKEY")), "No"),
                 column(col(QStringLiteral("BC_YA")), "Year of Assessment"),
                 column(identifier, "Company Code"),
                 column(col(QStringLiteral("BC_CODE")), "Business Code"),
                 column(col(QStringLiteral("BC_TYPE")), "Type of Business"),
                 column(col(QStringLiteral("BC_BUS_REG_NO")), "Business Reg No"),
                 column(col(QStringLiteral("BC_BUS_ENTITY")), "Name of Business Entity")};
    s.Finder_ColumnWidth = QStringLiteral("1200, 1200, 1200, 1440, 2000, 1440, 2000");
    s.Finder_ReturnColumn = 2;
    s.Finder_SearchBy = {field("Year of Assessment", col(QStringLiteral("BC_YA"))),
                         field("Business Code", col(QStringLiteral("BC_CODE"))),
                         field("Name of Business Entity", col(QStringLiteral("BC_BUS_ENTITY")))};
    s.Finder_InitSearchField = 1;
    s.Finder_Filter = {{QStringLiteral("BC_KEY = ? AND BC_YA = ?"), {refNo.trimmed(), ya.trimmed()}}};
    if (!company.trimmed().isEmpty())
        s.Finder_Filter.push_back({QStringLiteral("BC_COMPANY = ?"), {company.trimmed()}});
    return s;
}

Settings Partnership(const QString& ya, const QString& callerName, int partnershipKey)
{
    Settings s;
    s.Finder_DSN = kPartnership;
    s.table = QStringLiteral("TAXP_PROFILE");
    s.columns = {
        column(col(QStringLiteral("PT_KEY")), "No"),
        column(col(QStringLiteral("PT_REF_PREFIX")), "-"),
        column(col(QStringLiteral("PT_REF_NO")), "Reference No"),
        column(col(QStringLiteral("PT_FILE_NO")), "File No"),
        column(col(QStringLiteral("PT_NAME")), "Name"),
        column(col(QStringLiteral("PT_REGISTER_NO")), "Registration No"),
        column(col(QStringLiteral("PT_NO_PARTNERS")), "No of Partners)"),
        column(col(QStringLiteral("PT_APPORTIONMENT")), "Basis of Apportionment"),
        column(concat({col(QStringLiteral("PT_EMPLOYER_NO1")), col(QStringLiteral("PT_EMPLOYER_NO2"))}), "Employer No"),
        column(col(QStringLiteral("PT_PRE_PARTNER")), "Precedent Partner"),
        column(concat({col(QStringLiteral("PT_TEL1")), lit(QStringLiteral("-")), col(QStringLiteral("PT_TEL2"))}),
               "Tel"),
        column(concat({col(QStringLiteral("PT_MOBILE1")), lit(QStringLiteral("-")), col(QStringLiteral("PT_MOBILE2"))}),
               "Mobile No"),
        column(col(QStringLiteral("PT_EMAIL")), "EMail")};
    s.Finder_ColumnWidth = QStringLiteral("1000, 300");
    s.Finder_ReturnColumn = 2;
    s.Finder_SearchBy = {field("Reference No", col(QStringLiteral("PT_REF_NO"))),
                         field("File No", col(QStringLiteral("PT_FILE_NO"))),
                         field("Name", col(QStringLiteral("PT_NAME")))};
    s.Finder_InitSearchField = 2;
    if (callerName == QLatin1String("FormP - Partnership Income - Details"))
        s.Finder_Filter = {
            {QStringLiteral("PT_REF_NO IN (SELECT B.PS_REF_NO FROM TAXP_PROFILE A INNER JOIN TAXP_PSOURCE B "
                            "ON A.PT_KEY = B.PT_KEY WHERE A.PT_KEY = ? AND B.PS_YA = ?)"),
             {partnershipKey, ya.trimmed()}}};
    return s;
}

Settings PartnerSource(const QString& ya, const QString& refNo, int partnershipKey)
{
    Settings s;
    s.Finder_DSN = kPartnership;
    s.table = QStringLiteral("TAXP_PSOURCE");
    s.columns = {column(col(QStringLiteral("PS_KEY")), "No"),
                 column(col(QStringLiteral("PS_YA")), "Year of Assessment"),
                 column(col(QStringLiteral("PS_PREFIX")), "-"),
                 column(col(QStringLiteral("PS_REF_NO")), "Reference No"),
                 column(col(QStringLiteral("PS_SOURCENO")), "Source No"),
                 column(col(QStringLiteral("PS_TYPE")), "Type of Business"),
                 column(col(QStringLiteral("PS_COM_REG_NO")), "Business Reg No"),
                 column(col(QStringLiteral("PS_COM_NAME")), "Company Name")};
    s.Finder_ColumnWidth = QStringLiteral("800, 1200, 300, 1440, 1200, 1800, 1800, 1800");
    s.Finder_ReturnColumn = 4;
    s.Finder_SearchBy = {field("Year of Assessment", col(QStringLiteral("PS_YA"))),
                         field("Reference No", col(QStringLiteral("PS_REF_NO")))};
    s.Finder_InitSearchField = 1;
    s.Finder_Filter = {{QStringLiteral("PS_REF_NO = ? AND PS_YA = ? AND PT_KEY = ?"),
                        {refNo.trimmed(), ya.trimmed(), partnershipKey}}};
    return s;
}

}  // namespace finder
