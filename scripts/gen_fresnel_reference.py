#!/usr/bin/env python3
"""Reference values of the Fresnel integrals for the unit tests of fresnl.

S(x) = int_0^x sin(pi t^2 / 2) dt and C(x) = int_0^x cos(pi t^2 / 2) dt, computed with mpmath
at 60 significant digits (and checked against a second evaluation at 90 digits) for the exact
double arguments listed below. Each line of the output holds x (17 significant digits, which
reproduce the double exactly), S(x) and C(x) (30 significant digits).

    python3 scripts/gen_fresnel_reference.py > tests/unit/numerics/fresnel_reference.txt
"""
import math
import sys

import mpmath


def arguments():
    xs = {0.0, 1.0, 3.0, 0.5, 2.0, 2.5, 5.0, 10.0}
    # Tiny arguments: S ~ pi x^3 / 6 and C ~ x.
    for e in range(-12, 0):
        xs.add(10.0 ** e)
        xs.add(3.7 * 10.0 ** e)
    # Small-argument branch, densely.
    for k in range(1, 161):
        xs.add(k * 0.01)
    # Around the switch point: the double whose square is exactly 2.5625, and its neighbours.
    sw = 1.6007810593582121
    assert sw * sw == 2.5625
    lo = hi = sw
    for _ in range(4):
        lo = math.nextafter(lo, 0.0)
        hi = math.nextafter(hi, math.inf)
        xs.update((lo, hi))
    xs.add(sw)
    xs.update((1.6, 1.6007, 1.6008, 1.61))
    # Asymptotic branch: fine steps up to 10, then logarithmic up to the saturation point.
    for k in range(161, 1001, 3):
        xs.add(k * 0.01)
    x = 10.0
    while x < 36974.0:
        xs.add(x)
        x *= 1.07
    xs.update((12.345, 99.99, 1234.5678, 20000.5, 36973.0, 36973.99))
    sat = 36974.0
    xs.add(sat)
    xs.add(math.nextafter(sat, 0.0))
    # Beyond saturation fresnl returns 0.5; the table holds the true values for the bound test.
    xs.update((math.nextafter(sat, math.inf), 36975.0, 1.0e5, 1.0e7))
    return sorted(xs)


def reference(x, dps):
    with mpmath.workdps(dps):
        mx = mpmath.mpf(x)
        return mpmath.fresnels(mx), mpmath.fresnelc(mx)


def main():
    out = sys.stdout
    out.write("# x S(x) C(x); made by scripts/gen_fresnel_reference.py (mpmath, 60 digits)\n")
    for x in arguments():
        s, c = reference(x, 60)
        s2, c2 = reference(x, 90)
        with mpmath.workdps(60):
            for a, b in ((s, s2), (c, c2)):
                if a != 0:
                    assert abs((a - b) / a) < mpmath.mpf(10) ** -40, x
        out.write("%.17g %s %s\n" % (x, mpmath.nstr(s, 30, min_fixed=-1, max_fixed=-1),
                                     mpmath.nstr(c, 30, min_fixed=-1, max_fixed=-1)))


if __name__ == "__main__":
    main()
