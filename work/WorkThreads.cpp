#include "work/WorkThreads.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <system_error>
#include <thread>

namespace work {

namespace {

constexpr int kServerWaitThreads = 16;

// A plain counter, usable until the process's very end: an unwaited call may still return while
// the process exits.
std::atomic<int> unwaitedCalls{0};

} // namespace

QThreadPool& serverWaits()
{
    // Created on first use from the application's thread, the only one that hands work here.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("serverWaits"));
        pool->setMaxThreadCount(kServerWaitThreads);
    }
    return *pool;
}

QThreadPool& computations()
{
    return *QThreadPool::globalInstance();
}

bool runUnwaited(std::function<void()> call)
{
    if (++unwaitedCalls > kMaxUnwaited) {
        --unwaitedCalls;
        return false;
    }
    try {
        std::thread([call = std::move(call)] {
            call();
            --unwaitedCalls;
        }).detach();
    } catch (const std::system_error&) { // no thread to be had
        --unwaitedCalls;
        return false;
    }
    return true;
}

int unwaitedCount()
{
    return unwaitedCalls.load();
}

} // namespace work
