#!/usr/bin/env python3
"""Writes film_reference.inc: reflection, transmission and absorption of thin-film stacks.

Each stack is solved as a boundary-value problem, with no characteristic matrix: in every
medium the field is a forward and a backward plane wave with unknown amplitudes, and the
tangential E and H are continuous at every interface. That gives 2(L + 1) linear equations
for the reflected amplitude, the two amplitudes in each of the L layers and the transmitted
amplitude, solved at 50 digits with mpmath.

  s: U = E_y = a e^{-i k q z} + b e^{+i k q z},  V ~ H_x = q (a e^{-i k q z} - b e^{+i k q z})
  p: U = H_y = a e^{-i k q z} + b e^{+i k q z},  V ~ E_x = (q/n^2) (a e^{..} - b e^{..})

with q = sqrt(n^2 - (n0 sin th)^2) on the branch of a wave that decays or carries power
forward (Im q < 0, or q >= 0 when real; absorbing indices are n - i kappa). The normal
component of the Poynting vector is Re(U conj V) for s and Re(V conj U) for p. From it:

  R = reflected flux / incident flux,  T = flux into the substrate / incident flux,
  A = sum over the layers of (flux entering - flux leaving) / incident flux.

For s-polarization the absorption of each layer is checked once more by quadrature of the
absorbed power density k (-Im n^2) |E|^2 across the layer. The script stops if R + T + A
differs from 1 or if the quadrature disagrees.

Amplitudes are ratios of the tangential electric field (reflected or transmitted over
incident), the convention in which r_s = r_p at normal incidence. The transmitted amplitude
is written as sqrt(T) times the phase of that ratio, so its square is the power fraction.

The wave number is 6.2831852/lambda, the constant of the toolbox's thin-film commands, so
that phase thicknesses agree to the last digit; angles, indices, thicknesses and wavelengths
are written and read as the same doubles.

Run from this folder:  python3 film_reference.py > film_reference.inc
"""
import math

import mpmath as mp

mp.mp.dps = 50

TWO_PI = mp.mpf("6.2831852")
LAMBDA = 633e-9

# Refractive indices near 633 nm.
AG = complex(0.056, -4.28)  # silver
SI = complex(3.88, -0.02)   # silicon
MGF2, ZNS, TIO2, SIO2 = 1.38, 2.35, 2.58, 1.46

CASES = [
    # name, n0, ns, [(n, d)], angle in degrees
    ("air|glass normal", 1.0, 1.52, [], 0.0),
    ("air|glass 70", 1.0, 1.52, [], 70.0),
    ("air|ZnS,MgF2,ZnS|glass 35", 1.0, 1.52, [(ZNS, 67e-9), (MGF2, 115e-9), (ZNS, 67e-9)], 35.0),
    ("air|(TiO2 SiO2)^4|glass 20", 1.0, 1.52, [(TIO2, 61e-9), (SIO2, 108e-9)] * 4, 20.0),
    ("glass|air 60 total", 1.5, 1.0, [], 60.0),
    ("glass|MgF2,ZnS|air 60 total", 1.5, 1.0, [(MGF2, 100e-9), (ZNS, 60e-9)], 60.0),
    ("glass|air 100nm|glass 60 frustrated", 1.5, 1.5, [(1.0, 100e-9)], 60.0),
    ("glass|air 400nm|glass 50 frustrated", 1.5, 1.5, [(1.0, 400e-9)], 50.0),
    ("glass|water 300nm|glass 70 frustrated", 1.5, 1.5, [(1.33, 300e-9)], 70.0),
    ("air|silver 40nm|glass normal", 1.0, 1.52, [(AG, 40e-9)], 0.0),
    ("air|silver 40nm|glass 45", 1.0, 1.52, [(AG, 40e-9)], 45.0),
    ("air|2.0-0.3i 120nm|glass 30", 1.0, 1.52, [(complex(2.0, -0.3), 120e-9)], 30.0),
    ("air|silicon 45", 1.0, SI, [], 45.0),
    ("air|SiO2 100nm|silicon 60", 1.0, SI, [(SIO2, 100e-9)], 60.0),
    ("air|silver 60", 1.0, AG, [], 60.0),
]


def q_of(n, s):
    q = mp.sqrt(mp.mpc(n) ** 2 - s * s)
    if q.imag > 0 or (q.imag == 0 and q.real < 0):
        q = -q
    return q


