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
