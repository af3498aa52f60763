#pragma once
// Files of the kinds a host may name for us to append lines to, made in temporary folders.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Paths that cannot serve: a FIFO nobody reads, a FIFO with a reader, a folder, a symbolic link to a
// regular file, a file in a missing folder.
class UnusableFiles {
public:
    UnusableFiles() {
        const std::string base = m_dir.path().toStdString();
        m_target = base + "/target.txt";
        std::ofstream(m_target) << m_targetText;
        EXPECT_EQ(::mkfifo((base + "/fifo").c_str(), 0600), 0);
        EXPECT_EQ(::mkfifo((base + "/read-fifo").c_str(), 0600), 0);
        m_reader = ::open((base + "/read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_reader, 0);
        EXPECT_TRUE(QDir(m_dir.path()).mkdir("folder"));
        EXPECT_EQ(::symlink(m_target.c_str(), (base + "/link.txt").c_str()), 0);
        m_paths = {{"a FIFO nobody reads", base + "/fifo"},
                   {"a FIFO with a reader", base + "/read-fifo"},
                   {"a folder", base + "/folder"},
                   {"a symbolic link", base + "/link.txt"},
                   {"a file in a missing folder", base + "/missing/x.txt"}};
    }
    ~UnusableFiles() { ::close(m_reader); }
    UnusableFiles(const UnusableFiles&) = delete;
    UnusableFiles& operator=(const UnusableFiles&) = delete;

    // (what it is, path)
    const std::vector<std::pair<const char*, std::string>>& Paths() const { return m_paths; }
    // The link's target was not written through the link.
    bool TargetUntouched() const {
        std::ifstream in(m_target);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text == m_targetText;
    }

private:
    QTemporaryDir m_dir;
    const std::string m_targetText = "untouched";
    std::string m_target;
    int m_reader = -1;
    std::vector<std::pair<const char*, std::string>> m_paths;
};

// A regular file that others may read, holding one earlier line, as a host may have left it.
class ExistingSharedFile {
public:
    ExistingSharedFile(const char* name, const std::string& earlierLine)
        : m_path(QDir(m_dir.path()).filePath(name).toStdString()) {
        std::ofstream(m_path) << earlierLine << "\n";
        EXPECT_EQ(::chmod(m_path.c_str(), 0644), 0);
    }
    const std::string& Path() const { return m_path; }
    // The permission bits it has now.
    unsigned Mode() const {
        struct stat st {};
        EXPECT_EQ(::stat(m_path.c_str(), &st), 0);
        return st.st_mode & 0777;
    }

private:
    QTemporaryDir m_dir;
    std::string m_path;
};
