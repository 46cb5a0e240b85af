"""Reference least-squares optima for the curve-fit tests, computed independently of the program:
Gauss-Newton with analytic Jacobians and step halving (standard library only), iterated until the
gradient of the sum of squares vanishes to rounding; the polynomial by exact rational normal equations."""
import math
from fractions import Fraction

def noisy(f, xs, amp, seed):
    # fixed pseudo-noise, rounded to 4 decimals so the data are plain literals
    return [round(f(x) * (1 + amp * math.sin(seed * (i + 1))), 4) for i, x in enumerate(xs)]

models = {
    1: (lambda p, x: p[0] * x ** p[1] * math.exp(p[2] * x),
        lambda p, x: [x ** p[1] * math.exp(p[2] * x), p[0] * x ** p[1] * math.log(x) * math.exp(p[2] * x),
                      p[0] * x ** p[1] * x * math.exp(p[2] * x)]),
    2: (lambda p, x: p[0] * math.exp(p[1] / (x + p[2])),
        lambda p, x: [math.exp(p[1] / (x + p[2])), p[0] * math.exp(p[1] / (x + p[2])) / (x + p[2]),
                      -p[0] * p[1] * math.exp(p[1] / (x + p[2])) / (x + p[2]) ** 2]),
    4: (lambda p, x: p[0] * math.exp(p[1] * x), lambda p, x: [math.exp(p[1] * x), p[0] * x * math.exp(p[1] * x)]),
    5: (lambda p, x: p[0] * x ** p[1], lambda p, x: [x ** p[1], p[0] * x ** p[1] * math.log(x)]),
}

def solve(A, b):
    n = len(b)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(M[r][c]))
        M[c], M[p] = M[p], M[c]
        for r in range(n):
            if r != c:
                f = M[r][c] / M[c][c]
                M[r] = [a - f * bb for a, bb in zip(M[r], M[c])]
    return [M[i][n] / M[i][i] for i in range(n)]

def ssr(m, p, xs, ys):
    f = models[m][0]
    return sum((y - f(p, x)) ** 2 for x, y in zip(xs, ys))

def gauss_newton(m, p, xs, ys):
    f, jac = models[m]
    for _ in range(500):
        J = [jac(p, x) for x in xs]
        r = [y - f(p, x) for x, y in zip(xs, ys)]
        k = len(p)
        A = [[sum(J[i][a] * J[i][b] for i in range(len(xs))) for b in range(k)] for a in range(k)]
        g = [sum(J[i][a] * r[i] for i in range(len(xs))) for a in range(k)]
        d = solve(A, g)
        s0, t = ssr(m, p, xs, ys), 1.0
        while t > 1e-12:
            q = [pi + t * di for pi, di in zip(p, d)]
            if ssr(m, q, xs, ys) <= s0:
                break
            t /= 2
        if q == p:
            break
        p = q
    return p

def report(name, m, xs, ys, start):
    p = gauss_newton(m, start, xs, ys)
    print(name, 'x =', xs)
    print('  y =', ys)
    print('  optimum', [repr(v) for v in p], 'ssr', repr(ssr(m, p, xs, ys)))

xs = [5.0 * i for i in range(1, 13)]
report('Hugershoff', 1, xs, noisy(lambda x: 2 * x ** 0.5 * math.exp(-0.01 * x), xs, 0.05, 2.3), [2, 0.5, -0.01])
xs = [10.0 + 5 * i for i in range(11)]
report('Exp-hyperbolic', 2, xs, noisy(lambda x: 30 * math.exp(-10 / (x - 2)), xs, 0.04, 1.7), [30, -10, -2])
report('Exp-hyperbolic mild', 2, xs, noisy(lambda x: 20 * math.exp(5 / (x + 10)), xs, 0.03, 2.9), [20, 5, 10])
report('Exponential', 4, xs, noisy(lambda x: 500 * math.exp(-0.06 * x), xs, 0.05, 1.3), [500, -0.06])
report('Power', 5, xs, noisy(lambda x: 3 * x ** 0.6, xs, 0.05, 3.1), [3, 0.6])

xs = [float(i) for i in range(1, 11)]
ys = noisy(lambda x: 1 + 2 * x - 0.1 * x * x, xs, 0.05, 2.1)
F = [Fraction(v) for v in xs]
G = [Fraction(v) for v in ys]
A = [[sum(x ** (a + b) for x in F) for b in range(3)] for a in range(3)]
g = [sum(x ** a * y for x, y in zip(F, G)) for a in range(3)]
n = 3
M = [A[i][:] + [g[i]] for i in range(n)]
for c in range(n):
    for r in range(n):
        if r != c:
            f = M[r][c] / M[c][c]
            M[r] = [a - f * bb for a, bb in zip(M[r], M[c])]
print('Polynomial x =', xs)
print('  y =', ys)
print('  optimum', [repr(float(M[i][n] / M[i][i])) for i in range(n)])

# Weibull class values: N * (S(x - 2) - S(x + 2)), S(t) = exp(-((t - a) / b)^c), N = the sum of the
# class values; Gauss-Newton on (a, b, c) as above.
def weibull(p, xs, total):
    a, b, c = p
    S = lambda t: math.exp(-((t - a) / b) ** c)
    return [total * (S(x - 2) - S(x + 2)) for x in xs]

