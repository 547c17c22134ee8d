// Sources: Gauss-Hermite modes, seeded random phase and intensity, and the four profile commands
// that combine a field sample by sample with a user's N x N real array.
#pragma once

#include <cstdlib>

#include "core/rayvault.hpp"

namespace rv {

// ---- Gauss-Hermite modes (RVGaussHermite) ------------------------------------------------------
// The physicists' Hermite polynomial H_k(u) given b = 2u, by H_{k+1} = 2u H_k - 2k H_{k-1}.
// Orders k <= 0 give 1.
double hermite_h(int k, double b);

// A H_m(sqrt2 x/w0) H_n(sqrt2 y/w0) exp(-(x^2 + y^2)/w0^2) on the grid of `in`: order m along x
// (outer index i), order n along y (inner index j), imaginary parts 0, in's parameter block. The
// input's samples are not read.
void gauss_hermite(const Field& in, const FieldOut& out, int n, int m, double A, double w0);

// ---- random sources (RVRandomIntensity, RVRandomPhase) -----------------------------------------
// Draws are scaled by 2^31 - 1, the range of the platform generator; where the generator has
// a narrower range its own maximum is used, so that u still spans [0, 1].
inline constexpr double kRandScale =
    RAND_MAX == 2147483647 ? 2147483647.0 : static_cast<double>(RAND_MAX);

// A negative seed is handed over as the unsigned integer of the same bits.
inline void seed_draws(int seed) { std::srand(static_cast<unsigned>(seed)); }

// One draw, u in [0, 1].
inline double unit_draw() { return static_cast<double>(std::rand()) / kRandScale; }

// Reseeds the generator, then scales sample k by the k-th draw u (the intensity by u^2).
void RandomIntensity(int seed, const Field& in, const FieldOut& out);

// Reseeds the generator, then adds to sample k the phase (u - 1/2) max of the k-th draw u.
void RandomPhase(int seed, const Field& in, const FieldOut& out, double max);

// ---- profiles (RVSubIntensity, RVSubPhase, RVMultIntensity, RVMultPhase) ------------------------
enum class ProfileOp {
    kSubIntensity,   // |out|^2 = p, phase kept
    kSubPhase,       // arg out = p, amplitude kept
    kMultIntensity,  // |out|^2 = p |in|^2, phase kept
    kMultPhase,      // arg out = arg in + p
};

// Writes the N*N output samples from the input samples and the profile values p[k] (column-major,
// element k belongs to sample k), then the parameter block.
void profile_samples(ProfileOp op, const Field& in, const ArrayData& profile, const FieldOut& out);

// What differs between the four commands.
struct ProfileCommand {
    Command frame;
    ProfileOp op;
    Message shape_msg;  // the profile is not N x N
    Message type_msg;   // the profile is sparse or not made of doubles
};

// The whole command: counts, the field (second input), the profile (first input), the output.
Message profile_command(const ProfileCommand& cmd, int nlhs, mxArray* plhs[], int nrhs,
                        const mxArray* prhs[]);

inline constexpr char kIntensityProfileShapeMsg[] =
    "Input intensity array must be square and must have equal dimensions as the input field.";
inline constexpr char kPhaseProfileShapeMsg[] =
    "Input phase array must be square and must have equal dimensions as the input field.";
inline constexpr char kIntensityProfileTypeMsg[] =
    "Input intensity array must be a full (not sparse) array of doubles.";
inline constexpr char kPhaseProfileTypeMsg[] =
    "Input phase array must be a full (not sparse) array of doubles.";

}  // namespace rv
