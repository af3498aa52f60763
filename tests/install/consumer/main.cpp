// Writes SQL with two installed dialects, runs it on an embedded database and looks up a capability.
#include "ansidialect.h"
#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include "velconnect/capabilities/datasourcecapabilitynames.h"

#include <cstdio>

int main() {
    const SQLiteDialect sqlite;
    SQLiteDatabase db;
    // The value holds a single quote, a carriage return and a line feed, so reading it back
    // through the embedded database shows that the literal escapes each one.
    const TString literal = sqlite.FormatDataValue(DataValue::MakeString("it's\r\n"));
    if (db.QueryValue("SELECT " + literal).text != TString("it's\r\n")) {
        std::puts("the SQLite dialect's literal did not read back");
        return 1;
    }
    const AnsiDialect ansi;
    // A double quote inside a name is doubled and the whole name is wrapped, so a"b becomes
    // "a""b".
    if (ansi.QuoteIdentifier(TString("a\"b")) != TString("\"a\"\"b\"")) {
        std::puts("the ANSI dialect quoted a name wrongly");
        return 1;
    }
    if (DataSourceCapabilityNames::Singleton().GetName(CAP_SUPPORTS_UNION) != TString("CAP_SUPPORTS_UNION")) {
        std::puts("capability names are missing");
        return 1;
    }
    std::puts("consumer ok");
    return 0;
}
