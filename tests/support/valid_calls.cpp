/*
 * Builds, for each command of the toolbox, one call that should succeed, and hands the whole set
 * out as a fixed table. Small helpers make the inputs: a smooth complex beam, a constant real
 * matrix, and a bundle that owns the arrays along with the output count. A row holds only a name,
 * a function and a maker, so no host array exists until a caller picks a row and runs its maker
 * with a grid size N. Each run makes fresh arrays, which live as long as the returned call, and
 * the pointers its inputs() gives are valid only that long.
 */
#include "tests/support/valid_calls.hpp"

#include <cmath>

namespace rv::testing {

namespace {

using host::ArrayPtr;
using host::scalar;

// A smooth Gaussian field on a 4 mm grid at 1 um: every propagator handles it.
ArrayPtr gauss_field(int N, double curvature = 0) {
    // A non-zero curvature is requested only by the RVConvert row, which passes 0.5; the other
    // rows keep the default of 0.
    host::FieldSpec s{N, 4e-3, 1e-6, curvature, 0};
    // The cast comes before the multiplication so that N * N is computed in std::size_t and not in
    // int. im takes its length from re, so re has to be declared first.
    std::vector<double> re(static_cast<std::size_t>(N) * N), im(re.size());
    const double dx = s.size / N, w = 0.6e-3;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // With N even, sample N/2 lies exactly on the axis, where the real part peaks at 1.
            // For N = 8, dx is 0.5 mm and x runs from -2 mm to 1.5 mm.
            const double x = (i - N / 2) * dx, y = (j - N / 2) * dx;
            re[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w * w));
            // A fixed ratio of 0.1 gives genuinely complex data with the same phase, atan(0.1), at
            // every sample. Even the far corner stays above zero, at about exp(-22), so the beam
            // has power and can be normalised.
            im[static_cast<std::size_t>(i) * N + j] = 0.1 * re[static_cast<std::size_t>(i) * N + j];
        }
    return host::make_field(s, re, im);
}

// A plain N x N matrix with v in every element and no field parameters; the RVSub and RVMult rows
// pass it ahead of the field, and its shape has to follow the field's N.
ArrayPtr real_square(int N, double v) {
    return host::real_matrix(N, N, std::vector<double>(static_cast<std::size_t>(N) * N, v));
}

// Collects the arguments in the order written, which is the order the command receives them: the
// comma fold runs left to right. Forwarding moves temporaries into the vector, so the returned
// call owns them; a named array has to be passed with std::move, as the RVSteps row does.
template <class... A>
ValidCall make_call(int nlhs, A&&... a) {
    ValidCall c;
    // The count is 1 in every row except RVNormal's, which asks for 2 outputs.
    c.nlhs = nlhs;
    (c.args.push_back(std::forward<A>(a)), ...);
    return c;
}

// A named maker for the rows whose only argument is the plain field, RVPhase and RVStrehl; it has
// the same signature as the lambdas.
ValidCall fld1(int N) { return make_call(1, gauss_field(N)); }

}  // namespace

