/*
 * Runs one web service operation from the command line and prints its JSON result or its error.
 * The arguments are consumed from the front: base URL, optional certificate file, operation name,
 * and then that operation's own arguments. The name is looked up in a table of coroutines, and the
 * chosen one runs inside a local event loop until it finishes. Wrong arguments show the usage
 * before any request is made, while a failed call is printed and still gives exit code 0.
 */
#include "probe/api_command.h"

#include "api/api.h"
#include "probe/probe_output.h"
#include "services/app_info_service.h"
#include "services/device_info_service.h"
#include "services/service_locator.h"

#include <QEventLoop>
#include <QSslCertificate>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace api_command {
namespace {

using Operation = std::function<QCoro::Task<nlohmann::ordered_json>(API &, const QStringList &)>;

// `run` indexes its argument list without checking, so `argumentCount` must match the highest
// index used plus one; the caller compares it before running.
struct OperationEntry {
    int argumentCount;
    Operation run;
};

// Gives the differently typed models one common return type, so that their operations fit in the
// same table.
template <typename Model> nlohmann::ordered_json resultOf(const Model &model) { return model.toJson(); }

const std::map<QString, OperationEntry> &operations() {
    // Built once and never changed, so the iterator that `runApiCommand` takes from it stays valid
    // while the call is suspended.
    static const std::map<QString, OperationEntry> table = {
        {QStringLiteral("config"),
         {0,
          [](API &api, const QStringList &) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.config());
          }}},
        {QStringLiteral("links"),
         {0,
          [](API &api, const QStringList &) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.links());
          }}},
        {QStringLiteral("mapNodes"),
         {0,
          [](API &api, const QStringList &) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.mapNodes());
          }}},
        {QStringLiteral("mapAdd"),
         {3,
          [](API &api, const QStringList &a) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.mapAdd(a[0], a[1], a[2]));
          }}},
        {QStringLiteral("mapRemove"),
         {3,
          [](API &api, const QStringList &a) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.mapRemove(a[0], a[1], a[2]));
          }}},
        {QStringLiteral("generateCoverageLayer"),
         {4,
          [](API &api, const QStringList &a) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.generateCoverageLayer(a[0], a[1], a[2], a[3]));
          }}},
        {QStringLiteral("deleteCoverageLayer"),
         {1,
          [](API &api, const QStringList &a) -> QCoro::Task<nlohmann::ordered_json> {
              co_return resultOf(co_await api.deleteCoverageLayer(a[0]));
          }}},
    };
    return table;
}

} // namespace
} // namespace api_command

int runApiCommand(const QStringList &args) {
    QStringList rest = args;
    if (rest.isEmpty()) return probeUsage(apiCommand);
    // The package and device information come from the same services as the application's.
    ServiceLocator::registerServices();
    API::Options options{.baseUrl = rest.takeFirst(),
                         .appInfoService = ServiceLocator::get<AppInfoService>(),
                         .deviceInfoService = ServiceLocator::get<DeviceInfoService>()};
    // The option is recognised only directly after the base URL; anywhere later it would count as
    // an operation name or argument.
    if (!rest.isEmpty() && rest.first() == QLatin1String("--ca")) {
        rest.removeFirst();
        if (rest.isEmpty()) return probeUsage(apiCommand);
        options.extraCaCertificates = QSslCertificate::fromPath(rest.takeFirst(), QSsl::Pem);
        // An unreadable file and a file without PEM certificates both give an empty list, so
        // either one ends in the usage text.
        if (options.extraCaCertificates.isEmpty()) return probeUsage(apiCommand);
    }
    if (rest.isEmpty()) return probeUsage(apiCommand);
    const auto entry = api_command::operations().find(rest.takeFirst());
    if (entry == api_command::operations().end()) return probeUsage(apiCommand);
    // Only the operation's own arguments are left by now: `mapAdd x y` leaves two where three are
    // needed and shows the usage.
    if (rest.size() != entry->second.argumentCount) return probeUsage(apiCommand);

    API api(std::move(options));
    QEventLoop loop;
    // The task starts running as soon as it is called and may finish before the loop starts. A
    // `quit` at that point has no effect, so without this flag `exec` would wait forever.
    bool done = false;
    // The coroutine uses the lambda's captures after each suspension, so the lambda is kept in a
    // named variable that outlives the loop instead of being called as a temporary.
    auto call = [&]() -> QCoro::Task<void> {
        try {
            const nlohmann::ordered_json result = co_await entry->second.run(api, rest);
            printOrderedJsonLine({{"result", result}});
        } catch (const std::exception &error) {
            // Caught inside the coroutine so that the lines below still run; otherwise the loop
            // would never be told to quit.
            printError(QString::fromUtf8(error.what()));
        }
        done = true;
        loop.quit();
    };
    auto running = call();
    if (!done) loop.exec();
    return 0;
}
