#pragma once
// One run of the retrospective search off the GUI thread: a worker opens its own session on the
// data files, runs the data layer's search and hands the examinations found to the object's
// thread in batches, with the progress; cancelling stops the worker and keeps what had arrived.
// Created, started, cancelled and read on one thread (the GUI's); signals come on that thread.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "dictionary/files.h"
#include "dictionary/result.h"
#include "dictionary/session.h"
#include "korvan/retro/result_queue.h"

namespace korvan::retro {

struct SearchSummary {
    std::int64_t found = 0;            // entries in the result
    std::int64_t skipped = 0;          // examinations passed over for missing or unreadable indices
    bool cancelled = false;            // the operator stopped the search; the result is partial
    std::optional<dict::Error> error;  // the tables could not be read
};

class SearchRun final : public QObject {
    Q_OBJECT
  public:
    SearchRun(dict::TablePaths paths, dict::SearchCriteria criteria, std::size_t batchRows = 256,
              QObject* parent = nullptr);
    // Stops a running worker and waits for it.
    ~SearchRun() override;

    void start();
    // Stops the search: nothing that arrives afterwards joins the result. `finished` follows.
    void cancel();
    bool isRunning() const { return running_; }

    // What has arrived so far, in order.
    const ResultQueue& found() const { return found_; }
    ResultQueue takeFound() { return std::move(found_); }
    // Complete once `finished` was emitted.
    const SearchSummary& summary() const { return summary_; }

  signals:
    // Examinations handed over so far, of `total` that pass the criteria.
    void progressed(qint64 done, qint64 total);
    void rowsArrived(qsizetype count);
    void finished();

  private:
    void work();
    void arrive(ResultQueue rows, std::int64_t done, std::int64_t total);
    void end(SearchSummary summary);

    dict::TablePaths paths_;
    dict::SearchCriteria criteria_;
    std::size_t batchRows_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    bool cancelled_ = false;
    ResultQueue found_;
    SearchSummary summary_;
};

}  // namespace korvan::retro
