// The loop and the frame shared by RVSubIntensity, RVSubPhase, RVMultIntensity and RVMultPhase.
#include <cmath>

#include "commands/sources/sources.hpp"
#include "numerics/parallel.hpp"
#include "numerics/phase.hpp"

namespace rv {

void profile_samples(ProfileOp op, const Field& in, const ArrayData& profile, const FieldOut& out) {
    const std::size_t N = static_cast<std::size_t>(in.N);
    const double* p = profile.re;
    const std::ptrdiff_t ps = profile.step;
    // In blocks of whole columns on the thread pool: each sample on its own, the same bits for
    // every thread count.
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first * N; k < last * N; ++k) {
                const double re = in.real(k);
                const double im = in.imag(k);
                switch (op) {
                    case ProfileOp::kSubIntensity: {
                        // The amplitude sqrt(p) on the sample's own polar angle.
                        const double a = std::sqrt(p[k * ps]);
                        apply_phase(a, 0.0, phase(im, re), out.real(k), out.imag(k));
                        break;
                    }
                    case ProfileOp::kSubPhase: {
                        const double a = std::sqrt(re * re + im * im);
                        apply_phase(a, 0.0, p[k * ps], out.real(k), out.imag(k));
                        break;
                    }
                    case ProfileOp::kMultIntensity: {
                        const double a = std::sqrt(p[k * ps]);
                        out.set(k, re * a, a * im);
                        break;
                    }
                    case ProfileOp::kMultPhase:
                        apply_phase(re, im, p[k * ps], out.real(k), out.imag(k));
                        break;
                }
            }
        },
        nullptr);
    write_params(out, carried_params(in));
}

Message profile_command(const ProfileCommand& cmd, int nlhs, mxArray* plhs[], int nrhs,
                        const mxArray* prhs[]) {
    if (Message m = check_counts(cmd.frame, nlhs, nrhs)) return m;
    if (Message m = check_field_type(prhs[1])) return m;
    Field in;
    if (Message m = check_field_shape(prhs[1], in)) return m;
    const mxArray* profile = prhs[0];
    if (Message m = check_square_of(profile, static_cast<std::size_t>(in.N), cmd.shape_msg))
        return m;
    // Exactly N*N doubles are read: an integer image or a sparse matrix holds something else.
    ArrayData p;
    if (Message m = read_full_double(profile, p, cmd.type_msg)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    profile_samples(cmd.op, in, p, out);
    return nullptr;
}

}  // namespace rv
