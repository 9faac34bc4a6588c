#include "screens/remote/remote_fixture.h"

#include "manager/request_manager.h"
#include "screens/debug_logs_screen/debug_logs_screen_state.h"
#include "screens/developer/developer_mode_password_screen_state.h"
#include "screens/remote/change_admin_password_screen_state.h"
#include "screens/remote/change_guest_password_screen_state.h"
#include "screens/remote/repeater_login_screen_state.h"
#include "support/bcrypt_hash.h"
#include "utils/memory_logger.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

using testing_support::await;
using testing_support::runUntil;

namespace {

// What the debug log's copy and save give is the log as it stands, so the log
// must hold no secret. The flows that carry one run here with distinctive
// values against the fake radio; none of the values may show in the log's
// lines, the copied text or the saved file, as text, hex or base64.
class LogSecretsTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        MemoryLogger::clear();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        MemoryLogger::clear();
        RemoteTest::TearDown();
    }

    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }

    template <typename State> static void settle(State &state) {
        ASSERT_TRUE(runUntil([&] { return state.isIdle() && !state.isBusy(); }));
    }

    // Every way a secret could be written out: as it is, its hex in both
    // cases and its base64, for the whole value and for its first 16 bytes
    // (a log line may cut a long value short).
    static QStringList writtenForms(const QByteArray &secret) {
        QStringList forms;
        for (const QByteArray &part : {secret, secret.left(16)}) {
            forms << QString::fromUtf8(part) << QString::fromLatin1(part.toHex())
                  << QString::fromLatin1(part.toHex()).toUpper() << QString::fromLatin1(part.toBase64());
        }
        forms.removeAll(QString());
        forms.removeDuplicates();
        return forms;
    }
};

TEST_F(LogSecretsTest, SecretCarryingFlowsLeaveNoSecretInTheLogItsCopyOrItsFile) {
    const QByteArray loginPassword = "Lq7loginPw";
    const QByteArray guestPassword = "Gp4guest88";
    const QByteArray adminPassword = "Ap5admin99";
    const QByteArray developerPassword = "Zq9devpass7731";
    const QByteArray channelSecret = QByteArray::fromHex("a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6");
    const int64_t pin = 918273;
    QByteArray privateKey;
    for (int i = 0; i < 64; ++i)
        privateKey.append(char(0x5e + i * 7));

    // A remote login, then both of the node's passwords changed; the node
    // answers the admin password by repeating it.
    Navigator::instance().open<RepeaterLoginScreenState>({.contact = storedNode()});
    auto *login = navigator.top<LoginScreenState>();
    ASSERT_TRUE(login);
    login->setPassword(QString::fromUtf8(loginPassword));
    login->login();
    ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() == 2; }));
    node().cliReplies.insert(QStringLiteral("password ") + QString::fromUtf8(adminPassword),
                             QStringLiteral("password now: ") + QString::fromUtf8(adminPassword));
    {
        ChangeGuestPasswordScreenState guest({.publicKey = nodeKey, .explanation = QStringLiteral("Guest")});
        guest.setPassword(QString::fromUtf8(guestPassword));
        guest.save();
        settle(guest);
        ChangeAdminPasswordScreenState admin({.publicKey = nodeKey, .explanation = QStringLiteral("Admin")});
        admin.setPassword(QString::fromUtf8(adminPassword));
        admin.save();
        settle(admin);
    }
    ASSERT_EQ(radio.receivedFrames(2).size(), 2);

    // A channel added and synced, the device PIN set, the private key exported.
    ASSERT_TRUE(await(RequestManager::addChannel(QStringLiteral("Hidden"), channelSecret)));
    await(RequestManager::syncChannels());
    await(connection->setDevicePin(pin));
    radio.setReplies(23, {QByteArray(1, char(14)) + privateKey});
    EXPECT_EQ(await(connection->exportPrivateKey()).privateKey, privateKey);

    // The developer-mode password, checked against its hash.
    {
        DeveloperModePasswordScreenState developer({.passwordHash = testing_support::bcryptHash(developerPassword)});
        developer.setPassword(QString::fromUtf8(developerPassword));
        developer.enableDeveloperMode();
        ASSERT_TRUE(runUntil([&] { return developer.isIdle(); }));
    }
    closeAllScreens();

    DebugLogsScreenState logs({});
    logs.copyLog();
    const QString saved = folder.filePath(QStringLiteral("log.txt"));
    presenter.saveFileAnswers = {saved};
    logs.saveLogs();
    ASSERT_TRUE(runUntil([&] { return logs.isIdle() && QFile::exists(saved); }));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    const QString log = MemoryLogger::memoryLogs().join(QLatin1Char('\n'));
    ASSERT_FALSE(log.isEmpty());
    const struct {
        const char *name;
        QString text;
    } outputs[] = {
        {"log", log},
        {"copy", QGuiApplication::clipboard()->text()},
        {"file", QString::fromUtf8(file.readAll())},
    };
    for (const QByteArray &secret : {loginPassword, guestPassword, adminPassword, developerPassword, channelSecret,
                                     QByteArray::number(pin), privateKey}) {
        for (const QString &form : writtenForms(secret)) {
            for (const auto &output : outputs)
                EXPECT_FALSE(output.text.contains(form)) << output.name << " holds " << form.toStdString();
        }
    }
}

} // namespace
