#include "scaling/SuiteSelection.h"

#include "base/Error.h"
#include "processing/IntensityMeasures.h"
#include "records/RecordSeries.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <system_error>
#include <unordered_map>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr double gravity = 9.80665;  // m/s^2 per g

// FNV-1a, 64 bits: the checksum the project file keeps of its records.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 15];
    return text;
}

// What the spectra depend on besides the records.
std::string settingsKey(const SuiteSettings& settings, const std::vector<double>& periods) {
    std::string key = "measure " + suiteMeasureName(settings.measure) + "; damping " + roundTripText(settings.damping) +
                      "; refine " + shortPeriodsName(settings.refine) + "; periods";
    for (const double t : periods) key += " " + roundTripText(t);
    return key;
}

// A file as the cache knows it: its path, size, time of change and checksum; "" when it cannot be read.
std::string fileKey(const fs::path& file, int component) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) return {};
    const auto changed = fs::last_write_time(file, error);
    if (error) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        hash = fnv1a(std::string_view(buffer, static_cast<std::size_t>(in.gcount())), hash);
    }
    return fs::absolute(file).lexically_normal().string() + "|" + std::to_string(size) + "|" +
           std::to_string(changed.time_since_epoch().count()) + "|" + hex(hash) + "|" + std::to_string(component);
}

// PGA, D5-95 and Arias intensity of one component, as measureRecord computes them (its spectral
// and Fourier measures are not needed here and would cost as much as the selection's spectra).
struct ComponentMeasures {
    double pga = 0, d595 = 0, arias = 0;
};
ComponentMeasures measureComponent(const std::vector<double>& a, double dt) {
    ComponentMeasures m;
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        m.pga = std::max(m.pga, std::abs(a[i]));
        if (i > 0) squares += 0.5 * (a[i - 1] * a[i - 1] + a[i] * a[i]);
    }
    // Arias (1970): pi g / 2 int a^2 dt for a in g; Trifunac and Brady (1975) for D5-95.
    m.arias = std::numbers::pi * gravity / 2 * (squares * dt);
    if (squares > 0) {
        const std::vector<double> husid = husidCurve(a, dt);
        m.d595 = husidTime(husid, dt, 0.95) - husidTime(husid, dt, 0.05);
    }
    return m;
}

