#pragma once

#include <QThreadPool>

#include <functional>

// Which work runs on which threads, and what becomes of it when the program ends. The user
// interface thread never waits on a server or a disk; the work it hands off is of three kinds.
//
// - Waits on a server (a statement's run, a connect): serverWaits(). Such work mostly waits, so a
//   pool sized to the processors would let one run held up by a lock hold back the others; up to
//   16 threads. The pool belongs to the application and ends with it, waiting for what still runs
//   there, so that every thread has ended, and the TLS library has freed what each thread held,
//   before the libraries are torn down. That wait is short: such work waits on the network only in
//   slices that ask whether to stop, its owners stop it before the end (a statement cancels its
//   run when destroyed), and whatever it does once stopped is bounded in time.
// - Computation and files (a workbook written, a large table freed): computations(), Qt's global
//   pool, sized to the processors. Qt's end waits for it too: such work is short, or checks a stop
//   flag often (between rows), and is stopped by its owner before the end.
// - A blocking call that has no time limit and cannot be stopped, such as libpq's cancel request,
//   which waits for a server that may never answer: runUnwaited(), on a thread of its own that
//   nobody waits for, the process's end included. The caller waits for its outcome only as long as
//   it chooses. So that abandoning it is safe, the call holds nothing shared (no lock, no object of
//   anyone else's), only its own copies. At most kMaxUnwaited run at once: beyond that, whatever
//   they wait for evidently answers none, and further calls are refused rather than piling up.
namespace work {

// Both pools are for the application's thread to hand work to, after the application object
// exists.
QThreadPool& serverWaits();
QThreadPool& computations();

inline constexpr int kMaxUnwaited = 8;
// Starts the call on a thread of its own and returns at once. False, and the call is not run
// (it is destroyed here), when kMaxUnwaited calls still run or no thread can be had.
bool runUnwaited(std::function<void()> call);
// Unwaited calls that have not returned yet.
int unwaitedCount();

} // namespace work
