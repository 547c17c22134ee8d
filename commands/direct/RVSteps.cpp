// RVSteps: propagation through an inhomogeneous, absorbing medium by an alternating-direction
// implicit finite-difference scheme for the paraxial wave equation.
//
// Each sweep solves one tridiagonal system per line, its right-hand side formed from the samples
// as they were before the sweep. The sweep therefore reads one sample buffer and writes the
// other, and its lines are independent: blocks of neighbouring lines are copied into lane-major
// strips and solved side by side there (the recurrences of the lanes overlap in the processor, and
// in its vector units, instead of waiting on each other's divisions), in chunks of lines on the
// thread pool. Every line's arithmetic is the same whichever chunk, block or thread solves it, so
// the bits do not depend on the thread count, and they are those of one line after the other.
//
// What does not depend on the field is computed once per call where memory allows and a value is
// used more than once: the refraction factors between the sweeps (a table of 2 N^2 values) and
// the field-independent half of the elimination (alpha and the divisors of beta for every line).
// Without a table the same functions compute the same values where they are needed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "commands/commands.hpp"
#include "commands/direct/direct.hpp"
#include "numerics/cmplx.hpp"
#include "numerics/interrupt.hpp"
#include "numerics/parallel.hpp"
#include "numerics/phase.hpp"
#include "numerics/simd.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVSteps propagates the field in a number of small steps using the finite difference "
    "method.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVSteps(dz, Nsteps, n, Fin);\n\n"
    "\twith:\n"
    "\tdz     = propagation distance\n"
    "\tNsteps = number of steps. The routine outputs after Nsteps*dz\n"
    "\tn      = square array with the same dimension as the field containing the (complex) "
    "refractive index of the medium.\n"
    "\tFin    = the input field\n"
    "\tFout   = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "RVSteps expects four input arguments",
                       "RVSteps expects one output argument"};

constexpr char kDzMsg[] = "Z must be a real scalar.";
constexpr char kStepsScalarMsg[] = "Number of steps must be real scalar.";
constexpr char kStepsSignMsg[] = "Number of steps must be a positive number.";
constexpr char kIndexShapeMsg[] =
    "The complex refractive index array must be square and must have equal dimensions as the "
    "input field.";

// 2 pi to ten digits, and twice that for 4 pi: the scheme's wavenumber terms are formed with
// these values.
constexpr double kTwoPi = 6.283185308;
constexpr double kFourPi = 12.566370616;

// ---- work buffers ------------------------------------------------------------------------------

int buffers_held = 0;

// A zero-filled work buffer of doubles, counted while it is held.
class Buffer {
  public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() {
        if (p_ != nullptr) {
            work_free(p_);
            --buffers_held;
        }
    }
    // count = a * b doubles; false (and nothing held) when that overflows or cannot be had.
    bool take(std::size_t a, std::size_t b) {
        std::size_t count = 0;
        if (!checked_mul(a, b, count)) return false;
        p_ = static_cast<double*>(work_calloc(count, sizeof(double)));
        if (p_ == nullptr) return false;
        ++buffers_held;
        return true;
    }
    double* get() const { return p_; }

  private:
    double* p_ = nullptr;
};

StepsTables tables_used{false, false};
StepsTables tables_allowed{true, true};

// ---- the run -----------------------------------------------------------------------------------

// Everything a sweep needs besides the samples.
struct Run {
    int N;
    int last;  // lines 1 .. last of each sweep are solved (pairs up to N - 2); 0: none
    const double* n_re;
    const double* n_im;  // null: no absorption
    double lambda;
    double dx2;
    double C;         // 2k/h: the z-derivative term of a half step
    double D;         // absorbing strength, negative for positive dz
    double D_double;  // -2 D, added: the doubled upper layer of a pair's second line, first sweep
    int t_lo, t_hi;   // inner edges of the absorbing layers (positions along a line)
};

// One sweep: lines are columns (fixed j, position m along i) when along_i, rows otherwise.
struct Sweep {
    bool along_i;
    std::size_t line_step;  // sample distance between neighbouring lines
    std::size_t stride;     // sample distance between neighbouring positions of a line
};

// Position m = 1 .. N of line L as a sample number.
inline std::size_t sample_at(const Sweep& s, int L, int m) {
    return static_cast<std::size_t>(L) * s.line_step + static_cast<std::size_t>(m - 1) * s.stride;
}

struct Plane {
    double* re;
    double* im;
};

