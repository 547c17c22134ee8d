/*
 * Builds one table with a row for every command under test, and looks rows up by name. A row joins
 * the command's function to the texts it fails with, the argument positions it checks, and a
 * factory that makes a valid call for a grid of N by N samples. Shared tests can take a good call
 * from the factory and spoil one argument at the position a check names. The helpers at the top
 * supply the factories' arguments, mostly a Gaussian field in the last position. The table is
 * built on first use and stays constant, so tests share it without affecting each other.
 */
#include "tests/support/command_table.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rv::testing {

namespace {

using host::ArrayPtr;
using host::scalar;

// A smooth Gaussian field on a 4 mm grid at 1 um: every propagator handles it.
ArrayPtr gauss_field(int N, double curvature = 0) {
    // The curvature stays 0 for every row that builds a field except RVConvert, which passes 0.5
    // so that it starts from a spherical field.
    host::FieldSpec s{N, 4e-3, 1e-6, curvature, 0};
    // N is widened before the multiplication, so the product is formed in std::size_t and not in
    // int. im can take its length from re because declarators in one declaration are initialized
    // from left to right.
    std::vector<double> re(static_cast<std::size_t>(N) * N), im(re.size());
    // The sample spacing follows from the grid size, so the field covers the same 4 mm for any N;
    // N = 64 gives dx = 62.5 um. The amplitude falls to 1/e at a distance w = 0.6 mm from the
    // axis.
    const double dx = s.size / N, w = 0.6e-3;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // Integer N / 2 puts the axis exactly on sample (N/2, N/2). With N = 64, x runs from
            // -32 * 62.5 um = -2 mm to 31 * 62.5 um = 1.9375 mm. At -2 mm on the axis the
            // amplitude is exp(-11.1), about 1.5e-5, so the beam has practically vanished at the
            // edge of the grid.
            const double x = (i - N / 2) * dx, y = (j - N / 2) * dx;
            re[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w * w));
            // A fixed ratio of 0.1 gives the field a nonzero imaginary part but a flat phase,
            // atan(0.1) or about 0.0997 rad at each sample. The intensity at the centre is
            // therefore 1.01 and not 1.
            im[static_cast<std::size_t>(i) * N + j] = 0.1 * re[static_cast<std::size_t>(i) * N + j];
        }
    return host::make_field(s, re, im);
}

// A real N by N matrix with one value throughout, for the commands that take a plain matrix ahead
// of the field. Being constant, it reads the same by rows or by columns. Its side must be the N
// given to gauss_field in the same call, so that the two match sample for sample.
ArrayPtr real_square(int N, double v) {
    return host::real_matrix(N, N, std::vector<double>(static_cast<std::size_t>(N) * N, v));
}

// Packs a requested output count and any number of arrays into a ValidCall. The nlhs given here
// has to agree with the output count in the third entry of the row: 2 for RVNormal, 1 for the
// others.
template <class... A>
ValidCall make_call(int nlhs, A&&... a) {
    ValidCall c;
    // The comma fold runs from left to right, so the first array becomes args[0], the second
    // args[1], and so on. The positions in the rows' check lists rely on that order. Forwarding
    // hands temporaries and moved arrays on as rvalues.
    c.nlhs = nlhs;
    (c.args.push_back(std::forward<A>(a)), ...);
    return c;
}

// A call with one field and one output, shared by RVPhase and RVStrehl. It has the same signature
// as the lambdas in the other rows, so its name can stand in their place.
ValidCall fld1(int N) { return make_call(1, gauss_field(N)); }

// The thin-film commands read P, N0, Ns and Th as scalars, each with its own message; the
// substrate index may be complex.
const std::vector<CheckedArg> kFilmScalars = {
    {0, "Polarisation state must be a real scalar."},
    {1, "Incident refractive index must be a real scalar."},
    {2, "Substrate refractive index must be a (complex) scalar.", true},
    {5, "angle of incidence must be a real scalar."},
};

}  // namespace

