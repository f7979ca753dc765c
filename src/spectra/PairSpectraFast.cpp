// The fast path of the pair spectra: blocks of periods of one refinement integrated together in
// SIMD lanes, spread over a pool; the rotated peaks from the few samples that can be a peak.
//
// The rotated peaks. D(theta) = max over samples q of |P(q)|, P(q) = qx c + qy s. Four steps keep
// the numbers of the brute force exactly:
// 1. A lower bound: while integrating, the samples of largest |ux|, |uy|, |ux + uy| and |ux - uy|
//    among every fourth are kept; L = min over theta of the largest |P| of those four, computed
//    as the brute force computes it, so that D(theta) >= L at every angle.
// 2. A sample with (ux^2 + uy^2)(1 + 1e-12) < L^2 has |P| < L at every angle (the rounding of P and
//    of the radius is below 1e-15 relative) and is dropped. Within a chunk of the record the
//    bound of the samples so far is used, which is also a lower bound of every D(theta).
// 3. A sample more than 1e-12 R (R the largest radius) inside the polygon of those four samples
//    and their mirrors has a computed |P| below that of one of them at every angle: dropped.
// 4. The sweep. The sample that gives the brute force its largest computed |P| at angle k is at
//    least its neighbours in time there, so P's steps to it and from it, (q - q_before) . n_k and
//    (q_after - q) . n_k, do not both exceed 1e-12 R nor both fall below -1e-12 R (rounding moves
//    them by less than 1e-15 R). The angles where a sample passes form one arc, from the angle
//    where the step before changes sign towards the step after's; each candidate is projected
//    at the two whole angles about the first, and along the arc while it passes. The angle where
//    a step changes sign is found by testing signs near the one before (the next step of a
//    smooth orbit turns little), else proposed by its direction and then tested; a sample whose
//    neighbour after is not at hand (the record's last, a chunk's last) is projected at every
//    angle.
//
// This file is compiled with -ffp-contract=off, as PairSpectra.cpp.

#include "spectra/PairSpectra.h"

#include "base/Error.h"
#include "spectra/PairSpectraDetail.h"
#include "spectra/PairSpectraKernel.h"
#include "spectra/ResponseSpectrum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace quelvar {

namespace {

// atan on [0, 1] by Abramowitz and Stegun 4.4.49 (error at most 2e-8 rad), extended by the
// octant's symmetries.
[[gnu::always_inline]] inline double direction(double x, double y) {
    const double ax = std::abs(x), ay = std::abs(y);
    const bool steep = ay > ax;
    const double z = steep ? ax / ay : ay / ax;
    const double z2 = z * z;
    double t = z * (1 + z2 * (-0.3333314528 + z2 * (0.1999355085 + z2 * (-0.1420889944 + z2 * (0.1065626393 +
                   z2 * (-0.0752896400 + z2 * (0.0429096138 + z2 * (-0.0161657367 + z2 * 0.0028662257))))))));
    t = steep ? std::numbers::pi / 2 - t : t;
    t = x < 0 ? std::numbers::pi - t : t;
    t = y < 0 ? 2 * std::numbers::pi - t : t;
    return t * (180 / std::numbers::pi);
}

}  // namespace

double pairdetail::directionDegrees(double x, double y) { return direction(x, y); }

using namespace pairdetail;