// The refraction E <- E exp(i (n_re - 1) q) applied to samples as a pass moves them: its factors
// from the run's table when there is one (all cosines, then all sines), else computed from the
// index; or no refraction at all.
enum class TurnKind { none, table, computed };

struct Turn {
    const double* cs;    // the table, or null
    const double* n_re;  // null with no table: no refraction
    double q;
    std::size_t NN;
    TurnKind kind() const {
        return cs != nullptr ? TurnKind::table
                             : (n_re != nullptr ? TurnKind::computed : TurnKind::none);
    }
};

inline void phase_factor(const double* n_re, double q, std::size_t k, double& c, double& s) {
    const double phi = (n_re[k] - 1.0) * q;
    c = std::cos(phi);
    s = std::sin(phi);
}

// (re, im) turned by the factor of sample k.
template <TurnKind K>
RV_INLINE void turn(const Turn& t, std::size_t k, double& re, double& im) {
    if (K == TurnKind::table) {
        const double c = t.cs[k], s = t.cs[t.NN + k];
        const double r = re * c - im * s;
        im = re * s + im * c;
        re = r;
    } else if (K == TurnKind::computed) {
        apply_phase(re, im, (t.n_re[k] - 1.0) * t.q, re, im);
    }
}

inline void turn_any(const Turn& t, std::size_t k, double& re, double& im) {
    switch (t.kind()) {
        case TurnKind::table:
            turn<TurnKind::table>(t, k, re, im);
            break;
        case TurnKind::computed:
            turn<TurnKind::computed>(t, k, re, im);
            break;
        case TurnKind::none:
            break;
    }
}

// ---- the elimination ---------------------------------------------------------------------------

// The field-independent half of elim for a block of consecutive lines: alpha at positions 2 .. N,
// and the divisor w of beta at positions 2 .. N - 2 and N, taken apart as Cdiv does (ratio,
// scaled denominator, branch). Position-major, entry m * width + lane.
struct Coeffs {
    double* ar;
    double* ai;
    double* r;
    double* den;
    double* first;  // branch_mask(): Cdiv's first branch (|w.re| >= |w.im|) or the second
    std::size_t width;
};
constexpr std::size_t kCoeffArrays = 5;

std::size_t block_values(int N, std::size_t width) {
    return kCoeffArrays * (static_cast<std::size_t>(N) + 1) * width;
}

Coeffs coeffs_at(double* base, int N, std::size_t width) {
    const std::size_t n = (static_cast<std::size_t>(N) + 1) * width;
    return Coeffs{base, base + n, base + 2 * n, base + 3 * n, base + 4 * n, width};
}

// The imaginary part of the diagonal at position m of line L: the z-derivative, the medium's
// absorption and the absorbing layers at both ends of the line.
double gamma_at(const Run& r, const Sweep& s, int L, int m) {
    const double n_im = r.n_im ? r.n_im[sample_at(s, L, m)] : 0.0;
    double gamma = r.C + (n_im * (-kTwoPi)) / r.lambda;
    if (m <= r.t_lo) {
        const int num = s.along_i ? r.t_lo - m + 1 : r.t_lo - m;
        const double ramp = static_cast<double>(num) / static_cast<double>(r.t_lo);
        gamma = gamma - ramp * ramp * r.D;
    }
    if (m >= r.t_hi) {
        const double ramp = static_cast<double>(m - r.t_hi) / static_cast<double>(r.N + 1 - r.t_hi);
        if (s.along_i && L % 2 == 0)  // the second line of a pair
            gamma = gamma + ramp * ramp * r.D_double;
        else
            gamma = gamma - ramp * ramp * r.D;
    }
    return gamma;
}