def solve(pol, n0, ns, layers, th, lam):
    k = TWO_PI / mp.mpf(lam)
    s = mp.mpf(n0) * mp.sin(mp.mpf(th))
    media = [mp.mpc(n0)] + [mp.mpc(n) for n, _ in layers] + [mp.mpc(ns)]
    d = [mp.mpf(0)] + [mp.mpf(t) for _, t in layers]
    q = [q_of(n, s) for n in media]
    # V = g (a e^- - b e^+): the factor that turns amplitudes into the second tangential field.
    g = [qm if pol == 0 else qm / (n * n) for qm, n in zip(q, media)]
    M = len(media)
    # Unknowns: b_0, then a_j, b_j for each layer, then a_s. a_0 = 1, b_s = 0.
    n_unk = 2 * M - 2

    def col_a(m):
        return None if m == 0 else 2 * m - 1

    def col_b(m):
        return None if m == M - 1 else (0 if m == 0 else 2 * m)

    A = mp.zeros(n_unk, n_unk)
    rhs = mp.zeros(n_unk, 1)
    for m in range(M - 1):  # interface between medium m (at its far side) and m + 1 (at z = 0)
        ef = mp.exp(-1j * k * q[m] * d[m])
        eb = mp.exp(1j * k * q[m] * d[m])
        for row, (cf, cb, cf1, cb1) in ((2 * m, (ef, eb, 1, 1)),
                                         (2 * m + 1, (g[m] * ef, -g[m] * eb, g[m + 1], -g[m + 1]))):
            # left medium: cf a_m + cb b_m ; right medium: cf1 a_{m+1} + cb1 b_{m+1}
            if col_a(m) is None:
                rhs[row] -= cf
            else:
                A[row, col_a(m)] += cf
            A[row, col_b(m)] += cb
            A[row, col_a(m + 1)] -= cf1
            if col_b(m + 1) is not None:
                A[row, col_b(m + 1)] -= cb1
    x = mp.lu_solve(A, rhs)
    amp_a = [mp.mpc(1)] + [x[col_a(m)] for m in range(1, M)]
    amp_b = [x[col_b(m)] for m in range(M - 1)] + [mp.mpc(0)]

    def fields(m, z, a=None, b=None):
        a = amp_a[m] if a is None else a
        b = amp_b[m] if b is None else b
        ef = mp.exp(-1j * k * q[m] * z)
        eb = mp.exp(1j * k * q[m] * z)
        return a * ef + b * eb, g[m] * (a * ef - b * eb)

    def flux(m, z, a=None, b=None):
        U, V = fields(m, z, a, b)
        return (U * mp.conj(V)).real if pol == 0 else (V * mp.conj(U)).real

    incident = flux(0, 0, 1, 0)
    R = -flux(0, 0, 0, amp_b[0]) / incident
    T = flux(M - 1, 0) / incident
    absorbed = []
    for m in range(1, M - 1):
        a_m = (flux(m, 0) - flux(m, d[m])) / incident
        if pol == 0:
            density = -mp.im(media[m] ** 2) * k
            quad = mp.quad(lambda z: density * abs(fields(m, z)[0]) ** 2, [0, d[m]]) / incident
            assert abs(quad - a_m) < mp.mpf(10) ** -30, (quad, a_m)
        absorbed.append(a_m)
    A_total = mp.fsum(absorbed)
    assert abs(R + T + A_total - 1) < mp.mpf(10) ** -35, (R, T, A_total)

    # Tangential E: s: U itself; p: V. A backward wave has V = -g b.
    if pol == 0:
        r = amp_b[0]
        t = amp_a[M - 1]
    else:
        r = -amp_b[0]
        t = g[M - 1] * amp_a[M - 1] / g[0]
    tau = mp.sqrt(T) * t / abs(t) if T > 1e-40 else mp.mpc(0)
    substrate_total = q[M - 1].real == 0  # evanescent in the substrate: no flux, phase by branch
    return r, tau, R, T, A_total, substrate_total


def num(v):
    # Rounding residue of the 50-digit solution (a flux of 1e-52 through a lossless layer)
    # is written as the 0 it stands for.
    return mp.nstr(v, 20, min_fixed=-1, max_fixed=-1) if abs(v) > 1e-40 else "0.0"


def dbl(v):
    return repr(float(v))


print("// Generated by film_reference.py: {name, P, n0, ns, L, {n_re}, {n_im}, {d}, Th, lambda,")
print("//  rho, rho_phase, tau, R, T, A}.")
for name, n0, ns, layers, deg in CASES:
    th = deg * math.pi / 180.0  # the double the test passes
    ns = complex(ns)
    for pol in (0, 1):
        r, tau, R, T, A, total = solve(pol, n0, ns, layers, th, LAMBDA)
        nre = ", ".join(dbl(complex(n).real) for n, _ in layers) or "0.0"
        nim = ", ".join(dbl(complex(n).imag) for n, _ in layers) or "0.0"
        ds = ", ".join(dbl(t) for _, t in layers) or "0.0"
        print('{"%s", %d, %s, {%s, %s}, %d, {%s}, {%s}, {%s}, %s, %s,' % (
            name, pol, dbl(n0), dbl(ns.real), dbl(ns.imag), len(layers), nre, nim, ds, dbl(th),
            dbl(LAMBDA)))
        print(" {%s, %s}, %s, {%s, %s}, %s, %s, %s}," % (
            num(r.real), num(r.imag), "false" if total else "true", num(tau.real), num(tau.imag),
            num(R), num(T), num(A)))
