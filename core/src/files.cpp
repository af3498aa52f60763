#include "core/files.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int LastSeparator(const TString& path) {
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}
} // namespace

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

TString TPath::Filename() const {
    return m_path.mid(LastSeparator(m_path) + 1);
}

TString TPath::Extension() const {
    const TString name = Filename();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? TString() : name.mid(dot + 1);
}

TPath TPath::WithExtension(const TString& extension) const {
    const TString name = Filename();
    const int dot = name.lastIndexOf('.');
    const TString stem = dot < 0 ? m_path : m_path.left(m_path.size() - (name.size() - dot));
    return TPath(stem + "." + extension);
}

bool TPath::IsFile() const {
    return !m_path.isEmpty() && QFileInfo(m_path).isFile();
}

namespace TFile {
std::string ReadPrefix(const TPath& path, size_t maxBytes) {
    const QByteArray native = path.GetString().toLocal8Bit();
    if (native.isEmpty() || native.contains('\0'))
        throw IOException("cannot open '" + path.GetString() + "': not a valid path");
    auto fail = [&](const char* what, const std::string& why) {
        return IOException(what + (" '" + path.GetString() + "': ") + TString(why));
    };
    // Non-blocking, so that opening a FIFO never waits for a writer; it is refused below anyway.
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        throw fail("cannot open", std::generic_category().message(errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        throw fail("cannot read", std::generic_category().message(errno));
    if (!S_ISREG(info.st_mode))
        throw fail("cannot read", S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file");
    // Sized by the file, not by the limit, so that reading a small file with a large limit stays cheap;
    // the file may still grow while it is read.
    std::string bytes(std::min(maxBytes, size_t(info.st_size) + 1), '\0');
    size_t filled = 0;
    while (filled < maxBytes) {
        if (filled == bytes.size())
            bytes.resize(std::min(maxBytes, bytes.size() * 2 + 4096));
        const ssize_t n = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail("cannot read", std::generic_category().message(errno));
        if (n == 0)
            break;
        filled += size_t(n);
    }
    bytes.resize(filled);
    return bytes;
}
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            return false;
        done += n > 0 ? size_t(n) : 0;
    }
    return true;
}
} // namespace TFile

AppendOnlyFile::AppendOnlyFile(const std::string& path) {
    // O_NONBLOCK: a FIFO without a reader must not hang the caller (it is refused below anyway).
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // ELOOP: the last part is a symbolic link; ENXIO: a FIFO (or device) nobody reads.
        m_error = errno == ELOOP   ? "it is a symbolic link"
                  : errno == ENXIO ? "it is not a regular file"
                                   : std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        m_error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        m_error = "it is not a regular file";
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        // What we write is nobody else's business; a file we cannot make owner-only is not used.
        m_error = std::string("cannot make it owner-only: ") + std::strerror(errno);
    }
    if (!m_error.empty()) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

AppendOnlyFile::~AppendOnlyFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool AppendOnlyFile::AppendLine(const std::string& text) const {
    // The whole line in one write: O_APPEND places it atomically after whatever others appended.
    return m_fd >= 0 && TFile::WriteAll(m_fd, text + "\n");
}

namespace TTextEncoding {
Encoding Detect(const std::string& bytes) {
    const auto at = [&](size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u;
    };
    if (at(0) == 0xFF && at(1) == 0xFE)
        return Encoding::Utf16LE;
    if (at(0) == 0xFE && at(1) == 0xFF)
        return Encoding::Utf16BE;
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return Encoding::Utf8;
    if (bytes.size() >= 2 && at(0) != 0 && at(0) < 0x80 && at(1) == 0)
        return Encoding::Utf16LE;
    if (bytes.size() >= 2 && at(0) == 0 && at(1) != 0 && at(1) < 0x80)
        return Encoding::Utf16BE;
    return Encoding::Utf8;
}

TString Decode(const std::string& bytes) {
    const Encoding encoding = Detect(bytes);
    if (encoding == Encoding::Utf8) {
        const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        return TString::FromUtf8(bytes.data() + (bom ? 3 : 0), bytes.size() - (bom ? 3 : 0));
    }
    const bool little = encoding == Encoding::Utf16LE;
    std::u16string units;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(little ? char16_t(first | (second << 8)) : char16_t((first << 8) | second));
    }
    if (!units.empty() && units.front() == 0xFEFF)
        units.erase(0, 1);
    TString text(QString::fromUtf16(units.data(), int(units.size())));
    if (i < bytes.size()) // an odd byte left over: a cut-off unit
        text.append(QChar(0xFFFD));
    return text;
}
} // namespace TTextEncoding

namespace TEnvironment {
TString Get(const TString& name) {
    // A name with '=' or NUL would read a different variable (or part of one).
    if (name.isEmpty() || name.contains('=') || name.contains(QChar(0)))
        return {};
    return TString(QString::fromLocal8Bit(qgetenv(name.toLocal8Bit().constData())));
}
} // namespace TEnvironment
