#include "probe/link_command.h"

#include "navigation/add_contact_screen.h"
#include "navigation/companion_setup_screen.h"
#include "navigation/create_channel_screen.h"
#include "navigation/dialog_presenter.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "navigation/navigator_host.h"
#include "navigation/stand_in_screen_state.h"
#include "objects/companion_setup/companion_setup_v1.h"
#include "probe/probe_output.h"
#include "utils/hex_util.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

#include <optional>

namespace link_command {
namespace {

// What the link opened: a screen by name with its arguments, or the add-contact dialog.
struct Opened {
    QString screen;
    QVariantMap arguments;
};

// Records the first screen pushed and closes every screen at once, unanswered.
class ProbeNavigatorHost : public NavigatorHost {
public:
    std::optional<Opened> opened;

    // The close is posted with a zero timer, so it runs from the event loop after this call has
    // returned and does not re-enter the navigator during the push. The invalid QVariant stands
    // for a screen closed without a result.
    void pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject>) override {
        if (!opened) opened = Opened{route.name, route.arguments};
        QTimer::singleShot(0, [id] { Navigator::instance().screenClosed(id, QVariant()); });
    }
    bool popScreen() override { return false; }
    void closeScreensFrom(quint64, const QVariant &) override {}
};

// Records the add-contact dialog and closes it without adding.
class ProbeDialogPresenter : public DialogPresenter {
public:
    explicit ProbeDialogPresenter(std::optional<Opened> &opened) : _opened(opened) {}

    QCoro::Task<bool> showConfirmDialog(QString, QString, QString, QString) override { co_return false; }
    QCoro::Task<AddContactOutcome> showAddContactDialog(AddContact contact, AddContactAction) override {
        if (!_opened) {
            _opened = Opened{QStringLiteral("AddContactDialog"),
                             {{QStringLiteral("name"), contact.name},
                              {QStringLiteral("shortPublicKey"), contact.shortPublicKey},
                              {QStringLiteral("type"), contact.type}}};
        }
        co_return AddContactOutcome::Closed;
    }

private:
    // Refers to the host's record, so the host has to outlive the presenter; runLinkCommand
    // declares the host first for that reason.
    std::optional<Opened> &_opened;
};

nlohmann::ordered_json argumentJson(const QVariant &value) {
    // Compared by meta type ahead of the switch, because the id of a custom type is assigned at
    // run time and cannot be a case label.
    if (value.metaType() == QMetaType::fromType<CompanionSetupV1>()) return value.value<CompanionSetupV1>().toJson();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::QByteArray: return HexUtil::bytesToHex(value.toByteArray()).toStdString();
    default: return value.toString().toStdString();
    }
}

} // namespace
} // namespace link_command

int runLinkCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(linkCommand);
    link_command::ProbeNavigatorHost host;
    link_command::ProbeDialogPresenter presenter(host.opened);
    Navigator &navigator = Navigator::instance();
    // Declared screens, implemented by states that only keep their arguments.
    ScreenRegistry::add<StandInScreenState<CreateChannelScreen>>();
    ScreenRegistry::add<StandInScreenState<AddContactScreen>>();
    ScreenRegistry::add<StandInScreenState<CompanionSetupScreen>>();
    navigator.setHost(&host);
    DialogUtil::setPresenter(&presenter);

    QEventLoop loop;
    bool done = false;
    bool recognised = false;
    // The closure is kept in a variable because the coroutine reaches its captures through it
    // after each suspension.
    auto navigate = [&]() -> QCoro::Task<void> {
        recognised = co_await NavigationUtil::navigateToDeepLink(args.first());
        done = true;
        loop.quit();
    };
    auto running = navigate();
    // A link handled without suspending has already called quit(), which has no effect on a loop
    // that is not running; exec() would then wait forever.
    if (!done) loop.exec();

    DialogUtil::setPresenter(nullptr);
    navigator.setHost(nullptr);
    // A link that was recognised but opened nothing prints false as well.
    if (!recognised || !host.opened) {
        printOrderedJsonLine({{"result", false}});
        return 0;
    }
    nlohmann::ordered_json result = {{"screen", host.opened->screen.toStdString()}};
    for (auto it = host.opened->arguments.cbegin(); it != host.opened->arguments.cend(); ++it)
        result[it.key().toStdString()] = link_command::argumentJson(it.value());
    printOrderedJsonLine({{"result", result}});
    return 0;
}
