#include "database/wal_write_gathering.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {
// A log frame starts with a header of this size; its second 32-bit field is
// not zero only in the last frame of a commit.
constexpr int kFrameHeaderSize = 24;
// Past this many gathered bytes (a large transaction that spills pages before
// its commit), they are written out without waiting for the commit.
constexpr std::size_t kMaxGathered = std::size_t(1) << 20;
// The default layer takes at most this much in one write (it keeps only the
// low 17 bits of a write's length).
constexpr std::size_t kMaxWrite = 0x1f000;

sqlite3_vfs *defaultVfs() { return static_cast<sqlite3_vfs *>(sqlite3_vfs_find(nullptr)); }

// What SQLite allocates for each file opened through the layer: this object,
// then the default layer's own file object.
struct GatheringFile {
    sqlite3_file base;
    sqlite3_file *real;
    // A log file gathers only while it is paired with its connection's
    // database file, whose shared-memory locks show where each write
    // transaction ends.
    bool gathers = false;
    // For a database file: its connection's log, while that is open.
    GatheringFile *log = nullptr;
    // For a log file: its connection's database file.
    GatheringFile *database = nullptr;
    // The gathered bytes belong at `start` onwards.
    std::vector<char> gathered;
    sqlite3_int64 start = 0;
    // The end of the furthest byte the current write transaction has put in
    // the log (written or gathered). A write below it replaces bytes of this
    // transaction: a page written again, or a frame header whose checksum
    // is set again after such pages, which may be the commit's last one.
    sqlite3_int64 reach = 0;
    // The last write was the header of a commit's last frame: the write of
    // its page completes the commit.
    bool commitHeaderSeen = false;

    // Writes out what is gathered. Whatever could not be written stays
    // gathered, so that the next flush tries it again.
    int flush() {
        int code = SQLITE_OK;
        std::size_t done = 0;
        while (done < gathered.size()) {
            const std::size_t length = std::min(kMaxWrite, gathered.size() - done);
            code = real->pMethods->xWrite(real, gathered.data() + done, int(length), start + sqlite3_int64(done));
            if (code != SQLITE_OK) break;
            done += length;
        }
        gathered.erase(gathered.begin(), gathered.begin() + std::ptrdiff_t(done));
        start += sqlite3_int64(done);
        return code;
    }

    // The connection gave up its write lock. A commit is written out when its
    // last frame is complete, and what a commit sets again afterwards is
    // written straight through, so anything still gathered belongs to a
    // transaction that did not commit: it is dropped, since another writer
    // may now put its own frames where these would have gone.
    void writeTransactionEnded() {
        gathered.clear();
        reach = 0;
        commitHeaderSeen = false;
    }
};

constexpr std::size_t realFileOffset() {
    constexpr std::size_t alignment = alignof(std::max_align_t);
    return (sizeof(GatheringFile) + alignment - 1) / alignment * alignment;
}

GatheringFile &self(sqlite3_file *file) { return *reinterpret_cast<GatheringFile *>(file); }
sqlite3_file *real(sqlite3_file *file) { return self(file).real; }

bool isCommitHeader(const void *data, int amount) {
    if (amount != kFrameHeaderSize) return false;
    const auto *bytes = static_cast<const unsigned char *>(data);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// The layer's table for a file whose default methods have this version.
const sqlite3_io_methods *methodsFor(int version);

bool isGatheringFile(const sqlite3_file *file) {
    return file && file->pMethods &&
           (file->pMethods == methodsFor(1) || file->pMethods == methodsFor(2) || file->pMethods == methodsFor(3));
}

int gatheringClose(sqlite3_file *file) {
    GatheringFile &gathering = self(file);
    const int flushed = gathering.flush();
    // SQLite closes a connection's log before its database file.
    if (gathering.database) gathering.database->log = nullptr;
    if (gathering.log) {
        gathering.log->database = nullptr;
        gathering.log->gathers = false;
    }
    const int closed = gathering.real->pMethods->xClose(gathering.real);
    gathering.~GatheringFile();
    return flushed != SQLITE_OK ? flushed : closed;
}

int gatheringRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xRead(real(file), data, amount, offset);
}

int gatheringWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset) {
    GatheringFile &gathering = self(file);
    if (!gathering.gathers) return gathering.real->pMethods->xWrite(gathering.real, data, amount, offset);
    const bool completesCommit = gathering.commitHeaderSeen;
    gathering.commitHeaderSeen = isCommitHeader(data, amount);
    if (offset < gathering.reach) {
        // Bytes this transaction already put in the log are replaced; they
        // go out now, after what is gathered, so that nothing a commit set
        // again waits for a later call.
        if (const int code = gathering.flush(); code != SQLITE_OK) return code;
        return gathering.real->pMethods->xWrite(gathering.real, data, amount, offset);
    }
    if (!gathering.gathered.empty() && offset != gathering.start + sqlite3_int64(gathering.gathered.size())) {
        if (const int code = gathering.flush(); code != SQLITE_OK) return code;
    }
    if (gathering.gathered.empty()) gathering.start = offset;
    const auto *bytes = static_cast<const char *>(data);
    gathering.gathered.insert(gathering.gathered.end(), bytes, bytes + amount);
    gathering.reach = offset + amount;
    if (completesCommit || gathering.gathered.size() >= kMaxGathered) return gathering.flush();
    return SQLITE_OK;
}

int gatheringTruncate(sqlite3_file *file, sqlite3_int64 size) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xTruncate(real(file), size);
}

int gatheringSync(sqlite3_file *file, int flags) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xSync(real(file), flags);
}

int gatheringFileSize(sqlite3_file *file, sqlite3_int64 *size) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xFileSize(real(file), size);
}

int gatheringLock(sqlite3_file *file, int level) { return real(file)->pMethods->xLock(real(file), level); }
int gatheringUnlock(sqlite3_file *file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
int gatheringCheckReservedLock(sqlite3_file *file, int *out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}

int gatheringFileControl(sqlite3_file *file, int op, void *argument) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int gatheringSectorSize(sqlite3_file *file) { return real(file)->pMethods->xSectorSize(real(file)); }
int gatheringDeviceCharacteristics(sqlite3_file *file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int gatheringShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out) {
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
// The first of SQLite's shared-memory locks is the log's write lock, taken
// on the database file for the length of each write transaction.
constexpr int kWriteLock = 0;

int gatheringShmLock(sqlite3_file *file, int offset, int count, int flags) {
    GatheringFile &gathering = self(file);
    if (gathering.log && (flags & SQLITE_SHM_UNLOCK) && (flags & SQLITE_SHM_EXCLUSIVE) && offset <= kWriteLock &&
        kWriteLock < offset + count) {
        gathering.log->writeTransactionEnded();
    }
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}
void gatheringShmBarrier(sqlite3_file *file) { real(file)->pMethods->xShmBarrier(real(file)); }
int gatheringShmUnmap(sqlite3_file *file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int gatheringFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out) {
    if (const int code = self(file).flush(); code != SQLITE_OK) return code;
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}
int gatheringUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer) {
    return real(file)->pMethods->xUnfetch(real(file), offset, pointer);
}

// One table per version of the default layer's file methods, so that SQLite
// sees the same abilities (shared memory, memory mapping) as without the layer.
sqlite3_io_methods ioMethods(int version) {
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = gatheringClose;
    methods.xRead = gatheringRead;
    methods.xWrite = gatheringWrite;
    methods.xTruncate = gatheringTruncate;
    methods.xSync = gatheringSync;
    methods.xFileSize = gatheringFileSize;
    methods.xLock = gatheringLock;
    methods.xUnlock = gatheringUnlock;
    methods.xCheckReservedLock = gatheringCheckReservedLock;
    methods.xFileControl = gatheringFileControl;
    methods.xSectorSize = gatheringSectorSize;
    methods.xDeviceCharacteristics = gatheringDeviceCharacteristics;
    if (version >= 2) {
        methods.xShmMap = gatheringShmMap;
        methods.xShmLock = gatheringShmLock;
        methods.xShmBarrier = gatheringShmBarrier;
        methods.xShmUnmap = gatheringShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = gatheringFetch;
        methods.xUnfetch = gatheringUnfetch;
    }
    return methods;
}

const sqlite3_io_methods *methodsFor(int version) {
    static const sqlite3_io_methods tables[] = {ioMethods(1), ioMethods(2), ioMethods(3)};
    if (version < 1) version = 1;
    if (version > 3) version = 3;
    return &tables[version - 1];
}

sqlite3_vfs *realVfs(sqlite3_vfs *vfs) { return static_cast<sqlite3_vfs *>(vfs->pAppData); }

int gatheringOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags) {
    auto *gathering = new (file) GatheringFile;
    gathering->base.pMethods = nullptr;
    gathering->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + realFileOffset());
    sqlite3_vfs *underlying = realVfs(vfs);
    const int code = underlying->xOpen(underlying, name, gathering->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even when opening failed.
    if (!gathering->real->pMethods) {
        gathering->~GatheringFile();
        return code;
    }
    gathering->base.pMethods = methodsFor(gathering->real->pMethods->iVersion);
    // A connection's log is paired with its database file when that, too,
    // was opened through the layer and has no log paired yet.
    if ((flags & SQLITE_OPEN_WAL) != 0 && name) {
        sqlite3_file *database = sqlite3_database_file_object(name);
        if (isGatheringFile(database) && !self(database).log) {
            gathering->database = &self(database);
            gathering->database->log = gathering;
            gathering->gathers = true;
        }
    }
    return code;
}