// Returns the whole table, in the order written here. The film rows read kFilmScalars, an object
// at namespace scope, so the first call must come after this file's static objects are
// initialized; a call from inside a test does.
const std::vector<CommandSpec>& all_commands() {
    // A row holds the name, the function, the number of outputs, the message for a wrong input
    // count, the message for a wrong output count, the checked scalars, the checked fields and the
    // factory. Positions count from 0. An argument in neither list, such as position 2 of RVSteps,
    // has no type check recorded here. The message texts differ in small ways between commands,
    // for example the two newlines that end RVNormal's, so a new row should not borrow them from
    // its neighbour.
    static const std::vector<CommandSpec> table = {
        {"RVBegin",
         RVBegin,
         1,
         "rvbegin expects three input arguments",
         "rvbegin expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {},
         [](int N) { return make_call(1, scalar(4e-3), scalar(1e-6), scalar(N)); }},
        {"RVForvard",
         RVForvard,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVLensForvard",
         RVLensForvard,
         1,
         "expects three input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{2, kNotFieldMsg}},  // z has no real-scalar check
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), gauss_field(N)); }},
        {"RVConvert",
         RVConvert,
         1,
         "expects one input argument",
         "expects one output argument",
         {},
         {{0, kNotFieldMsg}},
         [](int N) { return make_call(1, gauss_field(N, 0.5)); }},
        {"RVPipFFT",
         RVPipFFT,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1), gauss_field(N)); }},
        {"RVFresnel",
         RVFresnel,
         1,
         "RVFresnel expects two input arguments",
         "RVFresnel expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVLensFresnel",
         RVLensFresnel,
         1,
         "expects three input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{2, kNotFieldMsg}},  // z has no real-scalar check
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), gauss_field(N)); }},
        {"RVForward",
         RVForward,
         1,
         "expects four input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.1), scalar(5e-3), scalar(N), gauss_field(N)); }},
        {"RVSteps",
         RVSteps,
         1,
         "RVSteps expects four input arguments",
         "RVSteps expects one output argument",
         {{0, "Z must be a real scalar."}, {1, "Number of steps must be real scalar."}},
         {{3, kNotFieldMsg}},
         [](int N) {
             // Every sample is 1 + 0i. The matrix goes in position 2, which this row lists neither
             // as a scalar nor as a field, and it needs the same N as the field that follows it.
             auto n = host::complex_matrix(
                 N, N, std::vector<double>(static_cast<std::size_t>(N) * N, 1.0),
                 std::vector<double>(static_cast<std::size_t>(N) * N, 0.0));
             // By the row's own messages, Z is 0.01 and the number of steps is 3. The matrix is a
             // named local, so it takes std::move to pass it on as an rvalue; n must not be used
             // afterwards.
             return make_call(1, scalar(0.01), scalar(3), std::move(n), gauss_field(N));
         }},
        {"RVLens",
         RVLens,
         1,
         "expects four input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1.0), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVTilt",
         RVTilt,
         1,
         "expects three input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}},
         {{2, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1e-3), scalar(-1e-3), gauss_field(N)); }},
        {"RVAxicon",
         RVAxicon,
         1,
         "expects five input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}, {3, kRealScalarMsg}},
         {{4, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(3.0), scalar(1.5), scalar(0), scalar(0), gauss_field(N));
         }},
        {"RVZernike",
         RVZernike,
         1,
         "expects five input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}, {3, kRealScalarMsg}},
         {{4, kNotFieldMsg}},
         [](int N) {
             // A Zernike polynomial needs an azimuthal order no larger than the radial order and
             // of the same parity. The pair 4 and 2 meets both conditions, and a changed pair
             // should too if the call is to stay valid.
             return make_call(1, scalar(4), scalar(2), scalar(1.5e-3), scalar(0.5), gauss_field(N));
         }},
        {"RVCircAperture",
         RVCircAperture,
         1,
         "expects four input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1e-3), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVCircScreen",
         RVCircScreen,
         1,
         "expects four input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1e-3), scalar(0), scalar(0), gauss_field(N)); }},
        {"RVRectAperture",
         RVRectAperture,
         1,
         "expects six input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg},
          {1, kRealScalarMsg},
          {2, kRealScalarMsg},
          {3, kRealScalarMsg},
          {4, kRealScalarMsg}},
         {{5, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(2e-3), scalar(0), scalar(0), scalar(0.3),
                              gauss_field(N));
         }},
        {"RVRectScreen",
         RVRectScreen,
         1,
         "expects six input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg},
          {1, kRealScalarMsg},
          {2, kRealScalarMsg},
          {3, kRealScalarMsg},
          {4, kRealScalarMsg}},
         {{5, kNotFieldMsg}},
         [](int N) {
             // The scalars are the same as for RVRectAperture, so both commands are run with equal
             // arguments.
             return make_call(1, scalar(1e-3), scalar(2e-3), scalar(0), scalar(0), scalar(0.3),
                              gauss_field(N));
         }},
        {"RVGaussAperture",
         RVGaussAperture,
         1,
         "expects five input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}, {3, kRealScalarMsg}},
         {{4, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(0), scalar(0), scalar(1), gauss_field(N));
         }},
        {"RVGaussScreen",
         RVGaussScreen,
         1,
         "expects five input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}, {3, kRealScalarMsg}},
         {{4, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(0), scalar(0), scalar(0.5), gauss_field(N));
         }},
        {"RVSuperGaussAperture",
         RVSuperGaussAperture,
         1,
         "expects six input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg},
          {1, kRealScalarMsg},
          {2, kRealScalarMsg},
          {3, kRealScalarMsg},
          {4, kRealScalarMsg}},
         {{5, kNotFieldMsg}},
         [](int N) {
             // Compared with RVGaussAperture there is one more scalar, the 4 in position 1. It
             // moves the two zeros to positions 2 and 3 and the field to position 5, which is why
             // the check lists of the two rows differ.
             return make_call(1, scalar(1e-3), scalar(4), scalar(0), scalar(0), scalar(1),
                              gauss_field(N));
         }},
        {"RVSuperGaussScreen",
         RVSuperGaussScreen,
         1,
         "expects six input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg},
          {1, kRealScalarMsg},
          {2, kRealScalarMsg},
          {3, kRealScalarMsg},
          {4, kRealScalarMsg}},
         {{5, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(1e-3), scalar(4), scalar(0), scalar(0), scalar(0.5),
                              gauss_field(N));
         }},
        {"RVIntAttenuator",
         RVIntAttenuator,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.5), gauss_field(N)); }},
        {"RVGaussHermite",
         RVGaussHermite,
         1,
         "expects five input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}, {3, kRealScalarMsg}},
         {{4, kNotFieldMsg}},
         [](int N) {
             return make_call(1, scalar(1), scalar(2), scalar(1), scalar(1e-3), gauss_field(N));
         }},
        {"RVRandomPhase",
         RVRandomPhase,
         1,
         "expects three input arguments.",
         "expects one output argument.",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}},
         {{2, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(7), scalar(3), gauss_field(N)); }},
        {"RVRandomIntensity",
         RVRandomIntensity,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(7), gauss_field(N)); }},
        {"RVSubIntensity",
         RVSubIntensity,
         1,
         "expects two input arguments",
         "expects one output argument",
         {},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, real_square(N, 2.0), gauss_field(N)); }},
        {"RVSubPhase",
         RVSubPhase,
         1,
         "expects two input arguments",
         "expects one output argument",
         {},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVMultIntensity",
         RVMultIntensity,
         1,
         "expects two input arguments",
         "expects one output argument",
         {},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVMultPhase",
         RVMultPhase,
         1,
         "expects two input arguments",
         "expects one output argument",
         {},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, real_square(N, 0.5), gauss_field(N)); }},
        {"RVInterpol",
         RVInterpol,
         1,
         "expects seven input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg},
          {1, kRealScalarMsg},
          {2, kRealScalarMsg},
          {3, kRealScalarMsg},
          {4, kRealScalarMsg},
          {5, kRealScalarMsg}},
         {{6, kNotFieldMsg}},
         [](int N) {
             // Position 1 carries N itself, so this argument grows with the test grid, as it does
             // in RVBegin, RVForward and RVFocalPlane.
             return make_call(1, scalar(3e-3), scalar(N), scalar(1e-4), scalar(0), scalar(0.2),
                              scalar(1.1), gauss_field(N));
         }},
        {"RVIntensity",
         RVIntensity,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1), gauss_field(N)); }},
        {"RVPhase",
         RVPhase,
         1,
         "expects one input argument",
         "expects one output argument",
         {},
         {{0, kNotFieldMsg}},
         fld1},
        {"RVNormal",
         RVNormal,
         2,
         "expects one input argument.\n\n",
         "expects two output arguments.\n\n",
         {},
         {{0, kNotFieldMsg}},
         [](int N) { return make_call(2, gauss_field(N)); }},
        {"RVStrehl",
         RVStrehl,
         1,
         "expects one input argument",
         "expects one output argument",
         {},
         {{0, kNotFieldMsg}},
         fld1},
        {"RVPhaseUnwrap",
         RVPhaseUnwrap,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {},
         [](int N) {
             // The input is a phase ramp of 0.9 rad per sample in both directions, wrapped into
             // [-pi, pi]. At i + j = 3 the value is 2.7; at i + j = 4 it is 3.6 - 2 pi, about
             // -2.68, so wraps appear from N = 3 on. The true step of 0.9 is well below pi, which
             // leaves no doubt about how to unwrap it. The ramp is symmetric in i and j, so the
             // storage order does not matter.
             std::vector<double> p(static_cast<std::size_t>(N) * N);
             for (int i = 0; i < N; ++i)
                 for (int j = 0; j < N; ++j)
                     p[static_cast<std::size_t>(i) * N + j] =
                         std::remainder(0.9 * (i + j), 2 * M_PI);
             // The second argument is a plain real matrix and not a field, hence the empty field
             // list in this row.
             return make_call(1, scalar(1), host::real_matrix(N, N, p));
         }},
        {"RVPolarizer",
         RVPolarizer,
         1,
         "expects three input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}, {2, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.4), gauss_field(N), gauss_field(N)); }},
        {"RVBeamMix",
         RVBeamMix,
         1,
         "expects two input arguments",
         "expects one output argument",
         {},
         {{0, "Input field 1 is not a Rayvault field."},
          {1, "Input field 2 is not a Rayvault field."}},
         [](int N) { return make_call(1, gauss_field(N), gauss_field(N)); }},
        {"RVTransmitMultilayer",
         RVTransmitMultilayer,
         1,
         "expects seven input arguments",
         "expects one output argument",
         kFilmScalars,
         {{6, kNotFieldMsg}},
         [](int N) {
             // Positions 3 and 4 hold columns of two entries each, which is why kFilmScalars skips
             // from 2 to 5. The columns must keep equal lengths, since their entries belong
             // together in pairs. The substrate index is given as a real 1.5, although a complex
             // one would also pass its check.
             return make_call(1, scalar(0), scalar(1.0), scalar(1.5),
                              host::real_matrix(2, 1, {2.3, 1.38}),
                              host::real_matrix(2, 1, {1e-7, 1.8e-7}), scalar(0.2), gauss_field(N));
         }},
        {"RVReflectMultilayer",
         RVReflectMultilayer,
         1,
         "expects seven input arguments",
         "expects one output argument",
         kFilmScalars,
         {{6, kNotFieldMsg}},
         [](int N) {
             // The polarisation state is 1 here and 0 for RVTransmitMultilayer, so the two rows
             // together use both values; the other arguments are the same.
             return make_call(1, scalar(1), scalar(1.0), scalar(1.5),
                              host::real_matrix(2, 1, {2.3, 1.38}),
                              host::real_matrix(2, 1, {1e-7, 1.8e-7}), scalar(0.2), gauss_field(N));
         }},
        {"RVGain",
         RVGain,
         1,
         "expects four input argument",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(1.0), scalar(0.5), scalar(1.0), gauss_field(N)); }},
        {"RVAngularSpectrum",
         RVAngularSpectrum,
         1,
         "expects two input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}},
         {{1, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.1), gauss_field(N)); }},
        {"RVFocalPlane",
         RVFocalPlane,
         1,
         "expects four input arguments",
         "expects one output argument",
         {{0, kRealScalarMsg}, {1, kRealScalarMsg}, {2, kRealScalarMsg}},
         {{3, kNotFieldMsg}},
         [](int N) { return make_call(1, scalar(0.5), scalar(2e-3), scalar(N), gauss_field(N)); }},
    };
    // The table is a static local, so this reference, and references to its rows, stay good until
    // the program ends.
    return table;
}

// Finds a row by its exact, case-sensitive name with a linear search. If two rows had the same
// name, the first would be returned and the second could only be reached through all_commands().
const CommandSpec& command(const std::string& name) {
    for (const auto& c : all_commands())
        if (name == c.name) return c;
    // There is no row to return a reference to, so an unknown name ends the whole test program and
    // not just one test. The message goes out first, because abort() need not flush buffered
    // output and stderr is not fully buffered.
    std::fprintf(stderr, "no command %s in the table\n", name.c_str());
    std::abort();
}

}  // namespace rv::testing
