#!/usr/bin/env python3
"""Reference values for the direct-integration tests (writes forward_square_reference.inc).

A plane wave through a rectangular aperture, laid out on a field grid as whole open cells: cells
k_lo .. k_hi along x and l_lo .. l_hi along y of an N x N grid of spacing d = size / N, cell k
spanning (k - N div 2 -+ 1/2) d. Held constant over its cells, this field is 1 on the rectangle
x1 <= x <= x2, y1 <= y <= y2 and 0 elsewhere, and its paraxial (Fresnel) diffraction integral

    U(x, y) = 1/(i lambda z) int int exp(i pi ((xi - x)^2 + (eta - y)^2) / (lambda z)) dxi deta

factors into U = (-i/2) g(x; x1, x2) g(y; y1, y2) with

    g(x; x1, x2) = [C(b) - C(a)] + i [S(b) - S(a)],  a = (x1 - x) s,  b = (x2 - x) s,
    s = sqrt(2 / (lambda z)),

S and C the Fresnel integrals int_0^t sin(pi u^2 / 2) du and int_0^t cos(pi u^2 / 2) du. The
table holds g at every output sample x'_i = (i - N' div 2) NewSize / N' of each case, for the x
and the y factor. Everything is computed in decimal arithmetic from the exact binary values of
the double inputs: the Fresnel integrals by their power series, with enough digits that the
series' cancellation leaves more than 40 correct ones (checked against a second evaluation with
20 more digits), pi by Machin's formula. No floating-point library function is used.

Run: python3 forward_square_reference.py > forward_square_reference.inc
"""
import math
from decimal import Decimal, getcontext, localcontext

# name, N, size, lambda, z, (k_lo, k_hi), (l_lo, l_hi), N', NewSize
CASES = [
    # a centred square of 33 open cells at Fresnel number (16.5 d)^2 / (lambda z) = 13.29,
    # onto the input's own grid
    ("square33", 128, 1e-3, 5e-7, 2.5e-3, (48, 80), (48, 80), 128, 1e-3),
    # an off-centre rectangle onto a wider grid of another dimension
    ("rect_wide", 128, 1e-3, 5e-7, 4e-3, (40, 72), (60, 80), 96, 1.5e-3),
    # an odd input grid onto a smaller, finer grid
    ("rect_odd", 75, 0.9e-3, 633e-9, 6e-3, (20, 44), (33, 52), 50, 0.6e-3),
]


def _atan_inv(n):
    """atan(1/n) by its Taylor series, at the working precision."""
    x = Decimal(1) / n
    x2, term, total, k = x * x, x, x, 1
    eps = Decimal(10) ** -(getcontext().prec + 5)
    while True:
        term *= -x2
        k += 2
        if abs(term / k) < eps:
            return total
        total += term / k


_PI = {}


def machin_pi():
    prec = getcontext().prec
    if prec not in _PI:
        _PI[prec] = 16 * _atan_inv(5) - 4 * _atan_inv(239)
    return _PI[prec]


def fresnel(t, extra):
    """S(t), C(t) by the power series sum_m (-1)^floor(m/2) (pi t^2/2)^m t / (m! (2m + 1))."""
    t = Decimal(t)
    a0 = math.pi / 2 * float(t) ** 2  # only to size the working precision
    digits = 60 + extra + int(a0 / math.log(10)) + 10
    with localcontext() as ctx:
        ctx.prec = digits
        a = machin_pi() / 2 * t * t
        s = c = Decimal(0)
        term = t  # a^m t / m!
        m = 0
        tiny = Decimal(10) ** -(60 + extra)
        while True:
            part = term / (2 * m + 1)
            sign = -1 if (m // 2) % 2 else 1
            if m % 2:
                s += sign * part
            else:
                c += sign * part
            m += 1
            term = term * a / m
            if m > a0 + 10 and abs(term) < tiny:
                break
    return +s, +c


def g_factor(x, x1, x2, scale):
    sb, cb = fresnel((x2 - x) * scale, 0)
    sa, ca = fresnel((x1 - x) * scale, 0)
    # the same with twenty more digits: the series must have converged to the quoted digits
    sb2, cb2 = fresnel((x2 - x) * scale, 20)
    sa2, ca2 = fresnel((x1 - x) * scale, 20)
    re, im = cb - ca, sb - sa
    assert abs(re - (cb2 - ca2)) < Decimal(10) ** -35 and abs(im - (sb2 - sa2)) < Decimal(10) ** -35
    return re, im


def main():
    print("// Made by forward_square_reference.py: g = [C(b) - C(a)] + i [S(b) - S(a)] at every")
    print("// output sample, in decimal arithmetic; U(i, j) = (-i/2) gx[i] gy[j].")
    for name, N, size, lam, z, (klo, khi), (llo, lhi), Np, new_size in CASES:
        with localcontext() as ctx:
            ctx.prec = 80
            D = Decimal
            d = D(size) / N
            scale = (D(2) / (D(lam) * D(z))).sqrt()
            half = N // 2
            x1, x2 = (klo - half - D("0.5")) * d, (khi - half + D("0.5")) * d
            y1, y2 = (llo - half - D("0.5")) * d, (lhi - half + D("0.5")) * d
            dp = D(new_size) / Np
            xs = [(i - Np // 2) * dp for i in range(Np)]
        print(f"constexpr SquareFactor k_{name}_gx[{Np}] = {{")
        for x in xs:
            re, im = g_factor(x, x1, x2, scale)
            print(f"    {{{re:.20e}, {im:.20e}}},")
        print("};")
        print(f"constexpr SquareFactor k_{name}_gy[{Np}] = {{")
        for y in xs:
            re, im = g_factor(y, y1, y2, scale)
            print(f"    {{{re:.20e}, {im:.20e}}},")
        print("};")


if __name__ == "__main__":
    main()
