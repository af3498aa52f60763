#include "core/appendfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool AppendOnlyFile::AppendLine(const std::string& text) const {
    // The whole line in one write: O_APPEND places it atomically after whatever others appended.
    return m_fd >= 0 && WriteAll(m_fd, text + "\n");
}
