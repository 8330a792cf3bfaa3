#pragma once
// The engine's view of a report input: a forward cursor over rows whose
// fields are read by name. The paginator knows nothing else about where rows
// come from; QueryCursor.h adapts the data-access engine's query object.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

enum class FieldType { Unknown, Number, Integer, Text, DateTime, Blob };

class DataCursor {
public:
    virtual ~DataCursor();

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Rows of the data, -1 when the source cannot tell.
    virtual int recordCount() const = 0;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual FieldType fieldType(int index) const = 0;
    // The value of a field in the current row; a null QVariant for an empty
    // value. Numbers are double or qlonglong, dates QDate or QDateTime,
    // text QString, blobs QByteArray.
    virtual QVariant value(int index) const = 0;

    // Field names compare without regard to letter case; -1 when unknown.
    int fieldIndex(const QString& name) const;
    // Throw Error for an unknown name.
    QVariant value(const QString& name) const;
    FieldType fieldType(const QString& name) const;
};

// Rows held in memory: for tests, for benchmarks and for data computed by
// the program itself.
class MemoryCursor : public DataCursor {
public:
    struct FieldDef {
        QString name;
        FieldType type = FieldType::Unknown;
    };

    MemoryCursor() = default;
    // Field types follow from the first non-null value of each column.
    MemoryCursor(QStringList names, std::vector<std::vector<QVariant>> rows);
    MemoryCursor(std::vector<FieldDef> fields, std::vector<std::vector<QVariant>> rows);

    void setRows(std::vector<std::vector<QVariant>> rows);
    void addRow(std::vector<QVariant> row);
    // How often first() was called: a subreport that re-reads its data calls it once per run.
    int openCount() const { return openCount_; }

    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    int fieldCount() const override;
    QString fieldName(int index) const override;
    FieldType fieldType(int index) const override;
    QVariant value(int index) const override;
    using DataCursor::fieldType;
    using DataCursor::value;

private:
    void inferTypes();

    std::vector<FieldDef> fields_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t current_ = 0;
    int openCount_ = 0;
};

} // namespace report