def weibull_jac(p, xs, total, eps=1e-7):
    base = weibull(p, xs, total)
    cols = []
    for k in range(3):
        q = list(p)
        q[k] += eps * max(1.0, abs(q[k]))
        cols.append([(u - v) / (q[k] - p[k]) for u, v in zip(weibull(q, xs, total), base)])
    return [[cols[k][i] for k in range(3)] for i in range(len(xs))]

def weibull_fit(xs, ys, p):
    total = sum(ys)
    for _ in range(200):
        r = [y - f for y, f in zip(ys, weibull(p, xs, total))]
        J = weibull_jac(p, xs, total)
        A = [[sum(J[i][a] * J[i][b] for i in range(len(xs))) for b in range(3)] for a in range(3)]
        g = [sum(J[i][a] * r[i] for i in range(len(xs))) for a in range(3)]
        d = solve(A, g)
        s0 = sum(v * v for v in r)
        t = 1.0
        while t > 1e-12:
            q = [pi + t * di for pi, di in zip(p, d)]
            if sum((y - f) ** 2 for y, f in zip(ys, weibull(q, xs, total))) <= s0:
                break
            t /= 2
        if max(abs(u - v) for u, v in zip(p, q)) < 1e-13:
            break
        p = q
    return p, sum((y - f) ** 2 for y, f in zip(ys, weibull(p, xs, total)))

xs = [8.0 + 4 * i for i in range(12)]
ys = [round(v * (1 + 0.06 * math.sin(1.9 * (i + 1))), 3) for i, v in enumerate(weibull((3, 20, 2), xs, 100))]
p, s = weibull_fit(xs, ys, [3, 20, 2])
print('Weibull x =', xs)
print('  y =', ys)
print('  optimum', [repr(v) for v in p], 'ssr', repr(s))

# Spruce heights of the mixed mountain forest demo field (tools/demo/mm_forest_1.csv, species 10, the
# distinct (dbh, height) pairs of all surveys in the order of the height query). The damped steps of the
# exponential-hyperbolic fit, written out from the method: start values from the line ln y on
# 1 / (mean x + x), lambda 0.001, times 0.1 on a strictly smaller chi-square, times 10 otherwise; a trial
# with |b / (x + c)| > 350 at a point ends the iteration. Then the least-squares optima of the model and of
# the exponential fallback a * e^(b x).
xs = [7.4, 8.1, 9.1, 19.3, 22.1, 22.8, 23.2, 24.8, 25.1, 27.9, 28.5, 29.5, 29.8, 31.2, 34.6, 35.9, 36.8,
      36.9, 37.1, 37.2, 37.8, 38.4, 38.5, 38.5, 39.5, 39.9, 41.2, 41.3, 41.7, 41.7, 43, 43, 44.1, 44.5, 44.5,
      46.1, 46.4, 48.7, 48.7, 50, 50.3, 52.1, 53, 54.1, 54.2, 55.4, 55.7, 55.7, 57.8, 58.5, 59.2, 59.6, 60.7,
      61.5, 62.1, 62.3, 63.5, 63.7, 63.9, 65.3, 65.5, 66.7, 66.7, 67, 67, 68.6, 71.3, 73.8]
ys = [4.88, 6.29, 7.40, 18.71, 20.89, 21.40, 21.68, 22.75, 24.46, 23.75, 24.95, 24.77, 25.63, 25.63, 27.82,
      30.01, 28.67, 28.70, 28.78, 28.40, 29.02, 29.23, 29.03, 29.41, 31.32, 31.45, 31.87, 29.97, 30.11,
      30.68, 30.68, 31.15, 30.89, 31.04, 31.67, 31.36, 33.28, 32.25, 32.93, 34.07, 32.21, 32.51, 33.29,
      32.81, 32.83, 34.52, 33.03, 35.05, 33.28, 34.39, 35.52, 35.28, 33.58, 34.89, 35.84, 33.71, 35.97,
      35.89, 33.84, 36.13, 35.47, 35.62, 36.25, 35.65, 36.28, 35.84, 36.69, 36.28]
xm = sum(xs) / len(xs)
us = [1 / (xm + x) for x in xs]
vs = [math.log(y) for y in ys]
um = sum(us) / len(us)
slope = sum((u - um) * v for u, v in zip(us, vs)) / sum((u - um) ** 2 for u in us)
p = [math.exp((sum(vs) - sum(us) * slope) / len(us)), slope, xm]
print('Spruce heights: start', [repr(v) for v in p])
f, jac = models[2]
lam, best = 0.001, ssr(2, p, xs, ys)
for call in range(10):
    J = [jac(p, x) for x in xs]
    r = [y - f(p, x) for x, y in zip(xs, ys)]
    A = [[sum(J[i][a] * J[i][b] for i in range(len(xs))) * (1 + lam if a == b else 1) for b in range(3)]
         for a in range(3)]
    g = [sum(J[i][a] * r[i] for i in range(len(xs))) for a in range(3)]
    q = [pi + di for pi, di in zip(p, solve(A, g))]
    worst = max(abs(q[1] / (x + q[2])) for x in xs)
    if worst > 350:
        print('  call', call, 'trial', [repr(v) for v in q], 'max |b / (x + c)|', repr(worst))
        break
    s = ssr(2, q, xs, ys)
    if s < best:
        p, best, lam = q, s, lam * 0.1
    else:
        lam *= 10
    print('  call', call, [repr(v) for v in p], 'chi-square', repr(best), 'lambda', lam)
report('Spruce heights, model 2', 2, xs, ys, [48, -20, 2])
report('Spruce heights, exponential', 4, xs, ys, [17, 0.012])
