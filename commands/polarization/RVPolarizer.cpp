// RVPolarizer: a linear polarizer at angle Phi passes Fx cos Phi + Fy sin Phi.
#include "commands/commands.hpp"
#include "commands/polarization/polarization.hpp"
#include "numerics/parallel.hpp"

// Reduces the two components of a field vector to one complex field along the polarizer axis.
// RVPolarizer checks the angle and both fields and creates the output once the dimensions agree;
// size, wavelength and curvature are tested after that, and only then does polarize fill the
// samples and the parameter block.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVPolarizer outputs a linear polarized field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVPolarizer(Phi,Fx,Fy);\n\n"
    "\twith:\n"
    "\tPhi=polarizer angle in radians\n"
    "\tFx, Fy = input fields of horizontal and vertical components\n"
    "\tFout   = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "expects three input arguments",
                       "expects one output argument"};

}  // namespace

// The projection of the field vector (Fx, Fy) on the polarizer axis at angle Phi from x.
void polarize(const Field& Fx, const Field& Fy, double Phi, const FieldOut& out) {
    const double c = std::cos(Phi);
    const double s = std::sin(Phi);
    const std::size_t N = static_cast<std::size_t>(Fx.N);
    // In blocks of whole columns on the thread pool.
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            // The same real factors weight both parts, so the relative phase of the components
            // counts: Fx = 1 and Fy = i at Phi = pi/4 give about 0.707 + 0.707i, an intensity of 1
            // out of the total of 2.
            for (std::size_t k = first * N; k < last * N; ++k)
                out.set(k, Fx.real(k) * c + Fy.real(k) * s, Fx.imag(k) * c + Fy.imag(k) * s);
        },
        nullptr, kCopyChunkSamples);
    // Fx's block can stand for both inputs, since RVPolarizer has refused any difference in size
    // or wavelength.
    write_params(out, carried_params(Fx));
}

Message RVPolarizer(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[1])) return m;
    if (Message m = check_field_type(prhs[2])) return m;
    const double Phi = read_scalar(prhs[0]);
    Field Fx, Fy;
    if (Message m = check_field_shape(prhs[1], Fx)) return m;
    if (Message m = check_field_shape(prhs[2], Fy)) return m;
    if (Fx.N != Fy.N) return "Input fields must have equal grid dimensions.";
    FieldOut out;
    if (Message m = create_field(plhs[0], Fx, out)) return m;
    // Sizes and wavelengths are compared exactly, with no tolerance, and a NaN in either field is
    // refused because it compares unequal to everything.
    if (Fx.size != Fy.size) return "Input fields must have equal grid sizes.";
    if (Fx.lambda != Fy.lambda) return "Input fields must have equal wave lengths.";
    if (Fx.curvature != 0.0 || Fy.curvature != 0.0)
        return "One of the input fields has spherical coordinates.";
    polarize(Fx, Fy, Phi, out);
    return nullptr;
}

}  // namespace rv
