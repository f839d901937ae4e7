#include "reference/builtin_lists.h"

namespace reference {

const QStringList& builtInBankNames()
{
    static const QStringList names = {
        QStringLiteral("ABN AMRO Bank Berhad"),
        QStringLiteral("Affin Bank Malaysia Berhad"),
        QStringLiteral("Alliance Bank Malaysia Berhad"),
        QStringLiteral("AmBank Group Malaysia"),
        QStringLiteral("Bangkok Bank Berhad"),
        QStringLiteral("Bank Muamalat Malaysia Berhad"),
        QStringLiteral("Bank Of America Malaysia Berhad"),
        QStringLiteral("Bank Of China (Malaysia) Berhad"),
        QStringLiteral("Bank Of Tokyo-Mitsubisi (Malaysia) Berhad"),
        QStringLiteral("Bank Utama (Malaysia) Berhad"),
        QStringLiteral("Bank Bumiputera Commerce Malaysia Berhad"),
        QStringLiteral("Bank Industri Malaysia Berhad"),
        QStringLiteral("Bank Islam Malaysia Berhad"),
        QStringLiteral("Bank Kerjasama Rakyat(M) Berhad"),
        QStringLiteral("Bank Negara Malaysia"),
        QStringLiteral("Bank Pertanian Malaysia"),
        QStringLiteral("Bank Simpanan Nasional"),
        QStringLiteral("Citibank Malaysia Berhad"),
        QStringLiteral("Deutsche Bank (Malaysia) Berhad"),
        QStringLiteral("EON Bank Berhad"),
        QStringLiteral("Hong Leong Bank Malaysia Berhad"),
        QStringLiteral("HSBC Bank Malaysia Berhad"),
        QStringLiteral("Malayan Banking Berhad"),
        QStringLiteral("Maybank Finance Malaysia Berhad"),
        QStringLiteral("OCBC Bank (Malaysia) Berhad"),
        QStringLiteral("PhileoAllied Bank (Malaysia) Berhad"),
        QStringLiteral("Public Bank Berhad"),
        QStringLiteral("RHB Bank Malaysia Berhad"),
        QStringLiteral("Southern Bank Berhad"),
        QStringLiteral("Standard Chartered Bank Malaysia Berhad"),
        QStringLiteral("The Bank Of Nova Scotia Berhad"),
        QStringLiteral("The Chase Manhattan Bank (M) Berhad"),
        QStringLiteral("United Overseas Bank Limited"),
    };
    return names;
}

const QStringList& malaysianStateNames()
{
    // "Putrajaya" and "WP Putrajaya" are both entries: stored addresses carry either name.
    static const QStringList names = {
        QStringLiteral("Johor"),     QStringLiteral("Kedah"),           QStringLiteral("Kelantan"),
        QStringLiteral("Melaka"),    QStringLiteral("Negeri Sembilan"), QStringLiteral("Pahang"),
        QStringLiteral("Perak"),     QStringLiteral("Perlis"),          QStringLiteral("Pulau Pinang"),
        QStringLiteral("Putrajaya"), QStringLiteral("Sabah"),           QStringLiteral("Sarawak"),
        QStringLiteral("Selangor"),  QStringLiteral("Terengganu"),      QStringLiteral("WP Kuala Lumpur"),
        QStringLiteral("WP Labuan"), QStringLiteral("WP Putrajaya"),
    };
    return names;
}

const std::vector<NonResidentTaxRate>& builtInNonResidentTaxRates()
{
    // The computation finds a non-resident's rates by the country code of the taxpayer's
    // profile, so every country carries its own ISO code and no two countries share one.
    // Names keep the spelling the list has always had ("Krygyztan", "vietnam"): the list
    // window edits and deletes rows by name.
    static const std::vector<NonResidentTaxRate> rows = {
        {"United Arab Emirates", "AE", "5", "10", "10", "28"},
        {"Albania", "AL", "10", "10", "10", "28"},
        {"Argentina", "AR", "15", "10", "10", "28"},
        {"Austria", "AT", "15", "10", "10", "28"},
        {"Australia", "AU", "15", "10", "0", "28"},
        {"Bangladesh", "BD", "15", "10", "10", "28"},
        {"Belgium", "BE", "10", "10", "10", "28"},
        {"Bahrain", "BH", "5", "8", "10", "28"},
        {"Canada", "CA", "15", "10", "10", "28"},
        {"Switzerland", "CH", "10", "10", "10", "28"},
        {"China", "CN", "10", "10", "10", "28"},
        {"Czech Republic", "CZ", "12", "10", "10", "28"},
        {"Germany", "DE", "15", "10", "0", "28"},
        {"Denmark", "DK", "15", "10", "10", "28"},
        {"Egypt", "EG", "15", "10", "10", "28"},
        {"Finland", "FI", "15", "10", "10", "28"},
        {"Fiji", "FJ", "15", "10", "10", "28"},
        {"France", "FR", "15", "10", "10", "28"},
        {"United Kingdom", "GB", "10", "8", "8", "28"},
        {"Hungary", "HU", "15", "10", "10", "28"},
        {"Indonesia", "ID", "15", "10", "10", "28"},
        {"Ireland", "IE", "10", "8", "10", "28"},
        {"India", "IN", "15", "10", "10", "28"},
        {"Italy", "IT", "15", "10", "10", "28"},
        {"Jordan", "JO", "15", "10", "10", "28"},
        {"Japan", "JP", "10", "10", "10", "28"},
        {"Krygyztan", "KG", "10", "10", "10", "28"},
        {"South Korea", "KR", "15", "10", "10", "28"},
        {"Sri Lanka", "LK", "10", "10", "10", "28"},
        {"Myanmar", "MM", "10", "10", "0", "28"},
        {"Mongolia", "MN", "10", "10", "10", "28"},
        {"Malta", "MT", "15", "10", "10", "28"},
        {"Mauritius", "MU", "15", "10", "10", "28"},
        {"Namibia", "NA", "10", "5", "5", "28"},
        {"Netherlands", "NL", "10", "8", "8", "28"},
        {"Norway", "NO", "15", "10", "10", "28"},
        {"New Zealand", "NZ", "15", "10", "10", "28"},
        {"Papua New Guine", "PG", "15", "10", "10", "28"},
        {"Philippines", "PH", "10", "8", "10", "28"},
        {"Pakistan", "PK", "15", "10", "10", "28"},
        {"Poland", "PL", "15", "10", "10", "28"},
        {"Romania", "RO", "15", "10", "10", "28"},
        {"Russia", "RU", "15", "10", "10", "28"},
        {"Saudi Arabia", "SA", "15", "10", "10", "28"},
        {"Sudan", "SD", "10", "10", "10", "28"},
        {"Sweden", "SE", "15", "10", "10", "28"},
        {"Singapore", "SG", "15", "10", "10", "28"},
        {"Thailand", "TH", "15", "10", "10", "28"},
        {"Turkey", "TR", "15", "10", "10", "28"},
        {"Taiwan", "TW", "10", "10", "7.5", "28"},
        {"United States of America", "US", "15", "10", "10", "28"},
        {"Uzbekistan", "UZ", "10", "10", "10", "28"},
        {"vietnam", "VN", "10", "10", "10", "28"},
        {"Zimbabwe", "ZW", "10", "10", "10", "28"},
    };
    return rows;
}

const std::vector<int>& builtInCapitalAllowanceRates()
{
    static const std::vector<int> rates = {0, 2, 3, 5, 8, 10, 12, 14, 15, 16, 20, 40};
    return rates;
}

const CapitalAllowanceCategory& uncategorisedCapitalAllowanceCategory()
{
    static const CapitalAllowanceCategory category{QStringLiteral("0"), QStringLiteral("Not Categorized")};
    return category;
}

const std::vector<PropertyType>& builtInPropertyTypes()
{
    static const std::vector<PropertyType> types = {
        {QStringLiteral("01"), QStringLiteral("Residential House")},
        {QStringLiteral("02"), QStringLiteral("Apartment / Condominium")},
        {QStringLiteral("03"), QStringLiteral("Shophouse")},
        {QStringLiteral("04"), QStringLiteral("Shop Lot / Commercial Unit")},
        {QStringLiteral("05"), QStringLiteral("Office")},
        {QStringLiteral("06"), QStringLiteral("Factory / Warehouse")},
        {QStringLiteral("07"), QStringLiteral("Land")},
        {QStringLiteral("08"), QStringLiteral("Agricultural Land / Plantation")},
        {QStringLiteral("09"), QStringLiteral("Plant and Machinery")},
        {QStringLiteral("10"), QStringLiteral("Others")},
    };
    return types;
}

}  // namespace reference
