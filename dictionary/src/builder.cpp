/*
 * Builds a new database file of one kind off to the side and only then puts it at its target.
 * create makes an empty file of that kind beside the target, opens it and starts one transaction.
 * Each add checks that the record's kind matches the builder's and inserts one row inside that
 * transaction. finish commits, closes the connection and moves the file into place; a builder
 * destroyed before a successful finish deletes its side file and journal, so a failed or abandoned
 * build leaves the target as it was.
 */
#include "dictionary/builder.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "internal.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace dictionary {

using detail::cut;
using detail::failure;
using detail::keyOf;

namespace {

// Prepares the statement anew for every row, lets the callback bind its parameters and runs it
// once; any result but SQLITE_DONE becomes an error labelled with the kind's table name.
Status insert(sql::Connection& c, FileKind kind, const std::string& sqlText,
              const std::function<void(sql::Statement&)>& bind) {
    auto st = c.prepare(sqlText);
    if (!st) return st.error();
    bind(*st);
    if (st->step() != SQLITE_DONE) return failure(c, tableLabel(kind), "insert");
    return {};
}

}  // namespace

Result<std::unique_ptr<DatabaseBuilder>> DatabaseBuilder::create(const fs::path& target,
                                                                 FileKind kind) {
    // Held in a unique_ptr from the start, so each early return below destroys the builder, and
    // its destructor removes whatever side file was made.
    std::unique_ptr<DatabaseBuilder> b(new DatabaseBuilder());
    b->target_ = target;
    b->kind_ = kind;
    b->temp_ = platform::text::temporaryBeside(target, ".build");
    // The side file gets the kind's schema and meta row here; the build then only adds rows.
    if (Status st = createDatabaseFile(b->temp_, kind); !st) return st.error();
    b->db_ = std::make_unique<sql::Connection>();
    if (Status st = b->db_->open(b->temp_.string(), SQLITE_OPEN_READWRITE); !st) {
        return st.error();
    }
    // One transaction spans every add until finish, so the auto-numbering in add(RubrRecord) sees
    // the rows added before it.
    if (Status st = b->db_->exec("BEGIN"); !st) return st.error();
    return b;
}

DatabaseBuilder::~DatabaseBuilder() {
    // After a successful finish the file is in place, so nothing is removed.
    if (finished_) return;
    if (db_) db_->close();
    std::error_code ec;
    // Errors are ignored: the side file or its journal may not exist, and a destructor cannot
    // report them.
    fs::remove(temp_, ec);
    fs::path journal = temp_;
    journal += "-journal";
    fs::remove(journal, ec);
}

Status DatabaseBuilder::kindIs(FileKind k) const {
    // Refuses records of another kind, and any add after finish, whose connection is closed.
    if (k == kind_ && !finished_) return {};
    return Error{
        ErrorCode::InvalidValue,
        tableLabel(kind_),
        {},
        std::string("a ") + kindName(k) + " record does not belong in " + target_.string()};
}

Status DatabaseBuilder::add(const Mkb10Record& r) {
    if (Status st = kindIs(FileKind::Mkb10); !st) return st;
    return insert(*db_, kind_,
                  "INSERT INTO mkb10(diagnosiscode, code_key, diagnosisname, level, w, flag) "
                  "VALUES(?, ?, ?, ?, ?, ?)",
                  [&](sql::Statement& st) {
                      // The code is stored twice: cut to its width, and as keyOf of it in
                      // code_key.
                      st.bind(1, cut(r.DIAGNOSISCODE, width::kDiagnosisCode))
                          .bind(2, keyOf(r.DIAGNOSISCODE, width::kDiagnosisCode))
                          .bind(3, cut(r.DIAGNOSISNAME, width::kDiagnosisName))
                          .bind(4, r.LEVEL)
                          .bind(5, r.W)
                          .bind(6, int(r.FLAG));
                  });
}

Status DatabaseBuilder::add(const CityRecord& r) {
    if (Status st = kindIs(FileKind::City); !st) return st;
    return insert(*db_, kind_,
                  "INSERT INTO city(f00, f00_key, f01, f02, f03, f04, f05) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?)",
                  [&](sql::Statement& st) {
                      st.bind(1, cut(r.F00, width::kCity)).bind(2, keyOf(r.F00, width::kCity));
                      int i = 3;
                      // F01 to F05 go to parameters 3 to 7, in that order.
                      for (std::int16_t v : {r.F01, r.F02, r.F03, r.F04, r.F05})
                          st.bind(i++, int(v));
                  });
}

Status DatabaseBuilder::add(RubrRecord r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    // NUM_R of 0 asks for the next number: one more than the largest so far, or 1 in an empty
    // table; with rubrics 1, 2 and 5 added it is 6. The record is taken by value so that the
    // number can be filled in.
    if (r.NUM_R == 0) {
        auto st = db_->prepare("SELECT coalesce(max(num_r), 0) + 1 FROM rubr");
        if (!st) return st.error();
        if (st->step() != SQLITE_ROW) return failure(*db_, "RUBR", "auto-number");
        r.NUM_R = static_cast<std::int16_t>(st->i32(0));
    }
    return insert(*db_, kind_, "INSERT INTO rubr(num_r, name_r, mem) VALUES(?, ?, ?)",
                  [&](sql::Statement& st) {
                      st.bind(1, int(r.NUM_R))
                          .bind(2, cut(r.NAME_R, width::kRubricName))
                          .bind(3, cut(r.MEM, width::kMemo20k));
                  });
}

