/*
 * Keeps received frames, transactions and errors in three lists under one lock, for threads that
 * add to them and threads that query or wait. Queries return copies, so callers work on them
 * without the lock. One condition variable serves all lists: a waiter woken by another list's
 * change checks its own count and sleeps on.
 */
#include "TransactionLog.h"

namespace fhemu
{
void TransactionLog::addFrame (RecordedFrame frame)
{
    {
        std::lock_guard<std::mutex> l (lock);
        frameList.push_back (std::move (frame));
    }
    // Notified after the lock is released, so a woken waiter does not run straight into it.
    changed.notify_all();
}

void TransactionLog::addTransactions (std::vector<RecordedTransaction> transactions,
                                      const std::function<void (const RecordedTransaction&)>& takeUp)
{
    if (transactions.empty())
        return;
    {
        std::lock_guard<std::mutex> l (lock);
        for (auto& t : transactions)
        {
            // Runs under the lock and before the transaction is listed, so whoever sees the
            // transaction knows takeUp has returned. takeUp must not call into this log: the mutex
            // is not recursive.
            if (takeUp)
                takeUp (t);
            transactionList.push_back (std::move (t));
        }
    }
    changed.notify_all();
}

void TransactionLog::addErrors (std::vector<std::string> errors)
{
    if (errors.empty())
        return;
    {
        std::lock_guard<std::mutex> l (lock);
        for (auto& e : errors)
            errorList.push_back (std::move (e));
    }
    changed.notify_all();
}

std::vector<RecordedFrame> TransactionLog::frames() const
{
    std::lock_guard<std::mutex> l (lock);
    return frameList;
}

std::vector<RecordedTransaction> TransactionLog::transactions() const
{
    std::lock_guard<std::mutex> l (lock);
    return transactionList;
}

std::vector<std::string> TransactionLog::errors() const
{
    std::lock_guard<std::mutex> l (lock);
    return errorList;
}

std::size_t TransactionLog::numFrames() const
{
    std::lock_guard<std::mutex> l (lock);
    return frameList.size();
}

std::size_t TransactionLog::numTransactions() const
{
    std::lock_guard<std::mutex> l (lock);
    return transactionList.size();
}

bool TransactionLog::waitForTransactions (std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> l (lock);
    // The count is the total since the last clear(), not new arrivals, so a count already reached
    // returns true at once. False means the time ran out.
    return changed.wait_for (l, timeout, [&] { return transactionList.size() >= n; });
}

bool TransactionLog::waitForFrames (std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> l (lock);
    return changed.wait_for (l, timeout, [&] { return frameList.size() >= n; });
}

void TransactionLog::clear()
{
    // Wakes nobody, since shorter lists cannot fulfil a wait.
    std::lock_guard<std::mutex> l (lock);
    frameList.clear();
    transactionList.clear();
    errorList.clear();
}
std::vector<RealtimeController> TransactionLog::realtimeControllers() const
{
    std::vector<RealtimeController> out;
    // Loops over a copy, so decoding does not hold up threads that add to the log.
    for (const auto& t : transactions())
        if (auto decoded = decodeRealtimeControllers (t))
            out.insert (out.end(), decoded->begin(), decoded->end());
    return out;
}

std::vector<std::uint8_t> TransactionLog::channel16Notes() const
{
    std::vector<std::uint8_t> out;
    // Transactions that do not decode to a note are skipped; the rest keep their order of arrival.
    for (const auto& t : transactions())
        if (auto note = decodeChannel16Note (t))
            out.push_back (*note);
    return out;
}
}   // namespace fhemu