namespace {

constexpr pairsimd::KernelSet portableKernels = pairsimd::kernelSet<pairsimd::Double2, pairsimd::Int2>();

struct Kernels {
    int width;  // doubles per vector
    const pairsimd::KernelSet* set;
};

// The kernels the response spectra would choose (ResponseSpectrum.cpp checks the processor);
// quelvar::Error for one the processor does not run.
Kernels kernels(ResponseKernel choice) {
    const std::vector<ResponseKernel> available = availableResponseKernels();
    const ResponseKernel chosen = choice == ResponseKernel::Best ? available.back() : choice;
    if (std::find(available.begin(), available.end(), chosen) == available.end())
        throw Error(std::string("This processor does not run the ") + responseKernelName(chosen) +
                    " pair spectra kernel");
    switch (chosen) {
        case ResponseKernel::Avx512: return {8, &pairsimd::avx512Kernels};
        case ResponseKernel::Avx2: return {4, &pairsimd::avx2Kernels};
        case ResponseKernel::Best:
        case ResponseKernel::Portable: break;
    }
    return {2, &portableKernels};
}

// Steps per chunk of the rotation: its histories stay in the processor's cache.
constexpr std::int64_t chunkSteps = 2048;
constexpr double radiusMargin = 1 + 1e-12;
constexpr double polygonTolerance = 1e-12;
// A step's projection within sweepTolerance R (R the largest radius) of 0 has no sign the
// sweep relies on: rounding moves a projection by less than 1e-15 R.
constexpr double sweepTolerance = 1e-12;

struct Point {
    double x, y;
};

// A sample that may be a peak, with the steps to it from the sample before (a) and on to the one
// after (b); hasNext false where the one after is not at hand (the record's end, a chunk's end).
struct Candidate {
    double x, y, ax, ay, bx, by;
    bool hasNext;
};

// The smallest over the angles of the largest |P| of the four extreme samples (projected in SIMD
// lanes over the angles, as the brute force projects).
double lowerBound(const Point* extremes, pairsimd::ProjectPoints* project) {
    const Rotation& r = rotation();
    const double xs[4] = {extremes[0].x, extremes[1].x, extremes[2].x, extremes[3].x};
    const double ys[4] = {extremes[0].y, extremes[1].y, extremes[2].y, extremes[3].y};
    alignas(64) std::array<double, angles> most{};
    project(xs, ys, 4, r.c.data(), r.s.data(), most.data());
    return *std::min_element(most.begin(), most.end());
}

// The inner polygon of a set symmetric about the origin: the convex polygon of the four extreme
// samples and their mirrors (so it lies inside the hull of the whole set), as slabs
// |n . q| < limit, each the pair of an edge and its mirror, with `tolerance` taken off: a point
// inside every slab lies more than `tolerance` inside the polygon (Akl and Toussaint's
// heuristic). None where the polygon is not exactly symmetric or does not hold the origin safely.
struct Slab {
    double nx, ny, limit;
};

std::vector<Slab> innerSlabs(const Point* extremes, double tolerance) {
    std::vector<Point> corners;
    for (int e = 0; e < 4; ++e) {
        corners.push_back(extremes[e]);
        corners.push_back({-extremes[e].x, -extremes[e].y});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Point> hull;  // counter-clockwise
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = hull.size();
        for (std::size_t step = 0; step < corners.size(); ++step) {
            const Point& b = corners[pass == 0 ? step : corners.size() - 1 - step];
            while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), b) <= 0) hull.pop_back();
            hull.push_back(b);
        }
        hull.pop_back();  // the last point starts the other chain
    }
    std::vector<Slab> slabs;
    const std::size_t half = hull.size() / 2;
    bool symmetric = hull.size() >= 4 && hull.size() % 2 == 0;
    for (std::size_t i = 0; symmetric && i < half; ++i)
        symmetric = hull[i + half].x == -hull[i].x && hull[i + half].y == -hull[i].y;
    if (!symmetric) return slabs;
    for (std::size_t i = 0; i < half; ++i) {
        const Point& a = hull[i];
        const Point& b = hull[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The inner side of a -> b is where dx (q.y - a.y) - dy (q.x - a.x) > 0: n . q < n . a with
        // n = (dy, -dx); |dx| + |dy| is at least the edge's length.
        const double offset = dy * a.x - dx * a.y;
        const double margin = tolerance * (std::abs(dx) + std::abs(dy));
        if (!(offset > margin)) return {};
        slabs.push_back({dy, -dx, offset - margin});
    }
    return slabs;
}

