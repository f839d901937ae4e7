#pragma once
// Helpers shared by the loading stages (not part of the engine's interface).

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <optional>
#include <vector>

namespace computation::loading {

// The computation's key as a number; a key that is not one is a failure.
qint64 computationKey(const Worksheet& ws);

// The reference-number parts of a profile joined, as the statements compare them.
inline QString joinedProfileRef()
{
    return QStringLiteral("COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '')");
}

// The amount of a source column, or nothing when it is NULL or holds no number.
std::optional<double> amountOf(const db::Recordset& rs, const char* column);

// The place of a column in a set of rows, found once for reading many of its cells; a column the
// rows lack fails as reading it by its name does.
inline int requiredColumn(const db::Recordset& rs, const QString& column)
{
    const int at = rs.columnIndex(column);
    if (at < 0)
        (void)rs.value(column);
    return at;
}

// The place of the column written as a literal ("OS_SEC4A") in the rows, as requiredColumn finds
// it: found once for every set of rows that shares the same list of names (the rows of one
// statement do, from one computation to the next); a column the rows lack fails each time.
int columnOf(const db::Recordset& rs, const char* column);

// The cell of the current row in that place, without a copy of it; past the rows, or in a place
// the rows do not have, it fails as Recordset::value does.
inline const QVariant& cellAt(const db::Recordset& rs, int column)
{
    if (rs.eof() || column < 0 || column >= rs.columnCount())
        (void)rs.value(column);
    return rs.at(rs.position(), column);
}

// Whether the cell of the current row in that place is NULL, as Recordset::isNull says of it.
inline bool nullAt(const db::Recordset& rs, int column)
{
    const QVariant& v = cellAt(rs, column);
    return !v.isValid() || v.isNull();
}

// The cell of the current row in that place read as Recordset::number reads it: NULL as 0, a
// number as it is held, a text as its conversion to a number reads it (0 when it is none), any
// other value converted.
inline double numberAt(const db::Recordset& rs, int column)
{
    const QVariant& v = cellAt(rs, column);
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
        case QMetaType::Double:
            return *static_cast<const double*>(v.constData());
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->toDouble();
        default:
            return v.toDouble();
    }
}

// The cell of the current row in that place read as Recordset::integer reads it: NULL as
// `ifNull`, a whole number as it is held, any other value converted (through its number when it
// is no whole number).
inline qint64 integerAt(const db::Recordset& rs, int column, qint64 ifNull = 0)
{
    const QVariant& v = cellAt(rs, column);
    if (!v.isValid() || v.isNull())
        return ifNull;
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData());
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    return static_cast<qint64>(v.toDouble());
}

// A text cell from a column; NULL gives an empty text.
QString cellOf(const db::Recordset& rs, const char* column);

// Reads the assessment basis of the taxpayer from the profile into ws.AssessmentBasis (all but
// the further spouses) and returns the caption of the basis.
QString readAssessmentBasis(Worksheet& ws, const QString& refNo);

// What the records give for a figure the user may type over: kept as `held.gathered`, and shown
// as `text` unless the stored figure is the user's own.
inline void setGathered(Worksheet& ws, Fig figure, Worksheet::GatheredFigure& held, double value, const QString& text)
{
    held.gathered = value;
    if (!held.byHand)
        ws.set(figure, text);
}

// "?, ?, ?" for a list of bound values.
QString placeholders(qsizetype count);

// The note and amount of a stored line into a gift or relief row; a NULL keeps what the row
// holds.
void readNoteAndAmount(NoteAmountLabel& row, const db::Recordset& rs, const char* noteColumn,
                       const char* amountColumn);

// The records of one group of a detail table read whole (their positions, in the order read)
// and how many of them carry a line number: the lines the group has.
struct GroupRecords {
    std::vector<int> rows;
    qint64 lines = 0;
};
GroupRecords recordsOfGroup(db::Recordset& rs, const QString& groupColumn, const QString& lineColumn, qint64 group);

}  // namespace computation::loading
