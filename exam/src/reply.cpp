/*
 * Fills the reply's result arrays from twelve channel values. The channels are scaled to
 * percentages of their integer-truncated sum, and each neighbouring pair is combined into one
 * magnitude. Those magnitudes are then shared out into alternating halves and into groups of
 * three, four and seven, each scaled the same way. Every array is cleared first, so a slot no step
 * writes stays zero.
 */
#include "exam/reply.h"

#include <cmath>

#include "pulvek/numeric.h"

namespace exam {

void normaliseByIntegerSum(std::span<double> values, bool sumOfMagnitudes) {
    double sum = 0;
    // The sum drops its fraction after every addition: with 2.7 and 3.6 it is trunc(2.7) = 2, then
    // trunc(5.6) = 5, and the values become 54 and 72. A sum of zero makes every value 0.
    for (double v : values) sum = std::trunc(sum + (sumOfMagnitudes ? std::fabs(v) : v));
    for (double& v : values) v = sum == 0 ? 0.0 : pulvek::finiteOr0(v / sum * 100);
}

void fillReplyArrays(dictionary::ImportGroup& reply,
                     const std::array<double, kChannels>& channels) {
    reply.REZULT2 = {};
    reply.REZULT3 = {};
    reply.REZULT4 = {};
    reply.REZULT7 = {};
    reply.REZULT121 = {};
    reply.REZULT121_1 = {};
    reply.REZULT122 = {};

    auto& r122 = reply.REZULT122;
    r122 = channels;
    normaliseByIntegerSum(r122);

    // Element k (1-based) pairs channels k+1 and k+2, counted round the twelve.
    auto& r121 = reply.REZULT121;
    // Index 11 (position 12) wraps round to indices 0 and 1.
    for (int k = 0; k < kChannels; ++k) {
        const double a = r122[std::size_t((k + 1) % kChannels)];
        const double b = r122[std::size_t((k + 2) % kChannels)];
        r121[std::size_t(k)] = std::sqrt(a * a + b * b);
    }
    normaliseByIntegerSum(r121);
    reply.REZULT121_1 = r121;

    // Odd and even positions of the 1-based arrays are the even and odd indices here.
    const auto share = [](const std::array<double, kChannels>& x, double& first, double& second) {
        double odd = 0, even = 0;
        for (int k = 0; k < kChannels; ++k) (k % 2 == 0 ? odd : even) += x[std::size_t(k)];
        const double total = odd + even;
        if (total == 0) return;  // nothing to share out: both stay 0
        first = pulvek::finiteOr0(100 * odd / total);
        second = 100 - first;
    };
    // Both calls read the same numbers here, since REZULT121_1 is a copy of REZULT121.
    share(r121, reply.REZULT2[0][0], reply.REZULT2[1][0]);
    share(reply.REZULT121_1, reply.REZULT2[0][1], reply.REZULT2[1][1]);

    const auto at = [&r121](int position) { return r121[std::size_t(position - 1)]; };
    reply.REZULT3[0] = at(1) + at(4) + at(7) + at(10);
    reply.REZULT3[1] = at(3) + at(6) + at(9) + at(12);
    reply.REZULT3[2] = at(2) + at(5) + at(8) + at(11);
    normaliseByIntegerSum(reply.REZULT3);

    // Positions j, j+4 and j+8 for j = 1..4 cover all twelve once, and only this group is scaled
    // by the sum of magnitudes.
    for (int j = 1; j <= 4; ++j) reply.REZULT4[std::size_t(j - 1)] = at(j) + at(j + 4) + at(j + 8);
    normaliseByIntegerSum(reply.REZULT4, /*sumOfMagnitudes=*/true);

    reply.REZULT7[0] = at(1) + at(8);
    reply.REZULT7[1] = at(2) + at(7);
    reply.REZULT7[2] = at(3) + at(6);
    reply.REZULT7[3] = at(4);
    reply.REZULT7[4] = at(5);
    reply.REZULT7[5] = at(9) + at(12);
    reply.REZULT7[6] = at(10) + at(11);
    normaliseByIntegerSum(reply.REZULT7);
}

void fillReplyArrays(dictionary::ImportGroup& reply, const pulvek::ExtremumGroup& peaks,
                     std::span<const dictionary::SpectrRecord> spectr) {
    fillReplyArrays(reply, channelValues(peaks, spectr));
}

}  // namespace exam
