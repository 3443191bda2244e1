#pragma once

// A figure of ours set against the same figure of the program a user would pick instead, over
// interleaved rounds: each round measures both back to back, the order turned every round, so that
// the machine's load weighs on both alike. Printed as the medians of both, the median of the
// per-round ratio with its spread, and the load the rounds ran under.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

inline double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Round `round` of `count` ways to measure: the index of the way that goes `place`-th (the first
// way leads in round 0, the second in round 1, ...).
inline int rotatedWay(int round, int place, int count) { return (round + place) % count; }

class PeerSeries {
public:
    // `unit` names what ours and the peer's figures are (ms, MiB/s, %...); `peer` names the peer.
    PeerSeries(std::string name, std::string unit, std::string peer)
        : name_(std::move(name)), unit_(std::move(unit)), peer_(std::move(peer)) {}

    void add(double ours, double theirs, double load) {
        ours_.push_back(ours);
        theirs_.push_back(theirs);
        ratios_.push_back(theirs > 0 ? ours / theirs : 0);
        loads_.push_back(load);
    }
    int rounds() const { return int(ours_.size()); }
    double medianRatio() const { return medianOf(ratios_); }
    double medianOurs() const { return medianOf(ours_); }
    double medianPeer() const { return medianOf(theirs_); }

    void print() const {
        if (ours_.empty()) {
            std::printf("%-34s no round finished\n", name_.c_str());
            return;
        }
        const auto [rmin, rmax] = std::minmax_element(ratios_.begin(), ratios_.end());
        const auto [lmin, lmax] = std::minmax_element(loads_.begin(), loads_.end());
        std::printf("%-34s ours %9.2f %-7s %s %9.2f | ratio median %.2f (min %.2f max %.2f) over %d rounds | "
                    "load %.1f (%.1f-%.1f)\n",
                    name_.c_str(), medianOf(ours_), unit_.c_str(), peer_.c_str(), medianOf(theirs_), medianOf(ratios_),
                    *rmin, *rmax, rounds(), medianOf(loads_), *lmin, *lmax);
        std::fflush(stdout);
    }

private:
    std::string name_, unit_, peer_;
    std::vector<double> ours_, theirs_, ratios_, loads_;
};
