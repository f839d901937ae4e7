// The Form EA templates that ship with the program: the official statement's captions in Malay
// and in English, on the rows of the statement, beside the cells that the fill writes.

#include "form_export/form_ea/ea_fill.h"

#include "platform/workbook.h"

namespace formea {

namespace {

struct Caption {
    int row;
    int malayColumn;
    int englishColumn;
    const char* malay;
    const char* english;
    bool heading;
};

// clang-format off
const Caption kCaptions[] = {
    {1, 2, 2, "BORANG EA", "FORM EA", true},
    {1, 10, 10, "PENYATA SARAAN DARIPADA PENGGAJIAN", "STATEMENT OF REMUNERATION FROM EMPLOYMENT", true},
    {2, 10, 10, "BAGI TAHUN BERAKHIR 31 DISEMBER", "FOR THE YEAR ENDED 31 DECEMBER", true},
    {3, 22, 22, "No. Rujukan Cukai Pendapatan", "Employee's Income Tax No.", false},
    {4, 2, 2, "No. Majikan E", "Employer's No. E", false},
    {4, 19, 19, "Tahun Taksiran", "Year of Assessment", false},
    {4, 30, 30, "Cawangan LHDNM", "LHDNM Branch", false},
    {6, 2, 2, "BORANG EA INI PERLU DISEDIAKAN UNTUK DISERAHKAN KEPADA PEKERJA BAGI TUJUAN CUKAI PENDAPATANNYA",
     "THIS FORM EA MUST BE PREPARED AND PROVIDED TO THE EMPLOYEE FOR INCOME TAX PURPOSE", false},
    {8, 2, 2, "A   BUTIRAN PEKERJA", "A   PARTICULARS OF EMPLOYEE", true},
    {10, 2, 2, "1. Nama Penuh Pekerja / Pesara (En./Cik/Puan)", "1. Full Name of Employee / Pensioner (Mr./Miss/Madam)", false},
    {11, 2, 2, "2. Jawatan", "2. Job Designation", false},
    {11, 29, 29, "3. No. Kakitangan / No. Gaji", "3. Staff No. / Payroll No.", false},
    {12, 2, 2, "4. No. K.P. Baru", "4. New I.C. No.", false},
    {12, 29, 29, "5. No. Pasport", "5. Passport No.", false},
    {13, 2, 2, "6. No. KWSP", "6. EPF No.", false},
    {14, 2, 2, "7. Jika bekerja tidak genap setahun, nyatakan:", "7. If working less than a full year, state:", false},
    {15, 3, 3, "(a) Tarikh mula bekerja", "(a) Date of commencement", false},
    {16, 3, 3, "(b) Tarikh berhenti kerja", "(b) Date of cessation", false},
    {18, 2, 2, "B   PENDAPATAN PENGGAJIAN, MANFAAT DAN TEMPAT KEDIAMAN (Tidak termasuk Elaun / Perkuisit / "
               "Pemberian / Manfaat Yang Dikecualikan Cukai)",
     "B   EMPLOYMENT INCOME, BENEFITS AND LIVING ACCOMMODATION (Excluding Tax Exempt Allowances / Perquisites / "
     "Gifts / Benefits)", true},
    {19, 37, 37, "RM", "RM", true},
    {21, 2, 2, "1. (a) Gaji kasar, upah atau gaji cuti (termasuk gaji lebih masa)",
     "1. (a) Gross salary, wages or leave pay (including overtime pay)", false},
    {22, 3, 3, "(b) Fi (termasuk fi pengarah), komisen atau bonus", "(b) Fees (including director fees), commission or bonus", false},
    {23, 3, 3, "(c) Tip kasar, perkuisit, penerimaan sagu hati atau elaun-elaun lain. Perihal pembayaran:",
     "(c) Gross tips, perquisites, awards / rewards or other allowances. Details of payment:", false},
    {24, 3, 3, "(d) Cukai Pendapatan yang dibayar oleh Majikan bagi pihak Pekerja",
     "(d) Income tax borne by the Employer in respect of his Employee", false},
    {25, 2, 2, "2. Manfaat berupa barangan:", "2. Benefits in kind:", false},
    {26, 3, 3, "(a) Kereta dan bahan api", "(a) Motorcar and fuel", false},
    {27, 3, 3, "(b) Pemandu", "(b) Driver", false},
    {28, 3, 3, "(c) Elektrik, air, telefon dan bil-bil isi rumah lain", "(c) Electricity, water, telephone and other household bills", false},
    {30, 3, 3, "(d) Kelengkapan rumah, perkakas dan peralatan", "(d) Household furnishings, apparatus and appliances", false},
    {31, 3, 3, "(e) Kelengkapan rumah yang lain", "(e) Other household benefits", false},
    {32, 3, 3, "(f) Makanan dan pakaian", "(f) Food and clothing", false},
    {33, 3, 3, "(g) Premium insurans yang dibayar oleh majikan", "(g) Insurance premiums paid by the employer", false},
    {34, 3, 3, "(h) Pinjaman tanpa faedah atau faedah rendah", "(h) Interest-free or low-interest loans", false},
    {35, 3, 3, "(i) Pembantu rumah dan tukang kebun", "(i) Domestic servant and gardener", false},
    {36, 3, 3, "(j) Percutian", "(j) Leave passage", false},
    {37, 3, 3, "(k) Manfaat lain (keahlian kelab dan lain-lain)", "(k) Other benefits (club membership and others)", false},
    {39, 2, 2, "3. Nilai tempat kediaman yang disediakan", "3. Value of living accommodation provided", false},
    {40, 2, 2, "4. Bayaran balik daripada Kumpulan Wang Simpanan / Pencen yang tidak diluluskan",
     "4. Refund from unapproved Provident / Pension Fund", false},
    {41, 2, 2, "5. Pampasan kerana kehilangan pekerjaan", "5. Compensation for loss of employment", false},
    {43, 2, 2, "C   PENCEN DAN LAIN-LAIN", "C   PENSION AND OTHERS", true},
    {44, 2, 2, "1. Pencen", "1. Pension", false},
    {45, 2, 2, "2. Anuiti atau Bayaran Berkala yang lain", "2. Annuities or other Periodical Payments", false},
    {48, 2, 2, "D   JUMLAH POTONGAN", "D   TOTAL DEDUCTION", true},
    {49, 2, 2, "1. Potongan Cukai Bulanan (PCB) yang dibayar kepada LHDNM", "1. Monthly Tax Deductions (MTD) remitted to LHDNM", false},
    {50, 2, 2, "2. Arahan Potongan CP 38", "2. CP 38 Deductions", false},
    {51, 2, 2, "3. Zakat yang dibayar melalui potongan gaji", "3. Zakat paid via salary deduction", false},
    {53, 2, 2, "E   CARUMAN YANG DIBAYAR OLEH PEKERJA KEPADA KUMPULAN WANG SIMPANAN ATAU PENCEN YANG DILULUSKAN",
     "E   CONTRIBUTIONS PAID BY EMPLOYEE TO APPROVED PROVIDENT / PENSION FUND", true},
    {54, 2, 2, "Nama Kumpulan Wang", "Name of Fund", false},
    {55, 2, 2, "Amaun caruman yang wajib dibayar (nyatakan bahagian pekerja sahaja)",
     "Amount of compulsory contribution paid (state the employee's share only)", false},
    {57, 2, 2, "F   BUTIRAN BAYARAN TUNGGAKAN DAN LAIN-LAIN BAGI TAHUN-TAHUN TERDAHULU DALAM TAHUN SEMASA",
     "F   PARTICULARS OF ARREARS AND OTHER PAYMENTS FOR PRECEDING YEARS PAID IN THE CURRENT YEAR", true},
    {59, 2, 2, "Tahun dibayar", "Year paid", false},
    {59, 9, 9, "Jenis pendapatan", "Type of income", false},
    {59, 17, 17, "Jumlah bayaran (RM)", "Total payment (RM)", false},
    {59, 25, 25, "Caruman KWSP (RM)", "EPF contribution (RM)", false},
    {59, 35, 35, "PCB (RM)", "MTD (RM)", false},
    {63, 2, 2, "G   JUMLAH ELAUN / PERKUISIT / PEMBERIAN / MANFAAT YANG DIKECUALIKAN CUKAI",
     "G   TOTAL TAX EXEMPT ALLOWANCES / PERQUISITES / GIFTS / BENEFITS", true},
    {66, 17, 19, "Nama Pegawai", "Name of Officer", false},
    {68, 17, 19, "Jawatan", "Designation", false},
    {70, 17, 19, "Nama dan Alamat Majikan", "Name and Address of Employer", false},
    {66, 2, 2, "Tarikh", "Date", false},
};
// clang-format on

}  // namespace

std::vector<Cell> TemplateCaptions(Layout layout)
{
    std::vector<Cell> out;
    for (const Caption& c : kCaptions) {
        const bool malay = layout == Layout::Malay;
        out.push_back({c.row, malay ? c.malayColumn : c.englishColumn,
                       QString::fromUtf8(malay ? c.malay : c.english)});
    }
    return out;
}

void WriteTemplate(const QString& path, Layout layout)
{
    workbook::Workbook wb({layout == Layout::Malay ? QStringLiteral("Borang EA") : QStringLiteral("Form EA")});
    for (int column = 1; column <= 37; ++column)
        wb.setColumn(1, column, column >= 36 ? 14 : 3.5, false);
    size_t i = 0;
    for (const Cell& c : TemplateCaptions(layout)) {
        wb.write(1, c.row, c.column, c.text);
        if (kCaptions[i++].heading)
            wb.setBold(1, c.row, c.column);
    }
    wb.saveAs(path);
}

}  // namespace formea