// The table is a function-local static: it is built on the first call, and the returned reference
// stays valid afterwards. The lambdas must capture nothing, because make is a plain function
// pointer; anything a call needs has to come from N or be written in the row.
const std::vector<CommandEntry>& all_commands() {
    static const std::vector<CommandEntry> table = {
        {"RVBegin", RVBegin,
         [](int N) { return make_call(1, scalar(4e-3), scalar(1e-6), scalar(N)); }},
        {"RVForvard", RVForvard, [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVLensForvard", RVLensForvard,
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), gauss_field(N)); }},
        {"RVConvert", RVConvert, [](int N) { return make_call(1, gauss_field(N, 0.5)); }},
        {"RVPipFFT", RVPipFFT, [](int N) { return make_call(1, scalar(1), gauss_field(N)); }},
        {"RVFresnel", RVFresnel, [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVLensFresnel", RVLensFresnel,
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), gauss_field(N)); }},
        {"RVForward", RVForward,
         [](int N) { return make_call(1, scalar(0.1), scalar(5e-3), scalar(N), gauss_field(N)); }},
        {"RVSteps", RVSteps,
         [](int N) {
             // The array is 1 + 0i everywhere, N x N like the field. The zero imaginary part is
             // passed explicitly to build it as a complex matrix.
             auto n = host::complex_matrix(
                 N, N, std::vector<double>(static_cast<std::size_t>(N) * N, 1.0),
                 std::vector<double>(static_cast<std::size_t>(N) * N, 0.0));
             return make_call(1, scalar(0.01), scalar(3), std::move(n), gauss_field(N));
         }},
        {"RVLens", RVLens,
         [](int N) { return make_call(1, scalar(1.0), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVTilt", RVTilt,
         [](int N) { return make_call(1, scalar(1e-3), scalar(-1e-3), gauss_field(N)); }},
        {"RVAxicon", RVAxicon,
         [](int N) {
             return make_call(1, scalar(3.0), scalar(1.5), scalar(0), scalar(0), gauss_field(N));
         }},
        {"RVZernike", RVZernike,
         [](int N) {
             // 4 and 2 are a valid pair of Zernike orders: 2 does not exceed 4, and their
             // difference is even.
             return make_call(1, scalar(4), scalar(2), scalar(1.5e-3), scalar(0.5), gauss_field(N));
         }},
        {"RVCircAperture", RVCircAperture,
         [](int N) { return make_call(1, scalar(1e-3), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVCircScreen", RVCircScreen,
         [](int N) { return make_call(1, scalar(1e-3), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVRectAperture", RVRectAperture,
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(2e-3), scalar(0), scalar(0), scalar(0.3),
                              gauss_field(N));
         }},
        {"RVRectScreen", RVRectScreen,
         [](int N) {
             // The arguments are the same as in the RVRectAperture row.
             return make_call(1, scalar(1e-3), scalar(2e-3), scalar(0), scalar(0), scalar(0.3),
                              gauss_field(N));
         }},
        {"RVGaussAperture", RVGaussAperture,
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(0), scalar(0), scalar(1), gauss_field(N));
         }},
        {"RVGaussScreen", RVGaussScreen,
         [](int N) {
             // Differs from the RVGaussAperture row only in the last scalar, 0.5 instead of 1.
             return make_call(1, scalar(1e-3), scalar(0), scalar(0), scalar(0.5), gauss_field(N));
         }},
        {"RVSuperGaussAperture", RVSuperGaussAperture,
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(4), scalar(0), scalar(0), scalar(1),
                              gauss_field(N));
         }},
        {"RVSuperGaussScreen", RVSuperGaussScreen,
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(4), scalar(0), scalar(0), scalar(0.5),
                              gauss_field(N));
         }},
        {"RVIntAttenuator", RVIntAttenuator,
         [](int N) { return make_call(1, scalar(0.5), gauss_field(N)); }},
        {"RVGaussHermite", RVGaussHermite,
         [](int N) {
             return make_call(1, scalar(1), scalar(2), scalar(1), scalar(1e-3), gauss_field(N));
         }},
        {"RVRandomPhase", RVRandomPhase,
         [](int N) { return make_call(1, scalar(7), scalar(3), gauss_field(N)); }},
        {"RVRandomIntensity", RVRandomIntensity,
         [](int N) { return make_call(1, scalar(7), gauss_field(N)); }},
        {"RVSubIntensity", RVSubIntensity,
         [](int N) { return make_call(1, real_square(N, 2.0), gauss_field(N)); }},
        {"RVSubPhase", RVSubPhase,
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVMultIntensity", RVMultIntensity,
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVMultPhase", RVMultPhase,
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVInterpol", RVInterpol,
         [](int N) {
             return make_call(1, scalar(3e-3), scalar(N), scalar(1e-4), scalar(0), scalar(0.2),
                              scalar(1.1), gauss_field(N));
         }},
        {"RVIntensity", RVIntensity, [](int N) { return make_call(1, scalar(1), gauss_field(N)); }},
        {"RVPhase", RVPhase, fld1},
        {"RVNormal", RVNormal, [](int N) { return make_call(2, gauss_field(N)); }},
        {"RVStrehl", RVStrehl, fld1},
        {"RVPhaseUnwrap", RVPhaseUnwrap,
         [](int N) {
             // Apart from RVBegin's, this is the only row without a field: the command takes a
             // real, square, full double matrix of phases.
             std::vector<double> p(static_cast<std::size_t>(N) * N);
             // A ramp of 0.9 rad per step in i and in j, wrapped into [-pi, pi]. At i + j = 4 the
             // phase 3.6 becomes 3.6 - 6.283 = -2.683, so even N = 8 holds real jumps to undo. The
             // ramp is symmetric in i and j, so the storage order makes no difference.
             for (int i = 0; i < N; ++i)
                 for (int j = 0; j < N; ++j)
                     p[static_cast<std::size_t>(i) * N + j] =
                         std::remainder(0.9 * (i + j), 2 * M_PI);
             return make_call(1, scalar(1), host::real_matrix(N, N, p));
         }},
        {"RVPolarizer", RVPolarizer,
         [](int N) { return make_call(1, scalar(0.4), gauss_field(N), gauss_field(N)); }},
        {"RVBeamMix", RVBeamMix,
         [](int N) { return make_call(1, gauss_field(N), gauss_field(N)); }},
        {"RVTransmitMultilayer", RVTransmitMultilayer,
         [](int N) {
             // Both 2 x 1 arrays have two entries; keep their lengths equal when changing one.
             return make_call(1, scalar(0), scalar(1.0), scalar(1.5),
                              host::real_matrix(2, 1, {2.3, 1.38}),
                              host::real_matrix(2, 1, {1e-7, 1.8e-7}), scalar(0.2), gauss_field(N));
         }},
        {"RVReflectMultilayer", RVReflectMultilayer,
         [](int N) {
             // Same arguments as the RVTransmitMultilayer row, except that the first scalar is 1
             // instead of 0.
             return make_call(1, scalar(1), scalar(1.0), scalar(1.5),
                              host::real_matrix(2, 1, {2.3, 1.38}),
                              host::real_matrix(2, 1, {1e-7, 1.8e-7}), scalar(0.2), gauss_field(N));
         }},
        {"RVGain", RVGain,
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), scalar(1.0), gauss_field(N)); }},
        {"RVAngularSpectrum", RVAngularSpectrum,
         [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVFocalPlane", RVFocalPlane,
         [](int N) { return make_call(1, scalar(0.5), scalar(2e-3), scalar(N), gauss_field(N)); }},
    };
    return table;
}

}  // namespace rv::testing
