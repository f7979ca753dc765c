#pragma once
// The text files the Fourier window exports, and the conversions between a period and a
// circular frequency that its boxes show.

#include "fourier/FourierTransform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// Header lines of the two exports (without their line ends).
inline constexpr std::string_view fourierTimeHeader = "time               accel       ";
inline constexpr std::string_view fourierSpectrumHeader = "      omega               Amp ";

// The rebuilt time history as exported: the header, then for rows 1 to history.rows the time and
// the acceleration as the time table shows them (tau to 2 decimals, a(tau) to 5), each
// "0.00000000", joined by four spaces. Every line ends with CR LF.
std::string fourierTimeTable(const TimeHistory& history);

// The amplitude spectrum as exported: the header, then for i = 1, 2, ... while i <= count the
// "Omega" and "Amp" of spectrum row i, each "0.00000000", joined by four spaces; rows beyond
// the spectrum are not written. `count` is Omega Lim / Delta omega, not rounded. CR LF line ends.
std::string fourierSpectrumTable(const std::vector<FourierRow>& rows, double count);

// Period of a circular frequency as shown beside "Rad/Sec,T(s)=": 6.2832 / omega rounded to
// 2 decimals (halves to even); none for an omega of 0 or a result that is not finite.
std::optional<double> fourierPeriod(double omega);

// Circular frequency of a period in rad/s: 6.2832 / T; none for T = 0 or a result that is not finite.
std::optional<double> circularFrequency(double period);

}  // namespace quelvar
