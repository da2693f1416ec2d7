// A file layer under SQLite that writes a transaction's log frames with one system call. SQLite writes
// each frame as two calls (its 24-byte header, then the page); a group commit of many writes dirties
// tens of pages, and those calls were a third of the writing thread's time.
#pragma once

namespace backend {

// The name to open a connection with (sqlite3_open_v2's vfs): the default file layer, except that
// writes to a write-ahead log are gathered while they follow one another and go out in one write when
// a commit's last frame arrives, or before anything reads, syncs, sizes or closes the log. A commit is
// in the file before SQLite publishes it to other connections, as with the default layer.
const char* WalWriteBatchVfs();

}  // namespace backend
