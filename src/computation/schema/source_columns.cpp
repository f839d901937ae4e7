#include "computation/schema/source_columns.h"

#include <QSet>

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

schema::Table tableOf(const SourceDeclaration& source, schema::DataSource dataSource, int owner)
{
    schema::Table t;
    t.source = dataSource;
    t.owner = owner;
    t.name = QLatin1String(source.table());
    t.key = QStringList{QLatin1String(source.record.key)};
    t.columns.reserve(source.columns.size());
    for (const SourceColumn& c : source.columns)
        t.columns.push_back({QLatin1String(c.name), sqlType(c)});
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
    QStringList out{QLatin1String(source.record.key)};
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
    }
    for (const schema::Column& c : table.columns)
        if (!declared.contains(c.name.toUpper()))
            found << QStringLiteral("%1.%2 is in the table, and not declared").arg(name, c.name);
    const QString key = QLatin1String(source.record.key);
    if (table.key != QStringList{key})
        found << QStringLiteral("%1 is declared keyed by %2, and the table is keyed by %3")
                     .arg(name, key, table.key.join(QLatin1Char(',')));
    return found;
}

}  // namespace source_columns
