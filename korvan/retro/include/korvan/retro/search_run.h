#pragma once
// One run of the retrospective search off the GUI thread: a worker reads through a session of its
// own on the data files, runs the data layer's search and hands the examinations found to the
// object's thread in batches, with the progress; cancelling stops the worker and keeps what had
// arrived. Created, started, cancelled and read on one thread (the GUI's); signals come on that
// thread.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "dictionary/files.h"
#include "dictionary/result.h"
#include "dictionary/session.h"
#include "korvan/retro/result_queue.h"

namespace korvan::retro {

struct SearchSummary {
    std::int64_t found = 0;    // entries in the result
    std::int64_t skipped = 0;  // examinations passed over for missing or unreadable indices
    bool cancelled = false;    // the operator stopped the search; the result is partial
    std::optional<dictionary::Error> error;  // the tables could not be read
};

// The session the searches read through, kept from one search to the next: opening one checks
// and attaches six files and reads their schemas, which costs more than finding a patient's
// examinations. A running search borrows it; used on the GUI thread.
class SearchTables {
  public:
    SearchTables();
    ~SearchTables();
    SearchTables(const SearchTables&) = delete;
    SearchTables& operator=(const SearchTables&) = delete;

    // The session kept on those files, handed over; null when there is none.
    std::unique_ptr<dictionary::Session> take(const dictionary::TablePaths& paths);
    // Keeps a session for the next search (the one kept before is closed).
    void keep(std::unique_ptr<dictionary::Session> session);

  private:
    std::unique_ptr<dictionary::Session> session_;
};

class SearchRun final : public QObject {
    Q_OBJECT
  public:
    // The worker opens a session for this run alone.
    SearchRun(dictionary::TablePaths paths, dictionary::SearchCriteria criteria,
              std::size_t batchRows = 256, QObject* parent = nullptr);
    // The worker reads through the session `tables` keeps (opening one when it has none on
    // these files) and leaves it there afterwards, unless the search failed. `tables` outlives
    // the run.
    SearchRun(SearchTables& tables, dictionary::TablePaths paths,
              dictionary::SearchCriteria criteria, std::size_t batchRows = 256,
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
    // Back to where it came from, once the worker is done with it.
    void returnSession();

    SearchTables* kept_ = nullptr;
    std::unique_ptr<dictionary::Session> session_;  // the worker's while it runs
    dictionary::TablePaths paths_;
    dictionary::SearchCriteria criteria_;
    std::size_t batchRows_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    bool cancelled_ = false;
    ResultQueue found_;
    SearchSummary summary_;
};

}  // namespace korvan::retro
