#pragma once
// Runs a piece of code on the thread an object lives on and waits for it: the meter's jobs run on
// a thread of their own, while the port's notifier, the watchdog timer and the windows belong to
// the thread of the event loop. On that thread itself the code simply runs. An exception thrown
// there is thrown again to the caller.
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>
#include <optional>
#include <type_traits>

template <typename Code>
auto onThreadOf(const QObject *owner, Code &&code) -> std::invoke_result_t<Code>
{
    using Result = std::invoke_result_t<Code>;
    if (QThread::currentThread() == owner->thread())
        return code();
    std::exception_ptr error;
    auto *context = const_cast<QObject *>(owner);
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            context,
            [&] {
                try {
                    code();
                } catch (...) {
                    error = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            context,
            [&] {
                try {
                    result.emplace(code());
                } catch (...) {
                    error = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}
