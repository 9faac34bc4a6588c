// Preloaded into a program under test (LD_PRELOAD), this library sees every
// SQL statement the program runs through SQLite and can end the program with
// SIGKILL just before a chosen one, as a crash or a pulled plug would:
//   TRELLUNE_SQL_TRACE=FILE    appends "N<TAB>SQL" for each statement run
//   TRELLUNE_SQL_KILL_AT=N     SIGKILL before the N-th statement runs
// A statement counts each time it runs (sqlite3_step on a fresh or reset
// statement, or sqlite3_exec), from 1, over all threads; the statements
// SQLite runs for itself inside a prepare or an exec do not count.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace {
using StepFn = int (*)(sqlite3_stmt *);
using SqlFn = const char *(*)(sqlite3_stmt *);
using StmtBusyFn = int (*)(sqlite3_stmt *);
using PrepareFn = int (*)(sqlite3 *, const char *, int, unsigned int, sqlite3_stmt **, const char **);
using ExecFn = int (*)(sqlite3 *, const char *, int (*)(void *, int, char **, char **), void *, char **);

std::atomic<long> statementCount{0};
long killAt = -1;
std::FILE *trace = nullptr;
std::mutex traceMutex;
// Inside a prepare or an exec of the program.
thread_local int insideSqlite = 0;

void init() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const char *at = std::getenv("TRELLUNE_SQL_KILL_AT")) killAt = std::atol(at);
        if (const char *file = std::getenv("TRELLUNE_SQL_TRACE")) trace = std::fopen(file, "a");
    });
}

template <typename Fn> Fn real(const char *name) { return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name)); }

void seen(const char *sql) {
    init();
    const long n = ++statementCount;
    if (trace) {
        std::lock_guard lock(traceMutex);
        std::fprintf(trace, "%ld\t", n);
        for (const char *c = sql ? sql : ""; *c; ++c)
            std::fputc(*c == '\n' || *c == '\t' ? ' ' : *c, trace);
        std::fputc('\n', trace);
        std::fflush(trace);
    }
    if (n == killAt) raise(SIGKILL);
}
} // namespace

extern "C" int sqlite3_step(sqlite3_stmt *statement) {
    static const StepFn step = real<StepFn>("sqlite3_step");
    static const SqlFn sql = real<SqlFn>("sqlite3_sql");
    static const StmtBusyFn busy = real<StmtBusyFn>("sqlite3_stmt_busy");
    // A statement that is already stepping (the rows of one query) counts once.
    if (insideSqlite == 0 && !busy(statement)) seen(sql(statement));
    return step(statement);
}

extern "C" int sqlite3_exec(sqlite3 *db, const char *sql, int (*callback)(void *, int, char **, char **), void *arg,
                            char **error) {
    static const ExecFn exec = real<ExecFn>("sqlite3_exec");
    if (insideSqlite == 0) seen(sql);
    ++insideSqlite;
    const int result = exec(db, sql, callback, arg, error);
    --insideSqlite;
    return result;
}

extern "C" int sqlite3_prepare_v3(sqlite3 *db, const char *sql, int length, unsigned int flags,
                                  sqlite3_stmt **statement, const char **tail) {
    static const PrepareFn prepare = real<PrepareFn>("sqlite3_prepare_v3");
    ++insideSqlite;
    const int result = prepare(db, sql, length, flags, statement, tail);
    --insideSqlite;
    return result;
}
