#pragma once
// Shared pieces of the command-line tool: each subcommand registers itself on the app through one
// Add...Command function (listed in main.cpp).

#include "core/files.h"
#include "core/text.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ConnectivityException;
class IBaseDialect;
class SQLDialect;

namespace tool {

// A handled failure: main prints its text on one line and exits with status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string Utf8(const TString& s) {
    return s.ToUtf8();
}

// Prints a JSON document on standard output.
void PrintJson(const nlohmann::json& doc);

// Texts as a JSON array of UTF-8 strings.
nlohmann::json TextList(const std::vector<TString>& texts);

// How a subcommand picks its dialect, always through the dialect registry: by name (--dialect), or by
// connection class and version (--class, --version), as a host finds the dialect of a connection.
struct DialectChoice {
    explicit DialectChoice(std::string defaultName) : name(std::move(defaultName)) {}
    std::string name;
    std::string connectionClass;
    std::string version;
};
void AddDialectOptions(CLI::App* cmd, DialectChoice& choice);
const IBaseDialect& FindDialect(const DialectChoice& choice);
// A dialect that writes whole statements; a failure for one that only writes expressions.
const SQLDialect& FindStatementDialect(const DialectChoice& choice);

// Registers the connector modules into the process-wide registries, as a host does at start-up.
void RegisterModules();

// A connection failure as the library classifies it: a Failure reading "<type> at <stage>, SQLSTATE <state>:
// <first line of the message>"; with `json`, the same first printed as {"error": {...}}.
[[noreturn]] void ThrowClassified(const ConnectivityException& e, bool json);

// The encodings the tool reads text files in.
enum class Encoding { Utf8, Latin1 };
// Adds --encoding utf-8|latin1 to a subcommand that reads a text file.
void AddEncodingOption(CLI::App* cmd, Encoding& encoding);
// The whole of a text file ("-" reads standard input), decoded strictly: a NUL byte, or in UTF-8 a byte that
// is not well-formed UTF-8, is a Failure naming the line and column. A file that cannot be read (a
// directory, a missing file) is a Failure with the reason.
TString ReadTextFile(const std::string& path, Encoding encoding);
// The same as UTF-8 bytes, which take half the memory of the decoded text.
std::string ReadUtf8File(const std::string& path, Encoding encoding);
// A text file read piece by piece with ReadTextFile's strict decoding, for files of any size.
class TextFileReader {
public:
    TextFileReader(const std::string& path, Encoding encoding);
    ~TextFileReader();
    // The next piece of text as well-formed UTF-8 (a Latin-1 file converted), never cutting a character;
    // valid until the next call. False at the end.
    bool Next(std::string_view& piece);
    // Back to the start for another pass; a Failure for what cannot be read twice (standard input, a FIFO).
    void Rewind();
    bool IsRegularFile() const { return m_regularFile; }
    // The size of a regular file, else 0.
    uint64_t Size() const { return m_size; }
    uint64_t BytesRead() const { return m_consumed + m_handed; }

private:
    void ReadPiece();
    // Counts the piece last handed on as consumed.
    void Consume();
    std::string Where(size_t offset) const;

    std::string m_path;
    Encoding m_encoding;
    FileDescriptor m_file;
    int m_fd;
    bool m_regularFile = false;
    uint64_t m_size = 0;
    std::string m_bytes; // the first m_filled were read and not yet consumed, the first m_handed of them
    size_t m_filled = 0; // the last piece
    size_t m_handed = 0;
    std::string m_converted; // the last piece of a Latin-1 file as UTF-8
    bool m_end = false;
    uint64_t m_consumed = 0;
    uint64_t m_line = 1, m_lineStart = 0;
};
// The lines of a text (LF or CR LF endings); a final line ending adds no empty line.
std::vector<TString> Lines(const TString& text);
// UTF-8 for a terminal: control characters are shown escaped (\t, \n, \r, \xHH), never raw.
std::string Printable(const TString& text);

void AddFunctionsCommand(CLI::App& app);
void AddCapabilitiesCommand(CLI::App& app);
void AddOdbcReportCommand(CLI::App& app);
void AddScrubCommand(CLI::App& app);
void AddErrorTypesCommand(CLI::App& app);
void AddStringsCommand(CLI::App& app);
void AddSqlCommand(CLI::App& app);
void AddSqlLoadCommand(CLI::App* sql); // sql load
void AddClassesCommand(CLI::App& app);
void AddFederatedCommand(CLI::App& app);
void AddQueryCommand(CLI::App& app);
void AddLimitsCommand(CLI::App& app);
void AddTablesCommand(CLI::App& app);
void AddConnectorsCommands(CLI::App& app); // connectors, connectors check, cloudfile

} // namespace tool