std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// --- the cache file: "QVSELC1\n", then a count and the entries, little-endian ---------------
constexpr std::string_view cacheMagic = "QVSELC1\n";

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putDouble(std::string& out, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU64(out, bits);
}
void putText(std::string& out, const std::string& text) {
    putU64(out, text.size());
    out += text;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size() - at_; }
    bool u64(std::uint64_t& v) {
        if (left() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += 8;
        return true;
    }
    bool real(double& v) {
        std::uint64_t bits;
        if (!u64(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool text(std::string& t) {
        std::uint64_t n;
        if (!u64(n) || n > left()) return false;
        t.assign(bytes_.substr(at_, n));
        at_ += n;
        return true;
    }
    bool skip(std::string_view expected) {
        if (bytes_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::vector<double> targetAt(const SuiteSettings& settings, const std::vector<double>& periods) {
    std::vector<double> target(periods.size(), 0.0);
    for (std::size_t k = 0; k < periods.size(); ++k)
        if (const std::optional<double> sa = targetAcceleration(settings.target, periods[k])) target[k] = *sa;
    return target;
}

// The first filter a candidate fails, "" when it passes them all.
std::string filterReason(const SelectionCandidate& c, const SelectionFilters& f) {
    if (f.maxTimeStep && c.dt > *f.maxTimeStep * (1 + 1e-9))
        return "time step " + roundTripText(c.dt) + " s above " + roundTripText(*f.maxTimeStep) + " s";
    const double d = c.d595();
    if (f.durationMin && d < *f.durationMin) return "D5-95 " + roundTripText(d) + " s below " + roundTripText(*f.durationMin) + " s";
    if (f.durationMax && d > *f.durationMax) return "D5-95 " + roundTripText(d) + " s above " + roundTripText(*f.durationMax) + " s";
    const double pga = c.pga();
    if (f.pgaMin && pga < *f.pgaMin) return "PGA " + roundTripText(pga) + " g below " + roundTripText(*f.pgaMin) + " g";
    if (f.pgaMax && pga > *f.pgaMax) return "PGA " + roundTripText(pga) + " g above " + roundTripText(*f.pgaMax) + " g";
    if (c.factor < f.factorMin) return "factor " + roundTripText(c.factor) + " below " + roundTripText(f.factorMin);
    if (c.factor > f.factorMax) return "factor " + roundTripText(c.factor) + " above " + roundTripText(f.factorMax);
    return {};
}

}  // namespace

double SelectionCandidate::pga() const { return std::max(pgaX, pgaY); }
double SelectionCandidate::d595() const { return 0.5 * (d595X + d595Y); }

void checkSelectionFilters(const SelectionFilters& f) {
    const auto positive = [](const std::optional<double>& v, const char* what) {
        if (v && !(std::isfinite(*v) && *v > 0)) throw Error(std::string(what) + " must be a number above 0");
    };
    positive(f.maxTimeStep, "the largest time step");
    positive(f.durationMin, "the shortest D5-95");
    positive(f.durationMax, "the longest D5-95");
    positive(f.pgaMin, "the smallest PGA");
    positive(f.pgaMax, "the largest PGA");
    if (f.durationMin && f.durationMax && *f.durationMin > *f.durationMax)
        throw Error("the shortest D5-95 is above the longest");
    if (f.pgaMin && f.pgaMax && *f.pgaMin > *f.pgaMax) throw Error("the smallest PGA is above the largest");
    if (!(std::isfinite(f.factorMin) && f.factorMin > 0 && std::isfinite(f.factorMax) && f.factorMin <= f.factorMax))
        throw Error("the factor bounds must be numbers with 0 < min <= max");
    if (f.count == 0) throw Error("the number of pairs to choose must be at least 1");
}

std::optional<fs::path> selectionCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "quelvar";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "quelvar";
    return std::nullopt;
}

std::vector<fs::path> folderRecordFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw Error("\"" + folder.string() + "\" is not a folder");
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) throw Error("the folder \"" + folder.string() + "\" cannot be read (" + error.message() + ")");
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) throw Error("the folder \"" + folder.string() + "\" cannot be read (" + error.message() + ")");
        const std::string name = it->path().filename().string();
        if (name.starts_with(".")) {
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
    return files;
}

std::string cacheBytes(const std::vector<CachedPair>& pairs) {
    std::string out(cacheMagic);
    putU64(out, pairs.size());
    for (const CachedPair& p : pairs) {
        putText(out, p.key);
        putText(out, p.event);
        putText(out, p.station);
        putDouble(out, p.dt);
        putU64(out, p.points);
        for (const double v : {p.pgaX, p.pgaY, p.d595X, p.d595Y, p.ariasX, p.ariasY}) putDouble(out, v);
        putU64(out, p.spectra.size());
        for (const std::vector<double>& s : p.spectra) {
            putU64(out, s.size());
            for (const double v : s) putDouble(out, v);
        }
    }
    return out;
}

std::optional<std::vector<CachedPair>> readCacheBytes(std::string_view bytes) {
    Reader r(bytes);
    std::uint64_t count;
    if (!r.skip(cacheMagic) || !r.u64(count)) return std::nullopt;
    // Each entry takes at least 3 texts' lengths, 8 numbers and a count: 12 x 8 bytes.
    if (count > r.left() / 96) return std::nullopt;
    std::vector<CachedPair> pairs(static_cast<std::size_t>(count));
    for (CachedPair& p : pairs) {
        if (!r.text(p.key) || !r.text(p.event) || !r.text(p.station) || !r.real(p.dt) || !r.u64(p.points))
            return std::nullopt;
        for (double* v : {&p.pgaX, &p.pgaY, &p.d595X, &p.d595Y, &p.ariasX, &p.ariasY})
            if (!r.real(*v)) return std::nullopt;
        std::uint64_t spectra;
        if (!r.u64(spectra) || spectra > r.left() / 8) return std::nullopt;
        p.spectra.resize(static_cast<std::size_t>(spectra));
        for (std::vector<double>& s : p.spectra) {
            std::uint64_t n;
            if (!r.u64(n) || n > r.left() / 8) return std::nullopt;
            s.resize(static_cast<std::size_t>(n));
            for (double& v : s)
                if (!r.real(v)) return std::nullopt;
        }
    }
    if (r.left() != 0) return std::nullopt;
    return pairs;
}

void rankCandidates(SuiteSelection& selection, const SuiteSettings& settings, const SelectionFilters& filters) {
    checkSuiteSettings(settings);
    checkSelectionFilters(filters);
    const std::vector<double>& periods = selection.periods;
    selection.target = targetAt(settings, periods);
    const double low = std::min(settings.periodLow, settings.periodHigh), high = settings.periodHigh;
    std::vector<std::size_t> range;
    for (std::size_t k = 0; k < periods.size(); ++k)
        if (periods[k] >= low * (1 - 1e-12) && periods[k] <= high * (1 + 1e-12) && selection.target[k] > 0)
            range.push_back(k);
    if (range.empty()) throw Error("the target has no value above 0 in the period range");
    selection.firstInRange = range.front();
    selection.lastInRange = range.back();

    for (SelectionCandidate& c : selection.candidates) {
        c.marked = false;
        c.passes = true;
        c.rejectedBy.clear();
        // The ASCE 7 fit: ln f = mean of ln(target / S), the minimiser of sum ln^2(f S / target).
        double sum = 0;
        std::size_t n = 0;
        std::string bad;
        for (const std::vector<double>& s : c.spectra)
            for (const std::size_t k : range) {
                if (k >= s.size() || !(s[k] > 0) || !std::isfinite(s[k])) {
                    bad = "spectrum not above 0 at " + roundTripText(periods[k]) + " s";
                    break;
                }
                sum += std::log(selection.target[k] / s[k]);
                ++n;
            }
        if (!bad.empty() || n == 0) {
            c.factor = 0;
            c.misfit = std::numeric_limits<double>::infinity();
            c.passes = false;
            c.rejectedBy = bad.empty() ? "no spectrum" : bad;
            continue;
        }
        const double lnFactor = sum / static_cast<double>(n);
        c.factor = std::exp(lnFactor);
        double squares = 0;
        for (const std::vector<double>& s : c.spectra)
            for (const std::size_t k : range) {
                const double e = lnFactor + std::log(s[k] / selection.target[k]);
                squares += e * e;
            }
        c.misfit = std::sqrt(squares / static_cast<double>(n));
        c.rejectedBy = filterReason(c, filters);
        c.passes = c.rejectedBy.empty();
    }
    std::stable_sort(selection.candidates.begin(), selection.candidates.end(),
                     [](const SelectionCandidate& a, const SelectionCandidate& b) {
                         if (a.misfit != b.misfit) return a.misfit < b.misfit;
                         return a.name < b.name;
                     });
    std::map<std::string, std::size_t> perEvent;
    std::size_t marked = 0;
    for (SelectionCandidate& c : selection.candidates) {
        if (!c.passes || marked >= filters.count) continue;
        if (!c.event.empty() && filters.perEvent > 0) {
            std::size_t& taken = perEvent[c.event];
            if (taken >= filters.perEvent) {
                c.rejectedBy = std::to_string(taken) + " pairs of event \"" + c.event + "\" marked before it";
                continue;
            }
            ++taken;
        }
        c.marked = true;
        ++marked;
    }
}

SuiteSelection selectFromFolder(const fs::path& folder, const SuiteSettings& settings, const SelectionFilters& filters,
                                ProgressSink& progress, WorkerPool& pool, const std::optional<fs::path>& cacheFolder) {
    checkSuiteSettings(settings);
    checkSelectionFilters(filters);
    SuiteSelection selection;
    selection.periods = suitePeriods(settings);
    const std::vector<fs::path> files = folderRecordFiles(folder);

    // Files read and paired as "Add Files..." pairs them.
    std::vector<PairingFile> read;
    read.reserve(files.size());
    progress.begin(static_cast<int>(files.size()));
    for (const fs::path& file : files) {
        PairingFile f;
        f.path = file;
        try {
            f.components = recordComponents(file);
        } catch (const std::exception& e) {
            f.components.clear();
            f.error = e.what();
        }
        read.push_back(std::move(f));
        progress.advance();
    }
    progress.end(static_cast<int>(files.size()));
    selection.filesRead = files.size();
    const RecordPairing pairing = pairRecordFiles(read);
    for (const UnpairedRecord& u : pairing.unpaired) selection.problems.push_back({u.file, describeUnpaired(u)});

    // The cache of these settings.
    const std::string settingsText = settingsKey(settings, selection.periods);
    std::optional<fs::path> cacheFile;
    std::unordered_map<std::string, CachedPair> cached;
    if (cacheFolder) {
        cacheFile = *cacheFolder / ("selection-" + hex(fnv1a(settingsText)) + ".bin");
        std::error_code error;
        if (fs::is_regular_file(*cacheFile, error)) {
            try {
                if (const auto entries = readCacheBytes(readTextFile(*cacheFile)))
                    for (const CachedPair& p : *entries)
                        if (p.key.starts_with(settingsText + "\n")) cached.emplace(p.key, p);
            } catch (const std::exception&) {
                // An unreadable cache is no cache.
            }
        }
    }

    const std::size_t count = pairing.pairs.size();
    std::vector<SelectionCandidate> candidates(count);
    std::vector<std::string> keys(count), failures(count);
    std::vector<char> fromCache(count, 0);
    PairSpectraOptions options;
    options.damping = settings.damping;
    options.periods = selection.periods;
    options.refine = settings.refine;
    options.quantity = PairQuantity::PseudoAcceleration;
    options.measures = settings.measure.eachComponent ? std::vector<PairMeasure>{PairMeasure::X, PairMeasure::Y}
                                                      : std::vector<PairMeasure>{settings.measure.measure};

    const auto body = [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t i = begin; i < end; ++i) {
            const std::size_t n = static_cast<std::size_t>(i);
            const RecordFilePair& p = pairing.pairs[n];
            SelectionCandidate& c = candidates[n];
            c.name = p.name;
            c.x = p.x;
            c.y = p.y;
            c.event = !p.x.info.event.empty() ? p.x.info.event : p.y.info.event;
            c.station = !p.x.info.station.empty() ? p.x.info.station : p.y.info.station;
            try {
                const std::string kx = fileKey(p.x.file, p.x.component), ky = fileKey(p.y.file, p.y.component);
                if (!kx.empty() && !ky.empty()) keys[n] = settingsText + "\n" + kx + "\n" + ky;
                if (const auto hit = keys[n].empty() ? cached.end() : cached.find(keys[n]); hit != cached.end()) {
                    const CachedPair& e = hit->second;
                    c.dt = e.dt;
                    c.points = static_cast<std::size_t>(e.points);
                    c.pgaX = e.pgaX, c.pgaY = e.pgaY, c.d595X = e.d595X, c.d595Y = e.d595Y;
                    c.ariasX = e.ariasX, c.ariasY = e.ariasY;
                    c.spectra = e.spectra;
                    if (!e.event.empty() || !e.station.empty()) c.event = e.event, c.station = e.station;
                    fromCache[n] = 1;
                    continue;
                }
                SeriesChoice cx, cy;
                cx.component = p.x.component;
                cy.component = p.y.component;
                SeriesRecord rx = loadRecordSeries(p.x.file, cx), ry = loadRecordSeries(p.y.file, cy);
                RecordPair records{std::move(rx.acceleration), std::move(ry.acceleration), rx.dt, ry.dt,
                                   p.x.file.filename().string(), p.y.file.filename().string()};
                checkRecordPair(records);
                c.dt = records.dtX;
                c.points = records.x.size();
                const ComponentMeasures mx = measureComponent(records.x, records.dtX);
                const ComponentMeasures my = measureComponent(records.y, records.dtY);
                c.pgaX = mx.pga, c.pgaY = my.pga, c.d595X = mx.d595, c.d595Y = my.d595;
                c.ariasX = mx.arias, c.ariasY = my.arias;
                NullProgress quiet;
                c.spectra = computePairSpectra(records, options, quiet).values;
            } catch (const std::exception& e) {
                failures[n] = e.what();
            }
        }
    };
    progress.begin(static_cast<int>(count));
    std::int64_t reported = 0;
    pool.run(static_cast<std::int64_t>(count), 1, body, [&](std::int64_t done) {
        for (; reported < done; ++reported) progress.advance();
    });
    for (; reported < static_cast<std::int64_t>(count); ++reported) progress.advance();
    progress.end(static_cast<int>(count));

    std::vector<CachedPair> store;
    for (std::size_t n = 0; n < count; ++n) {
        if (!failures[n].empty()) {
            selection.problems.push_back({candidates[n].x.file, "\"" + candidates[n].name + "\": " + failures[n]});
            continue;
        }
        (fromCache[n] ? selection.spectraFromCache : selection.spectraComputed) += 1;
        const SelectionCandidate& c = candidates[n];
        if (!keys[n].empty())
            store.push_back({keys[n], c.event, c.station, c.dt, c.points, c.pgaX, c.pgaY, c.d595X, c.d595Y, c.ariasX,
                             c.ariasY, c.spectra});
        selection.candidates.push_back(std::move(candidates[n]));
    }
    // Entries of other folders with these settings are kept; a failed write leaves the cache as it was.
    if (cacheFile && selection.spectraComputed > 0) {
        std::unordered_map<std::string, char> seen;
        for (const CachedPair& p : store) seen.emplace(p.key, 0);
        for (auto& [key, entry] : cached)
            if (!seen.count(key)) store.push_back(std::move(entry));
        try {
            std::error_code error;
            fs::create_directories(cacheFile->parent_path(), error);
            writeTextFile(*cacheFile, cacheBytes(store));
        } catch (const std::exception&) {
            // The selection stands without a cache.
        }
    }
    rankCandidates(selection, settings, filters);
    return selection;
}

std::vector<SuitePair> markedPairs(const SuiteSelection& selection) {
    std::vector<SuitePair> pairs;
    for (const SelectionCandidate& c : selection.candidates) {
        if (!c.marked) continue;
        SuitePair p;
        p.name = c.name;
        p.fileX = c.x.file;
        p.fileY = c.y.file;
        p.choiceX.component = c.x.component;
        p.choiceY.component = c.y.component;
        pairs.push_back(std::move(p));
    }
    return pairs;
}

std::string selectionTable(const SuiteSelection& selection) {
    std::string out = "rank\tpair\tfile x\tfile y\tevent\tstation\tdt(s)\tpoints\tPGA(g)\tD5-95(s)\tIa(m/s)\tfactor\tmisfit\t"
                      "passes\tmarked\treason";
    out += crlf;
    std::size_t rank = 0;
    for (const SelectionCandidate& c : selection.candidates) {
        const auto file = [](const PairedComponent& p) {
            return clean(p.file.string()) + (p.component > 0 ? " (" + std::to_string(p.component) + ")" : "");
        };
        out += std::to_string(++rank) + "\t" + clean(c.name) + "\t" + file(c.x) + "\t" + file(c.y) + "\t" + clean(c.event) +
               "\t" + clean(c.station) + "\t" + roundTripText(c.dt) + "\t" + std::to_string(c.points) + "\t" +
               roundTripText(c.pga()) + "\t" + roundTripText(c.d595()) + "\t" + roundTripText(std::max(c.ariasX, c.ariasY)) +
               "\t" + roundTripText(c.factor) + "\t" + roundTripText(c.misfit) + "\t" + (c.passes ? "yes" : "no") + "\t" +
               (c.marked ? "yes" : "no") + "\t" + clean(c.rejectedBy);
        out += crlf;
    }
    if (!selection.problems.empty()) {
        out += crlf;
        for (const SelectionProblem& p : selection.problems) {
            out += clean(p.message);
            out += crlf;
        }
    }
    return out;
}

}  // namespace quelvar
