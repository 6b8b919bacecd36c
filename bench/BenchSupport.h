#pragma once

// What every timing program here shares: a clock, and the median that each
// reported ratio is taken as (over the ratios of the single rounds, each
// measured against the machine's own baseline in the same round).

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Each round's baseline and measured time, and their ratio.
struct Rounds
{
    std::vector<double> baselines;
    std::vector<double> times;
    std::vector<double> ratios;

    // Records one round; gives its ratio.
    double add(double baseline, double time)
    {
        baselines.push_back(baseline);
        times.push_back(time);
        ratios.push_back(time / baseline);
        return ratios.back();
    }
};

}  // namespace bench
