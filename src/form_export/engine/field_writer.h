#pragma once
// The field writer: lays one field's value into the character boxes of a form, the same way for
// every form and year.
//
// A form's resolver turns a field key into a FieldValue (text, an identity number, an amount,
// or rows it cut itself); FormFill::place then, for the placement the layout file gives:
// - divides the field's boxes into its rows (boxes / lines characters each);
// - right-aligns an identity number into the last box of the first row;
// - cuts a multi-row key's text at word boundaries (its configuration says which keys are),
//   any other text every row-width characters, upper-casing all but the keep-case keys;
// - draws each row as a text box in the placement mode's style, its width from the width rules;
// - stores the value in the value list's slot (the rows drawn in consecutive slots when the
//   value has no list text of its own);
// - lists the field's caption in the not-fit list when its text does not fit.
//
// Nothing is ever laid wrong: an amount that does not fit its boxes, a negative amount in sen
// boxes that have no sign box of their own, or an identity longer than its row is reported and
// the field gets the dash that marks it empty; a row of a repeated block beyond the form's room
// is reported and not drawn.

#include "form_export/engine/form_year.h"
#include "form_export/engine/layout_file.h"
#include "form_export/engine/value_list.h"
#include "platform/document.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace formfill {

struct FieldValue {
    enum class Kind {
        Text,      // cut into rows (at word boundaries for the multi-row keys)
        Rows,      // rows the resolver cut itself
        Identity,  // a number right-aligned into the last box of the first row
        Whole,     // whole ringgit
        Number,    // the number's plain text: no separators, no trailing zeros
        Sen,       // ringgit and sen boxes without a point
        Empty,     // nothing to show: a dash in the last box of the first row
        None,      // not laid at all (a field the form leaves out for this return)
    };
    Kind kind = Kind::Text;
    QString text;
    QStringList rows;  // Rows: at most three
    double amount = 0;
    // Sen: the form marks a negative amount in a sign box of its own, so the boxes take its
    // absolute value; without it a negative amount is reported and not laid.
    bool absolute = false;
    // The value list's text instead of the rows drawn (empty: the rows).
    QString listText;
    // What the not-fit list calls the field (empty: the layout's caption, then the key). Every
    // text that runs past its boxes is reported.
    QString caption;
    // Rows: false when the resolver could not lay all of the text. Text: false when the resolver
    // found the value wrong for its boxes (an identity card number without its twelve digits):
    // it is laid as far as it goes and named in the not-fit list.
    bool fits = true;

    static FieldValue ofText(const QString& text, const QString& caption = {});
    static FieldValue ofRows(const QStringList& rows, bool fits, const QString& caption = {});
    static FieldValue ofIdentity(const QString& number, const QString& caption = {});
    static FieldValue ofWhole(double amount, const QString& caption = {});
    // An amount as its plain number ("1234.5", "2000"), for the fields that show decimals when
    // the figure has any; like a whole amount, it is reported rather than cut when too long.
    static FieldValue ofNumber(double amount, const QString& caption = {});
    static FieldValue ofSen(double amount, bool absolute = false, const QString& caption = {});
    // A field with nothing to show: the dash in the last box of its first row.
    static FieldValue empty();
    // A field left out: nothing drawn, nothing stored.
    static FieldValue none();

    FieldValue& withList(const QString& list)
    {
        listText = list;
        return *this;
    }
};

// A free text fitted into its box: in one line at its own size when it fits, else in as many
// lines as the box's height holds, in the largest size (down to `smallestPt`) at which it fits
// whole; at the smallest size what is left after the last line is cut (`whole` false).
struct FittedText {
    std::vector<document::TextBox> lines;
    bool whole = true;
};
FittedText FitText(const document::TextBox& box, double smallestPt);

// Makes the value of one placement; `row` is the row of a repeated block (1 = the first).
using Resolver = std::function<FieldValue(const Placement& placement, int row)>;

class FormFill {
public:
    FormFill(const FormYear& config, const Layout& layout);

    const FormYear& config() const { return config_; }
    const Layout& layout() const { return layout_; }
    document::Document& document() { return doc_; }
    const document::Document& document() const { return doc_; }
    ValueList& values() { return values_; }
    const ValueList& values() const { return values_; }
    NotFitList& notFit() { return notFit_; }
    const NotFitList& notFit() const { return notFit_; }

    // Lays a field. `row` is the row of a repeated block: it moves the field `step` points down
    // per row, and picks the value-list slot of that row. A free text kind's placement lays the
    // value's text as it stands, or its rows at the placement's row positions.
    void place(const Placement& p, const FieldValue& v, int row = 1);
    void place(const QString& section, const QString& key, const FieldValue& v, int row = 1);
    // Lays every placement of a section, in file order, with the resolver's values.
    void placeSection(const QString& section, const Resolver& resolve);
    // Lays rows 1 to `count` of every placement of a repeated block.
    void placeRows(const QString& section, int count, const Resolver& resolve);

    // A slot the layout fills itself (an indicator, a total).
    void setValue(int slot, const QString& text, const QString& caption = {});

    // The section being placed: a failure is reported by it.
    const QString& currentSection() const { return section_; }
    void enterSection(const QString& section) { section_ = section; }

private:
    void placeText(const Placement& p, const QStringList& rows, int row);
    void store(int slot, const QString& text, const QString& caption);

    FormYear config_;
    Layout layout_;
    document::Document doc_;
    ValueList values_;
    NotFitList notFit_;
    QString section_;
};

}  // namespace formfill