Status DatabaseBuilder::add(const OcenkaRecord& r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    return insert(*db_, kind_, "INSERT INTO ocenka(num_r, num_o, nam_o, mem) VALUES(?, ?, ?, ?)",
                  [&](sql::Statement& st) {
                      st.bind(1, int(r.NUM_R))
                          .bind(2, int(r.NUM_O))
                          .bind(3, cut(r.NAM_O, width::kIndicatorName))
                          .bind(4, cut(r.MEM, width::kMemo20k));
                  });
}

Status DatabaseBuilder::add(const PncOcenkaRecord& r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    return insert(*db_, kind_,
                  "INSERT INTO pnc_ocenka(num_r, num_o, num_pnc, name_pnc, memo1, memo2, memo3, "
                  "memo4, memo5, memotxt1, memotxt2, memotxt3, memotxt4, memotxt5) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  [&](sql::Statement& st) {
                      st.bind(1, int(r.NUM_R))
                          .bind(2, int(r.NUM_O))
                          .bind(3, int(r.NUM_PNC))
                          .bind(4, cut(r.NAME_PNC, width::kSubItemName));
                      // Parameters 5 to 9 take MEMO[0..4] and 10 to 14 take MEMOTXT[0..4], as in
                      // the column list.
                      for (int k = 0; k < 5; ++k) st.bind(5 + k, cut(r.MEMO[k], width::kMemo1k));
                      for (int k = 0; k < 5; ++k) {
                          st.bind(10 + k, cut(r.MEMOTXT[k], width::kMemo1k));
                      }
                  });
}

Status DatabaseBuilder::add(const SpocRecord& r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    return insert(*db_, kind_,
                  "INSERT INTO spoc(num_r, num_o, num_s, subnam_o, mem, memtxt) "
                  "VALUES(?, ?, ?, ?, ?, ?)",
                  [&](sql::Statement& st) {
                      st.bind(1, int(r.NUM_R))
                          .bind(2, int(r.NUM_O))
                          .bind(3, int(r.NUM_S))
                          .bind(4, cut(r.SUBNAM_O, width::kSpocName))
                          .bind(5, cut(r.MEM, width::kMemo20k))
                          .bind(6, cut(r.MEMTXT, width::kMemo20k));
                  });
}

Status DatabaseBuilder::add(const SpectrRecord& r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    return insert(
        *db_, kind_,
        "INSERT INTO spectr(frequency, numberchanell1, numberchanell2, numberchanell3, "
        "numberchanell4, valuechanell1, valuechanell2, valuechanell3, valuechanell4, memrtf1, "
        "memrtf1w, memrtf2, memrtf2w, memrtf3, memrtf3w, memtxt1, memtxt1w, memtxt2, memtxt2w, "
        "memtxt3, memtxt3w) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [&](sql::Statement& st) {
            st.bind(1, r.FREQUENCY);
            // Parameters 2 to 5 hold the four channel numbers, 6 to 9 their values.
            for (int k = 0; k < 4; ++k) st.bind(2 + k, r.NUMBERCHANELL[k]);
            for (int k = 0; k < 4; ++k) st.bind(6 + k, r.VALUECHANELL[k]);
            // RTF pairs fill 10 to 15 and text pairs 16 to 21: k = 1 binds MEMRTF at 12, MEMRTFW
            // at 13, MEMTXT at 18 and MEMTXTW at 19, matching the column order.
            for (int k = 0; k < 3; ++k) {
                st.bind(10 + 2 * k, cut(r.MEMRTF[k], width::kMemo20k));
                st.bind(11 + 2 * k, cut(r.MEMRTFW[k], width::kMemo20k));
                st.bind(16 + 2 * k, cut(r.MEMTXT[k], width::kMemo10k));
                st.bind(17 + 2 * k, cut(r.MEMTXTW[k], width::kMemo10k));
            }
        });
}

Status DatabaseBuilder::add(const FsysRecord& r) {
    if (Status st = kindIs(FileKind::Knowledge); !st) return st;
    return insert(
        *db_, kind_,
        "INSERT INTO fsys(numberchanell, memrtfmp, memrtfmm, memrtfwp, memrtfwm, "
        "memtxtmp, memtxtmm, memtxtwp, memtxtwm) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [&](sql::Statement& st) {
            st.bind(1, r.NUMBERCHANELL);
            // i runs on through both loops: the four RTF memos take 2 to 5 at the 20k width, the
            // four text memos 6 to 9 at the 10k width.
            int i = 2;
            for (const std::string* m : {&r.MEMRTFMP, &r.MEMRTFMM, &r.MEMRTFWP, &r.MEMRTFWM}) {
                st.bind(i++, cut(*m, width::kMemo20k));
            }
            for (const std::string* m : {&r.MEMTXTMP, &r.MEMTXTMM, &r.MEMTXTWP, &r.MEMTXTWM}) {
                st.bind(i++, cut(*m, width::kMemo10k));
            }
        });
}

Status DatabaseBuilder::finish(bool replace) {
    // A second finish is refused, as the connection is already closed.
    if (finished_) return Error{ErrorCode::InvalidValue, tableLabel(kind_), {}, "already finished"};
    // If COMMIT fails, finished_ stays false and the destructor deletes the side file.
    if (Status st = db_->exec("COMMIT"); !st) return st;
    db_->close();
    using platform::text::Placement;
    // Replace overwrites an existing target; KeepExisting fails with EEXIST instead, reported in
    // words. On any failure finished_ stays false, so the destructor deletes the side file.
    if (const int err = platform::text::putInPlace(
            temp_, target_, replace ? Placement::Replace : Placement::KeepExisting)) {
        return Error{ErrorCode::Io,
                     tableLabel(kind_),
                     {},
                     "put " + target_.string() + " in place: " +
                         (err == EEXIST ? std::string("a file of that name already exists")
                                        : std::string(std::strerror(err)))};
    }
    finished_ = true;
    return {};
}

}  // namespace dictionary
