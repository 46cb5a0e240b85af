# shellcheck shell=bash disable=SC2034
# The C library's mathematical functions by what they cost while the upper halves of the vector registers
# are in use (platform/VectorState.h), sourced by tools/check-layers.sh and by its test, which classes every
# function that the library exports (libm, and its vector forms in libmvec) by these lists: one of neither
# fails it until it is classed here.
#
# A series: the routine approximates its result by many dependent operations (a polynomial, a series, an
# iteration, a root with its corrections), each of which pays the penalty, and so does every complex
# function built on them. src/ calls these through cleanMath only.
math_series=(exp exp2 exp10 pow10 expm1 log log2 log10 log1p pow
             sin cos tan sincos asin acos atan atan2 sinh cosh tanh asinh acosh atanh
             cbrt hypot erf erfc lgamma gamma tgamma j0 j1 jn y0 y1 yn
             cexp clog clog10 cpow csqrt cabs carg csin ccos ctan casin cacos catan
             csinh ccosh ctanh casinh cacosh catanh)
# Exact: the result is exact, or the one rounding of one operation, found by an instruction or a few or by
# integer work on the bits, which costs what the program's own arithmetic around it costs; or the function
# computes nothing (the floating-point environment, the classification of a value, the error handler).
math_exact=(ceil floor trunc round roundeven rint nearbyint lrint llrint lround llround
            fromfp fromfpx ufromfp ufromfpx
            sqrt fabs copysign fdim fma fmax fmin fmaxmag fminmag fmaximum fminimum fmaximum_mag
            fminimum_mag fmaximum_num fminimum_num fmaximum_mag_num fminimum_mag_num
            {f,d,f32,f32x,f64,f64x}{add,sub,mul,div,fma,sqrt}
            frexp ldexp scalbn scalbln scalb significand logb ilogb llogb modf fmod remainder drem remquo
            nextafter nexttoward nextup nextdown nan getpayload setpayload setpayloadsig canonicalize
            totalorder totalordermag creal cimag conj cproj
            fpclassify finite isinf isnan issignaling iseqsig iscanonical signbit matherr
            feclearexcept fegetexceptflag feraiseexcept fesetexceptflag fetestexcept fetestexceptflag
            fesetexcept fegetround fesetround fegetenv feholdexcept fesetenv feupdateenv fegetmode fesetmode
            feenableexcept fedisableexcept fegetexcept)

# math_pattern NAME...: the extended regular expression of the symbols of the functions NAME in every form:
# double, float, long double and _FloatN (expf, expl, expf128, lgammaf_r), the aliases that -ffinite-math-only
# called (__exp_finite), the internal names (__clog10, __fpclassify) and the vector forms (_ZGVdN4v_exp).
math_pattern() {
  local names
  names=$(IFS='|'; echo "$*")
  printf '^(__)?(%s)(f|l|f32|f64|f128|f32x|f64x)?(_r)?(_finite)?$|^_ZGV[a-z][MN][0-9]+[a-z0-9]*_(%s)f?$' \
    "$names" "$names"
}
