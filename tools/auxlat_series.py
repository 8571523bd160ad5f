#!/usr/bin/env python3
"""Derives the 7-harmonic Fourier series of the auxiliary latitudes.

Each auxiliary latitude x(phi) (conformal chi, authalic beta, rectifying mu)
is written as phi + sum_k C_k sin(2 k phi), and the inverse as
x + sum_k D_k sin(2 k x). C_k and D_k are Taylor polynomials cut after the
seventh power of e2 (conformal, authalic) or of the third flattening n
(rectifying, meridian arc). The expansion is exact rational arithmetic on
trigonometric polynomials kept in Laurent form in z = exp(i phi), so every
coefficient comes out as an exact fraction.

Run:  python3 tools/auxlat_series.py > tools/auxlat_series.txt
      python3 tools/auxlat_series.py --header > qv/src/engine/math/aux_latitude_coefficients.h
The build does not run this script; its outputs are kept in the tree.
"""
import sys
from fractions import Fraction as Fr

ORDER = 7          # highest power of e2 (or n) kept
HARMONICS = 7      # sin 2x ... sin 14x


class G:
    """Gaussian rational a + b i."""
    __slots__ = ("re", "im")

    def __init__(self, re=0, im=0):
        self.re, self.im = Fr(re), Fr(im)

    def __add__(self, o):
        return G(self.re + o.re, self.im + o.im)

    def __sub__(self, o):
        return G(self.re - o.re, self.im - o.im)

    def __mul__(self, o):
        return G(self.re * o.re - self.im * o.im, self.re * o.im + self.im * o.re)

    def __truediv__(self, o):
        d = o.re * o.re + o.im * o.im
        return G((self.re * o.re + self.im * o.im) / d, (self.im * o.re - self.re * o.im) / d)

    def iszero(self):
        return self.re == 0 and self.im == 0


class L:
    """Trigonometric polynomial as a Laurent polynomial in z = exp(i phi)."""

    def __init__(self, d=None):
        self.d = {m: c for m, c in (d or {}).items() if not c.iszero()}

    @staticmethod
    def const(c):
        return L({0: G(c)})

    def __add__(self, o):
        r = dict(self.d)
        for m, c in o.d.items():
            r[m] = r.get(m, G()) + c
        return L(r)

    def __sub__(self, o):
        return self + o.scale(G(-1))

    def scale(self, g):
        return L({m: c * g for m, c in self.d.items()})

    def __mul__(self, o):
        r = {}
        for m1, c1 in self.d.items():
            for m2, c2 in o.d.items():
                r[m1 + m2] = r.get(m1 + m2, G()) + c1 * c2
        return L(r)

    def deriv(self):
        return L({m: c * G(0, m) for m, c in self.d.items()})

    def div_cos(self):
        """Exact division by cos phi = (z + 1/z) / 2."""
        if not self.d:
            return L()
        lo, hi = min(self.d), max(self.d)
        # p(z) = z^-lo * self, a polynomial; divide 2 z p(z) by (z^2 + 1).
        p = [G() for _ in range(hi - lo + 2)]
        for m, c in self.d.items():
            p[m - lo + 1] = c * G(2)
        q = [G() for _ in range(len(p))]
        for k in range(len(p) - 1, 1, -1):
            c = p[k]
            q[k - 2] = c
            p[k] = p[k] - c
            p[k - 2] = p[k - 2] - c
        if not (p[0].iszero() and p[1].iszero()):
            raise ValueError("not divisible by cos")
        return L({k + lo: c for k, c in enumerate(q)})

    def sine_coefficients(self):
        """Coefficients of sin(2k phi), k = 1..HARMONICS; checks the rest is 0."""
        out = []
        for k in range(1, HARMONICS + 1):
            c = self.d.get(2 * k, G())
            cm = self.d.get(-2 * k, G())
            # a sin(2k phi) = a (z^2k - z^-2k) / (2 i): coefficient of z^2k is -i a / 2.
            a = c * G(0, 2)
            assert (c + cm).iszero() and a.im == 0, "not an odd real series"
            out.append(a.re)
        for m in self.d:
            assert m % 2 == 0 and 0 < abs(m) <= 2 * HARMONICS, m
        return out


SIN = L({1: G(0, Fr(-1, 2)), -1: G(0, Fr(1, 2))})   # (z - 1/z) / (2 i)
COS = L({1: G(Fr(1, 2)), -1: G(Fr(1, 2))})


class S:
    """Power series in one small parameter with trigonometric coefficients."""

    def __init__(self, terms=None):
        self.t = list(terms or []) + [L()] * (ORDER + 1)
        self.t = self.t[:ORDER + 1]

    def __add__(self, o):
        return S([a + b for a, b in zip(self.t, o.t)])

    def __sub__(self, o):
        return S([a - b for a, b in zip(self.t, o.t)])

    def __mul__(self, o):
        r = [L() for _ in range(ORDER + 1)]
        for i, a in enumerate(self.t):
            if not a.d:
                continue
            for j in range(ORDER + 1 - i):
                if o.t[j].d:
                    r[i + j] = r[i + j] + a * o.t[j]
        return S(r)

    def scale(self, g):
        return S([a.scale(g) for a in self.t])

    def map(self, f):
        return S([f(a) for a in self.t])


