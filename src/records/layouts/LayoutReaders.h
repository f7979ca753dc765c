#pragma once
// The reader of each record layout, one file each beside this one. A reader recognises its layout
// by the text's content and reads every component the file holds; it gives none for a text in
// another layout, and throws quelvar::Error for a text in its layout that cannot be used.

#include "records/RecordFormats.h"

#include <optional>
#include <vector>

namespace quelvar::layouts {

class Lines;

using LayoutReader = std::optional<std::vector<LayoutRecord>> (*)(const Lines& lines);

std::optional<std::vector<LayoutRecord>> readPeer(const Lines& lines);     // PEER NGA
std::optional<std::vector<LayoutRecord>> readKnet(const Lines& lines);     // K-NET and KiK-net
std::optional<std::vector<LayoutRecord>> readEsm(const Lines& lines);      // ESM
std::optional<std::vector<LayoutRecord>> readBhrc(const Lines& lines);     // BHRC
std::optional<std::vector<LayoutRecord>> readSmc(const Lines& lines);      // USGS SMC
std::optional<std::vector<LayoutRecord>> readCsmip(const Lines& lines);    // CESMD V2
std::optional<std::vector<LayoutRecord>> readCosmos(const Lines& lines);   // COSMOS V2c
std::optional<std::vector<LayoutRecord>> readColumns(const Lines& lines);  // columns, time and acceleration

}  // namespace quelvar::layouts
