#pragma once
// The columns of the tables that go with an employment record (employment_columns.h), each row
// carrying the record's key first: its second part (one row a record), the cash receipts with
// the perquisite's breakdown, the gratuity over the years of service, the tax allowance by year,
// the benefits in kind with their detail lines and the living accommodation.

#include "computation/schema/employment_columns.h"
#include "computation/schema/line_columns.h"

namespace source_columns {

// The second part of an employment record: gratuity, tax allowance, fund refund and compensation
// for loss of employment, one row per record. The EIVA_/EIEV_ columns held the single
// accommodation line of databases from before INCOME_EMP_ACCOM; nothing writes them any more,
// but an upgraded database still has them, so a new one has them too.
inline constexpr SourceColumn kEmploymentSecondPartColumns[] = {
    {"EI_KEY", Value::Number},
    {"EIG_GRATUITY", Value::Real},
    {"EIG_PAYMENTDATE", Value::Date},
    {"EIG_PERIODSERVICE1", Value::Date},
    {"EIG_PERIODSERVICE2", Value::Date},
    {"EIG_YEAR", Value::Number},
    {"EIG_MONTH", Value::Number},
    {"EIG_METHOD", Value::Number},
    {"EIG_COMPLETEDAY", Value::Number},
    {"EITA_PREYEAR", Value::Text},
    {"EIRF_EMPLOYER", Value::Text},
    {"EIRF_EMPLOYEE", Value::Text},
    {"EILJ_DATE_COMMENCE", Value::Date},
    {"EILJ_DATE_CEASE", Value::Date},
    {"EILJ_COMP_YEAR", Value::Text},
    {"EILJ_COMPENSATION", Value::Text},
    {"EIVA_POST", Value::LongText},
    {"EIVA_TYPE_ACCOM", Value::LongText},
    {"EIVA_OCCUPANCY", Value::LongText},
    {"EIVA_SHARED_PORTION", Value::LongText},
    {"EIVA_SHARED_FULL", Value::LongText},
    {"EIVA_ACCOM_PORTION", Value::LongText},
    {"EIVA_ACCOM_FULL", Value::LongText},
    {"EIVA_PERIOD_OCCU", Value::LongText},
    {"EIVA_PERIOD_EMP", Value::LongText},
    {"EIEV_MONTHRATE", Value::LongText},
    {"EIVA_DEFINE_VALUE", Value::LongText},
    {"EIVA_ACC_CALCULATE", Value::LongText},
    {"EILJ_COMPENSATION_LOSS", Value::Amount, 25},
    {"EILJ_CHK_COMPENSATION_LOSS", Value::Text, 25},
};
inline constexpr LineDeclaration kEmploymentSecondPart{"INCOME_EMPLOYMENT2", &kEmployment,
                                                       kEmploymentSecondPartColumns};

// Cash receipts by type (14 per record).
inline constexpr SourceColumn kEmploymentReceiptColumns[] = {
    {"EI_KEY", Value::Number},     {"EIR_ID", Value::Number}, {"EIR_LINENO", Value::Number}, {"EIR_TYPE", Value::Text},
    {"EIR_AMOUNT", Value::Amount}, {"EIR_NOTE", Value::Text}, {"EIR_1", Value::Text},
};
inline constexpr LineDeclaration kEmploymentReceipts{"INCOME_EMP_RECEIPT", &kEmployment, kEmploymentReceiptColumns};

// The breakdown of the "Perquisite" receipt (6 lines per record).
inline constexpr SourceColumn kEmploymentReceiptDetailColumns[] = {
    {"EI_KEY", Value::Number},       {"EIR_ID", Value::Number},          {"EIRD_ID", Value::Number},
    {"EIRD_DESC", Value::Text, 100}, {"EIRD_AMOUNT", Value::Amount, 25},
};
inline constexpr LineDeclaration kEmploymentReceiptDetails{"INCOME_EMP_RECEIPT_DET", &kEmployment,
                                                           kEmploymentReceiptDetailColumns};

// Gratuity apportioned over the years of service (6 lines when there is a gratuity). Four
// columns carry the receipt table's EIR_ prefix; that is how the readers name them.
inline constexpr SourceColumn kEmploymentGratuityColumns[] = {
    {"EI_KEY", Value::Number},   {"EIG_ID", Value::Number},        {"EIG_APPOINMENT", Value::Text},
    {"EIR_PERIOD", Value::Text}, {"EIR_COMPUTATION", Value::Text}, {"EIR_AMOUNT", Value::Amount},
    {"EIR_YA", Value::Text},     {"EIR_1", Value::Text},
};
inline constexpr LineDeclaration kEmploymentGratuity{"INCOME_EMP_GRATUITY", &kEmployment, kEmploymentGratuityColumns};

// Tax allowance (tax borne by the employer) by year of assessment.
inline constexpr SourceColumn kEmploymentTaxAllowanceColumns[] = {
    {"EI_KEY", Value::Number},  {"EITA_ID", Value::Number},     {"EITA_YA", Value::Text},
    {"EITA_DATE", Value::Date}, {"EITA_AMOUNT", Value::Amount}, {"EITA_1", Value::Text},
};
inline constexpr LineDeclaration kEmploymentTaxAllowance{"INCOME_EMP_TA", &kEmployment, kEmploymentTaxAllowanceColumns};

// Benefits in kind by type (15 per record) and their detail lines.
inline constexpr SourceColumn kEmploymentBenefitColumns[] = {
    {"EI_KEY", Value::Number},     {"EIB_ID", Value::Number}, {"EIB_DESC", Value::Text},
    {"EIB_AMOUNT", Value::Amount}, {"EIB_1", Value::Text},
};
inline constexpr LineDeclaration kEmploymentBenefits{"INCOME_EMP_BENEFIT", &kEmployment, kEmploymentBenefitColumns};
inline constexpr SourceColumn kEmploymentBenefitDetailColumns[] = {
    {"EI_KEY", Value::Number},  {"EIB_ID", Value::Number},      {"EIBD_ID", Value::Number},
    {"EIBD_DESC", Value::Text}, {"EIBD_AMOUNT", Value::Amount}, {"EIBD_1", Value::Text},
};
inline constexpr LineDeclaration kEmploymentBenefitDetails{"INCOME_EMP_BENEFIT_DET", &kEmployment,
                                                           kEmploymentBenefitDetailColumns};

// Living-accommodation lines of a record with the case that values them; the ESOS perquisite of
// the record is repeated on every line.
inline constexpr SourceColumn kEmploymentAccommodationColumns[] = {
    {"EI_KEY", Value::Number},
    {"EIA_ID", Value::Number},
    {"EIA_POST", Value::Text, 1},
    {"EIA_TYPE_ACCOM", Value::Text, 1},
    {"EIA_OCCUPANCY", Value::Text, 1},
    {"EIA_SHARED_PORTION", Value::Text, 5},
    {"EIA_SHARED_FULL", Value::Text, 5},
    {"EIA_ACCOM_PORTION", Value::Text, 5},
    {"EIA_ACCOM_FULL", Value::Text, 5},
    {"EIA_PERIOD_OCCU", Value::Text, 5},
    {"EIA_PERIOD_EMP", Value::Text, 5},
    {"EIA_MONTHRATE", Value::Amount, 25},
    {"EIA_DEFINE_VALUE", Value::Amount, 25},
    {"EIA_ACC_CALCULATE", Value::Text, 1},
    {"EIA_AMOUNT", Value::Amount, 25},
    {"EIA_ESOS", Value::Amount, 25},
};
inline constexpr LineDeclaration kEmploymentAccommodation{"INCOME_EMP_ACCOM", &kEmployment,
                                                          kEmploymentAccommodationColumns};

// The tables that go with a record, in the order a save writes them anew and a delete takes
// them with it.
inline constexpr const LineDeclaration* kEmploymentLines[] = {
    &kEmploymentSecondPart, &kEmploymentBenefits,     &kEmploymentBenefitDetails, &kEmploymentGratuity,
    &kEmploymentReceipts,   &kEmploymentTaxAllowance, &kEmploymentReceiptDetails, &kEmploymentAccommodation};

}  // namespace source_columns
