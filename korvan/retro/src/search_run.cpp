#include "korvan/retro/search_run.h"

#include <QMetaObject>

namespace korvan::retro {

SearchTables::SearchTables() = default;
SearchTables::~SearchTables() = default;

std::unique_ptr<dictionary::Session> SearchTables::take(const dictionary::TablePaths& paths) {
    if (!session_ || session_->paths() != paths) return nullptr;
    return std::move(session_);
}

void SearchTables::keep(std::unique_ptr<dictionary::Session> session) {
    session_ = std::move(session);
}

SearchRun::SearchRun(dictionary::TablePaths paths, dictionary::SearchCriteria criteria,
                     std::size_t batchRows, QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      criteria_(std::move(criteria)),
      batchRows_(batchRows) {}

SearchRun::SearchRun(SearchTables& tables, dictionary::TablePaths paths,
                     dictionary::SearchCriteria criteria, std::size_t batchRows, QObject* parent)
    : SearchRun(std::move(paths), std::move(criteria), batchRows, parent) {
    kept_ = &tables;
}

SearchRun::~SearchRun() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    returnSession();
}

void SearchRun::start() {
    if (running_ || worker_.joinable()) return;
    running_ = true;
    if (kept_) session_ = kept_->take(paths_);
    worker_ = std::thread([this] { work(); });
}

void SearchRun::returnSession() {
    if (kept_ && session_) kept_->keep(std::move(session_));
}

void SearchRun::cancel() {
    if (!running_) return;
    cancelled_ = true;
    stop_ = true;
}

// On the worker thread: nothing here touches the object's state but the stop flag and the
// session, which the GUI thread leaves alone until the worker has ended; results travel to the
// object's thread as queued calls, which Qt drops if the object is gone.
void SearchRun::work() {
    struct Sink final : dictionary::SearchSink {
        SearchRun* run;
        std::int64_t total = 0;
        std::int64_t done = 0;
        EntryMaker maker;  // across batches: a patient's rows may fall into two
        void started(std::int64_t t) override {
            total = t;
            QMetaObject::invokeMethod(
                run, [r = run, t] { r->arrive({}, 0, t); }, Qt::QueuedConnection);
        }
        bool take(std::vector<dictionary::SearchRow>&& rows) override {
            ResultQueue entries;
            entries.reserve(rows.size());
            for (dictionary::SearchRow& row : rows)
                entries.push_back(maker.entryOf(std::move(row)));
            done += std::int64_t(entries.size());
            QMetaObject::invokeMethod(
                run,
                [r = run, e = std::move(entries), d = done, t = total]() mutable {
                    r->arrive(std::move(e), d, t);
                },
                Qt::QueuedConnection);
            return !run->stop_;
        }
        bool stopRequested() override { return run->stop_; }
    } sink;
    sink.run = this;

    SearchSummary summary;
    if (!session_) {
        auto opened = dictionary::Session::open(paths_);
        if (opened) {
            session_ = std::move(*opened);
        } else {
            summary.error = opened.error();
        }
    }
    if (session_) {
        auto outcome = session_->inspections().search(criteria_, sink, batchRows_);
        if (!outcome) {
            summary.error = outcome.error();
            // Whatever went wrong, the next search opens the files afresh.
            session_.reset();
        } else {
            summary.skipped = outcome->skipped;
        }
    }
    if (!kept_) session_.reset();  // a run of its own lets go of the files at once
    QMetaObject::invokeMethod(
        this, [this, summary] { end(summary); }, Qt::QueuedConnection);
}

void SearchRun::arrive(ResultQueue rows, std::int64_t done, std::int64_t total) {
    if (cancelled_) return;
    // Room for every examination that passes, taken at the start: the result is never moved
    // to grow.
    if (total > 0 && found_.capacity() < std::size_t(total)) found_.reserve(std::size_t(total));
    const qsizetype n = qsizetype(rows.size());
    for (QueueEntry& e : rows) found_.push_back(std::move(e));
    emit progressed(done, total);
    if (n > 0) emit rowsArrived(n);
}

void SearchRun::end(SearchSummary summary) {
    if (worker_.joinable()) worker_.join();
    returnSession();
    running_ = false;
    summary.cancelled = cancelled_;
    if (cancelled_) found_.shrink_to_fit();  // the room kept for what never came
    summary.found = std::int64_t(found_.size());
    summary_ = std::move(summary);
    emit finished();
}

}  // namespace korvan::retro