// The branch of a divisor as a bit mask stored in a double's place: all ones for Cdiv's first
// branch, zero for the second. Picking by mask rather than by comparison keeps the lanes of a
// block free of branches, so that they can run as one vector.
inline double branch_mask(bool first) {
    const std::uint64_t bits = first ? ~std::uint64_t{0} : 0;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

RV_INLINE double pick(double mask, double a, double b) {
    std::uint64_t m, x, y;
    std::memcpy(&m, &mask, sizeof m);
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const std::uint64_t z = (x & m) | (y & ~m);
    double d;
    std::memcpy(&d, &z, sizeof d);
    return d;
}

// Cdiv(x, w) for a w that split_divisor() took apart into r, den and the branch mask.
RV_INLINE void divide(cmplx x, double r, double den, double mask, double& q_re, double& q_im) {
    const double A = pick(mask, x.re, x.im);
    const double B = pick(mask, x.im, x.re);
    const double rA = r * A;
    const double d1 = B - rA, d2 = rA - B;
    q_re = (A + r * B) / den;
    q_im = pick(mask, d1, d2) / den;
}

inline void split_divisor(cmplx w, const Coeffs& co, std::size_t j) {
    if (std::fabs(w.re) >= std::fabs(w.im)) {
        const double r = w.im / w.re;
        co.r[j] = r;
        co.den[j] = w.re + w.im * r;
        co.first[j] = branch_mask(true);
    } else {
        const double r = w.re / w.im;
        co.r[j] = r;
        co.den[j] = w.im + w.re * r;
        co.first[j] = branch_mask(false);
    }
}

// The system of each line is -a u[m-1] + c[m] u[m] - b u[m+1] = p[m] with a = b = -1/dx2 and
// c[m] = -2/dx2 + i gamma; the forward elimination of alpha needs c only. Lines L0 .. L0+n-1.
void elim_coefficients(const Run& r, const Sweep& s, int L0, int n, const Coeffs& co) {
    const int N = r.N;
    const std::size_t W = co.width;
    const cmplx a = Complex(-1.0 / r.dx2, 0.0);
    const double diag = -2.0 / r.dx2;
    const cmplx zero = Complex(0.0, 0.0);
    for (int l = 0; l < n; ++l) {
        co.ar[2 * W + l] = co.ai[2 * W + l] = 0.0;
        co.ar[N * W + l] = co.ai[N * W + l] = 0.0;
    }
    for (int m = 2; m <= N - 2; ++m) {
        const std::size_t j0 = static_cast<std::size_t>(m) * W;
        for (int l = 0; l < n; ++l) {
            const std::size_t j = j0 + l;
            const cmplx alpha = Complex(co.ar[j], co.ai[j]);
            const cmplx w = Csub(Complex(diag, gamma_at(r, s, L0 + l, m)), Cmul(a, alpha));
            const cmplx next = Cdiv(a, w);
            co.ar[j + W] = next.re;
            co.ai[j + W] = next.im;
            split_divisor(w, co, j);
        }
    }
    for (int l = 0; l < n; ++l)
        split_divisor(Csub(Complex(diag, gamma_at(r, s, L0 + l, N)), Cmul(a, zero)), co,
                      static_cast<std::size_t>(N) * W + l);
}

// ---- the field half of the elimination, on strips ----------------------------------------------

// A block's lines are copied into lane-major strips (entry m * lanes + lane at position m), solved
// there with every lane of a position side by side, and copied back turned. The copies read and
// write the grid one row (or one row segment) at a time whatever the direction of the lines, so
// that neither sweep walks many rows at once through the same cache sets.
struct Strips {
    double* in_re;  // the block's lines and the line on either side: (N + 1) (lanes + 2)
    double* in_im;
    double* br;  // beta at positions 2 .. N + 1: (N + 2) lanes; the back substitution
    double* bi;  // overwrites it with u, u at position m taking the place of beta[m + 1]
};

// A block of the first sweep visits a new row, and so a new page, at every position, where the
// processor's own prefetcher does not follow: the row segments a few positions ahead are asked
// for in advance. Prefetches never fault and change no value.
constexpr int kPrefetchRows = 8;

inline void prefetch(const double* p, std::size_t count, bool write) {
#if defined(__GNUC__)
    for (std::size_t l = 0; l < count; l += 8) {
        if (write)
            __builtin_prefetch(p + l, 1);
        else
            __builtin_prefetch(p + l, 0);
    }
#else
    (void)p, (void)count, (void)write;
#endif
}

// Copies positions 2 .. N - 2 of lines L0 - 1 .. L0 + n of src into the input strip, turned by
// `pre` (the refraction between the sweeps, which the first sweep leaves to the second, whose
// rows are read in order, rather than apply it to columns).
template <TurnKind K>
RV_CLONES void gather(const Sweep& s, int N, int L0, int n, const Plane& src, const Strips& st,
                      const Turn& pre) {
    const std::size_t w = static_cast<std::size_t>(n) + 2;
    const std::size_t NN = static_cast<std::size_t>(N);
    if (s.along_i) {  // position m is row m - 1; the lanes are neighbouring samples of it
        for (int m = 2; m <= N - 2; ++m) {
            const std::size_t k0 = static_cast<std::size_t>(m - 1) * NN + (L0 - 1);
            const std::size_t j0 = static_cast<std::size_t>(m) * w;
            if (m + kPrefetchRows <= N - 2) {
                prefetch(src.re + k0 + kPrefetchRows * NN, w, false);
                prefetch(src.im + k0 + kPrefetchRows * NN, w, false);
            }
            for (std::size_t l = 0; l < w; ++l) {
                double re = src.re[k0 + l], im = src.im[k0 + l];
                turn<K>(pre, k0 + l, re, im);
                st.in_re[j0 + l] = re;
                st.in_im[j0 + l] = im;
            }
        }
    } else {  // line L0 - 1 + l is row L0 - 1 + l, position m its sample m - 1
        for (std::size_t l = 0; l < w; ++l) {
            const std::size_t k0 = (static_cast<std::size_t>(L0) - 1 + l) * NN;
            for (int m = 2; m <= N - 2; ++m) {
                const std::size_t k = k0 + (m - 1);
                double re = src.re[k], im = src.im[k];
                turn<K>(pre, k, re, im);
                st.in_re[static_cast<std::size_t>(m) * w + l] = re;
                st.in_im[static_cast<std::size_t>(m) * w + l] = im;
            }
        }
    }
}

// Writes positions 1 .. N of the solution (u in the beta strip) into lines L0 .. L0 + n - 1 of dst,
// turned by `post`.
template <TurnKind K>
RV_CLONES void scatter(const Sweep& s, int N, int L0, int n, const Strips& st, const Plane& dst,
                       const Turn& post) {
    const std::size_t nn = static_cast<std::size_t>(n);
    const std::size_t NN = static_cast<std::size_t>(N);
    if (s.along_i) {
        for (int m = 1; m <= N; ++m) {
            const std::size_t k0 = static_cast<std::size_t>(m - 1) * NN + L0;
            const std::size_t j0 = static_cast<std::size_t>(m + 1) * nn;
            if (m + kPrefetchRows <= N) {
                const std::size_t ahead = k0 + kPrefetchRows * NN;
                prefetch(dst.re + ahead, nn, true);
                prefetch(dst.im + ahead, nn, true);
                if (K == TurnKind::table) {
                    prefetch(post.cs + ahead, nn, false);
                    prefetch(post.cs + post.NN + ahead, nn, false);
                }
            }
            for (std::size_t l = 0; l < nn; ++l) {
                double re = st.br[j0 + l], im = st.bi[j0 + l];
                turn<K>(post, k0 + l, re, im);
                dst.re[k0 + l] = re;
                dst.im[k0 + l] = im;
            }
        }
    } else {
        for (std::size_t l = 0; l < nn; ++l) {
            const std::size_t k0 = (static_cast<std::size_t>(L0) + l) * NN;
            for (int m = 1; m <= N; ++m) {
                const std::size_t j = static_cast<std::size_t>(m + 1) * nn + l;
                const std::size_t k = k0 + (m - 1);
                double re = st.br[j], im = st.bi[j];
                turn<K>(post, k, re, im);
                dst.re[k] = re;
                dst.im[k] = im;
            }
        }
    }
}

// One position of the forward elimination for the n lanes of a block: p from the samples e of
// the position (lane l at e[l + 1], e[0] and e[n + 1] the lines on either side), then
// beta[m + 1] (qb) from beta[m] (pb) and the divisor of the position.
RV_INLINE void forward_position(std::size_t n, const double* __restrict er,
                                const double* __restrict ei, const double* __restrict cr,
                                const double* __restrict cd, const double* __restrict cf,
                                const double* __restrict pbr, const double* __restrict pbi,
                                double* __restrict qbr, double* __restrict qbi, double inv,
                                double C) {
    const cmplx a = Complex(inv, 0.0);
    const cmplx iC = Complex(0.0, C);
    for (std::size_t l = 0; l < n; ++l) {
        const cmplx Ec = Complex(er[l + 1], ei[l + 1]);
        cmplx lap = RCmul(-2.0, Ec);
        lap = Cadd(lap, Complex(er[l + 2], ei[l + 2]));
        lap = Cadd(lap, Complex(er[l], ei[l]));
        lap = RCmul(inv, lap);
        const cmplx p = Cadd(Cmul(iC, Ec), lap);
        const cmplx x = Cadd(p, Cmul(a, Complex(pbr[l], pbi[l])));
        divide(x, cr[l], cd[l], cf[l], qbr[l], qbi[l]);
    }
}

// One position of the back substitution: u[m - 1] = alpha[m] u[m] + beta[m], with u[m] in p and
// beta[m] in q, which receives u[m - 1].
RV_INLINE void backward_position(std::size_t n, const double* __restrict ar,
                                 const double* __restrict ai, const double* __restrict pr,
                                 const double* __restrict pi, double* qr, double* qi) {
    for (std::size_t l = 0; l < n; ++l) {
        const cmplx u =
            Cadd(Cmul(Complex(ar[l], ai[l]), Complex(pr[l], pi[l])), Complex(qr[l], qi[l]));
        qr[l] = u.re;
        qi[l] = u.im;
    }
}

// Solves the n lines of the input strip; the solution ends in the beta strip. The right-hand side
// p = i C E - (E_+ - 2 E + E_-)/dx2 is formed as each position is eliminated; p[N] = 0 and
// beta[2] = beta[N] = 0.
RV_CLONES void elim(const Run& r, int n, const Coeffs& co, const Strips& st) {
    const int N = r.N;
    const std::size_t NN = static_cast<std::size_t>(N);
    const std::size_t W = co.width;
    const std::size_t nn = static_cast<std::size_t>(n);
    const std::size_t w = nn + 2;
    const double inv = -1.0 / r.dx2;
    const cmplx a = Complex(inv, 0.0);
    const cmplx zero = Complex(0.0, 0.0);
    double* br = st.br;
    double* bi = st.bi;

    for (std::size_t l = 0; l < nn; ++l) br[2 * nn + l] = bi[2 * nn + l] = 0.0;
    for (int m = 2; m <= N - 2; ++m) {
        const std::size_t mm = static_cast<std::size_t>(m);
        const std::size_t e0 = mm * w, j0 = mm * nn, c0 = mm * W;
        forward_position(nn, st.in_re + e0, st.in_im + e0, co.r + c0, co.den + c0, co.first + c0,
                         br + j0, bi + j0, br + j0 + nn, bi + j0 + nn, inv, r.C);
    }
    const std::size_t jN = NN * nn, cN = NN * W;
    const cmplx x = Cadd(zero, Cmul(a, zero));
    for (std::size_t l = 0; l < nn; ++l) {
        br[jN + l] = bi[jN + l] = 0.0;
        divide(x, co.r[cN + l], co.den[cN + l], co.first[cN + l], br[jN + nn + l], bi[jN + nn + l]);
    }
    for (int m = N; m >= 2; --m) {
        const std::size_t mm = static_cast<std::size_t>(m);
        const std::size_t j0 = mm * nn, c0 = mm * W;
        backward_position(nn, co.ar + c0, co.ai + c0, br + j0 + nn, bi + j0 + nn, br + j0, bi + j0);
    }
}

// ---- sweeps ------------------------------------------------------------------------------------

// Lines of a block: the columns of the first sweep are copied row segment by row segment, and a
// wider block reads more cache lines of each row it visits; the rows of the second are copied
// whole, and a narrow block keeps its strips in the nearer caches. A chunk of lines for a thread
// is one block of columns (measured: more, smaller chunks balance the threads better than wider
// blocks save).
constexpr int kColumnLanes = 16;
constexpr int kRowLanes = 8;
constexpr int kMaxLanes = kColumnLanes > kRowLanes ? kColumnLanes : kRowLanes;
static_assert(kColumnLanes % kRowLanes == 0, "a chunk of lines holds whole blocks of rows");

std::size_t lane_width(const Sweep& s) { return s.along_i ? kColumnLanes : kRowLanes; }

// Grids below this many samples keep a sweep on the calling thread.
constexpr std::size_t kThreadedSamples = 16384;

// Lines of a chunk of a sweep: a multiple of both lane widths, so that the blocks of a chunk start
// where the blocks of the sweep do.
std::size_t line_grain() { return kColumnLanes; }

std::size_t row_grain(int N) {
    const std::size_t rows = kThreadedSamples / static_cast<std::size_t>(N);
    return rows == 0 ? 1 : rows;
}

// Blocks of one sweep's lines 1 .. last.
std::size_t blocks_of(const Run& r, const Sweep& s) {
    const std::size_t w = lane_width(s);
    return (static_cast<std::size_t>(r.last) + w - 1) / w;
}

// The elimination table of both sweeps: per sweep one block for all (an absorption that is the
// same at every sample gives every block the coefficients of the first) or one per block.
struct CoeffTable {
    double* values = nullptr;  // null: compute per block
    bool shared = false;
    std::size_t blocks[2] = {0, 0};  // held per sweep
    std::size_t offset[2] = {0, 0};  // of each sweep's first block
};

// Per worker: the strips, and without an elimination table the coefficients of one block.
struct Scratch {
    double* strips;
    double* blocks;  // null with a table
};

std::size_t strip_values(int N) {
    const std::size_t n = static_cast<std::size_t>(N);
    return 2 * (n + 1) * (kMaxLanes + 2) + 2 * (n + 2) * kMaxLanes;
}

Strips strips_at(double* p, int N) {
    const std::size_t n = static_cast<std::size_t>(N);
    const std::size_t in = (n + 1) * (kMaxLanes + 2), beta = (n + 2) * kMaxLanes;
    return Strips{p, p + in, p + 2 * in, p + 2 * in + beta};
}

// Line L of the sweep written into dst: line 0 receives zeros, the lines beyond the last solved
// one keep their samples (turned by `pre`); then `post` turns them.
void write_unsolved_line(const Run& r, const Sweep& s, int L, const Plane& src, const Plane& dst,
                         const Turn& pre, const Turn& post) {
    for (int m = 1; m <= r.N; ++m) {
        const std::size_t k = sample_at(s, L, m);
        double re = 0.0, im = 0.0;
        if (L != 0 || r.last <= 0) {
            re = src.re[k];
            im = src.im[k];
            turn_any(pre, k, re, im);
        }
        turn_any(post, k, re, im);
        dst.re[k] = re;
        dst.im[k] = im;
    }
}

// Solves one block: its coefficients, the strips, the elimination and the way back.
void solve_block(const Run& r, const Sweep& s, int L0, int n, const Coeffs& co, const Strips& st,
                 const Plane& src, const Plane& dst, const Turn& pre, const Turn& post) {
    const int N = r.N;
    switch (pre.kind()) {
        case TurnKind::none:
            gather<TurnKind::none>(s, N, L0, n, src, st, pre);
            break;
        case TurnKind::table:
            gather<TurnKind::table>(s, N, L0, n, src, st, pre);
            break;
        case TurnKind::computed:
            gather<TurnKind::computed>(s, N, L0, n, src, st, pre);
            break;
    }
    elim(r, n, co, st);
    switch (post.kind()) {
        case TurnKind::none:
            scatter<TurnKind::none>(s, N, L0, n, st, dst, post);
            break;
        case TurnKind::table:
            scatter<TurnKind::table>(s, N, L0, n, st, dst, post);
            break;
        case TurnKind::computed:
            scatter<TurnKind::computed>(s, N, L0, n, st, dst, post);
            break;
    }
}

// Solves the lines of one sweep from src into dst, applying the refraction `pre` to what it reads
// and `post` to what it writes. kInterrupted when `stop` said so.
Message sweep(const Run& r, const Sweep& s, int sweep_index, const CoeffTable& table,
              const Scratch& scratch, int workers, const Plane& src, const Plane& dst,
              const Turn& pre, const Turn& post, StopCheck stop) {
    if (r.last <= 0) {
        if (stop != nullptr && stop()) return kInterrupted;
        for (int L = 0; L < r.N; ++L) write_unsolved_line(r, s, L, src, dst, pre, post);
        return nullptr;
    }
    const int N = r.N;
    const std::size_t last = static_cast<std::size_t>(r.last);
    const std::size_t width = lane_width(s);
    const std::size_t bv = block_values(N, width);
    const Outcome o = parallel_for(
        last, line_grain(), workers,
        [&](std::size_t begin, std::size_t end, int worker) {
            const std::size_t w = static_cast<std::size_t>(worker);
            const Strips st = strips_at(scratch.strips + w * strip_values(N), N);
            // Item i of the loop is line i + 1.
            for (std::size_t i = begin; i < end; i += width) {
                const int L0 = static_cast<int>(i) + 1;
                const int n = static_cast<int>(end - i < width ? end - i : width);
                Coeffs co;
                if (table.values != nullptr) {
                    const std::size_t b = table.shared ? 0 : i / width;
                    co = coeffs_at(table.values + table.offset[sweep_index] + b * bv, N, width);
                } else {
                    co = coeffs_at(scratch.blocks + w * block_values(N, kMaxLanes), N, width);
                    elim_coefficients(r, s, L0, n, co);
                }
                solve_block(r, s, L0, n, co, st, src, dst, pre, post);
            }
            if (begin == 0) write_unsolved_line(r, s, 0, src, dst, pre, post);
            if (end == last)
                for (int L = r.last + 1; L < N; ++L)
                    write_unsolved_line(r, s, L, src, dst, pre, post);
            return true;
        },
        stop);
    return outcome_message(o, kNoMemoryMsg);
}

// Fills the elimination table of both sweeps, one block per item. kInterrupted when `stop` said
// so.
Message fill_coefficients(const Run& r, const Sweep sweeps[2], const CoeffTable& table,
                          bool threaded, StopCheck stop) {
    const std::size_t count = table.blocks[0] + table.blocks[1];
    const int workers = threaded ? parallel_workers(count, 1) : 1;
    const Outcome o = parallel_for(
        count, 1, workers,
        [&](std::size_t e, std::size_t, int) {
            const int si = e < table.blocks[0] ? 0 : 1;
            const std::size_t b = si == 0 ? e : e - table.blocks[0];
            const std::size_t width = lane_width(sweeps[si]);
            const std::size_t first = b * width;
            const std::size_t lines = static_cast<std::size_t>(r.last) - first;
            const int n = static_cast<int>(lines < width ? lines : width);
            const Coeffs co = coeffs_at(
                table.values + table.offset[si] + b * block_values(r.N, width), r.N, width);
            elim_coefficients(r, sweeps[si], static_cast<int>(first) + 1, n, co);
            return true;
        },
        stop);
    return outcome_message(o, kNoMemoryMsg);
}

// True when the absorption is the same bits at every sample (or absent).
bool uniform_absorption(const double* n_im, std::size_t NN) {
    if (n_im == nullptr) return true;
    for (std::size_t k = 1; k < NN; ++k)
        if (std::memcmp(&n_im[k], &n_im[0], sizeof(double)) != 0) return false;
    return true;
}

// Takes the elimination table if the memory is there.
void take_table(const Run& r, const Sweep sweeps[2], const double* n_im, Buffer& buf,
                CoeffTable& table) {
    if (r.last <= 0) return;
    table.shared = uniform_absorption(n_im, static_cast<std::size_t>(r.N) * r.N);
    std::size_t total = 0;
    for (int si = 0; si < 2; ++si) {
        table.blocks[si] = table.shared ? 1 : blocks_of(r, sweeps[si]);
        table.offset[si] = total;
        std::size_t v = 0;
        if (!checked_mul(table.blocks[si], block_values(r.N, lane_width(sweeps[si])), v) ||
            total + v < total)
            return;
        total += v;
    }
    if (buf.take(1, total)) table.values = buf.get();
}

}  // namespace

