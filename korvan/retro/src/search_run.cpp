#include "korvan/retro/search_run.h"

#include <QMetaObject>

namespace korvan::retro {

SearchRun::SearchRun(dict::TablePaths paths, dict::SearchCriteria criteria, std::size_t batchRows,
                     QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      criteria_(std::move(criteria)),
      batchRows_(batchRows) {}

SearchRun::~SearchRun() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void SearchRun::start() {
    if (running_ || worker_.joinable()) return;
    running_ = true;
    worker_ = std::thread([this] { work(); });
}

void SearchRun::cancel() {
    if (!running_) return;
    cancelled_ = true;
    stop_ = true;
}

// On the worker thread: nothing here touches the object's state but the stop flag; results
// travel to the object's thread as queued calls, which Qt drops if the object is gone.
void SearchRun::work() {
    struct Sink final : dict::SearchSink {
        SearchRun* run;
        std::int64_t total = 0;
        std::int64_t done = 0;
        void started(std::int64_t t) override {
            total = t;
            QMetaObject::invokeMethod(
                run, [r = run, t] { r->arrive({}, 0, t); }, Qt::QueuedConnection);
        }
        bool take(std::vector<dict::SearchRow>&& rows) override {
            ResultQueue entries;
            entries.reserve(rows.size());
            for (const dict::SearchRow& row : rows) entries.push_back(entryOf(row));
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
    auto tables = dict::Session::open(paths_);
    if (!tables) {
        summary.error = tables.error();
    } else {
        auto outcome = (*tables)->inspections().search(criteria_, sink, batchRows_);
        if (!outcome) {
            summary.error = outcome.error();
        } else {
            summary.skipped = outcome->skipped;
        }
    }
    QMetaObject::invokeMethod(
        this, [this, summary] { end(summary); }, Qt::QueuedConnection);
}

void SearchRun::arrive(ResultQueue rows, std::int64_t done, std::int64_t total) {
    if (cancelled_) return;
    const qsizetype n = qsizetype(rows.size());
    for (QueueEntry& e : rows) found_.push_back(std::move(e));
    emit progressed(done, total);
    if (n > 0) emit rowsArrived(n);
}

void SearchRun::end(SearchSummary summary) {
    if (worker_.joinable()) worker_.join();
    running_ = false;
    summary.cancelled = cancelled_;
    summary.found = std::int64_t(found_.size());
    summary_ = std::move(summary);
    emit finished();
}

}  // namespace korvan::retro
