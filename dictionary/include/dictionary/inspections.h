#pragma once
// The examination table of a session (dictionary/session.h): examinations stored with their
// analysis and the indices the search reads, changed, deleted, fetched by key, read as pages
// of a patient or by date, and the retrospective search over their indices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/result.h"
#include "dictionary/stored.h"
#include "pulvek/groups.h"

namespace dictionary {

class Session;

// The indices of one examination that the search, the index dynamics and the export read,
// as stored in its KORVANGROUP (same units).
struct ExaminationIndices {
    std::int32_t TESTINGTIME = 0, VALIDTESTING = 0, NTRUE = 0;
    std::uint32_t NN50 = 0;
    double PNN50 = 0, CSS = 0;
    std::uint32_t PARS = 0;
    std::array<std::int32_t, 5> NSR{};  // NSR[1..5] as [0..4]
    double MATO = 0, SKO = 0, RMSSD = 0, SDSD = 0, CV = 0, AS = 0, EX = 0, CD = 0, CSS_CD = 0;
    double MO = 0, AMO = 0, RRMIN = 0, RRMAX = 0, VR = 0, IVR = 0, PAPR = 0, VPR = 0, INB = 0;
    double SCATTERHEAP = 0, K_30_15 = 0, TP = 0, SO = 0, SM = 0, SD = 0;
    double SO_MS2 = 0, SM_MS2 = 0, SD_MS2 = 0, SM_SD = 0, IC = 0, IAPNC = 0, TM = 0, TD = 0;
    std::int32_t ES = 0, GRES = 0, ARTEFACTS = 0, BLRR = 0;

