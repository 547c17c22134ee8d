// Sampling criteria of the propagators, on plain numbers and sample arrays, and the one-line
// advice that goes with each. docs/sampling.md derives every criterion and its threshold.
//
// Fields are N x N samples in the field record's layout (sample (i, j) at i*N + j, x from the
// outer index i, x_i = (i - N div 2) * size / N); an imaginary part may be null (all zero).
// Every function tolerates zero, infinite and not-a-number inputs: a quantity that cannot be
// evaluated never fires a criterion. A pass over a grid runs on the thread pool in chunks of
// rows fixed by the grid alone, whose partial sums are added in chunk order: every function
// gives the same bits for every thread count.
#pragma once

#include <cstddef>

namespace rv {

// Share of the power above which light counts as misplaced: in the border band, in the
// undersampled bins of the transfer factor, in the ghosts of the convolution kernel, outside
// the extent that RVForward's output must resolve.
inline constexpr double kSamplingPowerLimit = 1e-3;
// Diffraction-limited spot radii that the new grid of a lens propagator must span.
inline constexpr double kLensGridSpots = 4.0;
// Room for one line of advice, terminator included, and the most lines one call reports.
inline constexpr std::size_t kSamplingTextSize = 256;
inline constexpr int kSamplingMaxLines = 3;

// One N x N field (or spectrum) and the side of its grid.
struct SampledGrid {
    int N = 0;
    double size = 0;
    const double* re = nullptr;
    const double* im = nullptr;  // may be null
    // The sum of |sample|^2 when the caller knows it already (by Parseval, or because a
    // propagation keeps the power); negative or not-a-number: summed where it is needed.
    double power = -1;
};

// ---- light at the grid edge ---------------------------------------------------------------------
// Width of the border band: the outer N div 16 samples on each side.
int border_width(int N);

// Total power of the samples and the part of it in the border band: samples with i or j below
// border_width(N) or at least N - border_width(N). One pass, each sample read once; with the
// grid's power known, the band's samples alone are read and total is that power.
struct BandPower {
    double total = 0;
    double border = 0;
};
BandPower band_power(const SampledGrid& g);

// border / total; 0 for a grid without a band (N < 16) or without power.
double border_fraction(const SampledGrid& g);

// ---- RVForvard and RVLensForvard: the transfer factor -------------------------------------------
// Largest phase step, in units of pi, of the transfer factor exp(-i pi lambda z (fx^2 + fy^2))
// between neighbouring bins of the N x N spectrum: lambda |z| (N - 1) / size^2.
double transfer_step_max(int N, double size, double lambda, double z);

// Share of the spectral power in the bins whose phase step to a neighbouring bin (along either
// axis, the periodic neighbour included) exceeds pi. The spectrum is laid out as the transfer
// step sees it after the checkerboard sign and the forward transform: for even N bin (p, q)
// holds frequencies (p - N/2, q - N/2) / size; for odd N the outer axis is in natural order (p,
// or p - N past the middle) and the inner one is q - N/2 (half-integers). Reads nothing when
// transfer_step_max is at most 1. With `power` given, it receives the sum of the spectrum's
// |bin|^2, or -1 when nothing was read.
double transfer_undersampled_fraction(const SampledGrid& spectrum, double lambda, double z,
                                      double* power = nullptr);

// A pass of the caller's over row r of the spectrum (the transfer step), run right after the
// row was read, while it is in cache.
struct RowVisitor {
    void (*fn)(void* ctx, std::size_t row);
    void* ctx;
};

// What one reading of the spectrum gives: the undersampled share as above (0 when
// transfer_step_max is at most 1) and the sum of |bin|^2.
struct SpectrumReading {
    double undersampled = 0;
    double power = -1;
};

// Reads every bin once for both and hands each row to `then` after reading it. The sums are
// those of transfer_undersampled_fraction, bit for bit, for every thread count.
SpectrumReading read_spectrum(const SampledGrid& spectrum, double lambda, double z,
                              const RowVisitor& then);

// ---- RVFresnel and RVLensFresnel: the convolution kernel ----------------------------------------
// Local frequency x / (lambda z) of the kernel's chirp at the window edge x = (N - 1) d,
// d = size/N, relative to the grid's limit 1 / (2 d): 2 (N - 1) d^2 / (lambda z). Above 1 the
// chirp is undersampled at the window edge.
double chirp_edge_ratio(int N, double size, double lambda, double z);

// Power of the kernel's ghosts along one axis, relative to the light of frequency u / d
// (|u| <= 1/2): the sum over m != 0 with |u + m| <= reach of sinc^2(pi (u + m)), that is of the
// aliased orders whose displacement lambda z (u + m) / d stays within reach * lambda z / d.
double ghost_weight(double u, double reach);

// Share of the field's power that the ghosts carry into the window. re/im hold the 2N x 2N
// spectrum of the zero-padded samples in the transform's natural order (bin a holds frequency
// a / (2 size), or (a - 2N) / (2 size) from a = N on), as the convolution has it after its
// forward transform; `extent` is light_extent of the samples. An order lands in the window when
// its displacement is at most (N div 2) d + extent (and within the kernel's offsets, (N - 1) d).
// 0 when the chirp is sampled at the window edge, or when lambda z < d^2 (the light moves less
// than one cell's Fresnel zone and the orders rebuild the cell-wise field). Returns 0 also when
// the 2N doubles of one axis' weights cannot be had.
double convolution_ghost_fraction(int N, const double* re, const double* im, double size,
                                  double lambda, double z, double extent);

// ---- lens propagators: the new grid ------------------------------------------------------------
// Second-moment radius 2 sigma of the intensity about its centroid, along the narrower axis;
// 0 without power.
double beam_radius(const SampledGrid& g);

// Diffraction-limited spot radius lambda |z| / (pi W0) at distance z from a beam of radius W0:
// at the focus of a lens the waist of a Gaussian beam, elsewhere the part of the radius that
// diffraction adds.
double spot_radius(double W0, double lambda, double z);

// ---- RVForward: the output spacing
// --------------------------------------------------------------- Largest |x| or |y| (grid
// coordinates, spacing size/N) of the samples that hold all but kSamplingPowerLimit of the power; 0
// without power, or when the few N doubles of its frame sums cannot be had.
double light_extent(const SampledGrid& g);

// Largest output spacing d' that samples the diffraction pattern at distance z on the new grid
// of new_number samples (spacing d' = new_size / new_number) when light leaves the input from
// |x| <= extent: lambda |z| / (2 (X + extent)), X = (new_number div 2) d' the largest |x'|.
double forward_spacing_limit(int new_number, double new_size, double extent, double lambda,
                             double z);

// ---- what a propagator reports ------------------------------------------------------------------
// Lines of advice, each "RVName: quantity; remedy", at most kSamplingMaxLines.
struct SamplingReport {
    int count = 0;
    char text[kSamplingMaxLines][kSamplingTextSize] = {};
};

// The geometry of a lens propagator: effective focal length, real and equivalent distance.
struct LensPath {
    double f1 = 0;
    double z = 0;
    double z1 = 0;
};

// RVForvard over z from `in` to `out` (same grid). `undersampled` is
// transfer_undersampled_fraction of the input's spectrum.
void check_forvard(const SampledGrid& in, const SampledGrid& out, double lambda, double z,
                   double undersampled, SamplingReport& r);

// RVLensForvard: `in` on the input grid, `out` on the new one; `undersampled` is
// transfer_undersampled_fraction of the input's spectrum over p.z1 on the input grid.
void check_lens_forvard(const SampledGrid& in, const SampledGrid& out, double lambda,
                        const LensPath& p, double undersampled, SamplingReport& r);

// RVFresnel over z; `ghost` is convolution_ghost_fraction of the padded spectrum, with the
// extent of `in`.
void check_fresnel(const SampledGrid& in, const SampledGrid& out, double lambda, double z,
                   double ghost, SamplingReport& r);

// RVLensFresnel: the convolution ran over p.z1 on the input grid; `ghost` as for RVFresnel.
void check_lens_fresnel(const SampledGrid& in, const SampledGrid& out, double lambda,
                        const LensPath& p, double ghost, SamplingReport& r);

// RVForward from `in` over z onto new_number samples of side new_size.
void check_forward(const SampledGrid& in, int new_number, double new_size, double lambda, double z,
                   SamplingReport& r);

}  // namespace rv
