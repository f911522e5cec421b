// The child tasks of one operation: started together, each with a token that the parent's
// cancellation reaches, awaited in a given order. The first failure met while awaiting cancels
// the other children, last started first, waits for them to end and becomes the answer.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_result.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <type_traits>

template <typename T>
class ChildTasks {
public:
    using Body = std::function<QCoro::Task<Result<T>>(CancellationToken)>;
    // The answer of awaiting every child: their values in awaiting order (nothing for void).
    using Values = std::conditional_t<std::is_void_v<T>, void, QList<T>>;

    explicit ChildTasks(CancellationToken parent = CancellationToken()) : parent_(std::move(parent)) {}
    // Leaving the scope cancels the children that are still running.
    ~ChildTasks() { cancelAll(); }
    ChildTasks(const ChildTasks&) = delete;
    ChildTasks& operator=(const ChildTasks&) = delete;

    // Starts a child at once; it runs until its first wait before start returns. Answers its index.
    qsizetype start(Body body) {
        Child child{parent_.child(), SharedResult<Result<T>>()};
        children_.append(child);
        run(std::move(body), child.token, child.result);
        return children_.size() - 1;
    }

    qsizetype size() const { return children_.size(); }

    // The child's outcome; awaiting it does not cancel anything.
    QCoro::Task<Result<T>> result(qsizetype index) const { return children_.at(index).result.value(); }

    // Every child, in start order.
    QCoro::Task<Result<Values>> all() {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < children_.size(); ++i) order.append(i);
        return all(std::move(order));
    }

    // The children at the given indexes, in that order. Children left out of the order are
    // neither awaited nor cancelled unless a failure is met.
    QCoro::Task<Result<Values>> all(QList<qsizetype> order) {
        std::conditional_t<std::is_void_v<T>, int, QList<T>> values{};
        for (const qsizetype index : order) {
            Result<T> outcome = co_await children_.at(index).result.value();
            if (!outcome) {
                cancelAll();
                for (const Child& child : children_) co_await child.result.value();
                co_return failure(outcome.error());
            }
            if constexpr (!std::is_void_v<T>) values.append(std::move(*outcome));
        }
        if constexpr (std::is_void_v<T>)
            co_return Result<void>();
        else
            co_return values;
    }

    // Cancels every child, last started first; finished children are not affected.
    void cancelAll() const {
        for (qsizetype i = children_.size() - 1; i >= 0; --i) children_.at(i).token.cancel();
    }

private:
    struct Child {
        CancellationToken token;
        SharedResult<Result<T>> result;
    };

    // The body is kept in this frame, so a coroutine lambda's captures outlive its task.
    static QCoro::Task<void> run(Body body, CancellationToken token, SharedResult<Result<T>> result) {
        result.fulfil(co_await body(token));
    }

    CancellationToken parent_;
    QList<Child> children_;
};
