// What the application can reach: frames go out only through the request
// operations, which take the command slot, and stored data only through the
// store's queries.
#include "connection/connection.h"
#include "database/database.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {
// A concept turns "does this call compile from outside the class" into a value. Access is checked
// as part of the constraint, so a private member gives false and not a compile error; that needs
// the type to be a template parameter.
template <typename C>
concept WritesDeviceQuery = requires(C &c) {
    c.sendCommandDeviceQuery();
};
template <typename C>
concept WritesTextMessage = requires(C &c) {
    // The arguments have to fit the writer's parameters. A mismatch would make the concept false
    // as well, and the test would then say nothing about access.
    c.sendCommandSendTxtMsg(0, 0, int64_t(0), QByteArray(), QString());
};
template <typename C>
concept WritesChannel = requires(C &c) {
    c.sendCommandSetChannel(0, QString(), QByteArray());
};
template <typename C>
concept WritesRadioParams = requires(C &c) {
    c.sendCommandSetRadioParams(uint32_t(0), uint32_t(0), 0, 0, false);
};
template <typename C>
concept WritesSyncNextMessage = requires(C &c) {
    c.sendCommandSyncNextMessage();
};
template <typename D>
concept RunsStatements = requires(D &d) {
    d.customStatement(QString());
};
template <typename D>
concept RunsSelects = requires(D &d) {
    d.customSelect(QString());
};

// The compiler settles the answers; the run only reports them, naming the member that became
// reachable.
TEST(PublicInterface, CommandWritersAndRawSqlAreOutOfReach) {
    const struct {
        const char *what;
        bool reachable;
    } cases[] = {
        {"sendCommandDeviceQuery", WritesDeviceQuery<Connection>},
        {"sendCommandSendTxtMsg", WritesTextMessage<Connection>},
        {"sendCommandSetChannel", WritesChannel<Connection>},
        {"sendCommandSetRadioParams", WritesRadioParams<Connection>},
        {"sendCommandSyncNextMessage", WritesSyncNextMessage<Connection>},
        {"customStatement", RunsStatements<Database>},
        {"customSelect", RunsSelects<Database>},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(c.reachable) << c.what;
}
} // namespace
