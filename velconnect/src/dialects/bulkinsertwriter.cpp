#include "velconnect/dialects/bulkinsertwriter.h"

#include "sqldialect_impl.h"

#include <algorithm>
#include <type_traits>

namespace {
// The two text kinds the writer builds, behind one set of names.
size_t Length(const TString& text) {
    return size_t(text.size());
}
size_t Length(const std::string& text) {
    return text.size();
}

void AppendAscii(TString& text, const char* ascii, int size) {
    text.AppendAscii(ascii, size);
}
void AppendAscii(std::string& text, const char* ascii, int size) {
    text.append(ascii, size_t(size));
}

// Rows are mostly ASCII: narrowed in one pass that also notes any other character; a row with one is
// converted again as a whole, exactly as TString::ToUtf8 converts it.
void AppendUtf8(std::string& text, const QString& row) {
    const ushort* from = row.utf16();
    const int size = row.size();
    const size_t start = text.size();
    text.resize(start + size_t(size));
    char* to = &text[start];
    ushort all = 0;
    for (int i = 0; i < size; ++i) {
        all |= from[i];
        to[i] = char(from[i]);
    }
    if (all < 0x80)
        return;
    text.resize(start);
    const QByteArray utf8 = row.toUtf8();
    text.append(utf8.constData(), size_t(utf8.size()));
}

void Truncate(TString& text, size_t length) {
    text.truncate(int(length));
}
void Truncate(std::string& text, size_t length) {
    text.resize(length);
}

TString Tail(const TString& text, size_t from) {
    return TString(text.mid(int(from)));
}
std::string Tail(const std::string& text, size_t from) {
    return text.substr(from);
}

constexpr size_t kMaxReserve = size_t(1) << 30; // what a TString can hold, with room to spare
void Reserve(TString& text, size_t size) {
    text.reserve(int(std::min(size, kMaxReserve)));
}
void Reserve(std::string& text, size_t size) {
    text.reserve(std::min(size, kMaxReserve));
}

void Assign(TString& text, const TString& from) {
    text = from;
}
void Assign(std::string& text, const TString& from) {
    text = from.ToUtf8();
}

// Rows a statement without a limit is reserved for when the caller gives no count.
constexpr size_t kRowsWithoutHint = 1024;
} // namespace

template <class Text>
BasicBulkInsertWriter<Text>::BasicBulkInsertWriter(const SQLDialect& dialect, const TString& table,
                                                   const SQL::Columns& columns, size_t maxLength, Sink sink)
    : m_dialect(dialect), m_columnCount(columns.size()), m_maxLength(maxLength), m_sink(std::move(sink)),
      m_formatter(dialect.MakeDataValueFormatter()) {
    VEL_LOGIC_ASSERT(m_columnCount > 0, "nCols > 0", kSQLDialectSource);
    Assign(m_header,
           "INSERT INTO " + table + " (" + JoinQuotedColumnNames(dialect, columns) + ")\nVALUES\t(");
    m_text = m_header;
    if (auto* formatter = dynamic_cast<BaseDialect::DataValueFormatter*>(m_formatter.get()))
        m_formatterAppends = formatter->AppendTo(&RowText());
}

template <class Text> BasicBulkInsertWriter<Text>::~BasicBulkInsertWriter() = default;

template <class Text> TString& BasicBulkInsertWriter<Text>::RowText() {
    if constexpr (std::is_same_v<Text, TString>)
        return m_text;
    else
        return m_row;
}

// Inline: called for every value, and an exported member is otherwise called through the symbol table.
template <class Text>
inline void BasicBulkInsertWriter<Text>::AppendValue(TString& row, const DataValue& value) {
    // A tuple leaves a formatter's result as it was; the dialect writes it with a fresh formatter.
    if (value.IsTuple()) {
        row += m_dialect.FormatDataValue(value);
        return;
    }
    value.Accept(*m_formatter);
    if (!m_formatterAppends)
        row += m_formatter->GetResult();
}

template <class Text> void BasicBulkInsertWriter<Text>::StartStatement() {
    // Reserved by the statement's first row: a writer that is finished holds no room it may never use.
    Assign(m_text, m_header);
}

template <class Text> void BasicBulkInsertWriter<Text>::Add(const SQL::Tuple& values) {
    VEL_LOGIC_ASSERT(values.size() == m_columnCount, "values.size() == nCols", kSQLDialectSource);
    const size_t rowStart = Length(m_text);
    size_t valuesStart = rowStart;
    TString& row = RowText();
    if (m_rowsInStatement == 0 && m_reserve)
        Reserve(m_text, m_reserve);
    try {
        if (m_rowsInStatement > 0)
            AppendAscii(m_text, ",\n\t(", 4);
        valuesStart = Length(m_text);
        for (size_t i = 0; i < m_columnCount; ++i) {
            if (i)
                row.AppendAscii(", ", 2);
            AppendValue(row, values[i]);
        }
        row.AppendAscii(")", 1);
        if constexpr (!std::is_same_v<Text, TString>) {
            // Whole rows are converted: one pass over many values.
            AppendUtf8(m_text, m_row);
            m_row.resize(0);
        }
    } catch (...) {
        // A row that cannot be written leaves the statement as it was.
        Truncate(m_text, rowStart);
        if constexpr (!std::is_same_v<Text, TString>)
            m_row.resize(0);
        throw;
    }

    if (m_reserve == 0) {
        // The first row shows how wide rows are; later rows may be wider (longer numbers and texts), and
        // room reserved but never written costs no memory, while growing a long statement copies it.
        const size_t width = Length(m_text) - valuesStart;
        const size_t perRow = width + width / 4 + 16;
        size_t wanted = Length(m_header) + perRow * (m_expectedRows ? m_expectedRows : kRowsWithoutHint);
        if (m_maxLength)
            wanted = std::min(wanted, m_maxLength + perRow);
        m_reserve = wanted;
        Reserve(m_text, m_reserve);
    }

    if (m_maxLength == 0 || Length(m_text) < m_maxLength) {
        m_lastFitting = Length(m_text);
        ++m_rowsInStatement;
        return;
    }
    if (m_rowsInStatement > 0) {
        // This row starts the next statement, which it may also fill alone.
        Text rowText = Tail(m_text, valuesStart);
        Truncate(m_text, m_lastFitting);
        m_sink(std::move(m_text));
        StartStatement();
        Reserve(m_text, m_reserve);
        m_text += rowText;
        if (Length(m_text) < m_maxLength) {
            m_lastFitting = Length(m_text);
            m_rowsInStatement = 1;
            return;
        }
    }
    // A row that alone reaches the limit is a statement of its own.
    m_rowsInStatement = 0;
    m_sink(std::move(m_text));
    StartStatement();
}

template <class Text> void BasicBulkInsertWriter<Text>::Finish() {
    if (m_rowsInStatement == 0)
        return;
    m_rowsInStatement = 0;
    m_sink(std::move(m_text));
    StartStatement();
}

template class BasicBulkInsertWriter<TString>;
template class BasicBulkInsertWriter<std::string>;
