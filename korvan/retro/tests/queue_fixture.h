#pragma once
// Result queues for the tests of the dynamics and the export: two examinations whose every
// value was chosen so that its written form can be stated by hand.

#include <memory>

#include "dictionary/dates.h"
#include "korvan/retro/result_queue.h"

namespace korvan::retro::testing {

// The entry's patient and attributes made its own, for a test to change them without changing
// the entries it shared them with.
inline QueuePatient& ownPatient(QueueEntry& e) {
    auto own = std::make_shared<QueuePatient>(*e.patient);
    e.patient = own;
    return *own;
}

inline dictionary::ExaminationAttributes& ownAttributes(QueueEntry& e) {
    auto own = std::make_shared<dictionary::ExaminationAttributes>(*e.attributes);
    e.attributes = own;
    return *own;
}

inline QueueEntry firstExamination() {
    QueueEntry e;
    e.id = 1;
    ownPatient(e) = {"00012/07/П", "Иванов П.С."};
    e.RESDATE = dictionary::dayNumber(2007, 3, 14);
    e.RESTIME = dictionary::clockValue(9, 5, 30);
    dictionary::ExaminationAttributes& a = ownAttributes(e);
    a.THEME = "Спорт";
    a.GROUPNAME = "А-1";
    a.FACTOR = "Нагрузка";
    a.FACTORMODE = 2;
    a.RESERVE1 = "р1";
    a.RESERVE3 = "x";
    dictionary::ExaminationIndices& x = e.indices;
    x.TESTINGTIME = 300000, x.VALIDTESTING = 3, x.NTRUE = 372, x.NN50 = 41;
    x.PNN50 = 11.021505376, x.CSS = 74.5, x.PARS = 3;
    x.MATO = 805.125, x.SKO = 48.3, x.RMSSD = 36.457, x.SDSD = 36.2, x.CV = 5.9991;
    x.AS = -0.5, x.EX = 1.234, x.CD = 15.6, x.CSS_CD = 4.7756;
    x.MO = 0.8, x.AMO = 42.5, x.RRMIN = 0.61, x.RRMAX = 1.04, x.VR = 0.43;
    x.IVR = 98.837, x.PAPR = 53.125, x.VPR = 2.906, x.INB = 61.8;
    x.SCATTERHEAP = 812.4, x.K_30_15 = 1.31, x.TP = 2.33289;
    x.SO = 20.1, x.SM = 30.2, x.SD = 49.7, x.SO_MS2 = 468.9, x.SM_MS2 = 704.5, x.SD_MS2 = 1159.5;
    x.SM_SD = 0.6076, x.IC = 1.0121, x.IAPNC = 0.6656, x.TM = 12.5, x.TD = 3.84;
    x.ES = 2, x.GRES = 0, x.ARTEFACTS = 1, x.BLRR = 0;
    return e;
}

// A patient without given name and patronymic, no attributes, an unknown stage, a TAB typed
// into a reserve, counts too wide for their columns and a negative value of an unsigned index.
inline QueueEntry secondExamination() {
    QueueEntry e;
    e.id = 2;
    ownPatient(e) = {"00003/06/П", "Петрова  . ."};
    e.RESDATE = dictionary::dayNumber(2006, 12, 1);
    e.RESTIME = dictionary::clockValue(16, 40, 0);
    dictionary::ExaminationAttributes& a = ownAttributes(e);
    a.FACTORMODE = 0;
    a.RESERVE2 = "Р\t2";
    dictionary::ExaminationIndices& x = e.indices;
    x.TESTINGTIME = 120000, x.VALIDTESTING = 12, x.NTRUE = 1234, x.NN50 = 0;
    x.PNN50 = 0, x.CSS = 96.49, x.PARS = 7;
    x.MATO = 621.8, x.SKO = 12.3, x.RMSSD = 8.01, x.SDSD = 7.9, x.CV = 1.98;
    x.AS = 0.004, x.EX = -0.004, x.CD = 20, x.CSS_CD = 4.8245;
    x.MO = 0.6, x.AMO = 71.2, x.RRMIN = 0.58, x.RRMAX = 0.66, x.VR = 0.08;
    x.IVR = 890, x.PAPR = 118.667, x.VPR = 20.833, x.INB = 741.7;
    x.SCATTERHEAP = 95.5, x.K_30_15 = -0.25, x.TP = 0.15129;
    x.SO = 55.5, x.SM = 30, x.SD = 14.5, x.SO_MS2 = 83.97, x.SM_MS2 = 45.39, x.SD_MS2 = 21.94;
    x.SM_SD = 2.069, x.IC = 5.897, x.IAPNC = 1.85, x.TM = 9.3, x.TD = 2.9;
    x.ES = 1234, x.GRES = 3, x.ARTEFACTS = 0, x.BLRR = 2;
    return e;
}

}  // namespace korvan::retro::testing
