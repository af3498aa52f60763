#pragma once
// Paths, small file reads, text decoding and the process environment, as the library needs them.

#include "core/errors.h"
#include "core/text.h"

#include <cstddef>
#include <string>

// A file path as text. Stored connections carry paths written on Windows or on POSIX systems, so both '/'
// and '\' separate components here.
class TPath {
public:
    TPath() = default;
    explicit TPath(TString path) : m_path(std::move(path)) {}
    const TString& GetString() const { return m_path; }
    // The last component ("C:\data\sales.db" and "/srv/data/sales.db" both give "sales.db").
    TString Filename() const;
    // The text after the last '.' of the file name, as written (no case change); empty when there is none.
    TString Extension() const;
    // The same path with its extension replaced by `extension` (given without the dot), or added.
    TPath WithExtension(const TString& extension) const;
    // True when the path names an existing regular file (links followed).
    bool IsFile() const;

private:
    TString m_path;
};

inline TString FileExtension(const TPath& path) {
    return path.Extension();
}

// A file that cannot be opened or read.
class IOException : public VelorixException {
public:
    explicit IOException(const TString& message) : VelorixException(message) {}
    std::unique_ptr<VelorixException> Clone() const override { return std::make_unique<IOException>(*this); }
    [[noreturn]] void Rethrow() const override { throw *this; }
};

namespace TFile {
// The first `maxBytes` bytes of a regular file (fewer when it is shorter). Anything else (a directory, a
// FIFO, a missing or unreadable file) is an IOException; a FIFO is refused without waiting for a writer.
std::string ReadPrefix(const TPath& path, size_t maxBytes);
} // namespace TFile

namespace TTextEncoding {
enum class Encoding { Utf8, Utf16LE, Utf16BE };
// From a byte order mark, else from the zero bytes of UTF-16 text that starts with an ASCII character,
// else UTF-8.
Encoding Detect(const std::string& bytes);
// Decodes with the detected encoding, dropping the byte order mark; invalid or cut-off sequences become
// U+FFFD.
TString Decode(const std::string& bytes);
} // namespace TTextEncoding

namespace TEnvironment {
// The variable's value, or empty text when it is unset or the name is not a valid variable name.
TString Get(const TString& name);
} // namespace TEnvironment
