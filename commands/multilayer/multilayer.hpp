// Thin-film stacks by the characteristic-matrix method, shared by RVTransmitMultilayer and
// RVReflectMultilayer.
#pragma once

#include <cstddef>

#include "core/rayvault.hpp"
#include "numerics/cmplx.hpp"

namespace rv {

// A plane stack between an incident medium and a substrate, first layer on the incident side.
struct FilmStack {
    double n_inc = 1.0;            // index of the incident medium (real)
    cmplx ns{1.0, 0.0};            // index of the substrate
    std::size_t layers = 0;        // L
    const double* n_re = nullptr;  // layer indices, L values each
    const double* n_im = nullptr;  // null: real indices
    std::ptrdiff_t n_step = 1;     // layer j at n_re[j * n_step], n_im[j * n_step]
    const double* d = nullptr;     // geometrical thicknesses, in the unit of lambda
};

enum class FilmPolarization { s, p };
enum class FilmCoefficient { transmission, reflection };

// The stack's characteristic matrix, and the tilted admittances of the incident medium and
// the substrate for the chosen polarization.
struct FilmMatrix {
    cmplx m11, m12, m21, m22;
    double eta0;
    cmplx etas;
};

FilmMatrix film_matrix(const FilmStack& stack, FilmPolarization pol, double Th, double lambda);

// The amplitude coefficient of the stack: tau (scaled by sqrt(max(Re etas / eta0, 0)) so that
// |tau|^2 is the power fraction carried into the substrate, 0 under total reflection) or rho.
cmplx film_coefficient(const FilmStack& stack, FilmPolarization pol, double Th, double lambda,
                       FilmCoefficient which);

// out = in * coef at every sample, and the parameter block carried over.
void film_apply(const Field& in, const FieldOut& out, cmplx coef);

// The whole command for either coefficient: checks, output, computation.
Message film_command(const Command& cmd, FilmCoefficient which, int nlhs, mxArray* plhs[], int nrhs,
                     const mxArray* prhs[]);

}  // namespace rv
