#pragma once
// Paths, small file reads, appending lines, text decoding and the process environment, as the library
// needs them.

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

// Owns an open file descriptor (or -1) and closes it on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

namespace TFile {
// The first `maxBytes` bytes of a regular file (fewer when it is shorter). Anything else (a directory, a
// FIFO, a missing or unreadable file) is an IOException; a FIFO is refused without waiting for a writer.
std::string ReadPrefix(const TPath& path, size_t maxBytes);
// Writes all the bytes to a descriptor: in one write, unless only part fits (a full disk, a signal) and
// the rest follows. False when writing failed.
bool WriteAll(int fd, const std::string& bytes);
} // namespace TFile

// A file that whole lines are appended to, possibly shared with other threads and processes (a log or a
// telemetry file a host names). It is opened without blocking and without following a symbolic link, only
// when it is a regular file, and made owner-only; each line goes out in one append write, so writers never
// tear each other's lines.
class AppendOnlyFile {
public:
    explicit AppendOnlyFile(const std::string& path);
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Why the file could not be opened; empty when it is open.
    const std::string& GetError() const { return m_error; }
    // Appends the text and a line end; false when the write failed. Safe from several threads.
    bool AppendLine(const std::string& text) const;

private:
    int m_fd = -1;
    std::string m_error;
};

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
