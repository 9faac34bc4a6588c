#pragma once

// A file layer for SQLite over the system's default one that hands the frames
// of one commit to the write-ahead log in a single system call.
//
// SQLite writes each page of a commit to the log as two writes (its frame
// header, then the page), so a commit of ten pages costs twenty system calls.
// This layer gathers the log's consecutive writes in memory and writes them
// out at once when the commit's last frame is complete, before SQLite records
// the commit as visible. Anything else done to the log (a read, a sync, a size
// query, a truncation, closing it) and any write that does not follow on
// writes out what is gathered first; a write over bytes the same transaction
// already put in the log goes straight through. Every other file, and every
// other call, goes to the default layer unchanged.
//
// A transaction that spills pages before its commit and is then rolled back
// must leave no trace: once it gives up the write lock, another connection
// may commit its own frames at the same place in the log. The log is
// therefore paired with its connection's database file, whose shared-memory
// locks SQLite takes the write lock on, and what is still gathered when the
// write lock is released is dropped. A log whose database file was not opened
// through the layer is not gathered at all. (A connection in exclusive locking
// mode takes no shared-memory locks; it is then the only one using the files,
// and what it leaves gathered is written at its log's next use.)
//
// Files written through it are ordinary SQLite files: other connections,
// with or without this layer, read and write them as usual.
class WalWriteGathering {
public:
    // The layer's name for sqlite3_open_v2, registered with SQLite on the
    // first call; nullptr (the default layer) when it cannot be registered.
    static const char *vfsName();
};
