// Reading the text files the subcommands take, and showing texts from them.
#include "tool.h"

#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>

namespace tool {
namespace {
// Larger files would not fit one text; saying so beats running out of memory half-way.
constexpr size_t kMaxFileBytes = 1000 * 1000 * 1000;

std::string DisplayName(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

std::string ReadBytes(const std::string& path) {
    if (path == "-") {
        std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad())
            throw Failure("cannot read standard input");
        if (all.size() > kMaxFileBytes)
            throw Failure("standard input is larger than the tool reads (1 GB)");
        return all;
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.Get();
    if (fd < 0)
        throw Failure("cannot read " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Failure("cannot read " + path + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw Failure("cannot read " + path + ": it is a directory");
    std::string bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(size_t(std::min<off_t>(info.st_size, off_t(kMaxFileBytes))));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure("cannot read " + path + ": " + std::strerror(errno));
        if (got == 0)
            return bytes;
        if (bytes.size() + size_t(got) > kMaxFileBytes)
            throw Failure(path + " is larger than the tool reads (1 GB)");
        bytes.append(buffer, size_t(got));
    }
}

// "PATH:LINE:COLUMN: " for the byte at `offset`; lines and columns count from 1, columns in bytes.
std::string Where(const std::string& path, const std::string& bytes, size_t offset) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return DisplayName(path) + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1) +
           ": ";
}

std::string HexByte(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}
} // namespace

void AddEncodingOption(CLI::App* cmd, Encoding& encoding) {
    const std::map<std::string, Encoding> names = {
        {"utf-8", Encoding::Utf8}, {"utf8", Encoding::Utf8}, {"latin1", Encoding::Latin1}};
    cmd->add_option("--encoding", encoding, "the file's encoding: utf-8 (default) or latin1")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case));
}

std::string ReadTextFileBytes(const std::string& path, Encoding encoding) {
    std::string bytes = ReadBytes(path);
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        throw Failure(Where(path, bytes, nul) + "a NUL byte; the file is not text");
    if (encoding == Encoding::Latin1)
        return bytes;
    const size_t bad = FindInvalidUtf8(bytes);
    if (bad != std::string_view::npos)
        throw Failure(Where(path, bytes, bad) + "not UTF-8 (byte 0x" +
                      HexByte(static_cast<unsigned char>(bytes[bad])) +
                      "); for a Latin-1 file, give --encoding latin1");
    // A byte-order mark at the very start marks the encoding; it is no part of the text.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    return bytes;
}

TString ReadTextFile(const std::string& path, Encoding encoding) {
    const std::string bytes = ReadTextFileBytes(path, encoding);
    return encoding == Encoding::Latin1 ? TString::FromLatin1(bytes) : TString(bytes);
}

std::vector<TString> Lines(const TString& text) {
    std::vector<TString> lines = text.Split(u'\n');
    for (TString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

std::string Printable(const TString& text) {
    TString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\t':
            out += "\\t";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        default: // the other C0 and C1 controls and DEL, all below U+0100
            out += "\\x" + TString(HexByte(c.unicode()));
        }
    }
    return Utf8(out);
}

} // namespace tool
