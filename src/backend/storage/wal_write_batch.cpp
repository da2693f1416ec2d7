/*
 * Sits between SQLite and its default file layer, holds back consecutive writes to a write-ahead
 * log and hands them on as one run. WalWriteBatchVfs registers the layer once; Open then puts a
 * BatchFile in front of the real file, and kMethods routes SQLite's calls through it. Write
 * gathers bytes, and calls that depend on the file's contents or length flush them first, so the
 * layer below is not asked about bytes it has not seen. Locking and shared-memory calls pass
 * straight through. No mutex guards the gathered bytes, so one open file must not be used by two
 * threads at once.
 */
#include "backend/storage/wal_write_batch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace backend {

namespace {

// The default file layer, set once before this one is registered, so Open and the forwarding
// functions can rely on it.
sqlite3_vfs* g_parent = nullptr;

// More than any batch writes; past it the frames go out anyway.
constexpr size_t kMaxPending = 8 << 20;
// A log frame starts with a header of this size; its bytes 4 to 7 are the database's size in pages
// after the commit, 0 in every frame but a commit's last.
constexpr int kFrameHeader = 24;

// Lives in raw memory that SQLite allocates with szOsFile bytes. No constructor runs, so Open must
// set each field, and pending is a pointer because a vector could not sit there unconstructed.
struct BatchFile {
    sqlite3_file base;  // SQLite's view of the file: the methods come first
    // Points just behind this struct, into the same allocation; it is closed but not freed here.
    sqlite3_file* real;
    std::vector<unsigned char>* pending;  // the log's writes not yet made, only for a log
    // Offset in the log of the first pending byte; it means something only while pending is not
    // empty.
    sqlite3_int64 pendingAt;
    bool commitHeader;  // the last write was the header of a commit's last frame
};
static_assert(sizeof(BatchFile) % 8 == 0, "the real file follows, aligned");

// Valid because base is the first member, and only for files whose methods are kMethods.
BatchFile* Self(sqlite3_file* f) {
    return reinterpret_cast<BatchFile*>(f);
}
const sqlite3_io_methods& Real(BatchFile* f) {
    return *f->real->pMethods;
}

// The default layer writes at most 128 KiB less a byte in one call.
constexpr size_t kMaxWrite = 120 << 10;

// Hands the gathered bytes down in order and empties the buffer. It does nothing for files that
// are not logs, so the methods below can call it without checking.
int Flush(BatchFile* f) {
    if (!f->pending || f->pending->empty()) return SQLITE_OK;
    int rc = SQLITE_OK;
    // A run longer than kMaxWrite is split: 300 KiB goes out as 120, 120 and 60 KiB, at pendingAt
    // plus 0, 120 and 240 KiB. The first error ends the loop.
    for (size_t at = 0; at < f->pending->size() && rc == SQLITE_OK; at += kMaxWrite) {
        const size_t n = std::min(kMaxWrite, f->pending->size() - at);
        rc = Real(f).xWrite(f->real, f->pending->data() + at, static_cast<int>(n),
                            f->pendingAt + static_cast<sqlite3_int64>(at));
    }
    // The bytes are dropped after a failure too, so the error reaches SQLite once, through the
    // call that caused the flush. The vector keeps its capacity for the next commit.
    f->pending->clear();
    return rc;
}

// The real file is closed even when the flush fails, or its handle would leak. The flush error
// wins over the result of closing, since it means log bytes were not written.
int Close(sqlite3_file* file) {
    BatchFile* f = Self(file);
    const int flushed = Flush(f);
    const int rc = Real(f).xClose(f->real);
    delete f->pending;
    f->pending = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}

// SQLite may read back frames it has just written, and the real file does not have them until the
// flush.
int Read(sqlite3_file* file, void* out, int amt, sqlite3_int64 off) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xRead(f->real, out, amt, off);
}

int Write(sqlite3_file* file, const void* data, int amt, sqlite3_int64 off) {
    BatchFile* f = Self(file);
    if (!f->pending) return Real(f).xWrite(f->real, data, amt, off);
    std::vector<unsigned char>& p = *f->pending;
    // Only a write that starts where the gathered run ends can join it. With pendingAt 32 and 24
    // bytes held, a write at 56 is appended; one at any other offset sends the held bytes out
    // first and starts a new run.
    if (!p.empty() && off != f->pendingAt + static_cast<sqlite3_int64>(p.size())) {
        if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    }
    if (p.empty()) f->pendingAt = off;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An exception must not pass through SQLite's C code. When the buffer cannot grow, the bytes
    // already held go out first, to keep the order of writes, and then this write goes directly to
    // the file.
    try {
        p.insert(p.end(), bytes, bytes + amt);
    } catch (const std::bad_alloc&) {
        if (int rc = Flush(f); rc != SQLITE_OK) return rc;
        return Real(f).xWrite(f->real, data, amt, off);
    }
    // The page after a commit's header ends the commit: out it goes, before SQLite tells other
    // connections the commit is there.
    const bool endsCommit = f->commitHeader;
    // The four bytes are combined with OR because only zero or not zero matters. A 24-byte write
    // with 0, 0, 0, 5 there announces a commit that leaves 5 pages; the page write that follows
    // then finds commitHeader set and flushes.
    f->commitHeader = amt == kFrameHeader && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    if (endsCommit || p.size() >= kMaxPending) return Flush(f);
    return SQLITE_OK;
}

// The flush must come before the cut: bytes written out afterwards could make the file longer
// again.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xTruncate(f->real, size);
}

// Syncing reaches only what the real file has been given, so gathered bytes have to go down first.
int Sync(sqlite3_file* file, int flags) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xSync(f->real, flags);
}

