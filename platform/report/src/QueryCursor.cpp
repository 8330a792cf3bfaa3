/*
 * Adapts a dbaccess query to the report's cursor interface. Navigation and counts pass through
 * only while the query is active, and an inactive query reads as empty and already at its end.
 * Field metadata and values are converted on the way out: types map onto the report's FieldType,
 * and each value variant becomes a QVariant.
 */
#include "report/QueryCursor.h"

#include <dbaccess/Query.h>
#include <dbaccess/Value.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace report {

namespace {

FieldType toFieldType(dbaccess::FieldType t)
{
    switch (t) {
    case dbaccess::FieldType::Float: return FieldType::Number;
    case dbaccess::FieldType::Integer: return FieldType::Integer;
    case dbaccess::FieldType::Text: return FieldType::Text;
    case dbaccess::FieldType::DateTime: return FieldType::DateTime;
    case dbaccess::FieldType::Blob: return FieldType::Blob;
    // Unknown breaks out of the switch, so it and any value not listed reach the single Unknown
    // return below.
    case dbaccess::FieldType::Unknown: break;
    }
    return FieldType::Unknown;
}

QVariant toVariant(const dbaccess::Value& v)
{
    struct Visitor {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(std::int64_t i) const { return QVariant::fromValue<qlonglong>(i); }
        QVariant operator()(double d) const { return d; }
        QVariant operator()(const std::string& s) const { return QString::fromStdString(s); }
        QVariant operator()(const dbaccess::DateTime& d) const
        {
            const dbaccess::CivilDateTime c = dbaccess::toCivil(d);
            const QDate date(c.year, c.month, c.day);
            // A date without a time of day becomes a plain QDate rather than a QDateTime at
            // midnight, so date-only values stay apart from timestamps.
            if (!dbaccess::hasTimeOfDay(d))
                return date;
            return QDateTime(date, QTime(c.hour, c.minute, c.second, c.millisecond));
        }
        QVariant operator()(const dbaccess::Blob& b) const
        {
            return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        }
    };
    return std::visit(Visitor{}, v.raw());
}

} // namespace

void QueryCursor::first()
{
    if (query_.isActive())
        query_.first();
}

void QueryCursor::next()
{
    if (query_.isActive())
        query_.next();
}

bool QueryCursor::eof() const
{
    return !query_.isActive() || query_.eof();
}

int QueryCursor::recordCount() const
{
    return query_.isActive() ? query_.recordCount() : 0;
}

int QueryCursor::fieldCount() const
{
    return query_.isActive() ? query_.fieldCount() : 0;
}

QString QueryCursor::fieldName(int index) const
{
    return QString::fromStdString(query_.field(index).name());
}

FieldType QueryCursor::fieldType(int index) const
{
    return toFieldType(query_.field(index).type());
}

QVariant QueryCursor::value(int index) const
{
    // Past the end, or on an inactive query, the result is an invalid QVariant and the query's
    // field is not read.
    if (eof())
        return {};
    return toVariant(query_.field(index).value());
}

} // namespace report
