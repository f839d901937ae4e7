#include "computation/schema/source_columns.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace source_columns {

QString sqlType(const SourceColumn& column)
{
    if (column.width > 0)
        return QStringLiteral("VARCHAR(%1)").arg(column.width);
    switch (column.value) {
        case Value::Key:
        case Value::Number:
            return QStringLiteral("INTEGER");
        case Value::Amount:
            return QStringLiteral("TEXT");
        case Value::Date:
            return QStringLiteral("DATE");
        case Value::Real:
            return QStringLiteral("DOUBLE PRECISION");
        case Value::LongText:
            return QStringLiteral("TEXT");
        case Value::Text:
            break;
    }
    return QStringLiteral("VARCHAR(255)");
}

QStringList keyOf(const SourceDeclaration& source)
{
    return source.record.key ? QStringList{QLatin1String(source.record.key)} : QStringList{};
}

schema::Table tableOf(const SourceDeclaration& source, int owner)
{
    schema::Table t;
    t.source = source.database;
    t.owner = owner;
    t.name = QLatin1String(source.table());
    t.key = keyOf(source);
    t.columns.reserve(source.columns.size());
    for (const SourceColumn& c : source.columns)
        t.columns.push_back({QLatin1String(c.name), sqlType(c), QLatin1String(c.defaultValue), c.role});
    return t;
}

const SourceColumn& column(const SourceDeclaration& source, const char* name)
{
    for (const SourceColumn& c : source.columns)
        if (qstrcmp(c.name, name) == 0)
            return c;
    throw std::logic_error(std::string(source.table()) + " declares no column " + name);
}

const SourceColumn& feeding(const SourceDeclaration& source, Feeds figure)
{
    for (const SourceColumn& c : source.columns)
        if (c.feeds == figure)
            return c;
    throw std::logic_error(std::string(source.table()) + " declares no column for the figure asked");
}

QStringList computationColumns(const SourceDeclaration& source)
{
    QStringList out = keyOf(source);
    for (const SourceColumn& c : source.columns)
        if (c.feeds != Feeds::Nothing)
            out << QLatin1String(c.name);
    return out;
}

std::vector<const SourceColumn*> listedColumns(const SourceDeclaration& source)
{
    std::vector<const SourceColumn*> out;
    for (const SourceColumn& c : source.columns)
        if (c.heading)
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const SourceColumn* a, const SourceColumn* b) { return a->listPlace < b->listPlace; });
    return out;
}

QStringList differences(const SourceDeclaration& source, const schema::Table& table)
{
    QStringList found;
    const QString name = QLatin1String(source.table());
    QSet<QString> declared;
    for (const SourceColumn& c : source.columns) {
        const QString column = QLatin1String(c.name);
        declared.insert(column.toUpper());
        const schema::Column* made = table.column(column);
        if (!made)
            found << QStringLiteral("%1.%2 is declared, and the table has no such column").arg(name, column);
        else if (made->type.compare(sqlType(c), Qt::CaseInsensitive) != 0)
            found << QStringLiteral("%1.%2 is declared as %3, and the table makes it %4")
                         .arg(name, column, sqlType(c), made->type);
        else if (made->defaultValue != QLatin1String(c.defaultValue))
            found << QStringLiteral("%1.%2 is declared with the default %3, and the table gives it %4")
                         .arg(name, column, c.defaultValue ? QLatin1String(c.defaultValue) : QLatin1String("none"),
                              made->defaultValue.isEmpty() ? QStringLiteral("none") : made->defaultValue);
    }
    for (const schema::Column& c : table.columns)
        if (!declared.contains(c.name.toUpper()))
            found << QStringLiteral("%1.%2 is in the table, and not declared").arg(name, c.name);
    const QStringList key = keyOf(source);
    if (table.key != key)
        found << QStringLiteral("%1 is declared keyed by %2, and the table is keyed by %3")
                     .arg(name, key.isEmpty() ? QStringLiteral("nothing") : key.join(QLatin1Char(',')),
                          table.key.isEmpty() ? QStringLiteral("nothing") : table.key.join(QLatin1Char(',')));
    return found;
}

}  // namespace source_columns
