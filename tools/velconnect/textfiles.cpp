// Reading the text files the subcommands take, and showing texts from them.
#include "tool.h"

#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace tool {
namespace {
// Larger files would not fit one text; saying so beats running out of memory half-way.
constexpr size_t kMaxFileBytes = 1000 * 1000 * 1000;

// "-" is the tool's name for standard input, which reads better in messages.
std::string DisplayName(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

// Only the low eight bits are used, so 233 gives "E9" and 0x7F gives "7F".
std::string HexByte(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}
} // namespace

// Names are matched regardless of case, so "UTF-8" and "Latin1" are accepted too.
void AddEncodingOption(CLI::App* cmd, Encoding& encoding) {
    const std::map<std::string, Encoding> names = {
        {"utf-8", Encoding::Utf8}, {"utf8", Encoding::Utf8}, {"latin1", Encoding::Latin1}};
    cmd->add_option("--encoding", encoding, "the file's encoding: utf-8 (default) or latin1")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case));
}

// For "-" nothing is opened: m_file stays -1 and standard input is read. Only a regular file gets
// a size; pipes and terminals report 0, so the up-front size check and the reserve in ReadWhole do
// nothing for them.
TextFileReader::TextFileReader(const std::string& path, Encoding encoding)
    : m_path(path), m_encoding(encoding),
      m_file(path == "-" ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      m_fd(path == "-" ? STDIN_FILENO : m_file.Get()) {
    if (m_fd < 0)
        throw Failure("cannot read " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        throw Failure("cannot read " + DisplayName(path) + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw Failure("cannot read " + DisplayName(path) + ": it is a directory");
    m_regularFile = S_ISREG(info.st_mode);
    m_size = m_regularFile ? uint64_t(info.st_size) : 0;
}

TextFileReader::~TextFileReader() = default;

// Fills `m_bytes` after what is pending, up to a piece's size or the end of the file.
void TextFileReader::ReadPiece() {
    // A piece is 64 KiB. read may return fewer bytes than asked, especially from a pipe, so the
    // loop keeps reading until the piece is full or the end of the file is reached; EINTR is
    // retried.
    constexpr size_t kPieceBytes = 1 << 16;
    const size_t start = m_filled;
    if (m_bytes.size() < start + kPieceBytes)
        m_bytes.resize(start + kPieceBytes); // once: the room is reused for every piece
    size_t filled = start;
    while (filled < start + kPieceBytes) {
        const ssize_t got = ::read(m_fd, &m_bytes[filled], start + kPieceBytes - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure("cannot read " + DisplayName(m_path) + ": " + std::strerror(errno));
        if (got == 0) {
            m_end = true;
            break;
        }
        filled += size_t(got);
    }
    m_filled = filled;
}

std::string TextFileReader::Where(size_t offset) const {
    size_t line = m_line, lineStart = m_lineStart;
    for (size_t i = 0; i < offset; ++i)
        if (m_bytes[i] == '\n') {
            ++line;
            lineStart = m_consumed + i + 1;
        }
    return DisplayName(m_path) + ":" + std::to_string(line) + ":" +
           std::to_string(m_consumed + offset - lineStart + 1) + ": ";
}

// Drops the bytes handed out by the last Next, counting their line breaks so that Where stays
// right. Any tail held back, such as a cut UTF-8 sequence, is moved to the front.
void TextFileReader::Consume() {
    for (const char* at = m_bytes.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', m_handed - size_t(at - m_bytes.data()))));
         ++at) {
        ++m_line;
        m_lineStart = m_consumed + size_t(at - m_bytes.data()) + 1;
    }
    m_consumed += m_handed;
    std::memmove(m_bytes.data(), m_bytes.data() + m_handed, m_filled - m_handed);
    m_filled -= m_handed;
    m_handed = 0;
}

// The piece handed out is valid only until the next call, because Consume and ReadPiece overwrite
// the buffer. Next returns false only once the end of the file is reached and nothing is pending.
bool TextFileReader::Next(std::string_view& piece) {
    Consume();
    if (m_end && m_filled == 0)
        return false;
    ReadPiece();
    size_t offset = 0;
    // A byte-order mark at the very start marks the encoding; it is no part of the text.
    if (m_consumed == 0 && m_encoding == Encoding::Utf8 && m_filled >= 3 &&
        m_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        offset = 3;
    // A UTF-8 sequence cut by the end of the piece waits for the next piece.
    size_t usable = m_filled;
    // Walks back over at most three trailing bytes to the start of the last sequence. Example: a
    // piece ends in E2 82. At back=1 the byte 82 is a continuation byte; at back=2 E2 starts a
    // 3-byte sequence, and 3 > 2, so usable drops by 2. At the end of the file nothing is held
    // back, so a cut sequence fails the UTF-8 check.
    if (m_encoding == Encoding::Utf8 && !m_end) {
        for (size_t back = 1; back <= 3 && back <= usable; ++back) {
            const unsigned char c = static_cast<unsigned char>(m_bytes[usable - back]);
            if ((c & 0xC0) == 0x80)
                continue; // a continuation byte
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back)
                usable -= back;
            break;
        }
    }
    const std::string_view bytes(m_bytes.data() + offset, usable - offset);
    // The NUL check comes before any conversion, so its position is a byte offset into the file.
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        throw Failure(Where(offset + nul) + "a NUL byte; the file is not text");
    // Each Latin-1 byte is the code point of the same value, so every byte from 0x80 up becomes
    // two UTF-8 bytes: 0xE9 becomes C3 A9.
    if (m_encoding == Encoding::Latin1) {
        m_converted.clear();
        for (const char c : bytes) {
            const auto code = static_cast<unsigned char>(c);
            if (code < 0x80) {
                m_converted += c;
            } else {
                m_converted += char(0xC0 | (code >> 6));
                m_converted += char(0x80 | (code & 0x3F));
            }
        }
        piece = m_converted;
    } else {
        const size_t bad = FindInvalidUtf8(bytes);
        if (bad != std::string_view::npos)
            throw Failure(Where(offset + bad) + "not UTF-8 (byte 0x" +
                          HexByte(static_cast<unsigned char>(bytes[bad])) +
                          "); for a Latin-1 file, give --encoding latin1");
        piece = bytes;
    }
    // usable counts the skipped byte-order mark too, so Consume drops it with the rest of the
    // piece.
    m_handed = usable;
    return true;
}

// Resets all counters, so lines start again at 1 and the byte-order mark is recognised again.
void TextFileReader::Rewind() {
    if (!m_regularFile || ::lseek(m_fd, 0, SEEK_SET) != 0)
        throw Failure("cannot read " + DisplayName(m_path) + " twice: it is no regular file");
    m_filled = 0;
    m_handed = 0;
    m_end = false;
    m_consumed = 0;
    m_line = 1;
    m_lineStart = 0;
}

namespace {
// The whole file, each piece appended to the text; files too large to hold are refused.
template <class Text, class Append>
Text ReadWhole(const std::string& path, Encoding encoding, Append append) {
    // The size check catches large regular files before any reading. BytesRead catches pipes,
    // whose size is unknown, while they are read.
    TextFileReader reader(path, encoding);
    if (reader.Size() > kMaxFileBytes)
        throw Failure(DisplayName(path) + " is larger than the tool reads (1 GB)");
    Text text;
    text.reserve(decltype(text.size())(reader.Size()));
    std::string_view piece;
    while (reader.Next(piece)) {
        if (reader.BytesRead() > kMaxFileBytes)
            throw Failure(DisplayName(path) + " is larger than the tool reads (1 GB)");
        append(text, piece);
    }
    return text;
}
} // namespace

TString ReadTextFile(const std::string& path, Encoding encoding) {
    return ReadWhole<TString>(path, encoding, [](TString& text, std::string_view piece) {
        text += TString::FromUtf8(piece.data(), piece.size());
    });
}

std::string ReadUtf8File(const std::string& path, Encoding encoding) {
    return ReadWhole<std::string>(path, encoding,
                                  [](std::string& text, std::string_view piece) { text += piece; });
}

// One trailing '\r' per line is dropped so CRLF files split cleanly. Only the single empty piece
// after a final line break is removed: "a\r\nb\n" gives a and b, while "a\n\n" gives a and an
// empty line.
std::vector<TString> Lines(const TString& text) {
    std::vector<TString> lines = text.Split(u'\n');
    for (TString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// Only control characters are escaped; every other character, including non-ASCII text, is kept as
// it is. For example ESC becomes \x1B and a tab becomes \t.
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
