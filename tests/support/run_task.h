// Runs a coroutine to completion on the test's event loop.
#pragma once

#include <QCoroTask>

template <typename T>
T runTask(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
