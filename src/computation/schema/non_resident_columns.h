#pragma once
// The columns of a record of the payments to non-residents (NON_RESIDENT): one record per
// taxpayer, year of assessment and section of the Act, with the totals of its payment lines: the
// gross paid, the tax withheld and remitted, that of paragraph 107A(1)(b), and the net paid. The
// computation reads none of them; the return shows the gross under the section's box.

#include "computation/schema/source_columns.h"

namespace source_columns {

// The columns that the store names one by one.
namespace non_resident {
inline constexpr const char* kSection = "NR_SECTION";
inline constexpr const char* kGross = "NR_GROSS_TOTAL";
inline constexpr const char* kWithhold = "NR_WITHHOLD";
inline constexpr const char* kWithhold107A = "NR_WITHHOLD_107A";
inline constexpr const char* kNet = "NR_NET_PAYMENT";
}  // namespace non_resident

inline constexpr SourceColumn kNonResidentColumns[] = {
    {"NR_KEY", Value::Key, 0, Feeds::Nothing, "No"},
    {"NR_YA", Value::Text, 0, Feeds::Nothing, "Y/A"},
    {"NR_PREFIX", Value::Text, 0, Feeds::Nothing, "OG/SG"},
    {"NR_REF_NO", Value::Text, 0, Feeds::Nothing, "Reference No."},
    {"NR_NAME", Value::Text, 0, Feeds::Nothing, "Name"},
    {"NR_FILENO", Value::Text, 0, Feeds::Nothing, "File No"},
    {"NR_IC", Value::Text, 0, Feeds::Nothing, "IC"},
    {non_resident::kSection, Value::Text, 0, Feeds::Nothing, "Section"},
    {non_resident::kGross, Value::Amount, 0, Feeds::Nothing, "Gross Total"},
    {non_resident::kWithhold, Value::Amount, 0, Feeds::Nothing, "Withholding Tax remitted to IRB"},
    {non_resident::kWithhold107A, Value::Amount, 0, Feeds::Nothing,
     "Withholding Tax remitted to IRB [for para 107A (1)(b) only (3%)]"},
    {non_resident::kNet, Value::Amount, 0, Feeds::Nothing, "Net Payment"},
};

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr SourceDeclaration kNonResident{
    {"NON_RESIDENT", "NR_KEY", "NR_YA", "NR_REF_NO", "NR_PREFIX", "NR_FILENO", "NR_NAME", "NR_IC"},
    kNonResidentColumns};

}  // namespace source_columns