    static ExaminationIndices of(const pulvek::KorvanGroup& g);
    bool operator==(const ExaminationIndices&) const = default;
};

// An index of criterion k (1..5) in either record: ExaminationIndices counts from 0, the
// analysis from 1.
template <class X>
constexpr auto& criterion(X& x, std::size_t k) {
    if constexpr (std::is_same_v<std::remove_const_t<X>, ExaminationIndices>) {
        return x.NSR[k - 1];
    } else {
        return x.NSR[k];
    }
}

// The stored indices in the order of their columns in the table inspection_indices: the one
// list from which the columns, their count, the statements' positions and the copies to and
// from the analysis are derived. f(column, at) is called for each; at(x) is the index in any
// record that names it as the analysis does (ExaminationIndices, pulvek::KorvanGroup); the
// parentheses make it the index itself, not a copy.
template <class F>
constexpr void forEachStoredIndex(F&& f) {
    f("kgt_testingtime", [](auto& x) -> decltype(auto) { return (x.TESTINGTIME); });
    f("kgt_validtesting", [](auto& x) -> decltype(auto) { return (x.VALIDTESTING); });
    f("kgt_ntrue", [](auto& x) -> decltype(auto) { return (x.NTRUE); });
    f("kgt_nn50", [](auto& x) -> decltype(auto) { return (x.NN50); });
    f("kgt_pnn50", [](auto& x) -> decltype(auto) { return (x.PNN50); });
    f("kgt_css", [](auto& x) -> decltype(auto) { return (x.CSS); });
    f("kgt_pars", [](auto& x) -> decltype(auto) { return (x.PARS); });
    f("kgt_nsr1", [](auto& x) -> decltype(auto) { return criterion(x, 1); });
    f("kgt_nsr2", [](auto& x) -> decltype(auto) { return criterion(x, 2); });
    f("kgt_nsr3", [](auto& x) -> decltype(auto) { return criterion(x, 3); });
    f("kgt_nsr4", [](auto& x) -> decltype(auto) { return criterion(x, 4); });
    f("kgt_nsr5", [](auto& x) -> decltype(auto) { return criterion(x, 5); });
    f("kgt_mato", [](auto& x) -> decltype(auto) { return (x.MATO); });
    f("kgt_sko", [](auto& x) -> decltype(auto) { return (x.SKO); });
    f("kgt_rmssd", [](auto& x) -> decltype(auto) { return (x.RMSSD); });
    f("kgt_sdsd", [](auto& x) -> decltype(auto) { return (x.SDSD); });
    f("kgt_cv", [](auto& x) -> decltype(auto) { return (x.CV); });
    f("kgt_as", [](auto& x) -> decltype(auto) { return (x.AS); });
    f("kgt_ex", [](auto& x) -> decltype(auto) { return (x.EX); });
    f("kgt_cd", [](auto& x) -> decltype(auto) { return (x.CD); });
    f("kgt_css_cd", [](auto& x) -> decltype(auto) { return (x.CSS_CD); });
    f("kgt_mo", [](auto& x) -> decltype(auto) { return (x.MO); });
    f("kgt_amo", [](auto& x) -> decltype(auto) { return (x.AMO); });
    f("kgt_rrmin", [](auto& x) -> decltype(auto) { return (x.RRMIN); });
    f("kgt_rrmax", [](auto& x) -> decltype(auto) { return (x.RRMAX); });
    f("kgt_vr", [](auto& x) -> decltype(auto) { return (x.VR); });
    f("kgt_ivr", [](auto& x) -> decltype(auto) { return (x.IVR); });
    f("kgt_papr", [](auto& x) -> decltype(auto) { return (x.PAPR); });
    f("kgt_vpr", [](auto& x) -> decltype(auto) { return (x.VPR); });
    f("kgt_inb", [](auto& x) -> decltype(auto) { return (x.INB); });
    f("kgt_scatterheap", [](auto& x) -> decltype(auto) { return (x.SCATTERHEAP); });
    f("kgt_k_30_15", [](auto& x) -> decltype(auto) { return (x.K_30_15); });
    f("kgt_tp", [](auto& x) -> decltype(auto) { return (x.TP); });
    f("kgt_so", [](auto& x) -> decltype(auto) { return (x.SO); });
    f("kgt_sm", [](auto& x) -> decltype(auto) { return (x.SM); });
    f("kgt_sd", [](auto& x) -> decltype(auto) { return (x.SD); });
    f("kgt_so_ms2", [](auto& x) -> decltype(auto) { return (x.SO_MS2); });
    f("kgt_sm_ms2", [](auto& x) -> decltype(auto) { return (x.SM_MS2); });
    f("kgt_sd_ms2", [](auto& x) -> decltype(auto) { return (x.SD_MS2); });
    f("kgt_sm_sd", [](auto& x) -> decltype(auto) { return (x.SM_SD); });
    f("kgt_ic", [](auto& x) -> decltype(auto) { return (x.IC); });
    f("kgt_iapnc", [](auto& x) -> decltype(auto) { return (x.IAPNC); });
    f("kgt_tm", [](auto& x) -> decltype(auto) { return (x.TM); });
    f("kgt_td", [](auto& x) -> decltype(auto) { return (x.TD); });
    f("kgt_es", [](auto& x) -> decltype(auto) { return (x.ES); });
    f("kgt_gres", [](auto& x) -> decltype(auto) { return (x.GRES); });
    f("kgt_artefacts", [](auto& x) -> decltype(auto) { return (x.ARTEFACTS); });
    f("kgt_blrr", [](auto& x) -> decltype(auto) { return (x.BLRR); });
}

inline constexpr int kStoredIndexCount = [] {
    int n = 0;
    forEachStoredIndex([&](const char*, auto) { ++n; });
    return n;
}();

// Every member of ExaminationIndices is in the list once: their sizes add up to the record's,
// which has no padding.
static_assert([] {
    ExaminationIndices x;
    std::size_t bytes = 0;
    forEachStoredIndex([&](const char*, auto at) { bytes += sizeof(at(x)); });
    return bytes;
}() == sizeof(ExaminationIndices));

// Criteria of the retrospective search; each one set narrows the result. The patient is
// matched by his registration number under PERS:KEY1's rule (letter case ignored); other texts
// compare exactly (trailing blanks aside); ranges include both ends; the time range bounds the
// time of day whatever the date. Birthday and sex are those of the examination's patient, so
// they exclude examinations whose patient is not registered. Values only ever reach the engine
// as bound parameters.
struct SearchCriteria {
    std::optional<std::string> number;
    std::optional<std::int32_t> resdateFrom, resdateTo;
    std::optional<std::int32_t> restimeFrom, restimeTo;
    std::optional<std::int32_t> birthdayFrom, birthdayTo;
    std::optional<std::string> theme, groupName, factor;
    std::optional<std::uint8_t> factorMode;
    std::optional<std::string> reserve1, reserve2, reserve3;
    std::optional<std::uint8_t> sex;
};

// One examination found: identity, attributes, its patient's names, and its indices.
struct SearchRow {
    RowId id = 0;
    InspectionRecord inspection;                  // COMMENT left empty
    std::string FIRSTNAME, SECONDNAME, LASTNAME;  // blank when the patient is missing
    std::int32_t BIRTHDAY = 0;
    std::uint8_t SEX = 0;
    ExaminationIndices indices;
};

// Where a running search delivers its rows, and how it is stopped. Every call comes on the
// thread that runs the search.
class SearchSink {
  public:
    virtual ~SearchSink() = default;
    // Before the first row: how many examinations pass the criteria (skipped ones included).
    virtual void started(std::int64_t total) { (void)total; }
    // The next rows in order; false stops the search after them.
    virtual bool take(std::vector<SearchRow>&& rows) = 0;
    // Polled between rows and while the engine reads; true stops the search at once.
    virtual bool stopRequested() { return false; }
};

struct SearchOutcome {
    std::int64_t delivered = 0;  // rows handed to the sink
    // Examinations that pass the criteria but are left out because their indices are missing
    // (stored without analysis) or unreadable; none of them is ever reported.
    std::int64_t skipped = 0;
    bool stopped = false;  // the sink ended the search before the last row
};

// The whole result at once (tools and tests).
struct SearchResult {
    std::vector<SearchRow> rows;
    std::int64_t skipped = 0;
};

// The two groups of an examination's analysis BLOB.
using AnalysisGroups = pulvek::AnalysisGroups;

class Inspections {
  public:
    // Stores a new examination with its analysis (null: an examination without one) in one
    // transaction: the record, the analysis BLOB of the groups and the indices the search
    // reads, taken from the same groups.
    Result<RowId> insert(const InspectionRecord& record, const AnalysisGroups* analysis);
    // Changes the fields and the comment; the BLOB stays as it is.
    Status update(RowId id, const InspectionRecord& record);
    // The record as insert and update store it: each text cut to its field's width, trailing
    // blanks off.
    static InspectionRecord asStored(InspectionRecord record);
    Status remove(RowId id);
    // Deletes the examination as a list showed it (pageOfPatient): the row of that id, when it
    // still has that patient, date and time, with its comment, BLOB and indices, in one
    // transaction that also checks it. False when it is gone (another workstation deleted it;
    // an examination stored since under the same id is another one and stays).
    Result<bool> removeListed(const InspectionRow& row);

