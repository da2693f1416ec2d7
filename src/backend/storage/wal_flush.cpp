#include "backend/storage/wal_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backend/storage/sql_session.h"

namespace backend {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path) {
    throw SqlError(SqlError::Kind::Other, std::string(what) + " " + path + ": " + std::strerror(errno));
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

WalFlush::WalFlush(std::string walPath) : m_path(std::move(walPath)) {}

WalFlush::~WalFlush() {
    if (m_fd >= 0) ::close(m_fd);
}

// The log is created and, once every connection has closed, deleted by SQLite: a handle on a log that
// was replaced would flush the wrong file. A new log's name must survive a crash too, as its data does.
void WalFlush::Reopen() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) Fail("cannot open", m_path);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("cannot stat", m_path);
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    const std::string dir = DirectoryOf(m_path);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) Fail("cannot open", dir);
    const int rc = ::fsync(dirFd);
    ::close(dirFd);
    if (rc != 0) Fail("cannot flush", dir);
}

void WalFlush::Flush() {
    std::lock_guard lock(m_mutex);
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) {
        // No log: the last connection closed and copied it into the database, flushed there.
        if (errno == ENOENT) return;
        Fail("cannot stat", m_path);
    }
    if (m_fd < 0 || st.st_dev != m_dev || st.st_ino != m_ino) Reopen();
    if (::fdatasync(m_fd) != 0) Fail("cannot flush", m_path);
}

}  // namespace backend
