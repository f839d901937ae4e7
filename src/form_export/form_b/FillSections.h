#pragma once
// The steps of filling a return form that Forms B and BE share: one fill's state and its ways
// of placing a layout's sections, and the blocks both forms lay the same way (the taxpayer and
// computation rows, gifts, reliefs, the child relief grid, rebates, preceding-year lines and
// the closing payment page). The resolver passed in decides the texts; a form with keys of its
// own derives from FormBFields.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/form_year.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/AccountStyle.h"
#include "form_export/form_b/FormBFields.h"
#include "platform/db/db.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace formb {

using formfill::FieldValue;
using formfill::FormFill;
using formfill::Placement;

// One fill: the engine's form, the resolver's state, the database, and the ways of placing a
// layout's sections.
class Run {
public:
    // A failure before the first section is reported as one of the form's "start".
    Run(FormFill& target, FormBFields& fields, db::Connection& conn) : fill(target), f(fields), db(conn)
    {
        fill.enterSection(QStringLiteral("start"));
    }

    FormFill& fill;
    FormBFields& f;
    db::Connection& db;

    std::vector<const Placement*> rows(const QString& section) const { return fill.layout().section(section); }

    // The first placement of a section with that key (and index, when one is given).
    const Placement* find(const QString& section, const QString& key, int index = -1) const
    {
        for (const Placement* p : rows(section))
            if (p->key == key && (index < 0 || p->index == index))
                return p;
        return nullptr;
    }

    const Placement& at(const QString& section, const QString& key) const
    {
        if (const Placement* p = find(section, key))
            return *p;
        return fill.layout().find(section, key);  // throws, naming what is missing
    }

    // Places one field; `row` moves a stepped placement down, `slotRow` (when given) is the
    // row whose value-list slot it takes.
    void put(const Placement& p, int row = 1, int slotRow = 0)
    {
        if (slotRow > 0 && p.index != slotRow) {
            Placement q = p;
            q.index = slotRow;
            fill.place(q, f.field(q), row);
            return;
        }
        FieldValue v = f.field(p);
        if (fill.config().isTextKind(p.mode) && v.kind == FieldValue::Kind::Text) {
            if (p.lines > 1) {
                // A free text of several rows is cut into them at word boundaries; what is left
                // after the last row is reported under the field's caption.
                const formfill::RowSplit split = formfill::SplitRows(v.text, charactersIn(p), std::min(p.lines, 3));
                if (!split.fits && !v.caption.isEmpty())
                    fill.notFit().add(v.caption);
                v = FieldValue::ofRows(split.lines, split.fits, v.caption);
            } else {
                // A free text box of one row: a text wider than the box (a long name at the head
                // of a page) is cut at a word boundary rather than run over what lies beside it.
                v.text = formfill::CutLine(v.text, charactersIn(p)).first.trimmed();
            }
        }
        fill.place(p, v, row);
    }

    // The characters a free text box of a placement has room for.
    int charactersIn(const Placement& p) const
    {
        const formfill::TextKind& kind = fill.config().texts.at(p.mode);
        const double room = kind.width - kind.style.margins.left - kind.style.margins.right;
        return std::max(1, static_cast<int>(std::floor(room / kind.style.pitch() + 1e-9)));
    }

    // Places every placement of a section; a section the layout lacks is a fault of its file.
    void section(const QString& name)
    {
        if (rows(name).empty())
            throw formfill::FormFileError(fill.layout().name(), 0,
                                          QStringLiteral("the layout has no section \"%1\"").arg(name));
        optionalSection(name);
    }

    // The same for a section that only some years' layouts have.
    void optionalSection(const QString& name)
    {
        fill.enterSection(name);
        for (const Placement* p : rows(name))
            put(*p);
    }

    // One row of a repeated block: the placements whose index is that row, and the stepped
    // ones moved down to it. When the form has no room for the row nothing is drawn and,
    // given a caption, the field is named in the not-fit list. Returns whether it had room.
    bool sectionRow(const QString& name, int row, const QString& caption = {})
    {
        fill.enterSection(name);
        bool room = false;
        for (const Placement* p : rows(name)) {
            if (p->index == row) {
                put(*p);
                room = true;
            } else if (p->index == 0 && row <= p->rows) {
                put(*p, row);
                room = true;
            }
        }
        if (!room && !caption.isEmpty())
            fill.notFit().add(caption);
        return room;
    }

    // A value-list slot the fill writes itself (nothing in a year without a value list).
    void slot(const QString& name, const QString& text, int row = 0)
    {
        if (fill.config().valueCount == 0)
            return;
        if (const int n = fill.config().slot(name, row); n > 0)
            fill.setValue(n, text);
    }

    Record first(const QString& sql, const db::Params& params) { return Record::first(db, sql, params); }
    std::vector<Record> all(const QString& sql, const db::Params& params) { return Record::all(db, sql, params); }

    const QString& ref() const { return f.refNo(); }
    const QString& ya() const { return f.ya(); }
    qint64 computationKey() const { return f.s.computation.value("TC_KEY").toLongLong(); }
};

// The total of an amount column over rows. Amounts are texts: every sum is made here, never by
// the database; a text that is no amount stops the form (formfill::AmountError).
inline double sumOf(const std::vector<Record>& rows, const char* column)
{
    double total = 0;
    for (const Record& r : rows)
        total += r.amount(column);
    return total;
}

// Reads the taxpayer's profile, the computation of the year and the tax agent chosen.
void readTaxpayer(Run& r);
// The business and partnership rows of the income page: the first sources listed, the rest
// added up on the last row ("0" on the rows left empty). `restFromZero`: the rest is shown
// when it is 0 or more, not only above 0.
void businessLines(Run& r, bool restFromZero);
void partnershipLines(Run& r, bool restFromZero);
// Payments to non-residents, one row per withholding section 1 to 4; other sections have none.
void nonResidents(Run& r);
// The husband's or wife's type of income shown under a joint assessment.
void spouseIncomeType(Run& r);
// The gift lines: each kind's first line in the row of its number, or (`oneAfterAnother`) every
// line one below the other.
void gifts(Run& r, bool oneAfterAnother = false);
void reliefs(Run& r);
void childGrid(Run& r);
// Children studying, the full-rate lines then the half-rate ones (`halfBelowFull`: in one list,
// sharing its rows); returns the relief the lines count for.
double childrenStudying(Run& r, bool halfBelowFull);
// The answers to the disposal questions.
void disposal(Run& r);
void rebates(Run& r);
// Capital allowances of the first two business (partnership) sources, the rest on the third line.
void businessAllowances(Run& r);
void partnershipAllowances(Run& r);
// Further deductions: the first four claims and the total of all of them.
void furtherDeductions(Run& r);
// Incentive claims on the lines of their keys; returns the number of claim lines.
int incentives(Run& r);
void precedingYears(Run& r);
// The profit and loss account of the main business and the balance sheet of its source.
void profitLossAndBalanceSheet(Run& r, const AccountStyle& style);
void closingPage(Run& r);

}  // namespace formb