int steps_arrays_held() { return buffers_held; }

StepsTables steps_tables_used() { return tables_used; }

void steps_allow_tables(StepsTables allowed) { tables_allowed = allowed; }

Message steps(int Nsteps, const double* n_re, const double* n_im, const Field& in,
              const FieldOut& out, double dz) {
    tables_used = StepsTables{false, false};
    if (!(in.curvature == 0.0)) return kStepsSphericalMsg;
    const int N = in.N;
    const std::size_t NN = in.samples();
    const Plane A{out.re, out.im};
    const StopCheck stop = interrupted;
    if (Nsteps < 1) {
        for (std::size_t k = 0; k < NN; ++k) {
            A.re[k] = in.re[k];
            A.im[k] = in.imag(k);
        }
        write_params(out, carried_params(in));
        return nullptr;
    }

    const double spacing = in.size / N;
    Run r{};
    r.N = N;
    r.last = N >= 4 ? 2 * ((N - 2) / 2) : 0;
    r.n_re = n_re;
    r.n_im = n_im;
    r.lambda = in.lambda;
    r.dx2 = spacing * spacing;
    const double k = kTwoPi / in.lambda;
    const double h = dz * 0.5;
    r.C = (kFourPi / in.lambda) / h;
    r.D = ((-10.0 / h) / Nsteps) * k;
    r.D_double = (((-10.0 / h) / Nsteps) * (-2.0)) * k;
    r.t_hi = static_cast<int>(0.4 * N + (N / 2 + 1.0));
    r.t_lo = static_cast<int>(-0.4 * N + (N / 2 + 1.0));
    // Each sweep diffracts over h; the phase k (n - 1) h of that length is split evenly to both
    // its sides, so a run adds k (n - 1) Nsteps dz.
    const double q_sweep = k * h;
    const double q_end = 0.5 * q_sweep;
    const Sweep sweeps[2] = {Sweep{true, 1, static_cast<std::size_t>(N)},
                             Sweep{false, static_cast<std::size_t>(N), 1}};

    // What the scheme needs first, then what only saves time, so that a shortage of memory
    // costs the tables before it costs the call.
    const bool threaded = NN >= kThreadedSamples;
    const int workers =
        threaded ? parallel_workers(static_cast<std::size_t>(r.last), line_grain()) : 1;
    const std::size_t worker_count = static_cast<std::size_t>(workers);
    Buffer second, strips, factors, coeffs, blocks;
    if (!second.take(2, NN) || !strips.take(worker_count, strip_values(N))) return kNoMemoryMsg;
    // A table pays for itself when its values are used more than once: with one step each
    // refraction factor between the sweeps and each coefficient is used once.
    const bool reused = Nsteps >= 2;
    if (reused && tables_allowed.refraction) factors.take(2, NN);
    CoeffTable table;
    if (reused && tables_allowed.elimination) take_table(r, sweeps, n_im, coeffs, table);
    // Without the table each worker computes its block's coefficients where it solves it.
    if (table.values == nullptr && !blocks.take(worker_count, block_values(N, kMaxLanes)))
        return kNoMemoryMsg;
    const Plane B{second.get(), second.get() + NN};
    const Scratch scratch{strips.get(), blocks.get()};
    tables_used = StepsTables{factors.get() != nullptr, table.values != nullptr};

    const std::size_t rows = static_cast<std::size_t>(N);
    const int row_workers = threaded ? parallel_workers(rows, row_grain(N)) : 1;
    // The closing quarter of the phase before the first sweep, as the samples are copied in.
    const Turn enter{nullptr, n_re, q_end, NN};
    const Turn none{nullptr, nullptr, 0.0, NN};
    const Outcome entered = parallel_for(
        rows, row_grain(N), row_workers,
        [&](std::size_t begin, std::size_t end, int) {
            for (std::size_t k = begin * rows; k < end * rows; ++k) {
                double re = in.re[k], im = in.imag(k);
                turn<TurnKind::computed>(enter, k, re, im);
                A.re[k] = re;
                A.im[k] = im;
            }
            return true;
        },
        stop);
    Message m = outcome_message(entered, kNoMemoryMsg);
    if (m == nullptr && factors.get() != nullptr) {
        double* cs = factors.get();
        const Outcome o = parallel_for(
            rows, row_grain(N), row_workers,
            [&](std::size_t begin, std::size_t end, int) {
                for (std::size_t k = begin * rows; k < end * rows; ++k)
                    phase_factor(n_re, q_sweep, k, cs[k], cs[NN + k]);
                return true;
            },
            stop);
        m = outcome_message(o, kNoMemoryMsg);
    }
    if (m == nullptr && table.values != nullptr)
        m = fill_coefficients(r, sweeps, table, threaded, stop);

    const Turn between{factors.get(), n_re, q_sweep, NN};
    const Turn leave{nullptr, n_re, q_end, NN};
    // The refraction between the sweeps is applied as the second reads the first's samples.
    for (int s = 1; s <= Nsteps && m == nullptr; ++s) {
        m = sweep(r, sweeps[0], 0, table, scratch, workers, A, B, none, none, stop);
        if (m == nullptr)
            m = sweep(r, sweeps[1], 1, table, scratch, workers, B, A, between,
                      s < Nsteps ? between : leave, stop);
    }
    if (m != nullptr) return m;
    write_params(out, carried_params(in));
    return nullptr;
}

Message RVSteps(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0], kDzMsg)) return m;
    if (Message m = check_real_scalar(prhs[1], kStepsScalarMsg)) return m;
    if (Message m = check_field_type(prhs[3])) return m;
    const double dz = read_scalar(prhs[0]);
    int Nsteps = 0;
    if (Message m = read_int(read_scalar(prhs[1]), Nsteps, kStepsSignMsg)) return m;
    if (Nsteps < 0) return kStepsSignMsg;
    Field in;
    if (Message m = check_field_shape(prhs[3], in)) return m;
    // The index is read as N*N doubles: an array of another type or sparse storage would not
    // hold them, so it is refused like a wrong shape.
    const mxArray* n = prhs[2];
    ArrayData index;
    if (Message m = check_square_of(n, static_cast<std::size_t>(in.N), kIndexShapeMsg)) return m;
    if (Message m = read_full_double(n, index, kIndexShapeMsg)) return m;
    const double* n_re = index.re;
    const double* n_im = index.im;

    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    return steps(Nsteps, n_re, n_im, in, out, dz);
}

}  // namespace rv