// Gathered bytes may lie past the real file's end, and without the flush the size would come out
// too small.
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xFileSize(f->real, size);
}

int Lock(sqlite3_file* file, int level) {
    return Real(Self(file)).xLock(Self(file)->real, level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(Self(file)).xUnlock(Self(file)->real, level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(Self(file)).xCheckReservedLock(Self(file)->real, out);
}
// The operation is handed on unread, so the file is brought up to date first whatever it asks for.
// A failed flush is returned and the operation is not run.
int FileControl(sqlite3_file* file, int op, void* arg) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xFileControl(f->real, op, arg);
}
int SectorSize(sqlite3_file* file) {
    return Real(Self(file)).xSectorSize(Self(file)->real);
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(Self(file)).xDeviceCharacteristics(Self(file)->real);
}
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Real(Self(file)).xShmMap(Self(file)->real, page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(Self(file)).xShmLock(Self(file)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Real(Self(file)).xShmBarrier(Self(file)->real);
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(Self(file)).xShmUnmap(Self(file)->real, deleteFlag);
}
// A mapping shows the file's own contents, so gathered bytes must be in the file before a pointer
// to it is handed out.
int Fetch(sqlite3_file* file, sqlite3_int64 off, int amt, void** out) {
    BatchFile* f = Self(file);
    if (int rc = Flush(f); rc != SQLITE_OK) return rc;
    return Real(f).xFetch(f->real, off, amt, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 off, void* p) {
    return Real(Self(file)).xUnfetch(Self(file)->real, off, p);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 promises
// SQLite the shared-memory and fetch methods, which is why Open uses this table only over a file
// that has them too.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// Opens the real file behind the BatchFile and installs kMethods only once everything has
// succeeded. A null pMethods tells SQLite there is nothing to close, so the failure paths close
// the real file themselves.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    BatchFile* f = Self(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Cleared so that the check after xOpen can tell whether the layer below installed its
    // methods.
    f->real->pMethods = nullptr;
    f->pending = nullptr;
    f->pendingAt = 0;
    f->commitHeader = false;
    file->pMethods = nullptr;
    const int rc = g_parent->xOpen(g_parent, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        // A layer may set its methods and still report failure, and such a file has to be closed.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // Only a log whose file layer has every method this one forwards.
    if ((flags & SQLITE_OPEN_WAL) && f->real->pMethods->iVersion >= 3) {
        f->pending = new (std::nothrow) std::vector<unsigned char>();
        if (!f->pending) {
            f->real->pMethods->xClose(f->real);
            return SQLITE_NOMEM;
        }
    } else if (f->real->pMethods->iVersion < 3) {
        // Nothing to gather, and methods this layer would forward may be missing: the file is
        // used through its own methods, in place of this layer's.
        f->real->pMethods->xClose(f->real);
        // The second open puts the parent's file at the start of the block, over the BatchFile. It
        // fits, since szOsFile covers both, and SQLite then calls the parent's methods directly.
        return g_parent->xOpen(g_parent, name, file, flags, outFlags);
    }
    file->pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

// The static initializer runs once even when several threads call at the same time, so the layer
// is registered a single time. The vfs object is static because SQLite keeps the pointer to it.
const char* WalWriteBatchVfs() {
    static const char* const kName = [] {
        static sqlite3_vfs vfs;
        g_parent = sqlite3_vfs_find(nullptr);
        vfs = *g_parent;  // its limits and version; every call below goes to it
        vfs.pNext = nullptr;
        vfs.pAppData = nullptr;
        vfs.zName = "billiards-wal-batch";
        // Room for the BatchFile and, right behind it, the parent's own file structure that Open
        // places there.
        vfs.szOsFile = static_cast<int>(sizeof(BatchFile)) + g_parent->szOsFile;
        vfs.xOpen = Open;
        // The forwarding functions pass g_parent instead of the pointer they receive, so the
        // parent sees its own structure, with its own pAppData.
        vfs.xDelete = [](sqlite3_vfs*, const char* n, int dir) {
            return g_parent->xDelete(g_parent, n, dir);
        };
        vfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
            return g_parent->xAccess(g_parent, n, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
            return g_parent->xFullPathname(g_parent, n, size, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return g_parent->xDlOpen(g_parent, n); };
        vfs.xDlError = [](sqlite3_vfs*, int size, char* out) { g_parent->xDlError(g_parent, size, out); };
        vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) {
            return g_parent->xDlSym(g_parent, h, sym);
        };
        vfs.xDlClose = [](sqlite3_vfs*, void* h) { g_parent->xDlClose(g_parent, h); };
        vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) {
            return g_parent->xRandomness(g_parent, size, out);
        };
        vfs.xSleep = [](sqlite3_vfs*, int us) { return g_parent->xSleep(g_parent, us); };
        vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_parent->xCurrentTime(g_parent, out); };
        vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
            return g_parent->xGetLastError(g_parent, size, out);
        };
        // Later members are replaced only where the parent's version has them; the copied iVersion
        // tells SQLite the same.
        if (g_parent->iVersion >= 2 && g_parent->xCurrentTimeInt64)
            vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
                return g_parent->xCurrentTimeInt64(g_parent, out);
            };
        if (g_parent->iVersion >= 3) {
            vfs.xSetSystemCall = [](sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) {
                return g_parent->xSetSystemCall(g_parent, n, p);
            };
            vfs.xGetSystemCall = [](sqlite3_vfs*, const char* n) {
                return g_parent->xGetSystemCall(g_parent, n);
            };
            vfs.xNextSystemCall = [](sqlite3_vfs*, const char* n) {
                return g_parent->xNextSystemCall(g_parent, n);
            };
        }
        // The 0 leaves the default layer as it was, so only connections that ask for this name get
        // the batching.
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return kName;
}

}  // namespace backend
