#pragma once

#include "utils/completer.h"

#include <QCoreApplication>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

// Runs `work` on a thread of its own (reading and parsing a file the user
// picked, say); the caller resumes on the event loop with its result or its
// exception.
template <typename T> QCoro::Task<T> offEventLoop(std::function<T()> work) {
    Completer<T> done;
    auto outcome = std::make_shared<std::variant<std::monostate, T, std::exception_ptr>>();
    QThread *thread = QThread::create([work = std::move(work), outcome]() {
        try {
            *outcome = work();
        } catch (...) {
            *outcome = std::current_exception();
        }
    });
    QObject::connect(thread, &QThread::finished, qApp, [thread, outcome, done]() mutable {
        thread->deleteLater();
        if (auto *error = std::get_if<std::exception_ptr>(outcome.get()))
            done.fail(*error);
        else
            done.complete(std::move(std::get<T>(*outcome)));
    });
    thread->start();
    co_return co_await done.future();
}
