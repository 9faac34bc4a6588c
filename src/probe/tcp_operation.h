#pragma once

#include "connection/connection.h"
#include "packets/record_json.h"
#include "probe/probe_arguments.h"
#include "probe/result_json.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <tuple>
#include <type_traits>

// One request operation of Connection that `tcp` runs: its name, its
// arguments for the usage line, and how to read them into a call.
struct TcpOperation {
    using Call = std::function<QCoro::Task<nlohmann::json>(Connection &)>;

    QString name;
    QString usage;
    QStringList namedArguments;
    // Reads the arguments (ProbeUsageError when they do not fit) and gives
    // the call to make on the connected radio.
    std::function<Call(ProbeArguments &)> bind;
};

namespace tcp_operation_detail {

template <typename T> struct Signature : Signature<decltype(&T::operator())> {};
template <typename C, typename R, typename... Args> struct Signature<R (C::*)(Connection &, Args...) const> {
    using Arguments = std::tuple<std::decay_t<Args>...>;
};

// Runs the operation and turns its result into the probe's JSON. `function`
// is a parameter, so it lives in the coroutine frame.
template <typename F, typename Tuple> QCoro::Task<nlohmann::json> invoke(F function, Tuple arguments, Connection &c) {
    auto task = std::apply([&](const auto &...args) { return function(c, args...); }, arguments);
    using Result = typename decltype(task)::value_type;
    if constexpr (std::is_void_v<Result>) {
        co_await std::move(task);
        co_return nlohmann::json(nullptr);
    } else {
        Result result = co_await std::move(task);
        co_return ResultJson::toJson(result);
    }
}

template <typename... Args> QString usageOf(std::tuple<Args...> *) {
    QStringList parts{Argument<Args>::usage()...};
    return parts.join(QLatin1Char(' '));
}

template <typename... Args> QStringList namesOf(std::tuple<Args...> *) {
    QStringList names{Argument<Args>::name()...};
    names.removeAll(QString());
    return names;
}

template <typename... Args> std::tuple<Args...> take(ProbeArguments &args, std::tuple<Args...> *) {
    // Braced initialisation reads the arguments left to right.
    return std::tuple<Args...>{Argument<Args>::take(args)...};
}

} // namespace tcp_operation_detail

// An operation from a function of the connection and typed arguments, e.g.
//   op("setDeviceTime", [](Connection &c, int64_t seconds) { return c.setDeviceTime(seconds); })
// Positional arguments are read in order by type; a Named<T, "name">
// parameter reads "name=value".
template <typename F> TcpOperation op(const char *name, F function) {
    using namespace tcp_operation_detail;
    using Arguments = typename Signature<F>::Arguments;
    TcpOperation operation;
    operation.name = QString::fromLatin1(name);
    operation.usage = usageOf(static_cast<Arguments *>(nullptr));
    operation.namedArguments = namesOf(static_cast<Arguments *>(nullptr));
    operation.bind = [function](ProbeArguments &args) -> TcpOperation::Call {
        Arguments arguments = take(args, static_cast<Arguments *>(nullptr));
        args.finish();
        return [function, arguments](Connection &c) { return invoke(function, arguments, c); };
    };
    return operation;
}

// Every operation `tcp` knows, in the order of its usage text.
const std::vector<TcpOperation> &tcpOperations();
