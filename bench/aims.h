// A benchmark's aims, each printed with its figure on a line of its own,
//     aim: <what>: <figure> vs at most <aim>, met
// (or ", missed"), and the exit code that says whether every one was met, so
// that scripts/bench can list each missed aim by its line. A figure that
// couldn't be had (its run failed, or it needs what the machine lacks) is
// NaN and misses its aim; one left out by --benchmark_filter (or a run that
// only lists the benchmarks) is only noted.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace bench {

inline constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

class Aims {
public:
    // Before benchmark::Initialize, which takes the flags out of argv.
    Aims(int argc, char** argv)
    {
        for (int i = 1; i < argc; i++)
            filtered_ = filtered_ || std::strncmp(argv[i], "--benchmark_filter", 18) == 0
                     || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
    }

    bool AtMost(const std::string& what, double figure, double aim, const std::string& unit = "ms")
    {
        return Check(what, figure, "at most", aim, unit, figure <= aim);
    }
    bool AtLeast(const std::string& what, double figure, double aim, const std::string& unit = "")
    {
        return Check(what, figure, "at least", aim, unit, figure >= aim);
    }
    // An aim whose figure couldn't be had at all; why says what stood in the way.
    void NotMeasured(const std::string& what, const std::string& why)
    {
        std::printf("aim: %s: not measured (%s), missed\n", what.c_str(), why.c_str());
        missed_++;
    }

    int Missed() const { return missed_; }
    int ExitCode() const { return missed_ == 0 ? 0 : 1; }

    // Short figures: three significant digits or so, no exponent.
    static std::string Figure(double v, const std::string& unit)
    {
        char text[64];
        const double size = std::fabs(v);
        const int digits = size >= 100 ? 0 : size >= 10 ? 1 : size >= 0.1 || v == 0 ? 2 : 3;
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
    }

private:
    bool Check(const std::string& what, double figure, const char* relation, double aim, const std::string& unit,
               bool met)
    {
        if (std::isnan(figure)) {
            if (filtered_) {
                std::printf("aim: %s: not measured (left out by the filter)\n", what.c_str());
                return true;
            }
            NotMeasured(what, "its run didn't give a figure");
            return false;
        }
        std::printf("aim: %s: %s vs %s %s, %s\n", what.c_str(), Figure(figure, unit).c_str(), relation,
                    Figure(aim, unit).c_str(), met ? "met" : "missed");
        if (!met) missed_++;
        return met;
    }

    bool filtered_ = false;
    int missed_ = 0;
};

} // namespace bench
