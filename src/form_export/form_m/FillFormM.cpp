#include "form_export/form_m/FillFormM.h"

#include "form_export/form_b/FillSections.h"
#include "form_export/form_m/FormMFields.h"
#include "shell/MainModule.h"
#include "shell/Progress.h"

namespace formm {

using formfill::ExportRequest;
using formfill::FormFill;

namespace {

// The extension row of the profile and the countries of the address states.
void readExtras(formb::Run& r, FormMFields& fields)
{
    fields.profile2 =
        r.first(QStringLiteral("SELECT * FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {r.ref()});
    for (const char* column : {"TP_CURR_STATE", "TP_REG_STATE", "TP_COM_STATE"}) {
        const QString state = fields.s.profile.text(column);
        if (state.isEmpty() || fields.countryOfState.contains(state.toUpper()))
            continue;
        const formb::Record country = r.first(
            QStringLiteral("SELECT C.CT_DESC FROM COUNTRY C, STATES S WHERE C.CT_CODE = S.CT_CODE AND S.ST_DESC = ?"),
            {state});
        fields.countryOfState.insert(state.toUpper(), country.text("CT_DESC").toUpper());
    }
}

void fillForm(formb::Run& r, FormMFields& fields)
{
    const formb::Record& profile = fields.s.profile;
    // The 2005 form repeats the name and identity number on its page 10.
    r.optionalSection(QStringLiteral("title_page"));
    progress::SetValue(6);
    fields.birthDate = formb::DateOf(fields.profile2.value("TP_DOB"));
    r.section(QStringLiteral("identity"));
    // The box of the spouse the joint assessment is raised on is filled only under a joint
    // assessment.
    if (profile.raw("TP_TYPE_ASSESSMENT") == QLatin1String("1"))
        r.optionalSection(QStringLiteral("assessment_on"));
    progress::SetValue(12);
    r.section(QStringLiteral("addresses"));
    formb::spouseIncomeType(r);
    fields.birthDate = formb::DateOf(fields.profile2.value("TP_HW_DOB"));
    r.section(QStringLiteral("spouse"));
    progress::SetValue(20);
    // The income page: business and partnership rows, then the computation's figures.
    if (r.find(QStringLiteral("business"), QStringLiteral("AMAUNPERNIAGAAN"))) {
        r.section(QStringLiteral("sources_head"));
        // A rest of the business sources is shown even when it is 0, that of the
        // partnerships only above 0; exactly three partnerships leave no rest.
        formb::businessLines(r, true);
        progress::SetValue(24);
        formb::partnershipLines(r, false);
        progress::SetValue(28);
        if (fields.s.computation.exists())
            r.section(QStringLiteral("statutory_income"));
        progress::SetValue(32);
    }
    if (r.find(QStringLiteral("nonresident"), QStringLiteral("SEKSYEN1K"))) {
        r.section(QStringLiteral("page9_head"));
        formb::nonResidents(r);
        progress::SetValue(76);
    }
    progress::SetValue(100);
}

}  // namespace

void FillFormM(FormFill& fill, const ExportRequest& request, db::Connection& conn, const QDate& today)
{
    FormMFields fields(request, today);
    formb::Run r(fill, fields, conn);
    fill.enterSection(QStringLiteral("start"));
    formb::readTaxpayer(r);
    readExtras(r, fields);
    fillForm(r, fields);
}

void RegisterFormMFills()
{
    for (const char* year : {"2005", "2006", "2007"})
        formfill::RegisterFill(formfill::FormKind::M, QString::fromLatin1(year),
                               [](FormFill& f, const ExportRequest& request) {
                                   FillFormM(f, request, gConnMain, QDate::currentDate());
                               });
}

}  // namespace formm
