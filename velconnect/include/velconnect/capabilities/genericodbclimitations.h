#pragma once
// What a generic ODBC driver was found unable to do: each finding is logged when added, and the list becomes
// the report a user sees (a title, a summary and the lines grouped by severity). The worst extract
// recommendation decides the title and the summary.

#include "velconnect/export.h"

#include "core/text.h"

#include <cstdint>
#include <vector>

class VELCONNECT_EXPORT GenericODBCLimitations {
public:
    // The area a limitation was found in. Kept with the limitation; the report does not use it.
    enum LimitationType : int32_t {
        LT_General = 0,
        LT_Driver = 1,     // ODBC conformance and API functions
        LT_Metadata = 2,   // catalog calls: tables, columns, keys
        LT_DataTypes = 3,  // types the driver cannot bind or convert
        LT_SQLGrammar = 4, // statements and clauses
        LT_Functions = 5,  // scalar and aggregate functions
        LT_Joins = 6,
        LT_Subqueries = 7,
        LT_TempTables = 8,
        LT_Transactions = 9,
    };

    enum LimitationLevel : int32_t {
        LL_Remark = 0,
        LL_Unlisted = 1, // logged, but given no section in the report
        LL_Warning = 2,
        LL_Error = 3,
    };

    // Ranked: a higher value argues more strongly against querying live.
    enum ExtractRecommendation : int32_t {
        ER_None = 0,
        ER_Recommended = 1,
        ER_Required = 2,
        ER_Unsupported = 3,
    };

    struct Limitation {
        LimitationType type = LT_General;
        LimitationLevel level = LL_Remark;
        ExtractRecommendation recommendation = ER_None;
        TString message;  // may hold %1
        TString argument; // fills %1
    };

    explicit GenericODBCLimitations(bool suppressLogging = false);
    GenericODBCLimitations(const GenericODBCLimitations& other);
    GenericODBCLimitations(GenericODBCLimitations&& other) noexcept;
    GenericODBCLimitations& operator=(const GenericODBCLimitations& other);
    GenericODBCLimitations& operator=(GenericODBCLimitations&& other) noexcept;
    ~GenericODBCLimitations();

    // Appends one limitation and logs it (unless logging is suppressed or the message is empty).
    void AddLimitation(LimitationType type, LimitationLevel level, ExtractRecommendation recommendation,
                       const TString& message, const TString& argument);
    // Appends copies, in order, without logging: they were logged where they were found.
    void AddLimitations(const std::vector<Limitation>& limitations);
    void Clear();
    const std::vector<Limitation>& GetLimitations() const;

    // Appends the report's lines to `lines` (never clears it), overwrites `title` and returns the summary,
    // all in the calling thread's session language. `dataSourceName` fills the section headings.
    TString FormatLimitations(const TString& dataSourceName, std::vector<TString>& lines,
                              TString& title) const;

protected:
    void LogLimitation(Limitation limitation) const;

private:
    std::vector<Limitation> m_limitations;
    bool m_suppressLogging;
};
