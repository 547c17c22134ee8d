// RVZernike: one Zernike aberration term as a phase.
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "commands/commands.hpp"
#include "commands/phase/phase.hpp"
#include "numerics/interrupt.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVZernike introduces arbitrary Zernike aberration into the field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVZernike(n,m,R,A,Fin)\n\n"
    "\twith:\n"
    "\tn, m = the integer orders,\n"
    "\t(See Marlow and Kestner, 6th edition p.465, Pergamon 1993)\n"
    "\tR    = the radius at which the phase amplitude reaches A  radians\n"
    "\tA    = phase amplitude\n"
    "\tFin  = the input field\n"
    "\tFout = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 5, 1, "expects five input arguments",
                       "expects one output argument"};

constexpr char kNegativeOrderMsg[] = "first argument must be larger than zero";
constexpr char kBadAzimuthalMsg[] = "argument must be larger than zero";
constexpr char kNegativeFactorialMsg[] = "factorial: argument is negative";

}  // namespace

double factorial(long long k, bool& negative) {
    if (k < 0) {
        negative = true;
        return 0.0;
    }
    double p = 1.0;
    // Past 170! the product is infinite and stays so: stopping there changes no result and
    // keeps huge orders from looping for billions of steps.
    for (long long q = k; q > 1 && !std::isinf(p); --q) p *= static_cast<double>(q);
    return p;
}

// R_n^|m|(rho) = sum_s (-1)^s (n-s)! / (s! ((n+|m|)/2-s)! ((n-|m|)/2-s)!) rho^(n-2s).
double ZernikeRoutine(int n, int m, double rho, double theta, bool& negative) {
    const long long a = std::llabs(static_cast<long long>(m));
    const long long nn = n;
    const long long d = nn - a;
    const long long half_sum = (nn + a) / 2;
    double S = 0.0;
    if (d >= -1) {
        for (long long s = 0; s <= d / 2; ++s) {
            const long long e = nn - 2 * s;
            const double sign = (s % 2 == 0) ? 1.0 : -1.0;
            const double power = (e == 0) ? 1.0 : std::pow(rho, static_cast<double>(e));
            const double numerator = factorial(nn - s, negative) * sign * power;
            const double denominator =
                (factorial(s, negative) * factorial(half_sum - s, negative)) *
                factorial(d / 2 - s, negative);
            S += numerator / denominator;
            // For orders past the factorial range the sum turns NaN and can never recover.
            if (std::isnan(S)) break;
        }
    }
    const double angular = (m > 0) ? std::sin(static_cast<double>(m) * theta)
                                   : std::cos(static_cast<double>(m) * theta);
    return angular * S;
}

Message Zernike(int n, int m, const Field& in, const FieldOut& out, double R, double A) {
    if (n < 0) return kNegativeOrderMsg;
    // m must be one of n, n - 2, ..., -n.
    const long long nn = n, mm = m;
    if (mm > nn || mm < -nn || (nn - mm) % 2 != 0) return kBadAzimuthalMsg;
    // Set from any of the threads that run the columns; only ever set, so the order is moot.
    std::atomic<bool> negative{false};
    const double RR = R * R;
    // The interrupt is asked between blocks of columns, so the command ends within about a
    // block of the request.
    const bool done = phase_element_loop(
        in, out,
        [&, RR](double x) {
            const double x2 = x * x;
            return [&, x, x2](double y) {
                const double rho = std::sqrt((y * y + x2) / RR);
                bool neg = false;
                const double z = ZernikeRoutine(n, m, rho, phase(y, x), neg);
                if (neg) negative.store(true, std::memory_order_relaxed);
                return z * A;
            };
        },
        interrupted);
    if (!done) return kInterrupted;
    return negative.load() ? kNegativeFactorialMsg : nullptr;
}

Message RVZernike(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    int n = 0, m = 0;
    const Message n_nan = read_int(v[0], n, kNegativeOrderMsg);
    const Message m_nan = read_int(v[1], m, kBadAzimuthalMsg);
    const double R = v[2];
    const double A = v[3];
    FieldOut out;
    if (Message msg = create_field(plhs[0], in, out)) return msg;
    // A NaN order fails its own test where that test stands: n's before m's.
    if (n_nan) return n_nan;
    if (m_nan && n >= 0) return m_nan;
    return Zernike(n, m, in, out, R, A);
}

}  // namespace rv
