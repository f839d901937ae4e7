#pragma once
// What differs between the official forms and their years, held as data: one configuration
// file per form and layout year, forms/<form>/<year>.conf in the program folder (shipped in
// data/forms, copied by the set-up, so that an office can mend a spacing or a width).
//
// A configuration file is plain text, one directive per line, "#" starting a comment:
//
//   title Form B YA 2006          what the layout copy's pages are called
//   pages 11                      pages of the form
//   font 11                       Courier size of the character-box rows
//   line3 23                      the third row of a field lies this far below the second
//   mode L left 7.5               a placement mode: alignment and character spacing, and
//   mode R right 8.4 margins=3,3,0.72,0.72     optionally the box's inner margins
//   spacing R2 8.0 KEY KEY ...    these keys take another spacing in that mode
//   width 28 459                  box width for rows of at least 28 characters; rules are
//   width 10 175 keys=SREFNO      tried in file order, the first that matches applies:
//   width 10 175 keys=REFNO modes=R2        keys= and modes= limit a rule, upto= caps the
//   width 17 255 upto=17          characters, per= makes the width that many points per
//   width 11 per=16               character instead of a fixed width
//   text page 230 21 0 left size=9 margins=3,3,0.72,0.72
//                                 a free text box kind: width, height, spacing, alignment
//   text pytype 60 16.5 0 left fit=5
//                                 ... whose text is fitted into the box (TextKind::fitDownTo)
//   identity REFNO IC ...         numbers right-aligned into the last box of their row
//   multiline NAME CADDRESS ...   texts cut into rows at word boundaries
//   keepcase EMAIL EMAILF         printed as stored, not upper-cased
//   values 302                    the value list's slots
//   slotwidth 60 NAME SPOUSE      the longest text these keys' slots hold
//   slot NAME 1                   a key's slot
//   slot HADIAH 96 rows=1-6       rows 1 to 6 of a repeated key take slots 96, 97, ...
//   slot KODPERNIAGAAN 67 rows=1-3 step=2    ... or every second slot
//   slot PELEPASAN 110 row=2      one row (a relief number, a rebate kind) of a key

#include "platform/document.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace formfill {

// A form's configuration, layout or captions file is far smaller than this (the largest layout
// some 30 KB): a larger one is refused before it is read.
inline constexpr qint64 kMostFormFileBytes = 4 * 1024 * 1024;

// A configuration or layout file that cannot be used: the file, the line and what is wrong.
class FormFileError : public std::runtime_error {
public:
    FormFileError(const QString& path, int line, const QString& problem);
    const QString& description() const { return description_; }

private:
    QString description_;
};

// Far beyond what any form has, and small enough that nothing laid from them runs out of memory:
// a configuration or a layout that goes past them is a fault of its file.
inline constexpr double kMostPoints = 100000;  // a size or a position, in points
inline constexpr int kMostCount = 10000;       // pages, value slots, boxes, characters
inline constexpr int kMostRows = 1000;         // rows of one key or block

enum class FormKind { B, BE, M, CP30, P };

// "B", "BE", "M", "CP30", "P": the folder of the form's files.
QString FormCode(FormKind form);
// "Form B", "Form BE", "Form M", "Form CP30", "Form P".
QString FormName(FormKind form);

// Whether the year goes to the companion form-filling program (the years after those laid out
// here, law::formsFilledByCompanion).
bool RequestRoad(const QString& ya);
// The layout that fills a year filled here, from the layouts the program ships (law/forms.h):
// Forms B and BE fill every year before their first layout on that first one, Forms M, CP30 and
// P only the years they are laid out for. Nothing for a year without a form, or one that goes
// to the companion.
std::optional<QString> LayoutYear(FormKind form, const QString& ya);
// Whether the year has a layout of its own, not one shared with the years before it: its blank
// form and template are named with the year.
bool LayoutOfItsOwn(FormKind form, const QString& ya);
// The years a form is filled here, as a message names them ("the years of assessment up to
// 2007", "the years of assessment 2005 to 2007").
QString FilledYears(FormKind form);

struct ModeStyle {
    document::Align align = document::Align::Left;
    double spacing = 0;
    document::Margins margins;
    std::map<QString, double> keySpacing;
};

struct TextKind {
    double width = 0;
    double height = 16.5;
    document::TextStyle style;
    // Not 0: a text longer than the box is set in as many lines as the box's height holds and,
    // where it must, in a smaller size down to this one, so that it never runs over the boxes
    // beside it; what is still too long is cut and reported.
    double fitDownTo = 0;
};

struct WidthRule {
    double minChars = 0;
    std::optional<double> upto;
    double points = 0;
    double perChar = 0;  // not 0: the width is the characters times this
    QStringList keys;
    QStringList modes;
};

class FormYear {
public:
    // Reads a configuration file. Throws FormFileError.
    static FormYear load(const QString& path);
    // The same from text (tests); `name` stands for the file in messages.
    static FormYear parse(const QString& text, const QString& name);

    QString title;
    int pages = 1;
    double fontPt = 11;
    double line3 = 23;
    double rowHeight = 16.5;
    std::map<QString, ModeStyle> modes;
    std::map<QString, TextKind> texts;
    std::vector<WidthRule> widths;
    QSet<QString> identityKeys;
    QSet<QString> multilineKeys;
    QSet<QString> keepCaseKeys;
    int valueCount = 0;
    std::map<QString, int> slotWidths;

    bool isFieldMode(const QString& mode) const { return modes.count(mode) > 0; }
    bool isTextKind(const QString& mode) const { return texts.count(mode) > 0; }

    // The style of a field's rows in a mode; nothing for a mode the file does not define.
    std::optional<document::TextStyle> fieldStyle(const QString& mode, const QString& key) const;
    // The width of a field's boxes for rows of `chars` characters (0 when no rule matches).
    double boxWidth(double chars, const QString& key, const QString& mode) const;
    // The value-list slot of a key (for a repeated key, of its row); 0 for none.
    int slot(const QString& key, int row = 0) const;
    // The longest text a key's slot holds (0: no limit).
    int slotWidth(const QString& key) const;

private:
    std::map<std::pair<QString, int>, int> slots_;  // (key, row) -> slot; row 0: any row
};

}  // namespace formfill