// D(theta) at every angle from the samples that can be a peak (see the top of the file): each
// sample projected at the angles where it can be the largest of its neighbours in time.
// `limit` is the square of the lower bound of the whole record: the samples inside its circle
// (kept by the weaker bounds of earlier chunks) are dropped first.
std::array<double, angles> sweepPeaks(std::vector<Candidate>& samples, const Point* extremes, double limit) {
    std::array<double, angles> d{};
    double radius2 = 0;
    std::size_t kept = 0;
    for (const Candidate& q : samples) {
        const double q2 = q.x * q.x + q.y * q.y;
        if (!(q2 * radiusMargin >= limit)) continue;
        const double px = q.x - q.ax, py = q.y - q.ay;
        radius2 = std::max({radius2, q2, px * px + py * py});
        if (q.hasNext) {
            const double nx = q.x + q.bx, ny = q.y + q.by;
            radius2 = std::max(radius2, nx * nx + ny * ny);
        }
        samples[kept++] = q;
    }
    samples.resize(kept);
    if (!(radius2 > 0)) return d;
    const std::vector<Slab> slabs = innerSlabs(extremes, polygonTolerance * std::sqrt(radius2));
    const auto insidePolygon = [&](const Candidate& q) {
        if (slabs.empty()) return false;
        for (const Slab& e : slabs)
            if (!(std::abs(e.nx * q.x + e.ny * q.y) < e.limit)) return false;
        return true;
    };
    const Rotation& r = rotation();
    const double tolerance = sweepTolerance * std::sqrt(radius2);
    // The step (x, y) projected at angle k, 0 ... 180 (180 being angle 0 reversed).
    const auto along = [&](double x, double y, int k) {
        return k == angles ? -(x * r.c[0] + y * r.s[0]) : x * r.c[k] + y * r.s[k];
    };
    // Whether the step's zero angle (where its projection changes sign) lies within [p, p + 1],
    // or the step is too short to tell at p or p + 1.
    const auto brackets = [&](double x, double y, int p) {
        const double lo = along(x, y, p), hi = along(x, y, p + 1);
        return std::abs(lo) <= tolerance || std::abs(hi) <= tolerance || (lo < 0) != (hi < 0);
    };
    // p (0 ... 179) with brackets(x, y, p): near `guess` first, else from the step's direction;
    // -1 if none is found.
    const auto bracketOf = [&](double x, double y, int guess) {
        for (int shift : {0, 1, -1, 2, -2}) {
            const int p = (guess + shift + angles) % angles;
            if (brackets(x, y, p)) return p;
        }
        const double zero = quelvar::direction(x, y) + 90;  // 90 ... 450 degrees
        const int near = static_cast<int>(zero) % angles;
        for (int shift : {0, -1, 1}) {
            const int p = (near + shift + angles) % angles;
            if (brackets(x, y, p)) return p;
        }
        return -1;
    };
    const auto evaluate = [&](const Candidate& q, int k) {
        const double projection = std::abs(q.x * r.c[k] + q.y * r.s[k]);  // as the brute force
        d[k] = projection > d[k] ? projection : d[k];
    };
    int pointer = 0;       // brackets the step after the candidate before
    double lastX = 0, lastY = 0;
    bool follows = false;  // that step is known
    for (const Candidate& q : samples) {
        if (insidePolygon(q)) continue;
        // Angle k can hold the sample's peak only where the projections of the steps before and
        // after it do not clearly have one sign: P(t) has an extreme there.
        const auto member = [&](int k) {
            const double da = q.ax * r.c[k] + q.ay * r.s[k], db = q.bx * r.c[k] + q.by * r.s[k];
            return !((da > tolerance && db > tolerance) || (da < -tolerance && db < -tolerance));
        };
        int p = -1;
        if (q.hasNext) p = follows && q.ax == lastX && q.ay == lastY ? pointer : bracketOf(q.ax, q.ay, pointer);
        if (p < 0) {
            // The record's or a chunk's last sample, or a step without a zero angle found: every angle.
            for (int k = 0; k < angles; ++k) evaluate(q, k);
            follows = false;
            continue;
        }
        // The angles that can hold the peak form one arc from the step before's zero angle
        // towards the step after's; it holds p or p + 1 unless it holds no whole angle. Both are
        // projected (a sample projected at any angle does no harm: the brute force projects it too);
        // the arc reaches further only where p - 1 or p + 2 is in it.
        const auto after = [](int k) { return k + 1 == angles ? 0 : k + 1; };
        const auto before = [](int k) { return k == 0 ? angles - 1 : k - 1; };
        const int next = after(p);
        evaluate(q, p);
        evaluate(q, next);
        if (member(before(p)) || member(after(next))) {
            int count = 2;
            for (int k = after(next); count < angles && member(k); k = after(k), ++count) evaluate(q, k);
            for (int k = before(p); count < angles && member(k); k = before(k), ++count) evaluate(q, k);
        }
        pointer = bracketOf(q.bx, q.by, p);
        follows = pointer >= 0;
        pointer = std::max(pointer, 0);
        lastX = q.bx;
        lastY = q.by;
    }
    return d;
}