int gatheringDelete(sqlite3_vfs *vfs, const char *name, int syncDir) {
    return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir);
}
int gatheringAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out) {
    return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, out);
}
int gatheringFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out) {
    return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}
void *gatheringDlOpen(sqlite3_vfs *vfs, const char *name) { return realVfs(vfs)->xDlOpen(realVfs(vfs), name); }
void gatheringDlError(sqlite3_vfs *vfs, int size, char *out) { realVfs(vfs)->xDlError(realVfs(vfs), size, out); }
void (*gatheringDlSym(sqlite3_vfs *vfs, void *library, const char *symbol))(void) {
    return realVfs(vfs)->xDlSym(realVfs(vfs), library, symbol);
}
void gatheringDlClose(sqlite3_vfs *vfs, void *library) { realVfs(vfs)->xDlClose(realVfs(vfs), library); }
int gatheringRandomness(sqlite3_vfs *vfs, int size, char *out) {
    return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}
int gatheringSleep(sqlite3_vfs *vfs, int microseconds) { return realVfs(vfs)->xSleep(realVfs(vfs), microseconds); }
int gatheringCurrentTime(sqlite3_vfs *vfs, double *out) { return realVfs(vfs)->xCurrentTime(realVfs(vfs), out); }
int gatheringGetLastError(sqlite3_vfs *vfs, int size, char *out) {
    return realVfs(vfs)->xGetLastError(realVfs(vfs), size, out);
}
int gatheringCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out) {
    return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), out);
}
int gatheringSetSystemCall(sqlite3_vfs *vfs, const char *name, sqlite3_syscall_ptr call) {
    return realVfs(vfs)->xSetSystemCall(realVfs(vfs), name, call);
}
sqlite3_syscall_ptr gatheringGetSystemCall(sqlite3_vfs *vfs, const char *name) {
    return realVfs(vfs)->xGetSystemCall(realVfs(vfs), name);
}
const char *gatheringNextSystemCall(sqlite3_vfs *vfs, const char *name) {
    return realVfs(vfs)->xNextSystemCall(realVfs(vfs), name);
}

constexpr const char *kName = "trellune-wal-gathering";

// Registers the layer over the default one; nullptr when there is none.
const char *registerLayer() {
    sqlite3_initialize();
    sqlite3_vfs *underlying = defaultVfs();
    if (!underlying) return nullptr;
    static sqlite3_vfs layer{};
    layer.iVersion = underlying->iVersion < 3 ? underlying->iVersion : 3;
    layer.szOsFile = int(realFileOffset()) + underlying->szOsFile;
    layer.mxPathname = underlying->mxPathname;
    layer.zName = kName;
    layer.pAppData = underlying;
    layer.xOpen = gatheringOpen;
    layer.xDelete = gatheringDelete;
    layer.xAccess = gatheringAccess;
    layer.xFullPathname = gatheringFullPathname;
    layer.xDlOpen = underlying->xDlOpen ? gatheringDlOpen : nullptr;
    layer.xDlError = underlying->xDlError ? gatheringDlError : nullptr;
    layer.xDlSym = underlying->xDlSym ? gatheringDlSym : nullptr;
    layer.xDlClose = underlying->xDlClose ? gatheringDlClose : nullptr;
    layer.xRandomness = gatheringRandomness;
    layer.xSleep = gatheringSleep;
    layer.xCurrentTime = gatheringCurrentTime;
    layer.xGetLastError = gatheringGetLastError;
    if (layer.iVersion >= 2) layer.xCurrentTimeInt64 = gatheringCurrentTimeInt64;
    if (layer.iVersion >= 3) {
        layer.xSetSystemCall = gatheringSetSystemCall;
        layer.xGetSystemCall = gatheringGetSystemCall;
        layer.xNextSystemCall = gatheringNextSystemCall;
    }
    if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return nullptr;
    return kName;
}
} // namespace

const char *WalWriteGathering::vfsName() {
    static const char *const name = registerLayer();
    return name;
}
