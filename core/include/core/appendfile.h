#pragma once
// A file that whole lines are appended to, possibly shared with other threads and processes (a log or a
// telemetry file a host names). It is opened without blocking and without following a symbolic link, only
// when it is a regular file, and made owner-only; each line goes out in one append write, so writers never
// tear each other's lines.

#include <string>

// Writes all the bytes to a descriptor: in one write, unless only part fits (a full disk, a signal) and
// the rest follows. False when writing failed.
bool WriteAll(int fd, const std::string& bytes);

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
