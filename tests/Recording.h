#pragma once

// What SDL's disk audio driver recorded of a game: raw samples in the
// device's format (48 kHz, two channels, signed 16-bit, no header), written
// at the pace of real time. Read as the sounds in it, each told by its own
// signature (its length and its pitch), not merely "not silent".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Recording {
    static constexpr int kRate = 48000; // frames a second

    std::vector<std::int16_t> left, right;

    static Recording read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        Recording r;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            auto sample = [&](std::size_t at) {
                return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
            };
            r.left.push_back(sample(i));
            r.right.push_back(sample(i + 2));
        }
        return r;
    }

    double seconds() const { return static_cast<double>(left.size()) / kRate; }
    bool silent() const {
        auto quiet = [](std::int16_t s) { return s == 0; };
        return std::all_of(left.begin(), left.end(), quiet) && std::all_of(right.begin(), right.end(), quiet);
    }

    // One sound in the recording: from the first sample above the threshold
    // to the last before a pause.
    struct Burst {
        double start = 0, length = 0; // seconds
        double pitch = 0;             // Hz, from the zero crossings of the two channels together
        double leftEnergy = 0, rightEnergy = 0;
    };
    std::vector<Burst> bursts() const {
        constexpr int kThreshold = 200; // of 32767: well below any sound's body, above nothing
        constexpr std::size_t kGap = kRate * 25 / 1000; // quiet this long ends a sound
        std::vector<Burst> found;
        const std::size_t n = left.size();
        for (std::size_t i = 0; i < n;) {
            auto loud = [&](std::size_t k) {
                return std::abs(left[k]) > kThreshold || std::abs(right[k]) > kThreshold;
            };
            if (!loud(i)) {
                ++i;
                continue;
            }
            std::size_t end = i, k = i;
            while (k < n && k - end < kGap) {
                if (loud(k)) end = k;
                ++k;
            }
            Burst b;
            b.start = static_cast<double>(i) / kRate;
            b.length = static_cast<double>(end + 1 - i) / kRate;
            int crossings = 0;
            for (std::size_t j = i + 1; j <= end; ++j) {
                const int was = left[j - 1] + right[j - 1], is = left[j] + right[j];
                crossings += (was < 0) != (is < 0);
            }
            b.pitch = crossings / 2.0 / b.length;
            for (std::size_t j = i; j <= end; ++j) {
                b.leftEnergy += static_cast<double>(left[j]) * left[j];
                b.rightEnergy += static_cast<double>(right[j]) * right[j];
            }
            found.push_back(b);
            i = end + 1;
        }
        return found;
    }
};

// The game's sounds by their signatures, as a player hears them apart: a
// short rise in the middle for the first move, a short high chirp for a bite,
// a long low fall for the crash, a wider rise for a new game.
enum class Signature { FirstMove, Bite, Crash, NewGame, Unknown };
inline Signature signatureOf(const Recording::Burst& b) {
    auto in = [](double v, double low, double high) { return v >= low && v <= high; };
    if (in(b.pitch, 350, 600) && in(b.length, 0.04, 0.13)) return Signature::FirstMove;
    if (in(b.pitch, 1000, 1800) && in(b.length, 0.03, 0.10)) return Signature::Bite;
    if (in(b.pitch, 80, 250) && in(b.length, 0.15, 0.32)) return Signature::Crash;
    if (in(b.pitch, 600, 1000) && in(b.length, 0.09, 0.22)) return Signature::NewGame;
    return Signature::Unknown;
}
inline const char* nameOf(Signature s) {
    switch (s) {
    case Signature::FirstMove: return "first move";
    case Signature::Bite: return "bite";
    case Signature::Crash: return "crash";
    case Signature::NewGame: return "new game";
    case Signature::Unknown: break;
    }
    return "unknown";
}
