/*
 * Fills a session's tables with generated patients and examinations for benchmarks, storing
 * persons through the persons table and examinations through detail::storeExamination with the
 * one-byte placeholder. One std::mt19937 seeded from seed drives every pick, so the same seed and
 * standard library give the same data. Transactions begin lazily and commit after every
 * kPatientsPerTransaction patients and after the last. The first failing insert or commit ends the
 * run with its error.
 */
#include "dictionary/testing/bench_data.h"

#include <optional>
#include <random>

#include "../src/internal.h"
#include "dictionary/dates.h"

namespace dictionary::testing {

Result<GeneratedData> generate(Session& tables, int patients, int examsPerPatient,
                               std::uint32_t seed) {
    static const char* const surnames[] = {"Иванов",  "Петров", "Сидоров", "Кузнецов",
                                           "Смирнов", "Попов",  "Волков",  "Соколов",
                                           "Лебедев", "Козлов", "Новиков", "Морозов"};
    static const char* const names[] = {"Иван", "Пётр", "Анна", "Мария", "Олег", "Елена"};
    static const char* const themes[] = {"", "Спорт", "Стресс", "Диспансер"};
    std::mt19937 rng(seed);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    // pick(n) gives 0 to n - 1; n is never 0 here.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::uint8_t placeholder[] = {0};
    const std::int32_t firstDay = dayNumber(2015, 1, 1);

    GeneratedData out;
    sql::Connection& c = tables.connection();
    // Hundreds of patients per transaction: a commit over the attached files costs several
    // synchronous writes.
    constexpr int kPatientsPerTransaction = 500;
    // Empty between batches, with a new transaction begun at the next patient; with 0 patients
    // none begins and the result is empty.
    std::optional<Transaction> t;
    for (int p = 0; p < patients; ++p) {
        if (!t) {
            auto begun = tables.begin();
            if (!begun) return begun.error();
            t.emplace(std::move(*begun));
        }
        PersonRecord person;
        // p = 0 gives "10000/15/П". The surname gets p appended, so every FIRSTNAME differs
        // although the twelve surnames repeat.
        person.NUMBER = std::to_string(10000 + p) + "/15/П";
        person.FIRSTNAME = std::string(surnames[p % 12]) + std::to_string(p);
        person.SECONDNAME = names[pick(6)];
        person.LASTNAME = names[pick(6)];
        // SEX alternates 1, 2 with p; BIRTHDAY falls within 25,000 days after 1 January 1940.
        person.SEX = std::uint8_t(1 + p % 2);
        person.BIRTHDAY = dayNumber(1940, 1, 1) + pick(25000);
        if (auto id = tables.persons().insert(person); !id) return id.error();
        out.numbers.push_back(person.NUMBER);
        for (int e = 0; e < examsPerPatient; ++e) {
            InspectionRecord r;
            r.NUMBER = person.NUMBER;
            r.RESDATE = firstDay + pick(3650);
            // Hours 8 to 17, minutes and seconds 0 to 59.
            r.RESTIME = clockValue(8 + pick(10), pick(60), pick(60));
            r.THEME = themes[pick(4)];
            r.FACTORMODE = std::uint8_t(1 + pick(3));
            ExaminationIndices x;
            // Even examinations get 120000, odd ones 300000.
            x.TESTINGTIME = e % 2 ? 300000 : 120000;
            x.VALIDTESTING = pick(20);
            x.MATO = uniform(600, 1200);
            x.CSS = 60000 / x.MATO;
            // MATO lies in [600, 1200), so NTRUE is at least 100 (120000 / 1200) and PNN50 never
            // divides by zero. MATO 800 gives CSS 75 and NTRUE 150 or 375.
            x.NTRUE = std::int32_t(x.TESTINGTIME / x.MATO);
            x.NN50 = std::uint32_t(pick(60));
            x.PNN50 = 100.0 * x.NN50 / x.NTRUE;
            x.PARS = std::uint32_t(pick(11));
            x.SKO = uniform(15, 120);
            x.RMSSD = uniform(10, 90);
            x.SDSD = x.RMSSD * 0.98;
            x.CV = 100 * x.SKO / x.MATO;
            x.AS = uniform(-2, 2);
            x.EX = uniform(-2, 4);
            x.CD = uniform(10, 20);
            x.CSS_CD = x.CSS / x.CD;
            x.MO = x.MATO / 1000;
            x.AMO = uniform(15, 70);
            // RRMIN and RRMAX lie 0.05 to 0.2 either side of MO, so VR is between 0.1 and 0.4 and
            // IVR, VPR and INB stay finite.
            x.RRMIN = x.MO - uniform(0.05, 0.2);
            x.RRMAX = x.MO + uniform(0.05, 0.2);
            x.VR = x.RRMAX - x.RRMIN;
            x.IVR = x.AMO / x.VR;
            x.PAPR = x.AMO / x.MO;
            x.VPR = 1 / (x.MO * x.VR);
            x.INB = x.AMO / (2 * x.VR * x.MO);
            x.SCATTERHEAP = uniform(100, 2000);
            x.K_30_15 = uniform(1, 1.6);
            x.TP = x.SKO * x.SKO / 1000;
            x.SO = uniform(10, 40);
            x.SM = uniform(10, 50);
            // SO under 40 and SM under 50 leave SD above 10, so SM_SD and IC are finite; SM of at
            // least 10 keeps IAPNC finite.
            x.SD = 100 - x.SO - x.SM;
            x.SO_MS2 = x.SO * x.SKO * x.SKO / 100;
            x.SM_MS2 = x.SM * x.SKO * x.SKO / 100;
            x.SD_MS2 = x.SD * x.SKO * x.SKO / 100;
            x.SM_SD = x.SM / x.SD;
            x.IC = (x.SO + x.SM) / x.SD;
            x.IAPNC = x.SO / x.SM;
            x.TM = uniform(8, 25);
            x.TD = uniform(3, 6);
            x.ES = pick(6);
            x.GRES = pick(2);
            x.ARTEFACTS = pick(4);
            x.BLRR = pick(3);
            if (auto id = detail::storeExamination(c, r, placeholder, &x); !id) return id.error();
            ++out.examinations;
        }
        // The second test commits a last partial batch: 1200 patients commit after 500, 1000 and
        // 1200.
        if ((p + 1) % kPatientsPerTransaction == 0 || p + 1 == patients) {
            if (Status st = t->commit(); !st) return st.error();
            t.reset();
        }
    }
    return out;
}

}  // namespace dictionary::testing
