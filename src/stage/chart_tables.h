// chart_tables.h: the charts compiled into the game, kept in their notation (one string per chart, so
// a chart reads as it was written) and parsed once on first use. The build checks every invariant.
#pragma once
#include <string_view>

#include "stage/chart.h"

enum class ChartId { E1, E2, N1, N2, H2, Tutorial };

const char* chartName(ChartId id);              // "E1" … "Tutorial"
int chartGrid(ChartId id);                      // 3 (E1, E2, Tutorial) or 4
std::string_view chartNotation(ChartId id);
const Chart& chart(ChartId id);                 // parsed once; never empty (the build saw it valid)
