// The characteristic matrix of a thin-film stack and the two commands built on it.
#include "commands/multilayer/multilayer.hpp"

#include <algorithm>
#include <cmath>

namespace rv {

namespace {

// 2 pi to eight digits: the layers' phase thicknesses are formed with this value.
constexpr double kFilmTwoPi = 6.2831852;

constexpr char kPolScalarMsg[] = "Polarisation state must be a real scalar.";
constexpr char kPolValueMsg[] = "Polarization state must be 0 or 1.";
constexpr char kIncidentMsg[] = "Incident refractive index must be a real scalar.";
constexpr char kSubstrateMsg[] = "Substrate refractive index must be a (complex) scalar.";
constexpr char kIndexColumnMsg[] = "Expects one column in refractive index vector.";
constexpr char kThicknessRealMsg[] = "layer thickness must be a real vector";
constexpr char kThicknessColumnMsg[] = "Expects one column in layer thickness vector.";
constexpr char kLengthsMsg[] = "Layer thickness and layer index vectors nust have equal lengths.";
constexpr char kAngleMsg[] = "angle of incidence must be a real scalar.";

// m cos(theta_m) in a medium of index m, from the invariant S2 = (n_inc sin Th)^2.
cmplx film_q(cmplx m, cmplx S2) { return Csqrt(Csub(Cmul(m, m), S2)); }

}  // namespace

FilmMatrix film_matrix(const FilmStack& stack, FilmPolarization pol, double Th, double lambda) {
    const double n_inc = stack.n_inc;
    const double c0 = std::cos(Th);
    const double s0 = std::sin(Th);
    const cmplx S2 = Complex((s0 * s0) * (n_inc * n_inc), 0.0);
    const double eta0_s = c0 * n_inc;
    const double eta0_p = n_inc / c0;
    const double k = kFilmTwoPi / lambda;
    const cmplx ns2 = Cmul(stack.ns, stack.ns);
    const cmplx qs = film_q(stack.ns, S2);
    const cmplx etas_p = Cdiv(ns2, qs);
    const bool s = pol == FilmPolarization::s;
    const cmplx i = Complex(0.0, 1.0);

    FilmMatrix M{Complex(1.0, 0.0), Complex(0.0, 0.0),   Complex(0.0, 0.0),
                 Complex(1.0, 0.0), s ? eta0_s : eta0_p, s ? qs : etas_p};
    for (std::size_t j = 0; j < stack.layers; ++j) {
        const std::size_t at = j * static_cast<std::size_t>(stack.n_step);
        const cmplx nj = Complex(stack.n_re[at], stack.n_im ? stack.n_im[at] : 0.0);
        const cmplx qj = film_q(nj, S2);
        const cmplx eta = s ? qj : Cdiv(Cmul(nj, nj), qj);
        const cmplx delta = RCmul(stack.d[j] * k, qj);
        const cmplx sn = Csin(delta);
        const cmplx cs = Ccos(delta);
        const cmplx i_eta_sn = Cmul(i, Cmul(eta, sn));
        const cmplx i_sn_eta = Cmul(i, Cdiv(sn, eta));
        // M <- M [[cos, i sin/eta], [i eta sin, cos]]
        const cmplx m11 = Cadd(Cmul(M.m11, cs), Cmul(M.m12, i_eta_sn));
        const cmplx m12 = Cadd(Cmul(M.m11, i_sn_eta), Cmul(M.m12, cs));
        const cmplx m21 = Cadd(Cmul(M.m21, cs), Cmul(M.m22, i_eta_sn));
        const cmplx m22 = Cadd(Cmul(M.m21, i_sn_eta), Cmul(M.m22, cs));
        M.m11 = m11;
        M.m12 = m12;
        M.m21 = m21;
        M.m22 = m22;
    }
    return M;
}

cmplx film_coefficient(const FilmStack& stack, FilmPolarization pol, double Th, double lambda,
                       FilmCoefficient which) {
    const FilmMatrix M = film_matrix(stack, pol, Th, lambda);
    // [B, C] = M [1, etas]: the stack and substrate seen as one admittance C/B.
    const cmplx B = Cadd(M.m11, Cmul(M.m12, M.etas));
    const cmplx C = Cadd(M.m21, Cmul(M.m22, M.etas));
    const cmplx den = Cadd(RCmul(M.eta0, B), C);
    if (which == FilmCoefficient::reflection) return Cdiv(Csub(RCmul(M.eta0, B), C), den);
    // The power entering the substrate is Re(etas)/Re(eta0) |2 eta0/(eta0 B + C)|^2 of the
    // incident power; an evanescent substrate (total reflection) has Re(etas) = 0 and takes
    // none. A NaN ratio stays NaN.
    const double scale = std::sqrt(std::max(M.etas.re / M.eta0, 0.0));
    return RCmul(scale, Cdiv(Complex(2.0 * M.eta0, 0.0), den));
}

void film_apply(const Field& in, const FieldOut& out, cmplx coef) {
    const std::size_t NN = in.samples();
    for (std::size_t k = 0; k < NN; ++k) {
        const double re = in.real(k);
        const double im = in.imag(k);
        out.set(k, re * coef.re - im * coef.im, re * coef.im + im * coef.re);
    }
    write_params(out, carried_params(in));
}

Message film_command(const Command& cmd, FilmCoefficient which, int nlhs, mxArray* plhs[], int nrhs,
                     const mxArray* prhs[]) {
    if (Message m = check_counts(cmd, nlhs, nrhs)) return m;
    const mxArray* P = prhs[0];
    const mxArray* N0 = prhs[1];
    const mxArray* Ns = prhs[2];
    const mxArray* N = prhs[3];
    const mxArray* d = prhs[4];
    const mxArray* Th = prhs[5];
    const mxArray* Fin = prhs[6];

    if (Message m = check_real_scalar(P, kPolScalarMsg)) return m;
    if (Message m = check_real_scalar(N0, kIncidentMsg)) return m;
    if (Message m = check_complex_scalar(Ns, kSubstrateMsg)) return m;
    if (Message m = check_real_scalar(Th, kAngleMsg)) return m;
    // The layer columns are read as doubles, so other storage is refused with the column
    // messages rather than read beyond its data.
    if (Message m = check_full_double(N, kIndexColumnMsg)) return m;
    if (Message m = check_column(N, kIndexColumnMsg)) return m;
    if (Message m = check_full_double(d, kThicknessRealMsg)) return m;
    if (Message m = check_real_array(d, kThicknessRealMsg)) return m;
    if (Message m = check_column(d, kThicknessColumnMsg)) return m;
    const ArrayData n_layers = array_data(N);
    const ArrayData d_layers = array_data(d);
    if (d_layers.rows != n_layers.rows) return kLengthsMsg;
    if (Message m = check_field_type(Fin)) return m;
    Field in;
    if (Message m = check_field_shape(Fin, in)) return m;

    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    int pol = 0;
    if (Message m = read_int(read_scalar(P), pol, kPolValueMsg)) return m;
    if (pol != 0 && pol != 1) return kPolValueMsg;

    FilmStack stack;
    stack.n_inc = read_scalar(N0);
    double ns_re = 0, ns_im = 0;
    read_complex_scalar(Ns, ns_re, ns_im);
    stack.ns = Complex(ns_re, ns_im);
    stack.layers = n_layers.rows;
    if (stack.layers > 0) {
        stack.n_re = n_layers.re;
        stack.n_im = n_layers.im;
        stack.n_step = n_layers.step;
        stack.d = d_layers.re;
        if (stack.n_re == nullptr || stack.d == nullptr) return kIndexColumnMsg;
    }
    const cmplx coef = film_coefficient(stack, pol == 0 ? FilmPolarization::s : FilmPolarization::p,
                                        read_scalar(Th), in.lambda, which);
    film_apply(in, out, coef);
    return nullptr;
}

}  // namespace rv
