// The thin-film coefficients against textbook optics: Fresnel coefficients, the quarter-wave
// antireflection layer and mirror, Brewster's angle, total internal reflection, the Airy sum of
// a single absorbing film, power balance of lossless stacks, and a table of stacks solved as
// boundary-value problems (film_reference.py) with their reflected, transmitted and absorbed
// power.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "commands/multilayer/multilayer.hpp"

namespace rv {
namespace {

using cd = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
// The wavelength constant of the thin-film commands: k = 6.2831852/lambda in every phase
// thickness.
constexpr double kFilmK = 6.2831852;

cd to_cd(cmplx z) { return cd(z.re, z.im); }

// Layers as columns of real and imaginary index and thickness.
struct Layers {
    std::vector<double> n_re, n_im, d;
    void add(cd n, double d_j) {
        n_re.push_back(n.real());
        n_im.push_back(n.imag());
        d.push_back(d_j);
    }
};

FilmStack make_stack(double n0, cd ns, const Layers& L) {
    FilmStack s;
    s.n_inc = n0;
    s.ns = Complex(ns.real(), ns.imag());
    s.layers = L.d.size();
    s.n_re = L.n_re.data();
    s.n_im = L.n_im.data();
    s.d = L.d.data();
    return s;
}

cd coefficient(double n0, cd ns, const Layers& L, FilmPolarization pol, double th, double lambda,
               FilmCoefficient which) {
    return to_cd(film_coefficient(make_stack(n0, ns, L), pol, th, lambda, which));
}

// Tilted admittance of a medium of index n for the invariant n0 sin(th): n cos(theta) for s,
// n / cos(theta) for p, with the root of non-negative real part.
cd admittance(cd n, double n0, double th, FilmPolarization pol) {
    const double s = n0 * std::sin(th);
    const cd ncos = std::sqrt(n * n - s * s);
    return pol == FilmPolarization::s ? ncos : n * n / ncos;
}

TEST(FilmOptics, BareInterfaceIsFresnel) {
    const Layers none;
    // Normal incidence from air onto glass.
    const cd rho =
        coefficient(1.0, 1.5, none, FilmPolarization::s, 0.0, 1e-6, FilmCoefficient::reflection);
    EXPECT_NEAR(rho.real(), -0.2, 1e-15);
    EXPECT_NEAR(rho.imag(), 0.0, 1e-15);
    const cd tau =
        coefficient(1.0, 1.5, none, FilmPolarization::s, 0.0, 1e-6, FilmCoefficient::transmission);
    EXPECT_NEAR(tau.real(), std::sqrt(1.5) * 2.0 / 2.5, 1e-15);

    // Oblique incidence, Snell's law for the refracted angle:
    // r_s = (n0 cos i - ns cos t)/(n0 cos i + ns cos t),
    // r_p = (n0 cos t - ns cos i)/(n0 cos t + ns cos i) (same sign as r_s at normal incidence),
    // t = 2 eta0/(eta0 + etas) scaled by sqrt(etas/eta0), so that |t|^2 is the power fraction.
    for (double n0 : {1.0, 1.33}) {
        for (double ns : {1.5, 2.4}) {
            for (double deg : {0.0, 10.0, 30.0, 45.0, 60.0, 75.0, 89.0}) {
                const double i = deg * kPi / 180.0;
                const double t = std::asin(n0 * std::sin(i) / ns);
                const double ci = std::cos(i), ct = std::cos(t);
                const double rs = (n0 * ci - ns * ct) / (n0 * ci + ns * ct);
                const double rp = (n0 * ct - ns * ci) / (n0 * ct + ns * ci);
                const double ts =
                    std::sqrt(ns * ct / (n0 * ci)) * 2 * n0 * ci / (n0 * ci + ns * ct);
                const double tp =
                    std::sqrt((ns / ct) / (n0 / ci)) * 2 * (n0 / ci) / (n0 / ci + ns / ct);
                struct Want {
                    FilmPolarization pol;
                    FilmCoefficient which;
                    double value;
                };
                const Want wants[] = {{FilmPolarization::s, FilmCoefficient::reflection, rs},
                                      {FilmPolarization::p, FilmCoefficient::reflection, rp},
                                      {FilmPolarization::s, FilmCoefficient::transmission, ts},
                                      {FilmPolarization::p, FilmCoefficient::transmission, tp}};
                for (const Want& w : wants) {
                    const cd got = coefficient(n0, ns, none, w.pol, i, 1e-6, w.which);
                    EXPECT_NEAR(got.real(), w.value, 1e-12) << n0 << " " << ns << " " << deg;
                    EXPECT_NEAR(got.imag(), 0.0, 1e-12) << n0 << " " << ns << " " << deg;
                }
            }
        }
    }
}

TEST(FilmOptics, AbsorbingSubstrateAtNormalIncidence) {
    const Layers none;
    const double n0 = 1.0;
    const cd ns(0.2, -3.4);  // a metal, n - i kappa
    const cd want = (n0 - ns) / (n0 + ns);
    const cd rho =
        coefficient(n0, ns, none, FilmPolarization::s, 0.0, 1e-6, FilmCoefficient::reflection);
    EXPECT_NEAR(rho.real(), want.real(), 1e-14);
    EXPECT_NEAR(rho.imag(), want.imag(), 1e-14);
}

TEST(FilmOptics, NoReflectionAtBrewstersAngle) {
    const Layers none;
    for (double n0 : {1.0, 1.33, 1.5}) {
        for (double ns : {1.2, 1.7, 3.5}) {
            const double brewster = std::atan(ns / n0);
            const cd rho = coefficient(n0, ns, none, FilmPolarization::p, brewster, 1e-6,
                                       FilmCoefficient::reflection);
            EXPECT_LT(std::abs(rho), 1e-12) << n0 << " " << ns;
            const cd rho_s = coefficient(n0, ns, none, FilmPolarization::s, brewster, 1e-6,
                                         FilmCoefficient::reflection);
            EXPECT_GT(std::abs(rho_s), 0.05);
        }
    }
}

// Beyond the critical angle the wave in the substrate is evanescent and carries no power:
// all is reflected and the transmission coefficient is exactly 0, coated or not.
TEST(FilmOptics, TotalReflectionBeyondTheCriticalAngle) {
    const Layers bare;
    Layers coated;
    coated.add(1.38, 1e-7);
    coated.add(2.1, 0.6e-7);
    for (const Layers* L : {&bare, static_cast<const Layers*>(&coated)}) {
        for (double deg : {42.5, 50.0, 60.0, 70.0, 85.0}) {  // critical angle asin(1/1.5) = 41.8
            for (FilmPolarization pol : {FilmPolarization::s, FilmPolarization::p}) {
                const double th = deg * kPi / 180.0;
                const cd rho =
                    coefficient(1.5, 1.0, *L, pol, th, 5e-7, FilmCoefficient::reflection);
                const cd tau =
                    coefficient(1.5, 1.0, *L, pol, th, 5e-7, FilmCoefficient::transmission);
                EXPECT_NEAR(std::abs(rho), 1.0, 1e-12) << deg;
                EXPECT_EQ(std::abs(tau), 0.0) << deg;
            }
        }
    }
    // Just below the critical angle light still gets through.
    for (FilmPolarization pol : {FilmPolarization::s, FilmPolarization::p}) {
        const cd tau = coefficient(1.5, 1.0, bare, pol, 41.0 * kPi / 180.0, 5e-7,
                                   FilmCoefficient::transmission);
        EXPECT_GT(std::norm(tau), 0.3);
    }
}

TEST(FilmOptics, QuarterWaveAntireflectionLayer) {
    const double lambda = 550e-9, n0 = 1.0, ns = 1.52;
    for (double n1 : {1.38, 1.25, std::sqrt(1.52)}) {
        Layers L;
        L.add(n1, lambda / (4 * n1));
        const cd rho =
            coefficient(n0, ns, L, FilmPolarization::s, 0.0, lambda, FilmCoefficient::reflection);
        const double want = std::pow((n0 * ns - n1 * n1) / (n0 * ns + n1 * n1), 2);
        EXPECT_NEAR(std::norm(rho), want, 1e-12) << n1;
    }
}

// (HL)^k of quarter-wave layers, H facing the incident medium: the stack turns the substrate
// admittance ns into Y = (nH/nL)^(2k) ns, and R = ((n0 - Y)/(n0 + Y))^2.
TEST(FilmOptics, QuarterWaveStackPeakReflectance) {
    const double lambda = 1.064e-6, n0 = 1.0, ns = 1.52, nH = 2.35, nL = 1.38;
    for (int k = 1; k <= 8; ++k) {
        Layers L;
        for (int j = 0; j < k; ++j) {
            L.add(nH, lambda / (4 * nH));
            L.add(nL, lambda / (4 * nL));
        }
        const double Y = std::pow(nH / nL, 2 * k) * ns;
        const double want = std::pow((n0 - Y) / (n0 + Y), 2);
        for (FilmPolarization pol : {FilmPolarization::s, FilmPolarization::p}) {
            const cd rho = coefficient(n0, ns, L, pol, 0.0, lambda, FilmCoefficient::reflection);
            const cd tau = coefficient(n0, ns, L, pol, 0.0, lambda, FilmCoefficient::transmission);
            EXPECT_NEAR(std::norm(rho), want, 1e-10) << k;
            EXPECT_NEAR(std::norm(tau), 1.0 - want, 1e-10) << k;
        }
    }
}

// One film between two media: the Airy sum of the multiple reflections,
// r = (r01 + r12 e^{-2i delta}) / (1 + r01 r12 e^{-2i delta}),
// t = t01 t12 e^{-i delta} / (1 + r01 r12 e^{-2i delta}), delta = k d n1 cos(theta1),
// with r_ij = (eta_i - eta_j)/(eta_i + eta_j) and t_ij = 2 eta_i/(eta_i + eta_j).
TEST(FilmOptics, SingleAbsorbingFilmIsTheAirySum) {
    const double lambda = 633e-9, n0 = 1.0;
    struct Case {
        cd n1, ns;
        double d, deg;
    };
    const Case cases[] = {
        {cd(2.0, -0.3), cd(1.5, 0.0), 120e-9, 0.0},
        {cd(0.15, -3.5), cd(1.5, 0.0), 20e-9, 35.0},  // a thin silver film
        {cd(1.45, 0.0), cd(3.9, -0.02), 300e-9, 60.0},
        {cd(2.3, -0.01), cd(1.0, 0.0), 80e-9, 20.0},
    };
    for (const Case& c : cases) {
        for (FilmPolarization pol : {FilmPolarization::s, FilmPolarization::p}) {
            const double th = c.deg * kPi / 180.0;
            const double eta0 = pol == FilmPolarization::s ? n0 * std::cos(th) : n0 / std::cos(th);
            const cd eta1 = admittance(c.n1, n0, th, pol);
            const cd etas = admittance(c.ns, n0, th, pol);
            const double s = n0 * std::sin(th);
            const cd delta = (kFilmK / lambda) * c.d * std::sqrt(c.n1 * c.n1 - s * s);
            const cd r01 = (eta0 - eta1) / (eta0 + eta1), r12 = (eta1 - etas) / (eta1 + etas);
            const cd t01 = 2.0 * eta0 / (eta0 + eta1), t12 = 2.0 * eta1 / (eta1 + etas);
            const cd e2 = std::exp(cd(0, -2) * delta);
            const cd r = (r01 + r12 * e2) / (1.0 + r01 * r12 * e2);
            // Re(etas)/eta0 |t|^2 is the power fraction entering the substrate.
            const cd t = std::sqrt(etas.real() / eta0) * t01 * t12 * std::exp(cd(0, -1) * delta) /
                         (1.0 + r01 * r12 * e2);
            Layers L;
            L.add(c.n1, c.d);
            const cd rho = coefficient(n0, c.ns, L, pol, th, lambda, FilmCoefficient::reflection);
            const cd tau = coefficient(n0, c.ns, L, pol, th, lambda, FilmCoefficient::transmission);
            EXPECT_NEAR(rho.real(), r.real(), 1e-12) << c.deg;
            EXPECT_NEAR(rho.imag(), r.imag(), 1e-12) << c.deg;
            EXPECT_NEAR(tau.real(), t.real(), 1e-12) << c.deg;
            EXPECT_NEAR(tau.imag(), t.imag(), 1e-12) << c.deg;
            // An absorbing film takes its share, R + T < 1; a lossless one over any substrate
            // does not, since T counts the power that enters the substrate.
            if (c.n1.imag() != 0.0) {
                EXPECT_LT(std::norm(rho) + std::norm(tau), 1.0);
            } else {
                EXPECT_NEAR(std::norm(rho) + std::norm(tau), 1.0, 1e-12);
            }
        }
    }
}

// R + T = 1 for lossless stacks at every angle and polarization, also where the incident
// medium is the denser one and the substrate, or a layer, lies beyond its critical angle.
TEST(FilmOptics, LosslessStacksConservePower) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> index(1.0, 2.6), thick(10e-9, 400e-9);
    std::uniform_int_distribution<int> count(0, 12);
    const double lambda = 800e-9;
    int evanescent_substrates = 0;
    for (int trial = 0; trial < 120; ++trial) {
        Layers L;
        const int layers = count(gen);
        for (int j = 0; j < layers; ++j) L.add(index(gen), thick(gen));
        const double n0 = index(gen), ns = index(gen);
        const double th = (trial % 12) * (88.0 / 11) * kPi / 180.0;
        if (n0 * std::sin(th) > ns) ++evanescent_substrates;
        for (FilmPolarization pol : {FilmPolarization::s, FilmPolarization::p}) {
            const cd rho = coefficient(n0, ns, L, pol, th, lambda, FilmCoefficient::reflection);
            const cd tau = coefficient(n0, ns, L, pol, th, lambda, FilmCoefficient::transmission);
            EXPECT_NEAR(std::norm(rho) + std::norm(tau), 1.0, 1e-12) << trial;
        }
    }
    EXPECT_GT(evanescent_substrates, 10);  // the draw does reach total reflection
}

// Stacks solved by film_reference.py from the boundary conditions of the fields (no
// characteristic matrix), at 50 digits: reflected, transmitted and absorbed power fractions,
// and the amplitudes as ratios of the tangential electric field.
struct FilmReference {
    const char* name;
    int P;
    double n0;
    cd ns;
    int L;
    double n_re[8], n_im[8], d[8];
    double Th, lambda;
    cd rho;
    bool rho_phase;  // false where the substrate is evanescent: the phase of rho is a branch
    cd tau;          // sqrt(T) times the phase of the transmitted amplitude
    double R, T, A;
};

const FilmReference kFilmReference[] = {
#include "tests/unit/multilayer/film_reference.inc"
};

TEST(FilmOptics, StacksAgainstBoundaryValueSolution) {
    for (const FilmReference& c : kFilmReference) {
        Layers L;
        for (int j = 0; j < c.L; ++j) L.add(cd(c.n_re[j], c.n_im[j]), c.d[j]);
        const FilmPolarization pol = c.P == 0 ? FilmPolarization::s : FilmPolarization::p;
        const cd rho = coefficient(c.n0, c.ns, L, pol, c.Th, c.lambda, FilmCoefficient::reflection);
        const cd tau =
            coefficient(c.n0, c.ns, L, pol, c.Th, c.lambda, FilmCoefficient::transmission);
        const double R = std::norm(rho), T = std::norm(tau);
        SCOPED_TRACE(std::string(c.name) + (c.P == 0 ? " s" : " p"));
        EXPECT_NEAR(R, c.R, 1e-12);
        EXPECT_NEAR(T, c.T, 1e-12);
        // Absorption from the reference, reflection and transmission from the command.
        EXPECT_NEAR(R + T + c.A, 1.0, 1e-12);
        EXPECT_LT(std::abs(tau - c.tau), 1e-12);
        if (c.rho_phase) {
            EXPECT_LT(std::abs(rho - c.rho), 1e-12);
        }
        if (c.T == 0.0) {
            EXPECT_EQ(T, 0.0);  // total reflection: nothing at all gets through
        }
    }
}

TEST(FilmOptics, PolarizationsAgreeAtNormalIncidence) {
    Layers L;
    L.add(cd(2.1, -0.05), 90e-9);
    L.add(1.46, 170e-9);
    L.add(cd(0.5, -2.0), 15e-9);
    for (FilmCoefficient which : {FilmCoefficient::reflection, FilmCoefficient::transmission}) {
        const cd s = coefficient(1.0, cd(1.5, -0.01), L, FilmPolarization::s, 0.0, 500e-9, which);
        const cd p = coefficient(1.0, cd(1.5, -0.01), L, FilmPolarization::p, 0.0, 500e-9, which);
        EXPECT_NEAR(s.real(), p.real(), 1e-13);
        EXPECT_NEAR(s.imag(), p.imag(), 1e-13);
    }
}

}  // namespace
}  // namespace rv