def scalar_series(coefs):
    return S([L.const(c) for c in coefs])


def power(x, k):
    r = S([L.const(1)])
    for _ in range(k):
        r = r * x
    return r


def series_from_harmonics(coefs):
    """sum_k C_k(param) sin 2k x as a series; coefs[k-1][j] = coefficient of param^j."""
    r = S()
    for k, poly in enumerate(coefs, start=1):
        s2k = L({2 * k: G(0, Fr(-1, 2)), -2 * k: G(0, Fr(1, 2))})
        r = r + S([s2k.scale(G(c)) for c in poly])
    return r


def harmonics_of(x):
    """Inverse of series_from_harmonics: coefs[k-1][j]."""
    cols = [t.sine_coefficients() if t.d else [Fr(0)] * HARMONICS for t in x.t]
    return [[cols[j][k] for j in range(ORDER + 1)] for k in range(HARMONICS)]


def taylor_shift(f_terms_deriv, d):
    """f(x + d) = sum_m d^m / m! f^(m)(x), f given by its series (coefficients trig in x)."""
    r = S()
    dm = S([L.const(1)])
    fact = 1
    deriv = f_terms_deriv
    for m in range(ORDER + 1):
        r = r + (dm * deriv).scale(G(Fr(1, fact)))
        dm = dm * d
        fact *= m + 1
        deriv = deriv.map(L.deriv)
    return r


def revert(c):
    """Coefficients of the inverse series of x = phi + F(phi)."""
    f = series_from_harmonics(c)
    g = S()
    for _ in range(ORDER + 1):
        g = taylor_shift(f, g).scale(G(-1))
    return harmonics_of(g)


def conformal_forward():
    # chi = gd(psi0 - delta), delta = e atanh(e sin phi) = sum_j e2^(j+1) s^(2j+1)/(2j+1)
    delta = S()
    for j in range(ORDER):
        t = [L()] * (ORDER + 1)
        t[j + 1] = power_l(SIN, 2 * j + 1).scale(G(Fr(1, 2 * j + 1)))
        delta = delta + S(t)
    # gd^(k)(psi0) = D^(k-1) cos phi, with D = cos phi d/dphi.
    r = S()
    mdel = delta.scale(G(-1))
    dk = S([L.const(1)])
    fact = 1
    g = COS
    for k in range(1, ORDER + 1):
        dk = dk * mdel
        fact *= k
        r = r + (dk * S([g])).scale(G(Fr(1, fact)))
        g = COS * g.deriv()
    return harmonics_of(r)


def power_l(x, k):
    r = L.const(1)
    for _ in range(k):
        r = r * x
    return r


