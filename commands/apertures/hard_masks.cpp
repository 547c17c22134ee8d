// The rectangle shared by the rectangular aperture and screen.
#include <cmath>

#include "commands/apertures/apertures.hpp"

namespace rv {

namespace {

// Degrees to radians, negated, with pi taken as 3.1415927: the rectangle's own axes are the
// grid's turned by -Phi degrees, so that a positive Phi turns it from +x toward -y.
constexpr double kMinusDegree = -0.01745329277777778;

}  // namespace

void rect_mask(const Field& in, const FieldOut& out, double w, double h, double x_shift,
               double y_shift, double Phi, bool screen) {
    const double hw = w * 0.5;
    const double hh = h * 0.5;
    if (Phi == 0.0) {
        if (screen)
            hard_mask_loop(in, out, x_shift, y_shift, [=](double dx, double dy) {
                return std::fabs(dx) < hw && std::fabs(dy) < hh;
            });
        else
            hard_mask_loop(in, out, x_shift, y_shift, [=](double dx, double dy) {
                return std::fabs(dx) > hw || std::fabs(dy) > hh;
            });
        return;
    }
    // Any other Phi, NaN included: (u, v) are the offsets in the rectangle's own axes.
    const double theta = Phi * kMinusDegree;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    if (screen)
        hard_mask_loop(in, out, x_shift, y_shift, [=](double dx, double dy) {
            const double u = dy * s + dx * c;
            const double v = dy * c - dx * s;
            return std::fabs(u) < hw && std::fabs(v) < hh;
        });
    else
        hard_mask_loop(in, out, x_shift, y_shift, [=](double dx, double dy) {
            const double u = dy * s + dx * c;
            const double v = dy * c - dx * s;
            return std::fabs(u) > hw || std::fabs(v) > hh;
        });
}

}  // namespace rv
