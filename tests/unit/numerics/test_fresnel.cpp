// fresnl, polevl and p1evl against high-precision reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/fresnel.hpp"

namespace rv {
namespace {

struct Reference {
    double x;
    long double S, C;
};

// tests/unit/numerics/fresnel_reference.txt, made by scripts/gen_fresnel_reference.py (mpmath).
std::vector<Reference> load_reference() {
    std::ifstream in(std::string(RV_SOURCE_DIR) + "/tests/unit/numerics/fresnel_reference.txt");
    std::vector<Reference> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::string x, s, c;
        is >> x >> s >> c;
        rows.push_back({std::strtod(x.c_str(), nullptr), std::strtold(s.c_str(), nullptr),
                        std::strtold(c.c_str(), nullptr)});
    }
    return rows;
}

constexpr double kSaturation = 36974.0;

long double rel_error(double got, long double want) {
    if (want == 0) return std::fabs(got);
    return std::fabs((static_cast<long double>(got) - want) / want);
}

// Up to |x| = 10 the approximation holds 2e-15 relative error (1.97e-15 reached over the table).
// Beyond, the rounding of x^2 inside the phase pi x^2 / 2 dominates and the error bound grows
// in proportion to |x| (1.7e-16 |x| reached).
long double allowed_error(double x) {
    const double a = std::fabs(x);
    return a <= 10.0 ? 2.5e-15L : 2.5e-16L * a;
}

TEST(Fresnl, MatchesHighPrecisionValuesOnBothBranches) {
    const auto rows = load_reference();
    ASSERT_GT(rows.size(), 500u);
    int small = 0, asymptotic = 0;
    long double worst = 0;
    for (const Reference& r : rows) {
        if (r.x > kSaturation) continue;
        (r.x * r.x < 2.5625 ? small : asymptotic)++;
        double S = -1, C = -1;
        EXPECT_EQ(fresnl(r.x, &S, &C), 0);
        const long double es = rel_error(S, r.S), ec = rel_error(C, r.C);
        EXPECT_LE(es, allowed_error(r.x)) << "S at x = " << r.x;
        EXPECT_LE(ec, allowed_error(r.x)) << "C at x = " << r.x;
        if (r.x <= 10.0) worst = std::max({worst, es, ec});
    }
    EXPECT_GT(small, 150);
    EXPECT_GT(asymptotic, 350);
    EXPECT_LE(worst, 2.5e-15L);
}

TEST(Fresnl, OddSymmetryIsExact) {
    for (const Reference& r : load_reference()) {
        double S, C, Sn, Cn;
        fresnl(r.x, &S, &C);
        fresnl(-r.x, &Sn, &Cn);
        if (r.x == 0.0) continue;  // -0.0 is covered below
        EXPECT_EQ(Sn, -S) << r.x;
        EXPECT_EQ(Cn, -C) << r.x;
    }
}

TEST(Fresnl, PublishedTableValues) {
    // Nine-figure tables of the Fresnel integrals.
    struct Case {
        double x, S, C;
    };
    const Case cases[] = {{1.0, 0.4382591474, 0.7798934004}, {3.0, 0.4963129990, 0.6057207893}};
    for (const Case& c : cases) {
        double S, C;
        fresnl(c.x, &S, &C);
        EXPECT_NEAR(S, c.S, 1e-9) << c.x;
        EXPECT_NEAR(C, c.C, 1e-9) << c.x;
    }
}

TEST(Fresnl, SaturationAndSpecialArguments) {
    double S, C;
    // Beyond 36974 both are the mean value 0.5; the true ones oscillate about it with an
    // amplitude of at most 1/(pi |x|) (attained where pi x^2 / 2 is a multiple of pi).
    const long double amplitude = 1.000001L / 3.14159265358979323846L;
    for (const Reference& r : load_reference()) {
        if (r.x <= kSaturation) continue;
        fresnl(r.x, &S, &C);
        EXPECT_EQ(S, 0.5);
        EXPECT_EQ(C, 0.5);
        EXPECT_LE(std::fabs(r.S - 0.5L), amplitude / r.x);
        EXPECT_LE(std::fabs(r.C - 0.5L), amplitude / r.x);
    }
    // 36974 itself still takes the asymptotic form.
    fresnl(kSaturation, &S, &C);
    EXPECT_NE(S, 0.5);
    EXPECT_GT(std::fabs(S - 0.5), 1e-6);

    const double inf = std::numeric_limits<double>::infinity();
    fresnl(inf, &S, &C);
    EXPECT_EQ(S, 0.5);
    EXPECT_EQ(C, 0.5);
    fresnl(-inf, &S, &C);
    EXPECT_EQ(S, -0.5);
    EXPECT_EQ(C, -0.5);
    fresnl(-1e300, &S, &C);
    EXPECT_EQ(S, -0.5);
    EXPECT_EQ(C, -0.5);

    EXPECT_EQ(fresnl(std::nan(""), &S, &C), 0);
    EXPECT_TRUE(std::isnan(S));
    EXPECT_TRUE(std::isnan(C));

    for (double z : {0.0, -0.0}) {
        S = C = 1;
        fresnl(z, &S, &C);
        EXPECT_EQ(S, 0.0);
        EXPECT_EQ(C, 0.0);
        EXPECT_FALSE(std::signbit(S)) << z;
        EXPECT_FALSE(std::signbit(C)) << z;
    }
}

TEST(Fresnl, BranchesMeetAtTheSwitchPoint) {
    // The double whose square is exactly 2.5625 and its neighbours: the value moves by about
    // the local slope times the step, with no jump between the two forms.
    const double sw = 1.6007810593582121;
    ASSERT_EQ(sw * sw, 2.5625);
    double Sl, Cl, S, C;
    fresnl(std::nextafter(sw, 0.0), &Sl, &Cl);
    fresnl(sw, &S, &C);
    const double step = sw - std::nextafter(sw, 0.0);
    // dS/dx = sin(pi x^2 / 2), dC/dx = cos(pi x^2 / 2).
    EXPECT_NEAR(S - Sl, std::sin(1.5707963267948966 * 2.5625) * step, 4e-16);
    EXPECT_NEAR(C - Cl, std::cos(1.5707963267948966 * 2.5625) * step, 4e-16);
}

TEST(Polevl, HornerFromTheLeadingCoefficientReadsNPlusOneEntries) {
    const double nan = std::nan("");
    const double c[] = {2.0, -3.0, 0.5, 7.0, nan};
    // 2 x^3 - 3 x^2 + 0.5 x + 7 at x = 1.5: 6.75 - 6.75 + 0.75 + 7.
    EXPECT_EQ(polevl(1.5, c, 3), 7.75);
    EXPECT_EQ(polevl(2.0, c, 1), 1.0);  // 2 x - 3
}

TEST(P1evl, ImpliedLeadingOneReadsNEntries) {
    const double nan = std::nan("");
    const double c[] = {2.0, -3.0, 0.5, nan};
    // x^3 + 2 x^2 - 3 x + 0.5 at x = 1.5: 3.375 + 4.5 - 4.5 + 0.5.
    EXPECT_EQ(p1evl(1.5, c, 3), 3.875);
    EXPECT_EQ(p1evl(2.0, c, 2), 5.0);  // x^2 + 2 x - 3
}

}  // namespace
}  // namespace rv
