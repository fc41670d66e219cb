// Plain-text listing of the norm group beside the measured indices, for the library's test host.

#include <cstdio>
#include <string>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

class Listing {
  public:
    // Inside when lo <= value <= hi (lo < value < hi for an open range).
    template <class T>
    void range(const char* norm, const char* index, double value, const Array1<T, 2>& pair,
               bool open = false) {
        const double lo = static_cast<double>(pair[1]);
        const double hi = static_cast<double>(pair[2]);
        const bool inside = open ? (lo < value && value < hi) : (lo <= value && value <= hi);
        line(norm, index, number(value), number(lo) + (open ? " < x < " : " .. ") + number(hi),
             inside ? "inside" : "OUTSIDE");
    }
    // A single bound: inside when the value lies on the stated side of it.
    void above(const char* norm, const char* index, double value, double bound) {
        line(norm, index, number(value), "> " + number(bound),
             value > bound ? "inside" : "OUTSIDE");
    }
    void below(const char* norm, const char* index, double value, double bound) {
        line(norm, index, number(value), "< " + number(bound),
             value < bound ? "inside" : "OUTSIDE");
    }
    // A norm no stored index is measured against.
    void normOnly(const char* norm, const std::string& normText) {
        line(norm, "-", "-", normText, "");
    }
    std::string text() const { return text_; }

  private:
    void line(const char* norm, const char* index, const std::string& value,
              const std::string& normText, const char* mark) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%-17s %-19s %14s   %-28s %s", norm, index, value.c_str(),
                      normText.c_str(), mark);
        std::string s = buf;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        text_ += s + '\n';
    }
    std::string text_ =
        "norm              index                        value   norm                         "
        "mark\n";
};

}  // namespace

std::string formatNormComparison(const KorvanGroup& g, const NormaGroup& n) {
    Listing l;
    // NGT:NN bounds how many normal intervals the test holds.
    l.range("NGT:NN", "KGT:RR_NORMA", g.RR_NORMA, n.NN);
    l.range("NGT:NN50", "KGT:NN50", g.NN50, n.NN50);
    l.range("NGT:PNN50", "KGT:PNN50 %", g.PNN50, n.PNN50);
    l.range("NGT:CSS", "KGT:CSS 1/min", g.CSS, n.CSS);
    l.range("NGT:CD", "KGT:CD 1/min", g.CD, n.CD);
    l.range("NGT:CSS_CD", "KGT:CSS_CD", g.CSS_CD, n.CSS_CD);
    l.range("NGT:PARS", "KGT:PARS", g.PARS, n.PARS);
    l.range("NGT:MATO", "KGT:MATO ms", g.MATO, n.MATO);
    l.range("NGT:SKO", "KGT:SKO ms", g.SKO, n.SKO);
    l.range("NGT:RMSSD", "KGT:RMSSD ms", g.RMSSD, n.RMSSD);
    l.range("NGT:SDSD", "KGT:SDSD ms", g.SDSD, n.SDSD);
    l.range("NGT:CV", "KGT:CV %", g.CV, n.CV);
    l.range("NGT:AS", "KGT:AS", g.AS, n.AS);
    l.range("NGT:EX", "KGT:EX", g.EX, n.EX);
    l.range("NGT:MO", "KGT:MO s", g.MO, n.MO);
    l.range("NGT:AMO", "KGT:AMO %", g.AMO, n.AMO);
    // The interval bounds are in ms, the stored intervals in s.
    l.above("NGT:RRMIN", "KGT:RRMIN*1000 ms", g.RRMIN * 1000.0, n.RRMIN);
    l.below("NGT:RRMAX", "KGT:RRMAX*1000 ms", g.RRMAX * 1000.0, n.RRMAX);
    l.normOnly("NGT:TINN", number(n.TINN[1]) + " .. " + number(n.TINN[2]) + " ms");
    l.range("NGT:VR", "KGT:VR s", g.VR, n.VR);
    l.range("NGT:IVR", "KGT:IVR", g.IVR, n.IVR, /*open=*/true);
    l.range("NGT:PAPR", "KGT:PAPR", g.PAPR, n.PAPR);
    l.range("NGT:VPR", "KGT:VPR", g.VPR, n.VPR);
    l.range("NGT:INB", "KGT:INB", g.INB, n.INB);
    l.range("NGT:SCATTERHEAP", "KGT:SCATTERHEAP", g.SCATTERHEAP, n.SCATTERHEAP);
    l.above("NGT:K_30_15", "KGT:K_30_15", g.K_30_15, n.K_30_15);
    l.range("NGT:TP", "KGT:TP", g.TP, n.TP);
    l.range("NGT:SO_MS2", "KGT:SO_MS2 ms2", g.SO_MS2, n.SO_MS2);
    l.range("NGT:SM_MS2", "KGT:SM_MS2 ms2", g.SM_MS2, n.SM_MS2);
    l.range("NGT:SD_MS2", "KGT:SD_MS2 ms2", g.SD_MS2, n.SD_MS2);
    l.range("NGT:SO", "KGT:SO %", g.SO, n.SO);
    l.range("NGT:SM", "KGT:SM %", g.SM, n.SM);
    l.range("NGT:SD", "KGT:SD %", g.SD, n.SD);
    l.range("NGT:SM_SD", "KGT:SM_SD", g.SM_SD, n.SM_SD);
    l.range("NGT:IC", "KGT:IC", g.IC, n.IC);
    l.range("NGT:IAPNC", "KGT:IAPNC", g.IAPNC, n.IAPNC);
    l.range("NGT:TM", "KGT:TM s", g.TM, n.TM);
    l.range("NGT:TD", "KGT:TD s", g.TD, n.TD);
    // Extrasystoles are within the norm while fewer than the bound.
    l.below("NGT:ES", "KGT:ES", g.ES, n.ES);
    l.below("NGT:GRES", "KGT:GRES", g.GRES, n.GRES);
    l.normOnly("NGT:GISTNORMA", number(n.GISTNORMA[1]) + " " + number(n.GISTNORMA[2]) + " " +
                                    number(n.GISTNORMA[3]) + " " + number(n.GISTNORMA[4]) + " s");
    return l.text();
}

}  // namespace pulvek