struct Block {
    int m = 1;                          // refinement of its periods
    std::vector<std::size_t> periods;   // indices into the options' periods, at most maxLanes
};

// The working arrays of one thread, kept between blocks and runs.
struct Scratch {
    std::vector<double> histX, histY;
    std::vector<std::int32_t> survivors;
    std::vector<Candidate> lanePoints[pairsimd::maxLanes];
};

struct Run {
    const RecordPair& pair;
    const PairSpectraOptions& options;
    const RefinedRecords& refined;
    Kernels kernels;
    bool withY, rotate;
    int kind;
    std::vector<PeriodResult>& results;
};

void runBlock(const Run& run, const Block& block, Scratch& scratch) {
    const int width = run.kernels.width;
    const int count = static_cast<int>(block.periods.size());
    const int vectors = (count + width - 1) / width;
    const int lanes = vectors * width;
    const std::vector<double>& ax = run.refined.x(run.pair, block.m);
    const double* ay = run.withY ? run.refined.y(run.pair, block.m).data() : nullptr;
    const double dt = block.m > 1 ? run.pair.dtX / block.m : run.pair.dtX;
    const double damping = run.options.damping;

    // Lanes past the count get zero coefficients: they stay at rest and are not read.
    alignas(64) double coef[pairsimd::coefficientCount * pairsimd::maxLanes] = {};
    for (int j = 0; j < count; ++j) {
        const double T = run.options.periods[block.periods[j]];
        const StepCoefficients c = makeStepCoefficients(T, damping, dt);
        const double w = circularFrequency(T);
        const double values[pairsimd::coefficientCount] = {c.a11, c.a12, c.a21, c.a22, c.b11, c.b12,
                                                           c.b21, c.b22, 2 * damping * w, w * w};
        for (int m = 0; m < pairsimd::coefficientCount; ++m) coef[m * lanes + j] = values[m];
    }
    alignas(64) double state[pairsimd::stateCount * pairsimd::maxLanes] = {};
    alignas(64) std::int64_t extremeAt[4 * pairsimd::maxLanes] = {};
    const std::int64_t steps = static_cast<std::int64_t>(ax.size()) - 1;
    pairsimd::IntegratePair* integrate = run.kernels.set->integrate[run.kind][run.withY][run.rotate][vectors - 1];

    if (!run.rotate) {
        integrate(ax.data(), ay, 0, steps, coef, state, extremeAt, nullptr, nullptr);
    } else {
        pairsimd::FilterPair* filter = run.kernels.set->filter[vectors - 1];
        const std::size_t size = static_cast<std::size_t>(chunkSteps * lanes);
        if (scratch.histX.size() < size) {
            scratch.histX.resize(size);
            scratch.histY.resize(size);
            scratch.survivors.resize(size);
        }
        Point extremes[pairsimd::maxLanes][4] = {};
        std::int64_t extremeSeen[pairsimd::maxLanes][4] = {};
        for (int j = 0; j < count; ++j) scratch.lanePoints[j].clear();
        alignas(64) double bound2[pairsimd::maxLanes];
        for (int j = 0; j < lanes; ++j) bound2[j] = j < count ? 0 : std::numeric_limits<double>::infinity();
        alignas(64) double slabs[3 * pairsimd::slabCount * pairsimd::maxLanes] = {};
        std::int64_t found[pairsimd::maxLanes];
        Point carry[pairsimd::maxLanes] = {};  // the last sample of the chunk before (the start at rest)
        for (std::int64_t start = 0; start < steps; start += chunkSteps) {
            const std::int64_t rows = std::min(chunkSteps, steps - start);
            integrate(ax.data(), ay, start, rows, coef, state, extremeAt, scratch.histX.data(), scratch.histY.data());
            for (int j = 0; j < count; ++j) {
                bool moved = false;
                for (int e = 0; e < 4; ++e) {
                    const std::int64_t at = extremeAt[e * lanes + j];
                    if (at == extremeSeen[j][e]) continue;
                    const std::int64_t row = at - start - 1;  // a new extreme lies in this chunk
                    extremes[j][e] = {scratch.histX[row * lanes + j], scratch.histY[row * lanes + j]};
                    extremeSeen[j][e] = at;
                    moved = true;
                }
                if (!moved) continue;  // the bounds of the chunk before hold
                const double bound = lowerBound(extremes[j], run.kernels.set->project);
                bound2[j] = bound * bound;
                // The samples so far lie within |ux| <= |x of extreme 0|, |uy| <= |y of extreme 1|.
                const double radius = std::abs(extremes[j][0].x) + std::abs(extremes[j][1].y);
                const std::vector<Slab> inner = innerSlabs(extremes[j], polygonTolerance * radius);
                for (int k = 0; k < pairsimd::slabCount; ++k) {
                    const Slab slab = inner.empty() ? Slab{0, 0, 0} : inner[std::min<std::size_t>(k, inner.size() - 1)];
                    slabs[(3 * k + 0) * lanes + j] = slab.nx;
                    slabs[(3 * k + 1) * lanes + j] = slab.ny;
                    slabs[(3 * k + 2) * lanes + j] = slab.limit;
                }
            }
            filter(scratch.histX.data(), scratch.histY.data(), rows, bound2, slabs, scratch.survivors.data(), found);
            const double* hx = scratch.histX.data();
            const double* hy = scratch.histY.data();
            for (int j = 0; j < count; ++j) {
                for (std::int64_t c = 0; c < found[j]; ++c) {
                    const std::int64_t row = scratch.survivors[j * rows + c];
                    const double x = hx[row * lanes + j], y = hy[row * lanes + j];
                    const double px = row > 0 ? hx[(row - 1) * lanes + j] : carry[j].x;
                    const double py = row > 0 ? hy[(row - 1) * lanes + j] : carry[j].y;
                    Candidate q{x, y, x - px, y - py, 0, 0, row + 1 < rows};
                    if (q.hasNext) {
                        q.bx = hx[(row + 1) * lanes + j] - x;
                        q.by = hy[(row + 1) * lanes + j] - y;
                    }
                    scratch.lanePoints[j].push_back(q);
                }
                carry[j] = {hx[(rows - 1) * lanes + j], hy[(rows - 1) * lanes + j]};
            }
        }
        for (int j = 0; j < count; ++j) {
            // The bound of the whole record drops the survivors of the weaker bounds of earlier chunks.
            const double bound = lowerBound(extremes[j], run.kernels.set->project);
            const std::array<double, angles> d = sweepPeaks(scratch.lanePoints[j], extremes[j], bound * bound);
            PeriodResult& result = run.results[block.periods[j]];
            result.rotated = summarise(d);
            // |ux cos 0 + uy sin 0| is |ux| and the angle of 90 degrees is exactly (0, 1): D(0) and
            // D(90) are the component peaks of |u| bit for bit.
            result.x.u = d[0];
            result.y.u = d[angles / 2];
        }
        return;
    }
    for (int j = 0; j < count; ++j) {
        PeriodResult& result = run.results[block.periods[j]];
        double* x = run.kind == pairsimd::PeakU ? &result.x.u : run.kind == pairsimd::PeakV ? &result.x.v : &result.x.a;
        double* y = run.kind == pairsimd::PeakU ? &result.y.u : run.kind == pairsimd::PeakV ? &result.y.v : &result.y.a;
        *x = state[4 * lanes + j];
        *y = state[5 * lanes + j];
    }
}

}  // namespace

