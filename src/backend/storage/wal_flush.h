#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>

namespace backend {

// Makes everything SQLite has written so far to a database's write-ahead log durable. It holds its own
// handle on the log, so a flush can run on any thread while the writing connection goes on to the next
// transaction: on Linux a flush through any handle writes out the file's data, whoever wrote it.
class WalFlush {
public:
    explicit WalFlush(std::string walPath);
    ~WalFlush();
    WalFlush(const WalFlush&) = delete;
    WalFlush& operator=(const WalFlush&) = delete;

    // Throws SqlError when the disk refuses: nothing written since the last good flush is known durable.
    void Flush();

private:
    void Reopen();

    std::string m_path;
    std::mutex m_mutex;
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

}  // namespace backend