def authalic_forward():
    # sin beta = q(phi)/q_p = sum_j c_j t^j s^(2j+1) / sum_j c_j t^j, c_j = (2j+2)/(2j+1).
    c = [Fr(2 * j + 2, 2 * j + 1) for j in range(ORDER + 1)]
    num = S([power_l(SIN, 2 * j + 1).scale(G(c[j])) for j in range(ORDER + 1)])
    den = [c[j] for j in range(ORDER + 1)]
    inv = [Fr(0)] * (ORDER + 1)            # 1 / den as a power series
    inv[0] = 1 / den[0]
    for n in range(1, ORDER + 1):
        inv[n] = -sum(den[k] * inv[n - k] for k in range(1, n + 1)) / den[0]
    x = num * scalar_series(inv)
    eps = x - S([SIN])
    # beta = phi + gamma; cos phi * gamma = eps + s (1 - cos gamma) - cos phi (sin gamma - gamma)
    gam = S()
    for j in range(1, ORDER + 1):
        one_m_cos = S()
        sin_m_x = S()
        gk = S([L.const(1)])
        fact = 1
        for k in range(1, ORDER + 1):
            gk = gk * gam
            fact *= k
            if k % 2 == 0:
                one_m_cos = one_m_cos + gk.scale(G(Fr((-1) ** (k // 2 + 1), fact)))
            elif k >= 3:
                sin_m_x = sin_m_x + gk.scale(G(Fr((-1) ** (k // 2), fact)))
        rhs = eps + S([SIN]) * one_m_cos - S([COS]) * sin_m_x
        t = list(gam.t)
        t[j] = rhs.t[j].div_cos()
        gam = S(t)
    return harmonics_of(gam)


def binom_half(expo, k):
    """Binomial coefficient (expo choose k) for rational expo."""
    r = Fr(1)
    for i in range(k):
        r = r * (expo - i) / (i + 1)
    return r


def meridian():
    """Meridian arc / a = (1-n)^2 (1+n) * integral (1 + n z^2)^(-3/2) (1 + n z^-2)^(-3/2).

    Returns (constant term A0 as n-series, harmonic series B_k)."""
    e = Fr(-3, 2)
    f1 = S([L({2 * k: G(binom_half(e, k))}) for k in range(ORDER + 1)])
    f2 = S([L({-2 * k: G(binom_half(e, k))}) for k in range(ORDER + 1)])
    pre = scalar_series([Fr(1), Fr(-1), Fr(-1), Fr(1)] + [Fr(0)] * 4)   # (1-n)^2 (1+n)
    integrand = f1 * f2 * pre
    a0 = [t.d.get(0, G()).re for t in integrand.t]
    # integral of z^m dphi = z^m / (i m)
    integ = integrand.map(lambda l: L({m: c / G(0, m) for m, c in l.d.items() if m != 0}))
    return a0, harmonics_of(integ)


def series_mul(a, b):
    r = [Fr(0)] * (ORDER + 1)
    for i, x in enumerate(a):
        for j in range(ORDER + 1 - i):
            r[i + j] += x * b[j]
    return r


def series_inv(a):
    r = [Fr(0)] * (ORDER + 1)
    r[0] = 1 / a[0]
    for n in range(1, ORDER + 1):
        r[n] = -sum(a[k] * r[n - k] for k in range(1, n + 1)) / a[0]
    return r


def rectifying_and_arc():
    a0, b = meridian()
    inv_a0 = series_inv(a0)
    mu = [series_mul(bk, inv_a0) for bk in b]
    # qv_q form: a/(1+n) ((1 + n^2/4 + ...) phi + S(phi)), so S = (1+n) * B_k
    arc = [series_mul(bk, [Fr(1), Fr(1)] + [Fr(0)] * (ORDER - 1)) for bk in b]
    lead = series_mul(a0, [Fr(1), Fr(1)] + [Fr(0)] * (ORDER - 1))
    return mu, arc, lead


def main():
    chi = conformal_forward()
    beta = authalic_forward()
    mu, arc, lead = rectifying_and_arc()
    tables = [
        ("phi_to_chi", "e2", chi), ("chi_to_phi", "e2", revert(chi)),
        ("phi_to_beta", "e2", beta), ("beta_to_phi", "e2", revert(beta)),
        ("phi_to_mu", "n", mu), ("mu_to_phi", "n", revert(mu)),
        ("meridian_arc", "n", arc),
    ]
    # Cross-checks against the published leading terms.
    assert chi[0][1:5] == [Fr(-1, 2), Fr(-5, 24), Fr(-3, 32), Fr(-281, 5760)]
    assert chi[6][7] == Fr(-1202917, 5535129600)
    assert tables[1][2][6][7] == Fr(2396347, 691891200)
    assert beta[0][1:5] == [Fr(-1, 3), Fr(-31, 180), Fr(-59, 560), Fr(-42811, 604800)]
    assert tables[3][2][1][2:5] == [Fr(23, 360), Fr(251, 3780), Fr(102287, 1814400)]
    assert mu[0] == [0, Fr(-3, 2), 0, Fr(9, 16), 0, Fr(-3, 32), 0, Fr(57, 2048)]
    # The leading mu-to-phi term is 6459601/860160 n^7 (checked numerically
    # against a quadrature of the meridian arc); 6845701/860160 is a misprint
    # that circulates.
    assert tables[5][2][6][7] == Fr(6459601, 860160)
    assert mu[6][7] == Fr(-6435, 14336) and arc[6][7] == Fr(-6435, 14336)
    assert arc[1] == [0, 0, Fr(15, 16), 0, Fr(-15, 64), 0, Fr(-75, 2048), 0]
    assert lead == [1, 0, Fr(1, 4), 0, Fr(1, 64), 0, Fr(1, 256), 0]
    if "--header" in sys.argv:
        emit_header(tables)
    else:
        for name, var, c in tables:
            print(f"{name} (powers of {var})")
            for k, poly in enumerate(c, start=1):
                terms = " + ".join(f"({v}) {var}^{j}" for j, v in enumerate(poly) if v)
                print(f"  C{k} = {terms}")


def emit_header(tables):
    print("// Generated by tools/auxlat_series.py; do not edit.")
    print("// C_k of sin(2k x) as polynomials: row k-1, column j = coefficient of p^j,")
    print("// p = e2 for the conformal and authalic series, the third flattening n otherwise.")
    print("#ifndef QV_MATH_AUX_LATITUDE_COEFFICIENTS_H")
    print("#define QV_MATH_AUX_LATITUDE_COEFFICIENTS_H")
    print("namespace qv::math::coefficients {")
    print("using Harmonics = double[7][8];")
    for name, _, c in tables:
        print(f"inline constexpr Harmonics {name} = {{")
        for poly in c:
            print("    {" + ", ".join(f"{v.numerator}.0 / {v.denominator}.0" if v else "0.0"
                                   for v in poly) + "},")
        print("};")
    print("}  // namespace qv::math::coefficients")
    print("#endif")


if __name__ == "__main__":
    main()