PairSpectra pairdetail::computePairSpectraWith(const RecordPair& pair, const PairSpectraOptions& options,
                                               ProgressSink& progress, WorkerPool& pool, ResponseKernel kernel) {
    validate(pair, options);
    const bool withY = needsY(options);
    const RefinedRecords refined(pair, options, withY);
    std::vector<PeriodResult> results(options.periods.size());
    const Kernels chosen = kernels(kernel);
    const int kind = options.quantity == PairQuantity::RelativeVelocity       ? pairsimd::PeakV
                     : options.quantity == PairQuantity::AbsoluteAcceleration ? pairsimd::PeakA
                                                                              : pairsimd::PeakU;
    // validate refuses sv and sa with a rotated measure: the rotation runs with the peaks of u.
    const Run run{pair, options, refined, chosen, withY, needsRotation(options), kind, results};
    if (run.rotate && kind != pairsimd::PeakU) throw Error("The rotated measures give psa, sd or psv");

    // Blocks of periods of one refinement, the most refined (longest) first, so that the pool ends
    // on short blocks.
    std::vector<std::size_t> order(options.periods.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    const auto refinement = [&](std::size_t k) { return refinementOf(options.periods[k], pair.dtX, options.refine); };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return refinement(a) > refinement(b); });
    std::vector<Block> blocks;
    const std::size_t lanes = static_cast<std::size_t>(chosen.width) * pairsimd::maxVectors;
    for (std::size_t k : order) {
        const int m = refinement(k);
        if (blocks.empty() || blocks.back().m != m || blocks.back().periods.size() == lanes) blocks.push_back({m, {}});
        blocks.back().periods.push_back(k);
    }

    const int count = static_cast<int>(options.periods.size());
    progress.begin(count);
    std::atomic<std::int64_t> finished{0};
    std::int64_t reported = 0;
    const auto report = [&] {
        for (const std::int64_t done = finished.load(); reported < done; ++reported) progress.advance();
    };
    pool.run(
        static_cast<std::int64_t>(blocks.size()), 1,
        [&](std::int64_t begin, std::int64_t end) {
            thread_local Scratch scratch;
            for (std::int64_t b = begin; b < end; ++b) {
                runBlock(run, blocks[static_cast<std::size_t>(b)], scratch);
                finished += static_cast<std::int64_t>(blocks[static_cast<std::size_t>(b)].periods.size());
            }
        },
        [&](std::int64_t) { report(); });
    report();
    PairSpectra spectra = assemble(pair, options, results);
    progress.end(count);
    return spectra;
}

PairSpectra computePairSpectra(const RecordPair& pair, const PairSpectraOptions& options, ProgressSink& progress,
                               WorkerPool& pool) {
    return computePairSpectraWith(pair, options, progress, pool, ResponseKernel::Best);
}

PairSpectra computePairSpectra(const RecordPair& pair, const PairSpectraOptions& options, ProgressSink& progress) {
    return computePairSpectra(pair, options, progress, WorkerPool::shared());
}

}  // namespace quelvar
