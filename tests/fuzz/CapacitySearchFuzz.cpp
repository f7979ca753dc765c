// The performance point search on small fuzzed capacity and demand tables.
// Input: m, structure type, g choice, T0 choice, capacity row count (% 13), demand period rows
// (% 16), then per capacity row a "Step" byte (0: empty) and int16 Teff, Sd_C, Sa_C, Pf_fi, then
// an int16 demand "Sa" per capacity row.

#include "FuzzInput.h"

#include "base/Error.h"
#include "capacity/CapacitySpectrum.h"
#include "text/Numbers.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    fuzz::ByteReader in(data, size);
    CalculateBoxes boxes;
    const char* const ms[] = {"0", "1", "2", "3", "2.5", "-1", "12", "", "x"};
    boxes.T4 = in.pick(ms);
    const StructureType types[] = {StructureType::A, StructureType::B, StructureType::C};
    boxes.type = in.pick(types);
    const char* const gs[] = {"9810", "981", "9.81", "0", "1e300"};
    boxes.T1 = in.pick(gs);
    const char* const t0s[] = {"0.4358", "0", "1", "10"};
    boxes.T2 = in.pick(t0s);
    const std::size_t n = in.byte() % 13;
    const std::size_t periods = in.byte() % 16;

    CapacityTable capacity;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t step = in.byte();
        CapacityRow row;
        row[capStep] = step == 0 ? "" : std::to_string(step);
        row[capTeff] = " " + shortestText(in.int16() / 1000.0);
        row[capSdC] = " " + shortestText(in.int16() / 100.0);
        row[capSaC] = " " + shortestText(in.int16() / 10000.0);
        row[capPfFi] = " " + shortestText(in.int16() / 1000.0);
        capacity.rows.push_back(row);
    }
    DemandTable demand;
    demand.periodRows = periods;
    demand.rows.resize(std::max(periods, n));
    for (std::size_t i = 0; i < n; ++i) demand.rows[i][demSa] = shortestText(in.int16() / 1000.0);
    for (std::size_t r = 1; r <= periods; ++r) {
        demand.rows[r - 1][demT] = shortestText(0.25 * static_cast<double>(r));
        if (r < periods) demand.rows[r - 1][demSA] = shortestText(1.0 / static_cast<double>(r));
    }

    std::size_t processed = 0;
    while (processed < n && !capacity.rows[processed][capStep].empty()) ++processed;
    CapacitySpectrumResult result;
    const auto failure = fuzz::failureOf([&] { result = calculate(boxes, capacity, demand); });
    const double m = leadingNumber(boxes.T4);
    const bool mOk = boxes.T4 != std::string("x") && m >= 0 && m == static_cast<double>(static_cast<long>(m)) &&
                     m < static_cast<double>(processed) &&
                     formatPattern(capacity.value(static_cast<std::size_t>(m), capSdC), 4) != "0.0000" &&
                     formatPattern(capacity.value(static_cast<std::size_t>(m), capSdC), 4) != "-0.0000";
    if (failure) {
        require(processed == 0 || !mOk, "only no row or a bad m is refused");
        return 0;
    }
    require(processed > 0 && mOk, "no row or a bad m is refused");

    const ResultTable& table = result.table;
    require(table.rows.size() == table.stepColour.size(), "one colour per row");
    require(table.rows.size() >= processed && table.rows.size() >= result.demandRows, "the table fits its rows");
    require(result.capacityRows == processed, "the rows up to the first empty step are processed");
    bool red = false;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const StepColour colour = table.stepColour[i];
        require((i < processed) == (colour != StepColour::None), "every processed row, and no other, is coloured");
        red = red || colour == StepColour::Red;
        require((colour == StepColour::Red) == !table.rows[i][resTarget].empty(),
                "red rows, and only they, hold Target");
        if (i < processed) require(table.rows[i][resStep] == capacity.rows[i][capStep], "step is copied");
    }
    require(red == result.found, "a point comes with red step cells");
    for (const std::string& box : result.boxes) require(box.empty() != result.found, "boxes are filled with a point");
    if (!result.found) {
        for (std::size_t i = 0; i < result.demandRows; ++i) {
            require(table.rows[i][resSaReDemand] == "0", "without a point the reduced demand is 0");
        }
    } else {
        require(table.rows[0][resBilinearX] == "0" && !table.rows[2][resBilinearY].empty(), "three bilinear rows");
    }
    const ResultDiagram diagram = readDiagramSeries(table);
    require(diagram.capacity.y.size() == processed + 1, "the capacity series holds the processed rows");
    require(diagram.hasBilinear() == result.found, "the bilinear series comes with a point");
    require(diagram.xRange >= 0, "the x range starts from 0");
    const std::size_t expectedDemandRows = periods >= 2 ? periods - 1 : 1;
    require(result.demandRows == expectedDemandRows, "the demand rows are 1 to N - 1");
    return 0;
}
