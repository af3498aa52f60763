#pragma once
// Multi-row INSERT statements written row by row: each statement goes to the sink as soon as it is
// complete, so a caller with rows of any number keeps only one statement in memory. The statements are
// those of SQLDialect::FormatBulkInsert for the same rows and maxLength, which is built on this writer.
//
// BulkInsertWriter writes TString statements and counts maxLength in UTF-16 code units;
// BulkInsertWriterUtf8 writes UTF-8 statements for callers that hand them to a database client and counts
// maxLength in bytes (the same boundaries as BulkInsertWriter while the text is ASCII).
// Values are written by the dialect's value formatter (MakeDataValueFormatter), made once per writer.

#include "velconnect/dialects/sqldialect.h"

#include <functional>
#include <memory>
#include <string>

template <class Text> class VELCONNECT_EXPORT BasicBulkInsertWriter {
public:
    using Sink = std::function<void(Text&& statement)>;

    // `table` is written as given (already quoted). maxLength 0 puts every row into one statement.
    BasicBulkInsertWriter(const SQLDialect& dialect, const TString& table, const SQL::Columns& columns,
                          size_t maxLength, Sink sink);
    ~BasicBulkInsertWriter();
    BasicBulkInsertWriter(const BasicBulkInsertWriter&) = delete;
    BasicBulkInsertWriter& operator=(const BasicBulkInsertWriter&) = delete;

    // A hint: about this many rows follow, so one statement without a limit is reserved once.
    void ExpectRows(size_t rows) { m_expectedRows = rows; }
    // Writes one row; hands the statement before it to the sink when this row does not fit.
    void Add(const SQL::Tuple& values);
    // Hands the last statement, if any, to the sink. The writer can then take rows for a new statement.
    void Finish();

private:
    // Where a row's values are written: the statement itself, or the UTF-16 row a UTF-8 writer converts.
    TString& RowText();
    void AppendValue(TString& row, const DataValue& value);
    void StartStatement();

    const SQLDialect& m_dialect;
    const size_t m_columnCount;
    const size_t m_maxLength;
    const Sink m_sink;
    const std::unique_ptr<IDataValueFormatter> m_formatter;
    bool m_formatterAppends = false; // the formatter writes straight into RowText()
    Text m_header;
    Text m_text;
    TString m_row; // UTF-8 writers only
    size_t m_rowsInStatement = 0;
    size_t m_lastFitting = 0; // length of the text after the last row that kept it below maxLength
    size_t m_expectedRows = 0;
    size_t m_reserve = 0; // statement capacity, known once the first row shows a row's real width
};

extern template class VELCONNECT_EXPORT BasicBulkInsertWriter<TString>;
extern template class VELCONNECT_EXPORT BasicBulkInsertWriter<std::string>;

using BulkInsertWriter = BasicBulkInsertWriter<TString>;
using BulkInsertWriterUtf8 = BasicBulkInsertWriter<std::string>;
