#pragma once
// The declaration of every figure of the worksheet, made once (figures.cpp): its initial text,
// the TAX_COMPUTATION column that stores it, whether a new row sets that column, whether the
// worksheet's save writes it, how and where in its first stage the load puts the stored text
// back, and the recompute rules a change of it runs. The load (loading_record.cpp), the save
// (computation_store.cpp), a new row (recompute.cpp) and the checks of the declarations against
// the table read it; none of them names a figure's column again.

#include "computation/engine/figure_names.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Recordset;
}

namespace computation {

class Worksheet;

// A recompute rule, or any step of the chain: works on the figures of one worksheet.
using Rule = void (*)(Worksheet&);

// Where the first stage of a load puts a stored figure back. The stage puts the figures of each
// part in place in turn, doing its own work between two parts (said beside each), and within a
// part in the order the figures are declared: putting a figure in place runs its rules at once,
// so the order is part of the result.
enum class LoadPart : unsigned char {
    NotLoaded,        // not read back: worked out afresh, or left at its initial text
    Year,             // the year of assessment; then its scale of tax is made current
    Identity,         // the taxpayer; then his residence and basis of assessment are read
    StatutoryIncome,  // up to the employment income; then its gross figure is kept
    OtherSources,     // the other sources' income; then the note of the section 43 addition
    Deductions,       // up to the income transferred in; then the spouses' dividends
    TransferredIn,    // only for a taxpayer who has a profile
    Tax,              // from the joint total income to the balance of tax
    SetOffs,          // after the section 132 or 130 relief, which follows residence
    Ledgers,          // after the child counts
};
inline constexpr int kLoadParts = static_cast<int>(LoadPart::Ledgers) + 1;

// What the load makes of a stored text that is not NULL.
enum class StoredForm : unsigned char {
    Text,            // the text as it stands
    Whole,           // the amount in whole ringgit; a text that is no amount leaves the figure
    TwoDecimals,     // the amount with two decimals; a text that is no amount leaves the figure
    WholeTruncated,  // the whole ringgit of the amount, the fraction dropped; no amount fails
    Flag,            // "0" for a figure that reads as 0 (or no number), else "1"
};

// What the load does with a NULL in a figure's column.
enum class WhenNull : unsigned char {
    Fails,  // a column every row the program made holds: the row is damaged
    Keeps,  // a column later releases added, or one read after the spouses' dividends
    Gives,  // the figure takes the declared text
};

class FigureCatalog {
public:
    struct Figure {
        bool declared = false;
        QString initial;
        // Its TAX_COMPUTATION column; empty for a figure the worksheet alone holds.
        QString column;
        // A column of the computation's identity: a new row is made with the taxpayer's, the
        // profile's save keeps it current, and the worksheet's save leaves it.
        bool identity = false;
        // Whether a new row stores "0" in the column.
        bool newRowSets = false;
        LoadPart loadPart = LoadPart::NotLoaded;
        StoredForm storedForm = StoredForm::Text;
        WhenNull whenNull = WhenNull::Fails;
        QString nullText;
        // The figure whose column the load reads, for a second box of one figure.
        std::optional<Fig> storedIn;
        std::vector<Rule> rules;
        // Whether a load stage that gathers the income may run the rules once, when it ends.
        bool deferredInLoad = false;

        // Whether the worksheet's save writes its column.
        bool saved() const { return !column.isEmpty() && !identity; }
    };

    // Says the rest of one figure's declaration, one call a fact.
    class Declaration {
    public:
        // The column that stores it, which the worksheet's save writes.
        Declaration& column(const char* name);
        // A column of the computation's identity (Figure::identity).
        Declaration& identity(const char* name);
        // A new row stores "0" in its column.
        Declaration& newRow();
        // The load puts the stored text back in this part, made into `form`; a NULL fails.
        Declaration& load(LoadPart part, StoredForm form = StoredForm::Text);
        // A NULL column leaves the figure as it stands.
        Declaration& ifStored();
        // A NULL column gives the figure this text.
        Declaration& whenNull(const char* text);
        // The load reads the column of that figure.
        Declaration& storedIn(Fig figure);

    private:
        friend class FigureCatalog;
        Declaration(FigureCatalog& catalog, Fig figure) : catalog_(catalog), figure_(figure) {}
        Figure& f() const;
        FigureCatalog& catalog_;
        Fig figure_;
    };

    FigureCatalog() : figures_(static_cast<size_t>(kFigureCount)) {}
    // Declares a figure; a figure declared twice is a programming error.
    Declaration declare(Fig figure, const char* initial);
    // Appends a rule to those a change of the figure runs.
    void onChange(Fig figure, Rule rule);
    // Marks a figure whose rules a deferring run (Worksheet::runDeferring) runs once at its end.
    // Only a figure whose rules work out the figures below it from what they read, whatever
    // wrote it in between, may be marked.
    void deferInLoad(Fig figure);
    // Throws std::logic_error for a figure never declared, or a declaration the load could not
    // follow (faults() without the table).
    void checkComplete() const;
    // What is wrong with the declarations: a figure the load reads back with no column to read,
    // or whose NULL fails in a column a new row leaves unset, a column two figures store; and,
    // given the columns of TAX_COMPUTATION (upper case), a declared column the table lacks.
    QStringList faults(const QSet<QString>* tableColumns = nullptr) const;

    int indexOf(std::string_view name) const;  // -1 when no figure has that box name
    int size() const { return static_cast<int>(figures_.size()); }
    const Figure& at(int index) const { return figures_[static_cast<size_t>(index)]; }
    const Figure& at(Fig figure) const { return figures_[static_cast<size_t>(figureIndex(figure))]; }
    // The column the load reads for a figure: its own, or that of the figure it is stored in.
    const QString& storedColumn(Fig figure) const;
    // Where each figure's own column stands among the columns of a stored row (by figure index;
    // -1 for a figure without a column or a column the row lacks): found once for each shape of
    // row a statement gives, not again for every figure of every load and save.
    std::shared_ptr<const std::vector<int>> columnsIn(const db::Recordset& row) const;
    // The figures the load puts back in a part, in the order declared.
    const std::vector<Fig>& loadedIn(LoadPart part) const { return parts_[static_cast<size_t>(part)]; }

private:
    std::vector<Figure> figures_;
    std::array<std::vector<Fig>, kLoadParts> parts_;
};

// The catalogue of every worksheet (built on first use).
const FigureCatalog& figureCatalog();

}  // namespace computation
