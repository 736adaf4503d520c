#pragma once
// Work that would hold the UI thread for more than a frame (merging and
// serialising thousands of records, formatting their dates) runs on the
// global thread pool; the caller awaits the result back on its own thread.
//
//   auto work = background::run([sessions] { return merge(sessions); });
//   const auto merged = co_await work;   // never in one expression with the lambda
//
// The function must not touch objects owned by the UI thread; pass it copies.
// An exception it throws is rethrown at the co_await.

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>

namespace background {

template <typename F>
auto run(F fn) -> QFuture<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, fn = std::move(fn)]() mutable {
        try {
            promise->addResult(fn());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace background