    Result<std::optional<Stored<InspectionRecord>>> fetch(RowId id);
    // INSP:NUMBER_KEY: the examination of a patient at a date and time (the first of
    // duplicates in key order).
    Result<std::optional<Stored<InspectionRecord>>> fetchByKey(std::string_view number,
                                                               std::int32_t resdate,
                                                               std::int32_t restime);

    // The stored BLOB; BadBlob unless it is exactly 781,025 bytes.
    Result<std::vector<std::uint8_t>> readBlob(RowId id);
    // The BLOB split into its two groups (KORVANGROUP's last byte as it stands in the BLOB).
    Result<AnalysisGroups> readAnalysis(RowId id);
    Result<std::optional<ExaminationIndices>> readIndices(RowId id);

    // The examinations of one patient in INSP:NUMBER_KEY order: newest first.
    Result<std::int64_t> countOfPatient(std::string_view number);
    Result<std::vector<InspectionRow>> pageOfPatient(std::string_view number, std::int64_t offset,
                                                     std::int64_t limit);
    Result<std::int64_t> rowOfPatient(std::string_view number, RowId id);
    // Step locator on the date: the row of the first examination on or before that date.
    Result<std::int64_t> locateDateOfPatient(std::string_view number, std::int32_t resdate);
    // All examinations in INSP:RESDT_KEY order (date, time ascending).
    Result<std::vector<InspectionRow>> pageByDate(std::int64_t offset, std::int64_t limit);

    // The retrospective search in INSP:NUMBER_KEY order, with the indices, as one statement
    // with bound values; the BLOB table is never read. Rows go to the sink in batches of at
    // most `batchRows`; a stop is not an error.
    Result<SearchOutcome> search(const SearchCriteria& criteria, SearchSink& sink,
                                 std::size_t batchRows = 256);
    Result<SearchResult> search(const SearchCriteria& criteria);

  private:
    friend class Session;
    explicit Inspections(Session* s) : s_(s) {}
    Session* s_;
};

}  // namespace dictionary
