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
// writes out what is gathered first. Every other file, and every other call,
// goes to the default layer unchanged.
//
// Files written through it are ordinary SQLite files: other connections,
// with or without this layer, read and write them as usual.
class WalWriteGathering {
public:
    // The layer's name for sqlite3_open_v2, registered with SQLite on the
    // first call; nullptr (the default layer) when it cannot be registered.
    static const char *vfsName();
};
